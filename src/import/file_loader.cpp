#include "import/file_loader.h"

#include "core/float_text.h"
#include "core/user_feedback.h"

#include <cmath>

namespace {

// Rank of a letter in the alphabet (A = 1); 0 for any other character.
int letterRank(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    return (u >= u'A' && u <= u'Z') ? u - u'A' + 1 : 0;
}

} // namespace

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

void TLogCell::setText(QStringView aText, double aNumber)
{
    setText(aText);
    m_number = aNumber;
    m_numberKnown = true;
}

std::optional<double> TLogCell::textNumber() const
{
    if (m_isText && m_numberKnown)
        return std::isnan(m_number) ? std::nullopt : std::optional(m_number);
    if (m_isText || m_value.typeId() == QMetaType::QString)
        return parseNumberAnySep(text());
    return std::nullopt;
}

void TLogCell::setValue(QVariant aValue)
{
    m_text = {};
    m_isText = false;
    m_numberKnown = false;
    m_value = std::move(aValue);
    m_hasValue = true;
}

QStringView TLogCell::text() const
{
    if (m_isText)
        return m_text;
    if (m_value.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(m_value.constData());
    return {};
}

QString TLogCell::toString() const
{
    return m_isText ? m_text.toString() : m_value.toString();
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
        const int number = ColumnNumber(value);
        columns.column.push_back(noColumn ? NoColumn : number == 0 ? BadColumn : number);
        columns.stop.push_back(!noColumn && value == stopColumn);
    }
    return columns;
}

TFileLoader::TFileLoader(UserMessages* messages) : FMessages(messages) {}

int TFileLoader::LoadFileData(int aId, const TLogColumns& aColumns, TLogLine& aData) const
{
    if (aColumns.column.size() != aData.size())
        return lrSizeMismatch;
    // Cells of a line left early are empty.
    const auto endLine = [&aData](std::size_t aFrom, int aResult) {
        for (std::size_t k = aFrom; k < aData.size(); ++k)
            aData[k].clear();
        return aResult;
    };
    for (std::size_t i = 0; i < aColumns.column.size(); ++i) {
        const int column = aColumns.column[i];
        if (column == TLogColumns::NoColumn) {
            aData[i].clear();
            continue;
        }
        if (aId < 1 || column == TLogColumns::BadColumn)
            return endLine(i, lrError);
        TLogCell& cell = aData[i];
        FetchLogCell(column, aId, cell);
        if (aColumns.stop[i] && cell.isEmpty())
            return endLine(i + 1, lrEndOfData);
    }
    return lrOk;
}

bool TFileLoader::Fail(const QString& aText)
{
    FErrorText = aText;
    if (FMessages)
        FMessages->showMessage(aText);
    return false;
}
