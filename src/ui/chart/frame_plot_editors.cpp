/*
 * Applies the looks chosen in the chart editor, keeps them in the settings file for each kind of
 * chart, and can give the chart the page's own look back. Each public Apply or Set call keeps the
 * page's look of what it replaces through keepPage*Look, which reads each element once. It then
 * records the choice in m_chartSettings, writes it with saveChartSettings, applies it and redraws.
 * setChartSettingsKey, which showEvent reaches when no page has set a key, loads the stored looks
 * and applies them to the series that exist. RestoreDefaultLook forgets the stored looks, replays
 * m_pageLook and then empties it. Typed titles are kept with the page title they replaced, so they
 * show only while the page still shows that title.
 */
#include "ui/chart/frame_plot.h"

#include "core/app_folders.h"
#include "ui/chart/chart_editor.h"
#include "ui/chart/chart_style.h"
#include "ui/chart/chart_value_text.h"
#include "ui/chart/plot_bar_style.h"
#include "ui/chart/plot_chart.h"

#include <QSettings>

namespace {

QString settingsGroup(const QString& key)
{
    return QStringLiteral("Graphe_") + key;
}

} // namespace

void TFramePlot::setChartSettingsKey(const QString& key)
{
    // The same key loads nothing again, so looks chosen since the last load are not overwritten by
    // what the file holds.
    if (key == m_settingsKey)
        return;
    m_settingsKey = key;
    QSettings settings(AppFolders::forRunningProgram().settingsFile(), QSettings::IniFormat);
    m_chartSettings = TChartSettings::Load(settings, settingsGroup(key));
    // The page's look is read before the stored look replaces it, so RestoreDefaultLook can give
    // it back.
    if (m_chartSettings.general) {
        keepPageGeneralLook();
        showTitle();
        applyLeftMargin();
        // A picture gone since it was chosen leaves the background plain.
        showBackgroundPicture(*m_chartSettings.general);
    }
    // An axis keeps its page look when either a style or a date choice is stored for it. The date
    // choices themselves are only recorded here, and applyDateAxes gives them to the axes.
    for (int axis = 0; axis < ChartAxisCount; ++axis) {
        if (m_chartSettings.axes[static_cast<std::size_t>(axis)] ||
            m_chartSettings.dateAxes[static_cast<std::size_t>(axis)])
            keepPageAxisLook(static_cast<TChartAxis>(axis));
        if (const auto& style = m_chartSettings.axes[static_cast<std::size_t>(axis)])
            applyAxis(static_cast<TChartAxis>(axis), *style);
    }
    // Only series that exist are styled: with styles stored for 0, 1 and 3 and FSeriesCount 1,
    // series 3 is skipped and its style stays in m_chartSettings.
    for (const auto& [number, style] : m_chartSettings.series) {
        if (number > FSeriesCount)
            continue;
        keepPageSeriesLook(number, m_series[static_cast<std::size_t>(number)]);
        applySeriesStyle(*m_series[static_cast<std::size_t>(number)].plottable, style);
        arrangeStoredMultiBar(number);
    }
    requestUpdate();
}

void TFramePlot::saveChartSettings()
{
    // Without a key the looks still apply to the chart but nothing is written.
    if (m_settingsKey.isEmpty())
        return;
    QSettings settings(AppFolders::forRunningProgram().settingsFile(), QSettings::IniFormat);
    m_chartSettings.Save(settings, settingsGroup(m_settingsKey));
    // sync is called so that status() reports the result of the write itself.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        showError(QStringLiteral("Les réglages du graphe n'ont pas pu être enregistrés dans %1.")
                      .arg(settings.fileName()));
}

bool TFramePlot::AxisAutomatic(TChartAxis which) const
{
    // The bottom axis has its own flag. The other axes scale themselves unless a stored style
    // turns that off, so with no style stored the answer is true.
    if (which == caBottom)
        return FBottomAxisAutomatic;
    const std::optional<TAxisStyle>& style = m_chartSettings.axes[which];
    return !style || style->automatic;
}

