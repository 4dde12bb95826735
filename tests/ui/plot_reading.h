#pragma once

// Reading what a chart frame draws: the titles of its series and the values of one series.

#include "ui/chart/frame_plot.h"

#include <QList>
#include <QPointF>
#include <QStringList>

inline QStringList seriesTitles(const TFramePlot& plot)
{
    QStringList names;
    for (int number = 0; number <= plot.SeriesCount(); ++number)
        names.append(const_cast<TFramePlot&>(plot).GetSeries(number)->name());
    return names;
}

// The points of a line or bar series, X then Y, in increasing X.
inline QList<QPointF> seriesPoints(QCPAbstractPlottable* series)
{
    QList<QPointF> result;
    if (auto* graph = qobject_cast<QCPGraph*>(series)) {
        for (const QCPGraphData& point : *graph->data())
            result.append({point.key, point.value});
    }
    else if (auto* bars = qobject_cast<QCPBars*>(series)) {
        for (const QCPBarsData& point : *bars->data())
            result.append({point.key, point.value});
    }
    return result;
}

// The values of series `number` of `plot`, X then Y.
inline QList<QPointF> seriesPoints(const TFramePlot& plot, int number)
{
    return seriesPoints(const_cast<TFramePlot&>(plot).GetSeries(number));
}
