#pragma once

// Reading and applying the chart looks of chart_settings.h on the live QCustomPlot objects.

#include "ui/chart/chart_settings.h"

#include <qcustomplot.h>

QPen penOf(const TPenStyle& style);
TPenStyle penStyleOf(const QPen& pen);

// The axis `which` of `chart`.
QCPAxis* chartAxis(QCustomPlot& chart, TChartAxis which);

// The look of `chart` as far as QCustomPlot tells it; the background colours, which it keeps to
// itself, are taken from `known`.
TGeneralStyle readGeneralStyle(const QCustomPlot& chart, const QCPTextElement* title,
                               const TGeneralStyle& known);
// Applies the look to `chart` and to its title element, when it has one; the title text is the
// chart frame's. The background picture and the margins are the chart frame's too.
void applyGeneralStyle(QCustomPlot& chart, QCPTextElement* title, const TGeneralStyle& style);
// The line around the chart panel; none drawn for an invisible pen.
void applyPanelBorder(QCustomPlot& chart, const TPenStyle& pen);
// The line around the chart panel as drawn, `fallback` while the chart has none.
TPenStyle panelBorderOf(const QCustomPlot& chart, const TPenStyle& fallback);
// The brush of the chart panel: its colour or its gradient.
QBrush panelBrush(const TGeneralStyle& style);
// The message shown when the picture file `path` cannot be read.
QString unreadablePictureMessage(const QString& path);
// Shows `picture` (none when null) behind the axes or behind the whole chart, placed by `mode`.
void applyBackgroundPicture(QCustomPlot& chart, const QPixmap& picture, bool inside, TPictureMode mode);
// The cell of the chart's layout that holds its axes.
std::pair<int, int> axisRectCell(const QCustomPlot& chart);
// Where the legend stands: its side and whether the axes make room for it beside them.
std::pair<TLegendPosition, bool> legendPlace(const QCustomPlot& chart);
// Moves the legend to side `position`, beside the axes (which make room for it) or over them.
void placeLegend(QCustomPlot& chart, TLegendPosition position, bool beside);

TAxisStyle readAxisStyle(const QCPAxis& axis);
// Applies the look and, for an axis that is not automatic, its range.
void applyAxisStyle(QCPAxis& axis, const TAxisStyle& style);
// Gives the axis' ticker the tick choices of `style`; a plain ticker is replaced by one that
// follows them. Pages may change an axis' ticker when they draw: this is done again after.
void applyTickOptions(QCPAxis& axis, const TAxisStyle& style);

TSeriesStyle readSeriesStyle(const QCPAbstractPlottable& series);
// Gives `axis` a ticker for date-time values [days since 1899-12-30] or for plain numbers,
// unless it has one of that kind already.
void setDateAxis(QCPAxis& axis, bool dates);
// How `bars` share their place on the X axis, as drawn.
TMultiBar multiBarOf(const QCPBars& bars);
void applySeriesStyle(QCPAbstractPlottable& series, const TSeriesStyle& style);
