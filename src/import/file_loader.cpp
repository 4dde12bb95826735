/*
 * Converts column letters to numbers, compiles a mapping of quantities to columns into
 * TLogColumns, and fills a TLogLine from one row through the reader's FetchLogCell.
 * TLogColumns::of sorts each mapping value into absent, single column, sum or bad column;
 * IndexReads then derives firstBad and stopReads, which LoadFileData relies on, and narrowedTo
 * rebuilds them for a subset. LoadFileData clears absent cells once per mapping id, fetches the
 * readable cells, adds sums, and then checks the stop and bad columns to choose its result.
 */
#include "import/file_loader.h"

#include "core/float_text.h"
#include "core/user_feedback.h"
#include "import/log_row_reader.h"

#include <algorithm>
#include <atomic>

namespace {

// Rank of a letter in the alphabet (A = 1); 0 for any other character.
int letterRank(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    return (u >= u'A' && u <= u'Z') ? u - u'A' + 1 : 0;
}

} // namespace

// Examples: "Z" gives 26, "ab" gives 1*26+2 = 28, "ABC" also gives 28, and "A1" gives 0.
int ColumnNumber(QStringView aCol)
{
    if (aCol.isEmpty())
        return 0;
    const int first = letterRank(aCol[0]);
    if (first == 0 || aCol.size() == 1)
        return first;
    const int second = letterRank(aCol[1]);
    return second == 0 ? 0 : first * 26 + second;
}

