#pragma once

// A workspace of the page tests: the installations of data files opened in one workspace, with
// the messages recorded; and the values of a chart's series as the user sees them drawn.

#include "installation_files.h"
#include "message_recorder.h"

#include "ui/form_update_progress.h"
#include "ui/frame_installation.h"

#include <qcustomplot.h>

#include <QPointF>

#include <memory>

struct TestWorkspace {
    MessageRecorder messages;
    TFormUpdateProgress progress;
    std::unique_ptr<TFrameInstallation> frame;

    TestWorkspace(const InstallationFiles& files, const QStringList& dataFiles)
        : frame(std::make_unique<TFrameInstallation>(messages, progress, files.folders().moduleFolder()))
    {
        for (const QString& file : dataFiles)
            frame->LoadData(file);
    }
};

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
