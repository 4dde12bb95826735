#include "ui/pages/frame_ac_power_page.h"

#include "analysis/installation_dataset.h"
#include "ui/chart/frame_plot.h"
#include "ui/pages/page_chart.h"

#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>

TFrameAcPowerPage::TFrameAcPowerPage(const QString& plotName, QWidget* parent)
    : TFrameCustomAnalyse(parent), m_plot(new TFramePlot(this))
{
    m_plot->setObjectName(plotName);
    m_plot->setAutoClear(true);
    PlaceLegendAtBottom(*m_plot);
    body()->addWidget(m_plot, 1);
}

void TFrameAcPowerPage::InitialisePage(int aIDData)
{
    TFrameCustomAnalyse::InitialisePage(aIDData);
    const TdtmData* dataset = dataAt(aIDData);
    auto* tabs =
        parentWidget() != nullptr ? qobject_cast<QTabWidget*>(parentWidget()->parentWidget()) : nullptr;
    if (dataset == nullptr || tabs == nullptr)
        return;
    const int tab = tabs->indexOf(this);
    tabs->setTabVisible(tab, tabs->isTabVisible(tab) && dataset->HasACPuissanceField());
}

void TFrameAcPowerPage::ClearPage()
{
    m_plot->ClearSeries(true);
}

void TFrameAcPowerPage::DoDateChange()
{
    Redraw();
}

void TFrameAcPowerPage::DoDateChoiceChange()
{
    Redraw();
}

void TFrameAcPowerPage::DoActiveChange(bool aActive)
{
    if (aActive && FFirst) {
        FFirst = false;
        Redraw();
    }
}

void TFrameAcPowerPage::Redraw()
{
    if (DataList() == nullptr || DataList()->empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A first installation without rows in the period must not leave the former drawing.
    m_plot->AutoClearSeries(false);
    PrepareDraw();
    ForEachData(true, true, [this](bool aCompare) { DrawData(aCompare); });
    FinishDraw();
    m_plot->UpdateChart();
    QApplication::restoreOverrideCursor();
}
