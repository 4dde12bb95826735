#include "import/csv_loader.h"

#include "core/float_text.h"
#include "core/text_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string_view>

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
        SplitLines();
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
    SplitLines();
}

TCSVLoader::CellRules TCSVLoader::Rules() const
{
    CellRules rules{};
    rules.separator = FDelimiter.unicode();
    rules.quotes = !FQuoteChar.isNull();
    rules.quote = FQuoteChar.unicode();
    // Whether `c` separates cells or quotes.
    const auto splits = [&rules](char16_t c) {
        return c == rules.separator || (rules.quotes && c == rules.quote);
    };
    for (char16_t c = 0; c < rules.ascii.size(); ++c) {
        const bool lineEnd = c == u'\r' || c == u'\n';
        rules.ascii[c] = (lineEnd || c == rules.separator ? CellRules::EndsCell : 0) |
                         (rules.quotes && c == rules.quote && !lineEnd ? CellRules::Quote : 0) |
                         (mayBeInNumber(c) ? 0 : CellRules::NotNumeric);
    }
    rules.comma = splits(u',') ? u'.' : u',';
    const std::u16string_view digits = u"0123456789";
    rules.plainNumbers = !splits(u'-') && !splits(u'.') && std::none_of(digits.begin(), digits.end(), splits);
    rules.numbers = FSecondDelimiter.isNull();
    return rules;
}

void TCSVLoader::SplitLines()
{
    // Every line then ends with a line end, where the reading of its cells stops.
    if (!FText.isEmpty() && FText.back() != u'\n' && FText.back() != u'\r')
        FText.append(u'\n');
    const qsizetype end = FText.size();
    const CellRules rules = Rules();
    // The first lines foretell the room the others need.
    constexpr std::size_t ForetellingLines = 8;
    qsizetype at = 0;
    while (at < end) {
        at = AddLine(at, rules);
        if (FText.at(at) == u'\r' && at + 1 < end && FText.at(at + 1) == u'\n')
            ++at;
        ++at;
        if (FLines.size() == ForetellingLines)
            ReserveLike(at, end);
    }
}

void TCSVLoader::ReserveLike(qsizetype aRead, qsizetype aEnd)
{
    // An eighth more than foretold, for lines longer than the first ones; a cell of two
    // characters at least (one and its separator) on average, whatever the first lines hold.
    const double scale = 1.125 * static_cast<double>(aEnd) / static_cast<double>(aRead);
    const auto foretold = [scale](std::size_t aCount) { return static_cast<std::size_t>(scale * aCount); };
    FLines.reserve(foretold(FLines.size()));
    FCells.reserve(std::min(foretold(FCells.size()), static_cast<std::size_t>(aEnd / 2)));
}

qsizetype TCSVLoader::AddLine(qsizetype aBegin, const CellRules& aRules)
{
    const std::size_t first = FCells.size();
    const LineEnd line = AddPlainCells(aBegin, aRules);
    if (line.quoted) {
        FCells.resize(first);
        AddQuotedCells(aBegin, line.end);
    }
    // A line read as numbers whose last cell is one has nothing to finish: no blank trailing
    // cell, no second separator.
    const bool numbered = aRules.numbers && !line.quoted;
    if (!numbered || std::isnan(FCells.back().number))
        FinishCells(first, numbered);
    FLines.push_back({aBegin, line.end, first, static_cast<int>(FCells.size() - first)});
    return line.end;
}

namespace {

// The number of the text [aBegin, aEnd) by parseNumberAnySep; NaN when it is none.
double numberOf(const char16_t* aBegin, const char16_t* aEnd)
{
    double number = 0.0;
    return parseNumberAnySep(QStringView(aBegin, aEnd), number) ? number : NoNumber;
}

} // namespace