void TFramePlot::ApplyGeneralStyle(const TGeneralStyle& style)
{
    // The page look is kept before any change, even when the picture then fails to load.
    keepPageGeneralLook();
    TGeneralStyle shown = style;
    if (!showBackgroundPicture(shown)) {
        showError(unreadablePictureMessage(style.picturePath));
        // The chart keeps the background it had.
        const TGeneralStyle before = m_chartSettings.general.value_or(TGeneralStyle());
        shown.picturePath = before.picturePath;
        shown.pictureInside = before.pictureInside;
        shown.pictureMode = before.pictureMode;
        showBackgroundPicture(shown);
    }
    // The stored look names the picture actually shown: the new one, or the previous one when the
    // new one could not be read.
    m_chartSettings.general = shown;
    saveChartSettings();
    showTitle();
    applyLeftMargin();
    UpdateChart();
}

bool TFramePlot::showBackgroundPicture(const TGeneralStyle& style)
{
    QPixmap picture;
    // An empty path is not an error: applyBackgroundPicture then gets an empty pixmap.
    if (!style.picturePath.isEmpty() && !picture.load(style.picturePath))
        return false;
    applyBackgroundPicture(*m_chart, picture, style.pictureInside, style.pictureMode);
    return true;
}

void TFramePlot::applyUserTicks()
{
    // Only axes with a stored style get their ticks back, and the ticks of the other axes are left
    // as the page set them.
    for (int axis = 0; axis < ChartAxisCount; ++axis) {
        if (const auto& style = m_chartSettings.axes[static_cast<std::size_t>(axis)])
            applyTickOptions(*chartAxis(*m_chart, static_cast<TChartAxis>(axis)), *style);
    }
}

void TFramePlot::SetAxisDates(TChartAxis which, bool dates)
{
    // The axis's page look, date choice included, is read before the choice is recorded.
    keepPageAxisLook(which);
    m_chartSettings.dateAxes[which] = dates;
    saveChartSettings();
    UpdateChart();
}

void TFramePlot::applyDateAxes()
{
    for (int axis = 0; axis < ChartAxisCount; ++axis) {
        if (const std::optional<bool>& dates = m_chartSettings.dateAxes[static_cast<std::size_t>(axis)])
            setDateAxis(*chartAxis(*m_chart, static_cast<TChartAxis>(axis)), *dates);
    }
}

void TFramePlot::orderLegend()
{
    // Items that are not plottable entries get -1: they sort first, or last when inverted. With
    // series numbers 2, 0, 1 the order becomes 0, 1, 2, or 2, 1, 0 when inverted.
    const bool inverted = m_chartSettings.general && m_chartSettings.general->legendInverted;
    QCPLegend* legend = m_chart->legend;
    QList<QCPAbstractLegendItem*> items;
    for (int index = 0; index < legend->itemCount(); ++index)
        items.append(legend->item(index));
    const auto numberOf = [this](QCPAbstractLegendItem* item) {
        auto* entry = qobject_cast<QCPPlottableLegendItem*>(item);
        return entry != nullptr ? seriesNumber(entry->plottable()) : -1;
    };
    const auto before = [&](QCPAbstractLegendItem* first, QCPAbstractLegendItem* second) {
        return inverted ? numberOf(first) > numberOf(second) : numberOf(first) < numberOf(second);
    };
    // The legend is rebuilt only when the order is wrong.
    if (std::is_sorted(items.begin(), items.end(), before))
        return;
    std::stable_sort(items.begin(), items.end(), before);
    // take removes the items without deleting them, simplify drops the empty cells they leave, and
    // the items are then added back in the sorted order.
    for (QCPAbstractLegendItem* item : items)
        legend->take(item);
    legend->simplify();
    for (QCPAbstractLegendItem* item : items)
        legend->addItem(item);
}

void TFramePlot::applyAxis(TChartAxis which, const TAxisStyle& style)
{
    if (which == caBottom) {
        // A fixed bottom range with no scroll window yet sets the window from that range: minimum
        // 0 and maximum 100 give setXScrollBarStep(100).
        if (!style.automatic && XScrollBarStep() == -1.0)
            setXScrollBarStep(style.maximum - style.minimum);
        setBottomAxisAutomatic(style.automatic);
    }
    applyAxisStyle(*chartAxis(*m_chart, which), style);
    // The grid check-box properties follow the axis style; the top axis has no such property.
    if (which == caBottom)
        setShowGrilleX(style.grid.visible);
    else if (which == caLeft)
        setShowGrilleY(style.grid.visible);
    else if (which == caRight)
        setShowGrilleY2(style.grid.visible);
}

