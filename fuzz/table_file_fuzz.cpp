// Fuzzes the data file (an SQLite table file) opened through the table's own load: a file
// from another computer, another program or a damaged disk must be refused with a message.
#include "core/data_table.h"
#include "core/table_error.h"
#include "core/table_file.h"
#include "fuzz_input.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = writeFuzzInput(QStringLiteral("installation.db"), data, size);
    isForeignTableFile(path);
    SilentMessages messages;
    TMyClientDataSet table(&messages);
    table.Backup = false;
    try {
        table.LoadFromFile(true, path);
    }
    catch (const TableError&) {
    }
    return 0;
}
