#pragma once

// Opens the text logs of an import ahead of the row reader, on a worker thread: reading the
// bytes, decoding the text and splitting the lines into cells do not depend on the logs read
// before, so they overlap with the reading of the previous log. The logs are opened in the
// order given, a few at most ahead of the one being read.

#include "import/file_loader.h"
#include "import/import_model.h"

#include <QStringList>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class TLogPrefetch {
public:
    // A log opened by the worker: its reader, or the French reason why it could not be opened
    // (the reader then null), or the exception its opening raised.
    struct Opened {
        std::unique_ptr<TFileLoader> loader;
        QString error;
        std::exception_ptr exception;
    };

    // Starts opening `aFiles` in their order with the reader of `aSettings` (a text format).
    TLogPrefetch(const TImportSettings& aSettings, QStringList aFiles);
    // Stops the worker and waits for it.
    ~TLogPrefetch();
    TLogPrefetch(const TLogPrefetch&) = delete;
    TLogPrefetch& operator=(const TLogPrefetch&) = delete;

    // Whether logs of the format of `aSettings` can be opened ahead.
    static bool Suits(const TImportSettings& aSettings);

    // The log `aFile` once opened; the logs of the list before it that were not taken are
    // dropped. Nothing when `aFile` does not come later in the list than the last log taken.
    std::optional<Opened> Take(const QString& aFile);

private:
    void Run();

    // Most logs held opened ahead of the row reader.
    static constexpr std::size_t MaxAhead = 4;

    const TImportSettings m_settings; // the worker's own copy
    const QStringList m_files;
    qsizetype m_nextTaken = 0; // position in m_files after the last log taken (reader's side)

    std::mutex m_mutex; // guards what follows
    std::condition_variable m_changed;
    std::deque<Opened> m_ready; // opened logs m_nextReady - size .. m_nextReady - 1, in order
    qsizetype m_nextReady = 0;  // logs opened so far
    bool m_stop = false;

    std::thread m_worker; // started last, once the members it uses exist
};
