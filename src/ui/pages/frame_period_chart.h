#pragma once

// The base of the energy and performance pages: a chart filling the page under the bar of
// controls, its title and the legend along the bottom, and a status line telling how many days
// of the period have no or partial data. The page draws for the first time on its first
// activation, then on every change of date, kind of date choice or of one of its controls.

#include "analysis/energy_chart.h"
#include "ui/pages/frame_custom_analyse.h"

#include <span>
#include <utility>
#include <variant>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class TFramePlot;
class TMathEdit;

// Display choices of a page as configuration lines: names and values.
using TPageChoices = std::vector<std::pair<QString, QString>>;

class TFramePeriodChart : public TFrameCustomAnalyse {
    Q_OBJECT

public:
    // `plotName`: the object name of the chart frame.
    TFramePeriodChart(const QString& plotName, QWidget* parent = nullptr);

    // After the base: the first installation of the list gives the page its display choices.
    void InitialisePage(int aIDData) override;
    // Clears every series of the chart with its title.
    void ClearPage() override;
    // Draws every installation of the list again (nothing before the first activation).
    void Redraw();

    // The page's display choices, named "<page class>_<control name>": list positions, check
    // boxes as "TRUE" or "FALSE", numbers in the user's locale.
    TPageChoices Choices() const;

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
    // The bottom axis labels its ticks as dates (positions are days since 1899-12-30), or as
    // numbers; points added with labels show those instead.
    void showDatesOnBottomAxis(bool dates);
    // Puts series `number` on the right value axis.
    void toRightAxis(int number);
    void setChartTitle(const QString& title);
    // Shows or hides the page's tab in its workspace.
    void setTabShown(bool shown);
    bool tabShown() const;
    // The status line: the days without or with partial data of each installation in the period.
    void showCoverage();
    // A further line of the status line after the coverage (none when empty).
    virtual QString statusNote() const { return {}; }

    // Keeps the choice of `control` among the page's display choices.
    void keepChoice(std::variant<QComboBox*, QCheckBox*, TMathEdit*> control);
    // Sets the kept controls from the choices stored in the configuration of `dataset`; a
    // missing or unreadable value leaves its control as it is. Signals of the controls are
    // blocked: nothing is drawn.
    void restoreChoices(const TdtmData& dataset);

    bool FCompare = false;
    bool FFirst = true;

private:
    QString choiceName(const QWidget& control) const;

    std::vector<std::variant<QComboBox*, QCheckBox*, TMathEdit*>> m_kept;
    TFramePlot* m_plot;
    QLabel* m_status;
};
