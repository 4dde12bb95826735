#pragma once

// A table file written on a worker thread while its rows are still being produced: the rows
// handed over (copies) are written behind the producer's back, and finish writes the last
// rows and puts the file in place. Destroyed before finish, it stops the worker and removes
// what it wrote; the former file stays as it was.

#include "core/table_column.h"
#include "core/table_file.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

class StreamedTableSave {
public:
    // Starts the file of `fields` for `path` (see TableFileWriter, whose errors it raises).
    StreamedTableSave(const QString& path, std::vector<FieldDef> fields, std::size_t expectedRows);
    ~StreamedTableSave();
    StreamedTableSave(const StreamedTableSave&) = delete;
    StreamedTableSave& operator=(const StreamedTableSave&) = delete;

    const QString& path() const { return m_path; }
    // Rows handed over so far.
    std::size_t rowsHanded() const { return m_rowsHanded; }

    // Hands over copies of the rows `rows` (physical row numbers, in order) of `columns`, to
    // be written after those handed before. The copies reach the worker in parts of
    // PartRows rows, so that it wakes once per part; waits while the worker is far behind.
    void add(const std::vector<TableColumn>& columns, std::span<const std::uint32_t> rows);
    // Waits for the worker, writes the rows `rows` of `columns` after those handed over and
    // puts the file in place (`beforeReplace`, `progress` and `replaced` as for writeTableFile,
    // the progress counting the rows handed over as written). Raises the worker's TableError.
    // Returns the stamp of the file written.
    TableFileStamp finish(const std::vector<TableColumn>& columns, std::span<const std::uint32_t> rows,
                          const std::function<void()>& beforeReplace, const TableWriteProgress& progress,
                          const std::optional<TableFileStamp>& replaced);

private:
    struct Batch {
        std::vector<TableColumn> columns; // rows 0 .. count - 1
        std::size_t count = 0;
    };
    void Run();
    void StopWorker(bool aAbandon);
    // Queues the part being filled for the worker, once there is room.
    void QueuePart();

    // Rows of a part given to the worker at once.
    static constexpr std::size_t PartRows = 2048;
    // Most rows waiting for the worker before add waits.
    static constexpr std::size_t MaxWaitingRows = 65536;

    const QString m_path;
    TableFileWriter m_writer; // the worker's until it is joined
    std::size_t m_rowsHanded = 0;
    Batch m_part; // the copies not queued yet; the producer's own

    std::mutex m_mutex; // guards what follows
    std::condition_variable m_changed;
    std::deque<Batch> m_waiting;
    std::size_t m_waitingRows = 0;
    bool m_noMoreRows = false; // the worker ends once the batches are written
    bool m_abandon = false;    // the worker ends at once
    std::exception_ptr m_failure;

    std::thread m_worker; // started last, once the members it uses exist
};
