#pragma once

// A workspace of the page tests: the installations of data files opened in one workspace, with
// the messages recorded.

#include "installation_files.h"
#include "message_recorder.h"
#include "plot_reading.h"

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
