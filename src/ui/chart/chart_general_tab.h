#pragma once

// The "Général" tab of the chart editor: the title, the legend and the panel (background,
// margins, gradient, picture) of the chart.

#include "ui/chart/chart_settings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TColorButton;
class TFrameBordure;
class TFramePlot;

class TChartGeneralTab : public QWidget {
    Q_OBJECT

public:
    explicit TChartGeneralTab(TFramePlot& frame, QWidget* parent = nullptr);

    // Shows the chart's current look.
    void load();
    // Applies the look shown when it differs from the chart's.
    void apply();
    // Takes the picture file `path` as the background picture; false, with a message, when it
    // cannot be read (the picture shown stays).
    bool setPicture(const QString& path);

private:
    QWidget* createTitlePage();
    QWidget* createLegendPage();
    QWidget* createPanelPage();
    TGeneralStyle shownStyle() const;
    void chooseFont();
    void showFontStyle();
    void pictureClicked();
    void showPicture();
    void enableGradient(bool enabled);

    TFramePlot& m_frame;
    TGeneralStyle m_loaded;
    QString m_loadedTitle;
    QCheckBox* m_titleVisible;
    QCheckBox* m_titleTransparent;
    QCheckBox* m_titleFitted;
    TColorButton* m_titleBackColor;
    QSpinBox* m_titleMargin;
    TFrameBordure* m_titleFrame;
    QPlainTextEdit* m_titleText;
    QComboBox* m_titleAlignment;
    TColorButton* m_titleColor;
    QLabel* m_fontStyle;
    QFont m_titleFont;
    QComboBox* m_cursor;
    QCheckBox* m_legendVisible;
    QCheckBox* m_legendBeside;
    QCheckBox* m_legendInverted;
    QCheckBox* m_legendTransparent;
    TColorButton* m_legendColor;
    QComboBox* m_legendPosition;
    TFrameBordure* m_legendFrame;
    TColorButton* m_backgroundColor;
    TFrameBordure* m_panelBorder;
    QSpinBox* m_margins[4]; // left, top, right, bottom [pixels]
    QCheckBox* m_gradientVisible;
    TColorButton* m_gradientStart;
    TColorButton* m_gradientEnd;
    QComboBox* m_gradientDirection;
    QString m_picturePath;
    QCheckBox* m_pictureInside;
    QComboBox* m_pictureMode;
    QPushButton* m_pictureButton;
    QLabel* m_pictureName;
    QCheckBox* m_wallVisible;
    TColorButton* m_wallColor;
};
