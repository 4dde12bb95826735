#include "import/file_loader.h"

#include "core/user_feedback.h"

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

TFileLoader::TFileLoader(UserMessages* messages) : FMessages(messages) {}

int TFileLoader::LoadFileData(int aId, std::span<const QString> aMapping, QChar aColStop, QVariantList& aData)
{
    if (static_cast<qsizetype>(aMapping.size()) != aData.size())
        return lrSizeMismatch;
    if (aMapping.empty())
        return lrOk;
    const QString stopColumn = aColStop.isNull() ? aMapping.front().left(1) : QString(aColStop);
    // Cells of a line left early are empty.
    const auto endLine = [&aData](std::size_t aFrom, int aResult) {
        for (qsizetype k = static_cast<qsizetype>(aFrom); k < aData.size(); ++k)
            aData[k].clear();
        return aResult;
    };
    for (std::size_t i = 0; i < aMapping.size(); ++i) {
        const QString& column = aMapping[i];
        // An empty value (a cleared cell of the grid) gives an empty cell.
        const bool noColumn =
            column.isEmpty() || (column.size() == 1 && (column[0] == u'-' || column[0] == u'+'));
        if (noColumn) {
            if (aData[static_cast<qsizetype>(i)].isValid())
                aData[static_cast<qsizetype>(i)].clear();
            continue;
        }
        if (aId < 1 || ColumnNumber(column) == 0)
            return endLine(i, lrError);
        QVariant& cell = aData[static_cast<qsizetype>(i)];
        cell = GetCell(column, aId);
        if (column == stopColumn && cell.toString().isEmpty())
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
