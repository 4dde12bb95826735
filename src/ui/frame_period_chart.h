#pragma once

// The base of the energy and performance pages: a chart filling the page under the bar of
// controls, its title and the legend along the bottom, and a status line telling how many days
// of the period have no or partial data. The page draws for the first time on its first
// activation, then on every change of date, kind of date choice or of one of its controls.

#include "analysis/energy_chart.h"
#include "ui/frame_custom_analyse.h"

#include <span>

class QLabel;
class TFramePlot;

class TFramePeriodChart : public TFrameCustomAnalyse {
    Q_OBJECT

public:
    // `plotName`: the object name of the chart frame.
    TFramePeriodChart(const QString& plotName, QWidget* parent = nullptr);

    // Clears every series of the chart with its title.
    void ClearPage() override;
    // Draws every installation of the list again (nothing before the first activation).
    void Redraw();

    TFramePlot* plot() const { return m_plot; }
    QLabel* statusLine() const { return m_status; }

protected:
    void DoDateChange() override;
    void DoDateChoiceChange() override;
    void DoActiveChange(bool aActive) override;

    // Draws the installations of the list (there is at least one) into the chart.
    virtual void DrawPage() = 0;

    // Adds `points` to series `number` (created with the chart's current series kind); a gap
    // adds no value, only its label marked as without data.
    void addPoints(int number, std::span<const ChartPoint> points);
    // Puts series `number` on the right value axis.
    void toRightAxis(int number);
    void setChartTitle(const QString& title);
    // Shows or hides the page's tab in its workspace.
    void setTabShown(bool shown);
    bool tabShown() const;
    // The status line: the days without or with partial data of each installation in the period.
    void showCoverage();

    bool FCompare = false;
    bool FFirst = true;

private:
    TFramePlot* m_plot;
    QLabel* m_status;
};