void TFramePlot::ApplyAxisStyle(TChartAxis which, const TAxisStyle& style)
{
    // The page's look is read before the style is stored and applied.
    keepPageAxisLook(which);
    m_chartSettings.axes[which] = style;
    saveChartSettings();
    applyAxis(which, style);
    UpdateChart();
}

void TFramePlot::SetAxesVisible(bool visible)
{
    // This look has no page counterpart in m_pageLook, and RestoreDefaultLook drops it along with
    // the rest of m_chartSettings.
    m_chartSettings.axesVisible = visible;
    saveChartSettings();
    UpdateChart();
}

void TFramePlot::ApplySeriesStyle(int aSerie, const TSeriesStyle& style)
{
    // Numbers outside 0..FSeriesCount are ignored.
    if (aSerie < 0 || aSerie > FSeriesCount)
        return;
    keepPageSeriesLook(aSerie, m_series[static_cast<std::size_t>(aSerie)]);
    m_chartSettings.series[aSerie] = style;
    saveChartSettings();
    applySeriesStyle(*m_series[static_cast<std::size_t>(aSerie)].plottable, style);
    // A bar arrangement stored with the style is applied after it.
    arrangeStoredMultiBar(aSerie);
    UpdateChart();
}

void TFramePlot::SetSeriesAxes(int aSerie, bool top, bool right)
{
    if (aSerie < 0 || aSerie > FSeriesCount)
        return;
    QCPAbstractPlottable* series = m_series[static_cast<std::size_t>(aSerie)].plottable;
    series->setKeyAxis(top ? m_chart->xAxis2 : m_chart->xAxis);
    series->setValueAxis(right ? m_chart->yAxis2 : m_chart->yAxis);
    UpdateChart();
    emit OnAxisChange(series);
}

QMap<double, QString> TFramePlot::PointLabels(int aSerie) const
{
    if (aSerie < 0 || aSerie > FSeriesCount)
        return {};
    return m_series[static_cast<std::size_t>(aSerie)].labels;
}

void TFramePlot::SetPointLabels(int aSerie, const QMap<double, QString>& labels)
{
    if (aSerie < 0 || aSerie > FSeriesCount)
        return;
    // The labels are only stored here, and the redraw that requestUpdate asks for shows them.
    m_series[static_cast<std::size_t>(aSerie)].labels = labels;
    requestUpdate();
}

void TFramePlot::openEditor(int page)
{
    // The series and data pages need a series. When the user declines the choice (a negative
    // number), no editor opens.
    int number = -1;
    if (page == TChartEditor::pgSeries || page == TChartEditor::pgData) {
        number = chooseSeries();
        if (number < 0)
            return;
    }
    TChartEditor editor(*this, static_cast<TChartEditor::Page>(page), number, this);
    editor.exec();
}

void TFramePlot::makePlottable(Series& series, TPlotTypeSeries kind, QCPAxis* keyAxis, QCPAxis* valueAxis,
                               const QColor& color)
{
    // Both pointers are cleared first, so that afterwards exactly one of them is set, the one
    // matching `kind`.
    series.graph = nullptr;
    series.bars = nullptr;
    if (kind == ptsLineSeries) {
        series.graph = new TPlotGraph(keyAxis, valueAxis);
        series.graph->setAdaptiveSampling(true);
        series.plottable = series.graph;
    }
    else {
        series.bars = new TPlotBars(keyAxis, valueAxis);
        series.bars->setBrush(color);
        // Bar series stand side by side unless a page stacks or overlaps them.
        if (m_barsGroup == nullptr)
            m_barsGroup = new QCPBarsGroup(m_chart);
        series.bars->setBarsGroup(m_barsGroup);
        series.plottable = series.bars;
    }
    series.plottable->setPen(QPen(color));
}

