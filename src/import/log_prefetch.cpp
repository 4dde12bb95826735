/*
 * Opens text logs on a worker thread ahead of the reader. The worker opens m_files in order and
 * queues each result (a loader, an error text or a caught exception), keeping at most MaxAhead
 * results queued. Take, called with files in list order, drops the files the reader passed over,
 * waits until the wanted file is opened and hands it over. m_mutex guards m_stop, m_ready and
 * m_nextReady; only Take touches m_nextTaken, outside the lock. The destructor stops and joins the
 * worker.
 */
#include "import/log_prefetch.h"

#include "import/log_row_reader.h"

#include <utility>

TLogPrefetch::TLogPrefetch(const TImportSettings& aSettings, QStringList aFiles)
    : m_settings(aSettings), m_files(std::move(aFiles)), m_worker([this] { Run(); })
{
}

TLogPrefetch::~TLogPrefetch()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

bool TLogPrefetch::Suits(const TImportSettings& aSettings)
{
    // Workbooks are read by a child process of their own; only text logs are opened ahead.
    return aSettings.Format != ifXls;
}

void TLogPrefetch::Run()
{
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        {
            std::unique_lock lock(m_mutex);
            // The worker waits while MaxAhead results are queued and untaken.
            m_changed.wait(lock, [this] { return m_stop || m_ready.size() < MaxAhead; });
            if (m_stop)
                return;
        }
        Opened opened;
        try {
            opened.loader = MakeLogLoader(m_settings, nullptr);
            if (!opened.loader->OpenFile(m_files.at(i), m_settings.Separator)) {
                opened.error = opened.loader->ErrorText();
                opened.loader.reset();
            }
        }
        catch (...) {
            opened.loader.reset();
            // The exception is kept so that whoever takes this result can rethrow it on its own
            // thread.
            opened.exception = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_ready.push_back(std::move(opened));
            ++m_nextReady;
        }
        m_changed.notify_all();
    }
}

std::optional<TLogPrefetch::Opened> TLogPrefetch::Take(const QString& aFile)
{
    // The search starts at m_nextTaken, so a file can be taken only once and only going forward.
    // An unknown or already passed file gives nullopt.
    const qsizetype at = m_files.indexOf(aFile, m_nextTaken);
    if (at < 0)
        return std::nullopt;
    m_nextTaken = at + 1;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The logs before it were passed over by the reader: dropped, which makes room ahead.
        const qsizetype firstReady = m_nextReady - static_cast<qsizetype>(m_ready.size());
        for (qsizetype i = firstReady; i < at && !m_ready.empty(); ++i)
            m_ready.pop_front();
        if (m_nextReady > at)
            break;
        // This wakes the worker in case the pops freed room, then waits for it to open more.
        m_changed.notify_all();
        m_changed.wait(lock);
    }
    Opened opened = std::move(m_ready.front());
    m_ready.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return opened;
}
