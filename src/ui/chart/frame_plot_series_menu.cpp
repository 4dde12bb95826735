/*
 * Builds the right-click menu of a series check box and carries out its choices: move the series
 * to the other y axis, switch between line and bars, choose a colour, or hide it. The actions
 * capture the series number, or its check box, when the menu is built, and the caller runs and
 * deletes the menu. setSeriesOnRightAxis, setSeriesAsBars and setSeriesColor recheck the number
 * range. Axis and kind changes are announced through OnAxisChange and OnLineBarreChange.
 */
#include "ui/chart/frame_plot.h"

#include "ui/chart/plot_chart.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QMenu>

// The menu of a series, the quick path to its axis, its kind, its colour and its visibility.

QMenu* TFramePlot::createSeriesMenu(int aSerie)
{
    if (aSerie < 0 || aSerie > FSeriesCount)
        return nullptr;
    const Series& series = m_series[static_cast<size_t>(aSerie)];
    auto* menu = new QMenu(this);
    // A series counts as on the right when its value axis is yAxis2, and each entry offers the
    // opposite side or kind.
    const bool right = series.plottable->valueAxis() == m_chart->yAxis2;
    menu->addAction(right ? QStringLiteral("Axe gauche") : QStringLiteral("Axe droit"), this,
                    [this, aSerie, right] { setSeriesOnRightAxis(aSerie, !right); });
    const bool bars = series.bars != nullptr;
    menu->addAction(bars ? QStringLiteral("Ligne") : QStringLiteral("Barres"), this,
                    [this, aSerie, bars] { setSeriesAsBars(aSerie, !bars); });
    menu->addAction(QStringLiteral("Couleur..."), this, [this, aSerie] { chooseSeriesColor(aSerie); });
    // With the check box as context object, the action is disconnected if the box is deleted.
    menu->addAction(QStringLiteral("Masquer"), series.checkBox,
                    [box = series.checkBox] { box->setChecked(false); });
    return menu;
}

void TFramePlot::setSeriesOnRightAxis(int aSerie, bool right)
{
    if (aSerie < 0 || aSerie > FSeriesCount)
        return;
    QCPAbstractPlottable* series = m_series[static_cast<size_t>(aSerie)].plottable;
    series->setValueAxis(right ? m_chart->yAxis2 : m_chart->yAxis);
    emit OnAxisChange(series);
    requestUpdate();
}

void TFramePlot::setSeriesAsBars(int aSerie, bool bars)
{
    if (aSerie < 0 || aSerie > FSeriesCount)
        return;
    // Asking for the kind the series already has does nothing and emits nothing.
    if ((m_series[static_cast<size_t>(aSerie)].bars != nullptr) == bars)
        return;
    // The signal carries SwitchSeriesKind's result.
    emit OnLineBarreChange(SwitchSeriesKind(aSerie));
}

void TFramePlot::setSeriesColor(int aSerie, const QColor& color)
{
    // A cancelled colour dialog gives an invalid colour, which is ignored here.
    if (aSerie < 0 || aSerie > FSeriesCount || !color.isValid())
        return;
    const Series& series = m_series[static_cast<size_t>(aSerie)];
    QPen pen = series.plottable->pen();
    pen.setColor(color);
    series.plottable->setPen(pen);
    // Bars are also filled with the colour, while graphs change only their pen.
    if (series.bars != nullptr)
        series.bars->setBrush(color);
    requestUpdate();
}

void TFramePlot::chooseSeriesColor(int number)
{
    const QCPAbstractPlottable* series = m_series[static_cast<size_t>(number)].plottable;
    // The dialog opens on the current pen colour and is titled with the series name.
    setSeriesColor(number, QColorDialog::getColor(series->pen().color(), this, series->name()));
}