QCPAbstractPlottable* TFramePlot::SwitchSeriesKind(int aSerie)
{
    if (aSerie < 0 || aSerie > FSeriesCount)
        return nullptr;
    Series& series = m_series[static_cast<std::size_t>(aSerie)];
    QCPAbstractPlottable* old = series.plottable;
    // The points are copied through the 1D interface, in index order, which is key order; this is
    // why setData below passes alreadySorted true.
    const QCPPlottableInterface1D* points = old->interface1D();
    QVector<double> keys;
    QVector<double> values;
    keys.reserve(points->dataCount());
    values.reserve(points->dataCount());
    for (int index = 0; index < points->dataCount(); ++index) {
        keys.append(points->dataMainKey(index));
        values.append(points->dataMainValue(index));
    }
    TSeriesStyle style = readSeriesStyle(*old);
    // The new kind is read from the old pointers before makePlottable overwrites them: a set graph
    // gives bars, otherwise a line. The checks below then see the new kind.
    makePlottable(series, series.graph != nullptr ? ptsBarSeries : ptsLineSeries, old->keyAxis(),
                  old->valueAxis(), style.color);
    if (series.graph != nullptr)
        series.graph->setData(keys, values, true);
    else
        series.bars->setData(keys, values, true);
    series.plottable->setName(old->name());
    series.plottable->setVisible(old->visible());
    // The outline of bars and the line of a line series are different things: the new series
    // takes the colour and the line width only.
    style.line = TPenStyle{true, style.color, style.line.width, Qt::SolidLine};
    style.pointsVisible = false;
    applySeriesStyle(*series.plottable, style);
    arrangeStoredMultiBar(aSerie);
    // The current series follows the replacement, so it does not point to the removed plottable.
    if (FCurrentSeries == old)
        FCurrentSeries = series.plottable;
    // QCustomPlot deletes the plottable it removes, so everything is read from `old` before this
    // line.
    m_chart->removePlottable(old);
    UpdateChart();
    return series.plottable;
}

std::optional<TMultiBar> TFramePlot::storedMultiBar(int number) const
{
    const auto style = m_chartSettings.series.find(number);
    return style != m_chartSettings.series.end() ? style->second.multiBar : std::nullopt;
}

void TFramePlot::arrangeStoredMultiBar(int number)
{
    if (const std::optional<TMultiBar> mode = storedMultiBar(number))
        arrangeMultiBar(number, *mode);
}

std::optional<TFramePlot::TypedTitle> TFramePlot::typedOver(const QString& page, const QString& text)
{
    // Blank text, or text equal to the page's title, records nothing, and the page's title is
    // shown: typing the page's own title gives it back.
    if (text.trimmed().isEmpty() || text == page)
        return std::nullopt;
    return TypedTitle{page, text};
}

QString TFramePlot::shownText(const std::optional<TypedTitle>& typed, const QString& page)
{
    // When the page has changed its title since the user typed, `over` no longer matches and the
    // page's new title shows.
    return typed && typed->over == page ? typed->typed : page;
}

void TFramePlot::SetTypedTitle(const QString& text)
{
    // The page's lines are joined with "\n", the same separator the typed text uses, so typing the
    // page's title exactly compares equal.
    m_typedTitle = typedOver(m_pageTitle.join(u'\n'), text);
    showTitle();
}

void TFramePlot::SetTypedAxisTitle(TChartAxis which, const QString& text)
{
    m_typedAxisTitles[which] = typedOver(m_pageAxisNames[which], text);
    showAxisName(which);
}

void TFramePlot::setPageAxisName(TChartAxis which, const QString& name)
{
    m_pageAxisNames[which] = name;
    showAxisName(which);
}

void TFramePlot::showAxisName(TChartAxis which)
{
    chartAxis(*m_chart, which)->setLabel(shownText(m_typedAxisTitles[which], m_pageAxisNames[which]));
    requestUpdate();
}

void TFramePlot::keepPageGeneralLook()
{
    // Only the first call reads the look, so later calls do not record a look the user already
    // changed.
    if (!m_pageLook.general)
        m_pageLook.general = readGeneralStyle(*m_chart, m_title, TGeneralStyle());
}

