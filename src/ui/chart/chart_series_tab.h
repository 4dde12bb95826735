#pragma once

// The "Séries" tab of the chart editor: the name, colour, line or bar fill, points, value marks
// and axes of one series, and the switch between line and bars.

#include "ui/chart/chart_settings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QCPAbstractPlottable;
class TColorButton;
class TFrameBordure;
class TFramePlot;

class TChartSeriesTab : public QWidget {
    Q_OBJECT

public:
    explicit TChartSeriesTab(TFramePlot& frame, QWidget* parent = nullptr);

    int currentSeries() const { return m_number; }
    // Shows series `aSerie`; what was not applied to the previous one is dropped.
    void setCurrentSeries(int aSerie);
    void load();
    void apply();
    // Applies, then replaces the series by one of the other kind with the same points.
    void switchKind();

    // The series shown, the replacement when its kind was switched.
    QCPAbstractPlottable* TheSeries() const;
    // An axis of the series was changed.
    bool AxisChange() const { return m_axisChange; }
    // The series was switched between line and bars an odd number of times.
    bool LineBarreChange() const { return m_kindSwitches % 2 != 0; }
    QString SeriesTitle() const;

private:
    TSeriesStyle shownStyle() const;
    TMarkStyle shownMarks() const;
    void fillSeriesList();
    QWidget* createLinePage(QWidget* parent);
    QWidget* createPointPage(QWidget* parent);
    QWidget* createMarksPage(QWidget* parent);
    void loadLook(bool line);

    TFramePlot& m_frame;
    int m_number = -1;
    TSeriesStyle m_loaded;
    TMarkStyle m_loadedMarks; // as shown, its visibility resolved
    QString m_loadedTitle;
    bool m_loadedTop = false;
    bool m_loadedRight = false;
    bool m_axisChange = false;
    int m_kindSwitches = 0;
    QComboBox* m_seriesList;
    QLineEdit* m_title;
    TColorButton* m_color;
    TFrameBordure* m_line;
    QPushButton* m_switch;
    QWidget* m_pointPage;
    QCheckBox* m_pointsVisible;
    QSpinBox* m_pointSize;
    QComboBox* m_pointShape;
    QRadioButton* m_top;
    QRadioButton* m_bottom;
    QRadioButton* m_left;
    QRadioButton* m_right;
    QCheckBox* m_dateX; // the values of the horizontal axis are date-times
    QCheckBox* m_dateY;
    // Colours per point, bar fills, point markers and value marks.
    QCheckBox* m_colorEach;
    QSpinBox* m_transparency;
    QWidget* m_barControls;
    QComboBox* m_barPattern;
    QComboBox* m_gradientDirection;
    QComboBox* m_multiBar;
    TMultiBar m_loadedMultiBar = mbSide; // as shown
    QCheckBox* m_pointFilled;
    TColorButton* m_pointFill;
    TFrameBordure* m_pointBorder;
    QCheckBox* m_marksVisible;
    QComboBox* m_marksKind;
    TColorButton* m_marksBackground;
    QCheckBox* m_marksTransparent;
    TFrameBordure* m_marksFrame;
    QLineEdit* m_valueFormat;
    QLineEdit* m_percentFormat;
};
