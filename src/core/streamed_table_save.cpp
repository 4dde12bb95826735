/*
 * The producer fills m_part through add and queues it every PartRows rows. The worker thread,
 * started by the constructor, runs Run, takes the batches in order and writes them with m_writer.
 * m_mutex guards the queue, the waiting row count, the stop flags and the stored failure. Each
 * change is followed by notify_all, which wakes both add's wait for room and Run's wait for work.
 * finish joins the worker before writing the rest itself.
 */
#include "core/streamed_table_save.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// The row numbers 0 .. count - 1.
std::vector<std::uint32_t> firstRows(std::size_t count)
{
    std::vector<std::uint32_t> rows(count);
    std::iota(rows.begin(), rows.end(), std::uint32_t{0});
    return rows;
}

// Whether `rows` (not empty) rise one by one: rows appended in order, copied as one run.
bool isRunOfRows(std::span<const std::uint32_t> rows)
{
    for (std::size_t k = 1; k < rows.size(); ++k) {
        if (rows[k] != rows[k - 1] + 1)
            return false;
    }
    return true;
}

} // namespace

StreamedTableSave::StreamedTableSave(const QString& path, std::vector<FieldDef> fields,
                                     std::size_t expectedRows)
    : m_path(path), m_writer(path, std::move(fields), expectedRows), m_worker([this] { Run(); })
{
}

StreamedTableSave::~StreamedTableSave()
{
    StopWorker(true);
}

void StreamedTableSave::StopWorker(bool aAbandon)
{
    // After finish has joined the worker, the destructor's call ends here.
    if (!m_worker.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_noMoreRows = true;
        m_abandon = m_abandon || aAbandon;
    }
    m_changed.notify_all();
    m_worker.join();
}

void StreamedTableSave::add(const std::vector<TableColumn>& columns, std::span<const std::uint32_t> rows)
{
    while (!rows.empty()) {
        if (m_part.count == 0) {
            m_part.columns.clear();
            for (const TableColumn& column : columns)
                m_part.columns.emplace_back(column.kind(), column.size()).reserve(PartRows);
        }
        const std::span<const std::uint32_t> piece =
            rows.first(std::min(PartRows - m_part.count, rows.size()));
        const bool run = isRunOfRows(piece);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (run)
                m_part.columns[c].appendRowRun(columns[c], piece.front(), piece.size());
            else
                m_part.columns[c].appendRows(columns[c], piece);
        }
        m_part.count += piece.size();
        m_rowsHanded += piece.size();
        rows = rows.subspan(piece.size());
        if (m_part.count == PartRows)
            QueuePart();
    }
}

void StreamedTableSave::QueuePart()
{
    Batch part = std::exchange(m_part, Batch{});
    {
        std::unique_lock lock(m_mutex);
        // Waits while 65536 rows, 32 parts, are queued. A failure also ends the wait, so add does
        // not block on a worker that stopped after a failure.
        m_changed.wait(lock, [this] { return m_waitingRows < MaxWaitingRows || m_failure; });
        if (m_failure)
            return; // raised by finish
        m_waitingRows += part.count;
        m_waiting.push_back(std::move(part));
    }
    m_changed.notify_all();
}

void StreamedTableSave::Run()
{
    std::vector<std::uint32_t> rows;
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_abandon || m_noMoreRows || !m_waiting.empty(); });
            // Once m_noMoreRows is set without abandon, the queue is still written out before the
            // worker ends.
            if (m_abandon || m_waiting.empty())
                return;
            batch = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        // Each batch holds rows 0 .. count - 1, so one index list serves every batch of the same
        // size.
        if (rows.size() != batch.count)
            rows = firstRows(batch.count);
        try {
            m_writer.writeRows(batch.columns, rows);
            m_writer.startWriteBack();
        }
        catch (...) {
            const std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
            m_waiting.clear();
            m_changed.notify_all();
            return;
        }
        {
            const std::lock_guard lock(m_mutex);
            // The count falls only after the write, so a batch being written still holds its room.
            m_waitingRows -= batch.count;
        }
        m_changed.notify_all();
    }
}

TableFileStamp StreamedTableSave::finish(const std::vector<TableColumn>& columns,
                                         std::span<const std::uint32_t> rows,
                                         const std::function<void()>& beforeReplace,
                                         const TableWriteProgress& progress,
                                         const std::optional<TableFileStamp>& replaced)
{
    StopWorker(false);
    if (m_failure)
        std::rethrow_exception(m_failure);
    // The last part, short of PartRows, is written here. The worker is joined, so m_writer now
    // belongs to this thread.
    m_writer.writeRows(m_part.columns, firstRows(m_part.count));
    const std::size_t handed = m_rowsHanded;
    // Progress counts the rows handed over as written: 10000 handed and 500 of 2000 written report
    // 10500 of 12000.
    m_writer.writeRows(columns, rows, [&](std::size_t written, std::size_t total) {
        if (progress)
            progress(handed + written, handed + total);
    });
    return m_writer.commit(beforeReplace, replaced);
}