void TFramePlot::keepPageAxisLook(TChartAxis which)
{
    const QCPAxis& axis = *chartAxis(*m_chart, which);
    if (!m_pageLook.axes[which]) {
        TAxisStyle look = readAxisStyle(axis);
        // The bottom axis's automatic state comes from FBottomAxisAutomatic, and its scroll step
        // is kept with it; the other axes count as automatic.
        look.automatic = which != caBottom || FBottomAxisAutomatic;
        m_pageLook.axes[which] = look;
        if (which == caBottom)
            m_pageLook.scrollStep = XScrollBarStep();
    }
    // The date choice is kept on its own, once, because SetAxisDates can reach an axis whose style
    // was never changed.
    if (!m_pageLook.dateAxes[which])
        m_pageLook.dateAxes[which] = isDateAxis(axis);
}

void TFramePlot::keepPageSeriesLook(int number, const Series& series)
{
    if (m_pageLook.series.contains(number))
        return;
    TSeriesStyle look = readSeriesStyle(*series.plottable);
    if (series.bars != nullptr)
        look.multiBar = multiBarOf(*series.bars);
    m_pageLook.series[number] = look;
}

void TFramePlot::forgetChartSettings()
{
    // Without a key there is nothing in the file to remove.
    if (m_settingsKey.isEmpty())
        return;
    QSettings settings(AppFolders::forRunningProgram().settingsFile(), QSettings::IniFormat);
    settings.remove(settingsGroup(m_settingsKey));
    settings.sync();
    if (settings.status() != QSettings::NoError)
        showError(QStringLiteral("Les réglages du graphe n'ont pas pu être effacés de %1.")
                      .arg(settings.fileName()));
}

void TFramePlot::RestoreDefaultLook()
{
    // The user's looks are dropped before the page's are replayed; m_pageLook is emptied only at
    // the end, so the next user change reads the page's look again.
    m_chartSettings = TChartSettings();
    forgetChartSettings();
    m_typedTitle.reset();
    m_typedAxisTitles = {};
    showTitle();
    if (const std::optional<TGeneralStyle>& general = m_pageLook.general) {
        showBackgroundPicture(*general);
        applyGeneralStyle(*m_chart, m_title, *general);
    }
    applyLeftMargin();
    restorePageAxes();
    restorePageSeries();
    m_pageLook = PageLook();
    UpdateChart();
}

void TFramePlot::restorePageAxes()
{
    for (int index = 0; index < ChartAxisCount; ++index) {
        const auto which = static_cast<TChartAxis>(index);
        if (const std::optional<TAxisStyle>& look = m_pageLook.axes[which])
            applyAxis(which, *look);
        if (const std::optional<bool>& dates = m_pageLook.dateAxes[which])
            setDateAxis(*chartAxis(*m_chart, which), *dates);
        // Every axis shows its page title again, since the typed titles were just cleared.
        showAxisName(which);
    }
    // applyAxis may have set a scroll step from the range: a page with a fixed bottom range and
    // step -1 gets step max - min from it, which is set back to -1 here.
    if (const std::optional<TAxisStyle>& bottom = m_pageLook.axes[caBottom]) {
        if (XScrollBarStep() != m_pageLook.scrollStep)
            setXScrollBarStep(m_pageLook.scrollStep);
        setBottomAxisAutomatic(bottom->automatic);
    }
}

void TFramePlot::restorePageSeries()
{
    for (const auto& [number, look] : m_pageLook.series) {
        // Series removed since their look was kept are skipped.
        if (number > FSeriesCount)
            continue;
        applySeriesStyle(*m_series[static_cast<std::size_t>(number)].plottable, look);
        if (look.multiBar)
            arrangeMultiBar(number, *look.multiBar);
    }
}

void TFramePlot::showEvent(QShowEvent* event)
{
    // The looks are kept per page or window: the first of the frame's owners that is one of
    // the program's classes, not a plain Qt widget.
    for (QWidget* owner = parentWidget(); m_settingsKey.isEmpty() && owner != nullptr;
         owner = owner->parentWidget()) {
        const QString className = QString::fromLatin1(owner->metaObject()->className());
        if (className.startsWith(u'Q'))
            continue;
        setChartSettingsKey(objectName().isEmpty() ? className : className + u'_' + objectName());
    }
    QFrame::showEvent(event);
}