TCSVLoader::LineEnd TCSVLoader::AddPlainCells(qsizetype aBegin, const CellRules& aRules)
{
    const char16_t* const text = QStringView(FText).utf16();
    const bool numbers = aRules.numbers;
    const bool plainNumbers = numbers && aRules.plainNumbers;
    std::uint8_t seen = 0; // the classes of the characters of the line outside plain numbers
    const char16_t* at = text + aBegin;
    for (;;) {
        const char16_t* const begin = at;
        double number = NoNumber;
        // Most cells are a plain number, read on the way to the cell's end.
        if (plainNumbers) {
            const PlainDecimal plain = scanPlainDecimal(at, UnboundedText{}, aRules.comma);
            if (plain.exact()) {
                at = plain.end;
                number = plain.value();
            }
        }
        // A cell that goes on (or another form) is read by the general rules, unless one of its
        // characters is neither part of a number nor a blank.
        const char16_t* const rest = at;
        std::uint8_t cell = 0;
        std::uint8_t c = aRules.classOf(*at);
        for (; !(c & CellRules::EndsCell); c = aRules.classOf(*++at))
            cell |= c;
        if (at != rest)
            number = numbers && !(cell & CellRules::NotNumeric) ? numberOf(begin, at) : NoNumber;
        seen |= cell | c; // a separator may be the quote character too
        FCells.push_back({begin - text, at - begin, number});
        if (*at == u'\r' || *at == u'\n')
            return {at - text, (seen & CellRules::Quote) != 0};
        ++at;
    }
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
            FCells.push_back(CellSpan::of(begin, FText.size(), NoNumber));
            begin = FText.size() + 1;
        }
        FText.append(c);
    }
    FCells.push_back(CellSpan::of(begin, FText.size(), NoNumber));
}

void TCSVLoader::FinishCells(std::size_t aFirst, bool aNumbered)
{
    const auto blank = [](QStringView aText) {
        return std::all_of(aText.begin(), aText.end(), [](QChar c) { return c.isSpace(); });
    };
    while (FCells.size() > aFirst && blank(Text(FCells.back().begin, FCells.back().end())))
        FCells.pop_back();
    if (!FSecondDelimiter.isNull())
        SplitAtSecondDelimiter(aFirst);
    if (aNumbered)
        return;
    const char16_t* const text = QStringView(FText).utf16();
    for (std::size_t i = aFirst; i < FCells.size(); ++i)
        FCells[i].number = numberOf(text + FCells[i].begin, text + FCells[i].end());
}

void TCSVLoader::SplitAtSecondDelimiter(std::size_t aFirst)
{
    const QChar separator = FSecondDelimiter;
    FSplitCells.clear();
    for (std::size_t i = aFirst; i < FCells.size(); ++i) {
        qsizetype begin = FCells[i].begin;
        for (qsizetype at = begin; at < FCells[i].end(); ++at) {
            if (FText.at(at) == separator) {
                FSplitCells.push_back(CellSpan::of(begin, at, NoNumber));
                begin = at + 1;
            }
        }
        FSplitCells.push_back(CellSpan::of(begin, FCells[i].end(), NoNumber));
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
        return Text(cell->begin, cell->end());
    return std::nullopt;
}

void TCSVLoader::FetchLogCell(int aColumn, int ARow, TLogCell& aCell) const
{
    if (const CellSpan* cell = Cell(aColumn, ARow))
        aCell.setText(Text(cell->begin, cell->end()), cell->number);
    else
        aCell.clear();
}

void TCSVLoader::FetchLogCells(int ARow, std::span<const TLogColumns::Read> aReads,
                               std::vector<TLogCell>& aCells) const
{
    // A row beyond the last one is a line without cells.
    const LineSpan* const line = ARow <= RowCount() ? &FLines[static_cast<std::size_t>(ARow - 1)] : nullptr;
    const auto cellCount = line ? static_cast<unsigned>(line->cellCount) : 0U;
    const CellSpan* const cells = line ? FCells.data() + line->firstCell : nullptr;
    const QChar* const text = FText.constData();
    TLogCell* const out = aCells.data();
    for (const TLogColumns::Read& read : aReads) {
        // Columns count from 1.
        const unsigned at = static_cast<unsigned>(read.column) - 1;
        TLogCell& cell = out[read.quantity];
        if (at < cellCount)
            cell.setText(QStringView(text + cells[at].begin, cells[at].size), cells[at].number);
        else
            cell.clear();
    }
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
        FCells.push_back(CellSpan::of(begin, FText.size(), parseNumberAnySep(item).value_or(NoNumber)));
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
