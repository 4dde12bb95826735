#pragma once

// A workspace of the page tests: the installations of data files opened in one workspace, with
// the messages recorded.

#include "installation_files.h"
#include "message_recorder.h"
#include "plot_reading.h"

#include "core/data_table.h"
#include "ui/app/frame_installation.h"
#include "ui/windows/form_update_progress.h"

#include <memory>

struct TestWorkspace {
    MessageRecorder messages;
    TFormUpdateProgress progress;
    std::unique_ptr<TFrameInstallation> frame;

    TestWorkspace(const QString& moduleFolder, const QStringList& dataFiles)
        : frame(std::make_unique<TFrameInstallation>(messages, progress, moduleFolder))
    {
        for (const QString& file : dataFiles)
            frame->LoadData(file);
    }
    TestWorkspace(const InstallationFiles& files, const QStringList& dataFiles)
        : TestWorkspace(files.folders().moduleFolder(), dataFiles)
    {
    }
};

// Another program (an import) adds `hours` hourly rows from `first` on to the data file `file`,
// each with an "AC Puissance" of 500 W.
inline void addHoursElsewhere(const QString& file, TDateTime first, int hours)
{
    TMyClientDataSet table;
    table.LoadFromFile(true, file);
    table.setFileName(file);
    for (int hour = 0; hour < hours; ++hour) {
        table.append();
        table.fieldByName(QStringLiteral("Date")).setAsDateTime(first + hour / 24.0);
        table.fieldByName(QStringLiteral("AC Puissance")).setAsFloat(500.0);
        table.post();
    }
    table.SaveToFile();
}
