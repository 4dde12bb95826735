// Fuzzes the delimited-text log reader. The first three bytes choose the model's separator,
// quote character and second separator (a NUL: none; an input shorter than three bytes is a
// log read with ";" and no quote); the rest is the log file. Every cell is then read as text
// and as a number, as the row reader and the preview do; the number the reader gives a cell
// as it splits the lines must be the one the number reader gives its text (abort otherwise).
#include "core/float_text.h"
#include "fuzz_input.h"
#include "import/csv_loader.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

QChar optionalChar(std::uint8_t byte)
{
    return byte == 0 ? QChar() : QChar(byte);
}

const QStringList& columnNames()
{
    static const QStringList names{QStringLiteral("A"), QStringLiteral("B"),  QStringLiteral("C"),
                                   QStringLiteral("Z"), QStringLiteral("AA"), QStringLiteral("ZZ")};
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString separator = QStringLiteral(";");
    TCSVLoader loader;
    if (size >= 3) {
        separator = optionalChar(data[0]).isNull() ? QString() : QString(QChar(data[0]));
        loader.SetQuoteChar(optionalChar(data[1]));
        loader.SetSecondDelimiter(optionalChar(data[2]));
        data += 3;
        size -= 3;
    }
    if (!loader.OpenFile(writeFuzzInput(QStringLiteral("log.csv"), data, size), separator))
        return 0;
    for (int row = 1; row <= loader.RowCount() + 1; ++row) {
        const QStringList cells = loader.Cells(row);
        for (int column = 1; column <= cells.size(); ++column) {
            TLogCell cell;
            loader.FetchLogCell(column, row, cell);
            if (cell.textNumber() != parseNumberAnySep(cells[column - 1]))
                std::abort();
        }
        loader.GetLine(row);
        for (const QString& column : columnNames()) {
            loader.GetCell(column, row);
            loader.GetAsDouble(column, row);
            loader.GetAsInteger(column, row);
        }
    }
    loader.CloseFile();
    return 0;
}
