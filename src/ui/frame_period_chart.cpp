#include "ui/frame_period_chart.h"

#include "analysis/energy_coverage.h"
#include "analysis/installation_dataset.h"
#include "ui/busy_cursor.h"
#include "ui/frame_plot.h"
#include "ui/page_chart.h"
#include "ui/select_date.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Mark of a bar's label whose period has no or too few records.
const QString NoDataMark = QStringLiteral("\n∅");

} // namespace

TFramePeriodChart::TFramePeriodChart(const QString& plotName, QWidget* parent)
    : TFrameCustomAnalyse(parent), m_plot(new TFramePlot(this)), m_status(new QLabel(this))
{
    m_plot->setObjectName(plotName);
    m_plot->setCheckBoxVisible(false);
    m_plot->setAutoClear(true);
    m_plot->setShowLabel(true);
    m_plot->setShowGrilleY(true);
    m_plot->setPlotTypeSeries(ptsBarSeries);
    PlaceLegendAtBottom(*m_plot);
    body()->addWidget(m_plot, 1);
    m_status->setObjectName(QStringLiteral("lStatus"));
    body()->addWidget(m_status);
}

void TFramePeriodChart::ClearPage()
{
    m_plot->ClearSeries(true);
    m_status->clear();
}

void TFramePeriodChart::DoDateChange()
{
    Redraw();
}

void TFramePeriodChart::DoDateChoiceChange()
{
    Redraw();
}

void TFramePeriodChart::DoActiveChange(bool aActive)
{
    if (!aActive || !FFirst)
        return;
    FFirst = false;
    Redraw();
}

void TFramePeriodChart::Redraw()
{
    if (FFirst || DataList() == nullptr || DataList()->empty())
        return;
    const BusyCursor busy;
    try {
        DrawPage();
    }
    catch (const std::exception& error) {
        qWarning("%s : %s", qPrintable(objectName()), error.what());
    }
    showCoverage();
    m_plot->UpdateChart();
}

void TFramePeriodChart::addPoints(int number, std::span<const ChartPoint> points)
{
    for (const ChartPoint& point : points) {
        if (std::isnan(point.y))
            m_plot->AddPoint(number, point.x, std::nan(""), point.label + NoDataMark);
        else
            m_plot->AddPoint(number, point.x, point.y, point.label);
    }
}

void TFramePeriodChart::toRightAxis(int number)
{
    if (QCPAbstractPlottable* series = m_plot->GetSeries(number))
        series->setValueAxis(m_plot->TheGraph()->yAxis2);
}

void TFramePeriodChart::setChartTitle(const QString& title)
{
    m_plot->setPlotTitle({title});
}

void TFramePeriodChart::setTabShown(bool shown)
{
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            tabs->setTabVisible(tabs->indexOf(this), shown);
            return;
        }
    }
    setVisible(shown);
}

bool TFramePeriodChart::tabShown() const
{
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            return tabs->isTabVisible(tabs->indexOf(const_cast<TFramePeriodChart*>(this)));
    }
    return !isHidden();
}

void TFramePeriodChart::showCoverage()
{
    QStringList lines;
    for (const auto& dataset : *DataList()) {
        const QString status = CoverageStatus(
            CountCoverage(PeriodCoverage(*dataset, SelectDate()->DateFilter(), SelectDate()->Date())));
        if (status.isEmpty())
            continue;
        lines << (MultiUser() ? dataset->InstallName() + QStringLiteral(" : ") + status : status);
    }
    m_status->setText(lines.isEmpty() ? QStringLiteral("Aucune donnée dans la période") : lines.join(" ; "));
}
