#include "import/csv_loader.h"

#include "core/float_text.h"
#include "core/text_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

constexpr double NoNumber = std::numeric_limits<double>::quiet_NaN();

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
QString delimitedLine(const QStringList& cells, QChar separator)
{
    QStringList joined;
    joined.reserve(cells.size());
    for (const QString& cell : cells)
        joined.append(delimitedCell(cell, separator));
    return joined.join(separator);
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
        QFile file(aFile);
        if (info.isDir() || !file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("Impossible de lire le fichier %1.").arg(aFile));
        FText = decodeText(file.readAll());
        SplitLines(FText.size());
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
    for (const QString& line : aList)
        FText += line + u'\n';
    SplitLines(FText.size());
}

namespace {

// The position of the next `c` in text[at, end), found by a vectorised search and remembered
// until the reading passes it; `end` when there is none.
class NextChar {
public:
    NextChar(const QString& aText, qsizetype aEnd, QChar aChar) : m_text(aText), m_end(aEnd), m_char(aChar) {}
    qsizetype from(qsizetype aAt)
    {
        if (m_next < aAt) {
            m_next = QStringView(m_text).first(m_end).indexOf(m_char, aAt);
            if (m_next < 0)
                m_next = m_end;
        }
        return m_next;
    }

private:
    const QString& m_text; // the text may grow beyond m_end meanwhile
    qsizetype m_end;
    QChar m_char;
    qsizetype m_next = -1;
};

} // namespace

void TCSVLoader::SplitLines(qsizetype aEnd)
{
    NextChar lineFeed(FText, aEnd, u'\n');
    NextChar carriageReturn(FText, aEnd, u'\r');
    NextChar quote(FText, aEnd, FQuoteChar);
    qsizetype at = 0;
    while (at < aEnd) {
        const qsizetype lineEnd = std::min(lineFeed.from(at), carriageReturn.from(at));
        AddLine(at, lineEnd, !FQuoteChar.isNull() && quote.from(at) < lineEnd);
        at = lineEnd;
        if (at + 1 < aEnd && FText.at(at) == u'\r' && FText.at(at + 1) == u'\n')
            ++at;
        ++at;
    }
}

void TCSVLoader::AddLine(qsizetype aBegin, qsizetype aEnd, bool aQuoted)
{
    const std::size_t first = FCells.size();
    if (aQuoted)
        AddQuotedCells(aBegin, aEnd);
    else
        AddPlainCells(aBegin, aEnd);
    FinishCells(first);
    FLines.push_back({aBegin, aEnd, first, static_cast<int>(FCells.size() - first)});
}

void TCSVLoader::AddPlainCells(qsizetype aBegin, qsizetype aEnd)
{
    const QChar separator = FDelimiter;
    const QChar* text = FText.constData();
    qsizetype begin = aBegin;
    for (qsizetype at = aBegin; at < aEnd; ++at) {
        if (text[at] == separator) {
            FCells.push_back({begin, at, NoNumber});
            begin = at + 1;
        }
    }
    FCells.push_back({begin, aEnd, NoNumber});
}

void TCSVLoader::AddQuotedCells(qsizetype aBegin, qsizetype aEnd)
{
    const QChar separator = FDelimiter;
    const QChar quote = FQuoteChar;
    // The separators stay in the copy, each ending the cell before it.
    qsizetype begin = FText.size();
    bool inQuotes = false;
    for (qsizetype at = aBegin; at < aEnd; ++at) {
        const QChar c = FText.at(at);
        if (c == quote) {
            inQuotes = !inQuotes;
            continue;
        }
        if (c == separator && !inQuotes) {
            FCells.push_back({begin, FText.size(), NoNumber});
            begin = FText.size() + 1;
        }
        FText.append(c);
    }
    FCells.push_back({begin, FText.size(), NoNumber});
}

void TCSVLoader::FinishCells(std::size_t aFirst)
{
    const auto blank = [](QStringView aText) {
        return std::all_of(aText.begin(), aText.end(), [](QChar c) { return c.isSpace(); });
    };
    while (FCells.size() > aFirst && blank(Text(FCells.back().begin, FCells.back().end)))
        FCells.pop_back();
    if (!FSecondDelimiter.isNull())
        SplitAtSecondDelimiter(aFirst);
    for (std::size_t i = aFirst; i < FCells.size(); ++i) {
        CellSpan& cell = FCells[i];
        if (!parseNumberAnySep(Text(cell.begin, cell.end), cell.number))
            cell.number = NoNumber;
    }
}

