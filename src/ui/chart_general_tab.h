#pragma once

// The "Général" tab of the chart editor: the title, the legend and the background of the chart.

#include "ui/chart_settings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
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

private:
    TGeneralStyle shownStyle() const;
    void chooseFont();
    void showFontStyle();

    TFramePlot& m_frame;
    TGeneralStyle m_loaded;
    QString m_loadedTitle;
    QCheckBox* m_titleVisible;
    QPlainTextEdit* m_titleText;
    QComboBox* m_titleAlignment;
    TColorButton* m_titleColor;
    QLabel* m_fontStyle;
    QFont m_titleFont;
    QCheckBox* m_legendVisible;
    QCheckBox* m_legendTransparent;
    TColorButton* m_legendColor;
    TFrameBordure* m_legendFrame;
    TColorButton* m_backgroundColor;
    QCheckBox* m_wallVisible;
    TColorButton* m_wallColor;
};