// Bijective base 26. Example: k = 26 gives n = 27, so the first letter is 'A' and n becomes 1,
// then the second letter is 'A', giving "AA".
QString ColumnLetters(int k)
{
    QString letters;
    for (int n = k + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

std::vector<int> ColumnNumbers(QStringView aValue)
{
    std::vector<int> columns;
    for (const QStringView part : aValue.split(u'+')) {
        const int column = ColumnNumber(part);
        // The size check rejects "ABC", which ColumnNumber would read as AB. An empty part, as in
        // "E+", gives 0 and so an empty result.
        if (column == 0 || part.size() > 2)
            return {};
        columns.push_back(column);
    }
    return columns;
}

TLogCell TLogCell::ofText(QStringView aText)
{
    TLogCell cell;
    cell.setText(aText);
    return cell;
}

TLogCell TLogCell::ofValue(QVariant aValue)
{
    TLogCell cell;
    cell.setValue(std::move(aValue));
    return cell;
}

void TLogCell::setText(QStringView aText)
{
    clear();
    m_text = aText;
    m_isText = true;
}

// Reached when the number is not cached, including value cells that hold a QString.
bool TLogCell::parsedTextNumber(double& aNumber) const
{
    if (!m_isText && m_value.typeId() != QMetaType::QString)
        return false;
    return parseNumberAnySep(text(), aNumber);
}

void TLogCell::setValue(QVariant aValue)
{
    m_text = {};
    m_isText = false;
    m_numberKnown = false;
    m_value = std::move(aValue);
    m_hasValue = true;
}

// Views the string stored inside m_value, so the view stays valid only while m_value is unchanged.
QStringView TLogCell::valueText() const
{
    if (m_value.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(m_value.constData());
    return {};
}

QString TLogCell::toString() const
{
    return m_isText ? m_text.toString() : m_value.toString();
}

std::uint64_t TLogColumns::NewId()
{
    // Ids start at 1, so 0 in TLogLine means no mapping. The atomic keeps them distinct across
    // threads.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void TLogColumns::IndexReads()
{
    const auto bad =
        std::find_if(read.begin(), read.end(), [](const Read& r) { return r.column == BadColumn; });
    // Equals read.size() when no read is bad.
    firstBad = static_cast<std::size_t>(bad - read.begin());
    stopReads.clear();
    // Stop reads after a bad one are left out because LoadFileData fetches nothing past firstBad.
    for (std::size_t k = 0; k < firstBad; ++k) {
        if (read[k].stop)
            stopReads.push_back(k);
    }
}

TLogColumns TLogColumns::of(std::span<const QString> aMapping, QChar aColStop)
{
    TLogColumns columns;
    if (aMapping.empty())
        return columns;
    const QString stopColumn = aColStop.isNull() ? aMapping.front().left(1) : QString(aColStop);
    for (const QString& value : aMapping) {
        const bool noColumn =
            value.isEmpty() || (value.size() == 1 && (value[0] == u'-' || value[0] == u'+'));
        const bool sum = !noColumn && value.contains(u'+');
        const std::vector<int> parts = sum ? ColumnNumbers(value) : std::vector<int>{};
        // "E+J" gives parts {5, 10}: column 5 is read and sums gets {quantity, {10}}. A bad part
        // empties parts, giving BadColumn.
        const int number = sum ? (parts.empty() ? 0 : parts.front()) : ColumnNumber(value);
        const int column = noColumn ? NoColumn : number == 0 ? BadColumn : number;
        if (parts.size() > 1)
            columns.sums.push_back({columns.column.size(), std::vector<int>(parts.begin() + 1, parts.end())});
        const bool stop = !noColumn && value == stopColumn;
        if (noColumn)
            columns.unread.push_back(columns.column.size());
        else
            columns.read.push_back({columns.column.size(), column, stop});
        columns.column.push_back(column);
    }
    columns.IndexReads();
    return columns;
}

// Stop reads are kept even when not asked for so the end of data is still seen. The copy receives
// a new id, so lines re-clear their unread cells for it.
TLogColumns TLogColumns::narrowedTo(std::span<const std::size_t> aQuantities) const
{
    TLogColumns narrow;
    narrow.column = column;
    narrow.unread = unread;
    for (const Read& r : read) {
        const bool wanted =
            r.stop || std::find(aQuantities.begin(), aQuantities.end(), r.quantity) != aQuantities.end();
        if (wanted)
            narrow.read.push_back(r);
        else
            narrow.unread.push_back(r.quantity);
    }
    for (const Sum& s : sums) {
        if (std::find(aQuantities.begin(), aQuantities.end(), s.quantity) != aQuantities.end())
            narrow.sums.push_back(s);
    }
    narrow.IndexReads();
    return narrow;
}

TFileLoader::TFileLoader(UserMessages* messages) : FMessages(messages) {}

int TFileLoader::LoadFileData(int aId, const TLogColumns& aColumns, TLogLine& aData) const
{
    if (aColumns.column.size() != aData.size())
        return lrSizeMismatch;
    std::vector<TLogCell>& cells = aData.m_cells;
    // The cells without a column stay empty from line to line once cleared.
    if (aData.m_emptyWithoutColumnOf != aColumns.id) {
        for (const std::size_t i : aColumns.unread)
            cells[i].clear();
        aData.m_emptyWithoutColumnOf = aColumns.id;
    }
    // Cells of a line left early are empty.
    const std::span<const TLogColumns::Read> reads(aColumns.read);
    // Clears the cells of the reads from aFrom onward, so a line ended early holds no values from
    // a previous row.
    const auto endLine = [&cells, reads](std::size_t aFrom, int aResult) {
        for (const TLogColumns::Read& read : reads.subspan(aFrom))
            cells[read.quantity].clear();
        return aResult;
    };
    if (reads.empty())
        return lrOk;
    if (aId < 1)
        return endLine(0, lrError);
    // Only the reads before firstBad are fetched; the later ones are cleared by endLine below.
    FetchLogCells(aId, reads.first(aColumns.firstBad), cells);
    if (!aColumns.sums.empty())
        AddSums(aId, aColumns, cells);
    // Checked after sums. Example: with stop reads at positions 0 and 3, an empty cell at 3 keeps
    // reads 0 to 3 and clears those after.
    for (const std::size_t k : aColumns.stopReads) {
        if (cells[reads[k].quantity].isEmpty())
            return endLine(k + 1, lrEndOfData);
    }
    // A bad column yields lrError only after the stop checks passed, with the cells before it
    // filled.
    if (aColumns.firstBad < reads.size())
        return endLine(aColumns.firstBad, lrError);
    return lrOk;
}

void TFileLoader::AddSums(int ARow, const TLogColumns& aColumns, std::vector<TLogCell>& aCells) const
{
    TLogCell part;
    for (const TLogColumns::Sum& sum : aColumns.sums) {
        TLogCell& cell = aCells[sum.quantity];
        double total = 0.0;
        // Example: cell "12" and part "3.5" become the value 15.5. If a part reads as no number,
        // it replaces the cell and the loop ends. If the cell itself is not a number, it is left
        // unchanged.
        bool numbers = ReadLogCellNumber(cell, total);
        for (std::size_t k = 0; numbers && k < sum.more.size(); ++k) {
            FetchLogCell(sum.more[k], ARow, part);
            double value = 0.0;
            numbers = ReadLogCellNumber(part, value);
            total += value;
            if (!numbers)
                cell = part;
        }
        if (numbers)
            cell.setValue(total);
    }
}

void TFileLoader::FetchLogCells(int ARow, std::span<const TLogColumns::Read> aReads,
                                std::vector<TLogCell>& aCells) const
{
    for (const TLogColumns::Read& read : aReads)
        FetchLogCell(read.column, ARow, aCells[read.quantity]);
}

bool TFileLoader::Fail(const QString& aText)
{
    // Returns false so that callers can write `return Fail(...)`.
    FErrorText = aText;
    if (FMessages)
        FMessages->showMessage(aText);
    return false;
}
