// Fuzzes the ".xls" workbook reader (BIFF records in a compound file, through freexl): the
// input is the workbook file; the first cell of every row is then read back.
//
// freexl runs in a child process forked by the reader, so that a damaged workbook can end the
// child but not the program. Under the sanitizers a fault of freexl is reported in that child;
// the child then ends and the reader calls the workbook damaged. Such a fault is what the
// child is there for, so the child is kept from recording it as a finding of the reader: its
// sanitizer report still shows on standard error, unsymbolized, since the reader waits for
// the child and symbolizing takes seconds (replay a case with ASAN_OPTIONS=symbolize=1).
#include "fuzz_input.h"
#include "import/xls_workbook_reader.h"

#include <cstdint>

#if defined(__clang__) && __has_feature(address_sanitizer)
#include <sanitizer/common_interface_defs.h>

#include <pthread.h>

namespace {

const int ChildDeathCallbackRemoved =
    pthread_atfork(nullptr, nullptr, [] { __sanitizer_set_death_callback(nullptr); });

} // namespace

extern "C" const char* __asan_default_options()
{
    return "symbolize=0";
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<WorkbookSheet> sheets;
    QString error;
    if (!readXlsWorkbook(writeFuzzInput(QStringLiteral("log.xls"), data, size), sheets, error))
        return 0;
    for (const WorkbookSheet& sheet : sheets)
        for (int row = 1; row <= sheet.rowCount(); ++row)
            sheet.cell(row, 1).toString();
    return 0;
}
