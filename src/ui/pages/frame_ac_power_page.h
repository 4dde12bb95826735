#pragma once

// The base of the pages drawn from the AC power of the installations (load and operating pages):
// their tab shows only while every installation loaded has an AC power column; they draw at
// their first activation, then at each change of period, every installation of the workspace in
// turn into the same chart.

#include "ui/pages/frame_custom_analyse.h"

class TFramePlot;

class TFrameAcPowerPage : public TFrameCustomAnalyse {
    Q_OBJECT

public:
    void InitialisePage(int aIDData) override;
    // Clears the chart and its title.
    void ClearPage() override;
    // Draws every installation of the workspace.
    void Redraw();

protected:
    // A page whose chart is named `plotName`.
    TFrameAcPowerPage(const QString& plotName, QWidget* parent);

    TFramePlot* plot() const { return m_plot; }
    // Before the installations are drawn.
    virtual void PrepareDraw() {}
    // Draws the current installation; `aCompare`: it is not the first.
    virtual void DrawData(bool aCompare) = 0;
    // After every installation is drawn.
    virtual void FinishDraw() {}

    void DoDateChange() override;
    void DoDateChoiceChange() override;
    void DoActiveChange(bool aActive) override;

private:
    bool FFirst = true; // nothing drawn yet
    TFramePlot* m_plot;
};
