#pragma once

// Reading and applying the chart looks of chart_settings.h on the live QCustomPlot objects.

#include "ui/chart_settings.h"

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
// chart frame's.
void applyGeneralStyle(QCustomPlot& chart, QCPTextElement* title, const TGeneralStyle& style);

TAxisStyle readAxisStyle(const QCPAxis& axis);
// Applies the look and, for an axis that is not automatic, its range.
void applyAxisStyle(QCPAxis& axis, const TAxisStyle& style);

TSeriesStyle readSeriesStyle(const QCPAbstractPlottable& series);
void applySeriesStyle(QCPAbstractPlottable& series, const TSeriesStyle& style);
