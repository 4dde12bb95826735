// Fuzzes the ".xlsx" workbook reader (zip container through minizip, XML parts through
// QXmlStreamReader): the input is the workbook file; the first cell of every row is then read back.
#include "fuzz_input.h"
#include "import/xlsx_workbook_reader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<WorkbookSheet> sheets;
    QString error;
    if (!readXlsxWorkbook(writeFuzzInput(QStringLiteral("log.xlsx"), data, size), sheets, error))
        return 0;
    for (const WorkbookSheet& sheet : sheets)
        for (int row = 1; row <= sheet.rowCount(); ++row)
            sheet.cell(row, 1).toString();
    return 0;
}