void TCSVLoader::SplitAtSecondDelimiter(std::size_t aFirst)
{
    const QChar separator = FSecondDelimiter;
    FSplitCells.clear();
    for (std::size_t i = aFirst; i < FCells.size(); ++i) {
        qsizetype begin = FCells[i].begin;
        for (qsizetype at = begin; at < FCells[i].end; ++at) {
            if (FText.at(at) == separator) {
                FSplitCells.push_back({begin, at, NoNumber});
                begin = at + 1;
            }
        }
        FSplitCells.push_back({begin, FCells[i].end, NoNumber});
    }
    FCells.resize(aFirst);
    FCells.insert(FCells.end(), FSplitCells.begin(), FSplitCells.end());
}

void TCSVLoader::CloseFile(const QString& aName, bool aSave)
{
    if (aSave && !FLines.empty()) {
        QStringList lines;
        lines.reserve(static_cast<qsizetype>(FLines.size()));
        for (const LineSpan& line : FLines)
            lines.append(Text(line.rawBegin, line.rawEnd).toString());
        writeTextLines(aName.isEmpty() ? FFileName : aName, lines);
    }
    FText.clear();
    FLines.clear();
    FCells.clear();
    FFileName.clear();
}

std::optional<QStringView> TCSVLoader::CellText(int aColumn, int ARow) const
{
    if (const CellSpan* cell = Cell(aColumn, ARow))
        return Text(cell->begin, cell->end);
    return std::nullopt;
}

void TCSVLoader::FetchLogCell(int aColumn, int ARow, TLogCell& aCell) const
{
    if (ARow < 1 || ARow > RowCount())
        aCell.clear();
    else
        FetchFromLine(FLines[static_cast<std::size_t>(ARow - 1)], aColumn, aCell);
}

void TCSVLoader::FetchLogCells(int ARow, std::span<const TLogColumns::Read> aReads,
                               std::vector<TLogCell>& aCells) const
{
    // A row beyond the last one is a line without cells.
    static constexpr LineSpan NoLine{0, 0, 0, 0};
    const LineSpan& line = ARow <= RowCount() ? FLines[static_cast<std::size_t>(ARow - 1)] : NoLine;
    for (const TLogColumns::Read& read : aReads)
        FetchFromLine(line, read.column, aCells[read.quantity]);
}

QVariant TCSVLoader::GetCell(const QString& ACol, int ARow)
{
    const auto cell = CellText(ACol, ARow);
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
    // The changed line and its cells are appended to the text; the line points to them.
    LineSpan& line = FLines[static_cast<std::size_t>(ARow - 1)];
    line.rawBegin = FText.size();
    FText += delimitedLine(items, FDelimiter).remove(u'"');
    line.rawEnd = FText.size();
    line.firstCell = FCells.size();
    line.cellCount = static_cast<int>(items.size());
    for (const QString& item : items) {
        const qsizetype begin = FText.size();
        FText += item;
        FCells.push_back({begin, FText.size(), parseNumberAnySep(item).value_or(NoNumber)});
    }
}

double TCSVLoader::GetAsDouble(const QString& ACol, int ARow) const
{
    const auto cell = CellText(ACol, ARow);
    if (!cell)
        return 0;
    return parseNumberAnySep(*cell).value_or(0.0);
}

int TCSVLoader::GetAsInteger(const QString& ACol, int ARow) const
{
    const auto cell = CellText(ACol, ARow);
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
    const LineSpan& line = FLines[static_cast<std::size_t>(ARow - 1)];
    items.reserve(line.cellCount);
    for (int i = 1; i <= line.cellCount; ++i)
        items.append(CellText(i, ARow)->toString());
    return items;
}

QString TCSVLoader::GetLine(int ARow) const
{
    if (ARow < 1 || ARow > RowCount())
        return QString();
    return delimitedLine(Cells(ARow), FDelimiter);
}
