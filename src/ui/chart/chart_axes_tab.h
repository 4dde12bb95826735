#pragma once

// The "Axes" tab of the chart editor: one axis at a time (left, right, top or bottom), its
// title, scale and tick step, labels and their format, line, ticks, grid and minor ticks.

#include "ui/chart/chart_settings.h"

#include <QWidget>

class QCPRange;

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TFrameBordure;
class TFramePlot;

class TChartAxesTab : public QWidget {
    Q_OBJECT

public:
    explicit TChartAxesTab(TFramePlot& frame, QWidget* parent = nullptr);

    TChartAxis currentAxis() const { return m_axis; }
    // Shows axis `which`; what was not applied to the previous axis is dropped.
    void setCurrentAxis(TChartAxis which);
    void load();
    // Applies the axis shown when it differs from the chart's; false, with a message, when its
    // range cannot be read.
    bool apply();

private:
    std::optional<TAxisStyle> shownStyle();
    void loadText();
    void readText(TAxisStyle& style) const;
    // The tick step typed, 0 when automatic; empty, with a message, when it is refused for an
    // axis spanning `range`.
    std::optional<double> shownIncrement(const QCPRange& range);
    void refuse(const QString& message);

    TFramePlot& m_frame;
    QCheckBox* m_axesShown;
    TChartAxis m_axis = caLeft;
    TAxisStyle m_loaded;
    QString m_loadedTitle;
    QRadioButton* m_axisButtons[ChartAxisCount];
    QLineEdit* m_title;
    QCheckBox* m_visible;
    QCheckBox* m_automatic;
    QLineEdit* m_minimum;
    QLineEdit* m_maximum;
    QCheckBox* m_logarithmic;
    QSpinBox* m_titleAngle;
    QSpinBox* m_titleSize;
    QLineEdit* m_increment;
    QLabel* m_incrementUnit;
    QCheckBox* m_labelsVisible;
    QComboBox* m_labelAngle;
    QCheckBox* m_labelsOnAxis;
    QCheckBox* m_multiline;
    QCheckBox* m_roundFirst;
    QSpinBox* m_labelSize;
    QComboBox* m_labelStyle;
    QSpinBox* m_separation;
    QSpinBox* m_decimals;
    QLineEdit* m_dateFormat;
    TFrameBordure* m_axisLine;
    TFrameBordure* m_grid;
    TFrameBordure* m_ticks;
    TFrameBordure* m_innerTicks;
    TFrameBordure* m_minorTicks;
    TFrameBordure* m_minorGrid;
    QSpinBox* m_minorLength;
    QSpinBox* m_minorCount;
};
