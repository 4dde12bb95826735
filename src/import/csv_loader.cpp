#include "import/csv_loader.h"

#include "core/float_text.h"
#include "core/text_file.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// A cell of the delimited form: quoted with doubled inner quotes when it holds the
// separator, a double quote or a blank (any character up to the space).
QString delimitedCell(QStringView cell, QChar separator)
{
    const bool quoted = std::any_of(cell.begin(), cell.end(), [separator](QChar c) {
        return c == separator || c == u'"' || c.unicode() <= u' ';
    });
    if (!quoted)
        return cell.toString();
    QString text = cell.toString();
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

// The cells joined again with the separator, each in its delimited form.
QString delimitedLine(const SplitCells& cells, QChar separator)
{
    QStringList joined;
    joined.reserve(cells.count());
    for (int i = 0; i < cells.count(); ++i)
        joined.append(delimitedCell(cells.cell(i), separator));
    return joined.join(separator);
}

// The compact form of cells given one by one.
SplitCells cellsOf(const QStringList& items, QChar separator)
{
    SplitCells cells;
    cells.text = items.join(separator);
    qsizetype end = -1;
    for (const QString& item : items) {
        end += item.size() + 1;
        cells.ends.push_back(end);
    }
    return cells;
}

// Splits every cell again at `separator`: each part becomes a cell (the separator keeps its
// place in the text and ends the part before it).
void splitCellsAgain(SplitCells& cells, QChar separator)
{
    std::vector<qsizetype> ends;
    ends.reserve(cells.ends.size());
    qsizetype begin = 0;
    for (const qsizetype end : cells.ends) {
        for (qsizetype at = begin; at < end; ++at)
            if (cells.text[at] == separator)
                ends.push_back(at);
        ends.push_back(end);
        begin = end + 1;
    }
    cells.ends = std::move(ends);
}

} // namespace

TCSVLoader::TCSVLoader(UserMessages* messages) : TFileLoader(messages) {}

bool TCSVLoader::OpenFile(const QString& aFile, const QString& aDelimiter)
{
    ClearError();
    CloseFile();
    FDelimiter = aDelimiter.isEmpty() ? QChar(u';') : aDelimiter[0];
    const QFileInfo info(aFile);
    if (!info.exists())
        return Fail(QStringLiteral("Fichier inexistant ! ..."));
    try {
        auto lines = info.isDir() ? std::nullopt : readTextLines(aFile);
        if (!lines)
            return Fail(QStringLiteral("Impossible de lire le fichier %1.").arg(aFile));
        SetLines(std::move(*lines));
    }
    catch (const std::exception&) {
        CloseFile();
        return Fail(QStringLiteral("Le fichier %1 est trop volumineux pour être lu.").arg(aFile));
    }
    FFileName = aFile;
    return true;
}

void TCSVLoader::LoadFromStringList(const QStringList& aList, QChar aDelimiter)
{
    ClearError();
    CloseFile();
    FDelimiter = aDelimiter;
    SetLines(aList);
}

void TCSVLoader::SetLines(QStringList aLines)
{
    FCSVFile = std::move(aLines);
    FDataArray.resize(FCSVFile.size());
    for (qsizetype i = 0; i < FCSVFile.size(); ++i) {
        SplitText(FCSVFile[i], FDelimiter, FQuoteChar, FDataArray[i]);
        if (!FSecondDelimiter.isNull())
            splitCellsAgain(FDataArray[i], FSecondDelimiter);
    }
    ReadNumbers();
}

void TCSVLoader::ReadNumbers()
{
    FNumbers.clear();
    FNumberStart.resize(FDataArray.size());
    for (std::size_t line = 0; line < FDataArray.size(); ++line) {
        const SplitCells& cells = FDataArray[line];
        FNumberStart[line] = FNumbers.size();
        for (int i = 0; i < cells.count(); ++i)
            FNumbers.push_back(
                parseNumberAnySep(cells.cell(i)).value_or(std::numeric_limits<double>::quiet_NaN()));
    }
}

void TCSVLoader::CloseFile(const QString& aName, bool aSave)
{
    if (aSave && !FCSVFile.isEmpty())
        writeTextLines(aName.isEmpty() ? FFileName : aName, FCSVFile);
    FCSVFile.clear();
    FDataArray.clear();
    FNumbers.clear();
    FNumberStart.clear();
    FFileName.clear();
}

std::optional<QStringView> TCSVLoader::Cell(int aColumn, int ARow) const
{
    if (ARow < 1 || ARow > RowCount())
        return std::nullopt;
    const SplitCells& cells = FDataArray[ARow - 1];
    if (aColumn < 1 || aColumn > cells.count())
        return std::nullopt;
    return cells.cell(aColumn - 1);
}

void TCSVLoader::FetchLogCell(int aColumn, int ARow, TLogCell& aCell) const
{
    if (const auto cell = Cell(aColumn, ARow))
        aCell.setText(*cell, FNumbers[FNumberStart[static_cast<std::size_t>(ARow - 1)] +
                                      static_cast<std::size_t>(aColumn - 1)]);
    else
        aCell.clear();
}

QVariant TCSVLoader::GetCell(const QString& ACol, int ARow)
{
    const auto cell = Cell(ACol, ARow);
    return cell ? QVariant(cell->toString()) : QVariant();
}

void TCSVLoader::SetCell(const QString& ACol, int ARow, const QVariant& aValue)
{
    const int column = ColumnNumber(ACol);
    if (ARow < 1 || ARow > RowCount() || column < 1)
        return;
    QStringList items = Cells(ARow);
    while (items.size() < column)
        items.append(QString());
    items[column - 1] = aValue.toString();
    FDataArray[ARow - 1] = cellsOf(items, FDelimiter);
    FCSVFile[ARow - 1] = delimitedLine(FDataArray[ARow - 1], FDelimiter).remove(u'"');
    ReadNumbers();
}

double TCSVLoader::GetAsDouble(const QString& ACol, int ARow) const
{
    const auto cell = Cell(ACol, ARow);
    if (!cell)
        return 0;
    return parseNumberAnySep(*cell).value_or(0.0);
}

int TCSVLoader::GetAsInteger(const QString& ACol, int ARow) const
{
    const auto cell = Cell(ACol, ARow);
    if (!cell)
        return 0;
    bool ok = false;
    const int value = cell->trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QStringList TCSVLoader::Cells(int ARow) const
{
    QStringList items;
    if (ARow < 1 || ARow > RowCount())
        return items;
    const SplitCells& cells = FDataArray[ARow - 1];
    items.reserve(cells.count());
    for (int i = 0; i < cells.count(); ++i)
        items.append(cells.cell(i).toString());
    return items;
}

QString TCSVLoader::GetLine(int ARow) const
{
    if (ARow < 1 || ARow > RowCount())
        return QString();
    return delimitedLine(FDataArray[ARow - 1], FDelimiter);
}
