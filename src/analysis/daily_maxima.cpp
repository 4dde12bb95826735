// The cache of daily maxima of an installation (".max" beside the data file): one row per
// calendar day at midnight holding the largest value of the day of each column that has a
// maximum in the catalogue. It is built from nothing when its file is missing, extended from
// its last day when the configuration does not mark it up to date, and used as it is otherwise.

#include "analysis/installation_dataset.h"

#include "core/data_file_lock.h"
#include "core/field_catalogue.h"
#include "core/name_value_lines.h"
#include "core/table_error.h"
#include "core/user_feedback.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

const QString DateField = QStringLiteral("Date");

// The largest value of `column` over `rows`, at least 0 (an empty value counts as 0).
double columnMax(const TableColumn& column, std::span<const std::uint32_t> rows)
{
    double maximum = 0.0;
    const bool doubles = isDoubleKind(column.kind());
    if (!doubles && !isIntegerKind(column.kind()))
        return maximum;
    for (const std::uint32_t row : rows) {
        if (column.isNull(row))
            continue;
        const double value = doubles ? column.doubleAt(row) : column.integerAt(row);
        if (value > maximum)
            maximum = value;
    }
    return maximum;
}

} // namespace

void TdtmData::ComputeDayMax(const MemoryTable& aTable, std::span<const std::uint32_t> aRows)
{
    for (qsizetype i = 0; i < FListFieldMax.size(); ++i) {
        const int field = aTable.fieldIndex(FListFieldMax[i]);
        if (field < 0)
            throw TableError(QStringLiteral("La colonne « %1 » n'existe pas.").arg(FListFieldMax[i]));
        FObsMax[static_cast<std::size_t>(i)] = columnMax(aTable.column(field), aRows);
    }
}

bool TdtmData::UpdateMaxData()
{
    const QString cacheName = SiblingFile(FCurrentFile, QStringLiteral(".max"));
    cdsOnduleurMax.setFiltered(false);
    cdsOnduleurMax.setFilter({});
    TDateTime startDay = dateOf(FDateMin);
    bool rewriteLast = false;
    bool loaded = false;
    if (QFileInfo(cacheName).isFile()) {
        // A cache that cannot be read is built again: it only repeats the data file.
        try {
            cdsOnduleurMax.LoadFromFile(false, cacheName);
            loaded = true;
        }
        catch (const TableError&) {
            loaded = false;
        }
    }
    if (loaded) {
        cdsOnduleurMax.AddIndexOnField(DateField, true);
        for (const QString& name : FListFieldMax) {
            if (cdsOnduleurMax.fieldIndex(name) < 0)
                return false;
        }
        if (!cdsOnduleurMax.isEmpty()) {
            cdsOnduleurMax.last();
            startDay = dateOf(cdsOnduleurMax.fieldByName(DateField).asDateTime());
            rewriteLast = true;
        }
    }
    else {
        FDataUpToDate = false;
        createEmptyCache();
    }
    cdsOnduleurMax.setReadOnly(true);
    if (FDataUpToDate)
        return true;
    TMyClientDataSet tail(&m_messages);
    const CacheUpdate update = computeCacheDays(recordsFrom(startDay, tail), startDay, rewriteLast);
    // A cache that did not change is not written again: opening an installation whose cache
    // is complete writes nothing.
    if (update.changed || !loaded)
        saveCache(cacheName);
    else
        cdsOnduleurMax.setReadOnly(true);
    if (!update.completed) {
        // Not a failure: the installation opens with the days computed, the next opening goes on.
        m_messages.showMessage(maxUpdateStoppedMessage());
        return true;
    }
    if (FConfigFile)
        FConfigFile->setValue(QStringLiteral("Data_UpToDate"), QStringLiteral("TRUE"));
    return true;
}

void TdtmData::createEmptyCache()
{
    cdsOnduleurMax.close();
    cdsOnduleurMax.disableControls();
    cdsOnduleurMax.fieldDefs() = cdsOnduleur.fileStructure();
    cdsOnduleurMax.createDataSet();
    cdsOnduleurMax.AddIndexOnField(DateField, true);
}

// The records that the update of the cache from aStartDay reads, every column of those of the
// days from aStartDay on, in date order: the measurements themselves, or when they were read in
// part, the records from the first of those days on read again whole into aTail.
const MemoryTable& TdtmData::recordsFrom(TDateTime aStartDay, TMyClientDataSet& aTail)
{
    if (!cdsOnduleur.partial())
        return cdsOnduleur;
    const TableColumn& dates = cdsOnduleur.column(cdsOnduleur.fieldIndex(DateField));
    const auto rows = cdsOnduleur.naturalRows(); // in the file's order
    const auto first = std::find_if(rows.begin(), rows.end(), [&](std::uint32_t row) {
        return !dates.isNull(row) && dates.doubleAt(row) >= aStartDay;
    });
    aTail.loadFromFile(cdsOnduleur.loadedFile(), TablePart{{}, first == rows.end() ? rows.size() : *first});
    aTail.AddIndexOnField(DateField, true);
    return aTail;
}

// Computes, from aRecords (see recordsFrom), the rows of the days from aStartDay to the day of
// FDateMax, the first one rewriting the last cached row when aRewriteLast and its maxima differ.
// Progress is reported for more than one day; not completed when the user stopped the work (the
// days computed so far stay in the cache).
TdtmData::CacheUpdate TdtmData::computeCacheDays(const MemoryTable& aRecords, TDateTime aStartDay,
                                                 bool aRewriteLast)
{
    cdsOnduleurMax.setReadOnly(false);
    cdsOnduleur.setFiltered(false);
    // A table without records has no day (its date range is only the current time).
    const auto lastDay = static_cast<qint64>(std::floor(FDateMax - aStartDay));
    const qint64 dayCount = cdsOnduleur.isEmpty() ? 0 : std::max<qint64>(lastDay + 1, 0);
    const bool showProgress = dayCount > 1 && std::llround(FDateMax - aStartDay) > 1;
    if (showProgress)
        m_progress.begin(maxProgressCaption(FInstallName), dayCount);

    const auto rows = aRecords.rows();
    const std::span<const double> dates = aRecords.column(aRecords.fieldIndex(DateField)).doubles();
    auto dayStart = std::lower_bound(rows.begin(), rows.end(), aStartDay,
                                     [&](std::uint32_t row, double day) { return dates[row] < day; });
    CacheUpdate update;
    for (qint64 k = 0; k < dayCount; ++k) {
        const TDateTime day = aStartDay + static_cast<double>(k);
        const auto dayEnd =
            std::lower_bound(dayStart, rows.end(), day + 1.0,
                             [&](std::uint32_t row, double next) { return dates[row] < next; });
        ComputeDayMax(aRecords, std::span<const std::uint32_t>(dayStart, dayEnd));
        dayStart = dayEnd;
        const bool rewrite = k == 0 && aRewriteLast;
        if (!rewrite || !lastCachedDayHolds(day)) {
            writeCacheDay(day, rewrite);
            update.changed = true;
        }
        if (showProgress && !m_progress.advance(k + 1)) {
            update.completed = false;
            break;
        }
    }
    if (showProgress)
        m_progress.end();
    if (dayCount > 0)
        SelectDay(cdsOnduleur, cdsOnduleurMax.fieldByName(DateField).asDateTime());
    return update;
}

// Whether the last cached row is that of aDay with the maxima just computed (FObsMax).
bool TdtmData::lastCachedDayHolds(TDateTime aDay)
{
    cdsOnduleurMax.last();
    if (cdsOnduleurMax.fieldByName(DateField).asDateTime() != aDay)
        return false;
    for (qsizetype i = 0; i < FListFieldMax.size(); ++i) {
        const TableField& field = cdsOnduleurMax.fieldByName(FListFieldMax[i]);
        const double value = FObsMax[static_cast<std::size_t>(i)];
        if (field.isNull() ? !std::isnan(value) : field.asFloat() != value)
            return false;
    }
    return true;
}

// Writes the maxima just computed (FObsMax) as the row of aDay: over the last cached row when
// aRewriteLast, otherwise as a new row.
void TdtmData::writeCacheDay(TDateTime aDay, bool aRewriteLast)
{
    if (aRewriteLast) {
        cdsOnduleurMax.last();
        cdsOnduleurMax.edit();
    }
    else {
        cdsOnduleurMax.append();
    }
    cdsOnduleurMax.setFieldValue(cdsOnduleurMax.fieldIndex(DateField), aDay);
    for (qsizetype i = 0; i < FListFieldMax.size(); ++i)
        cdsOnduleurMax.fieldByName(FListFieldMax[i]).setAsFloat(FObsMax[static_cast<std::size_t>(i)]);
    cdsOnduleurMax.post();
}

void TdtmData::saveCache(const QString& aCacheName)
{
    // While another program writes the installation, or when it brought the cache up to date
    // meanwhile, its file stays: this cache serves until the installation is opened again.
    try {
        const DataFileLock lock(FCurrentFile, &m_progress);
        cdsOnduleurMax.SaveToFile(aCacheName);
    }
    catch (const TableFileChangedError&) {
        cdsOnduleurMax.discardChanges();
    }
    catch (const DataFileBusyError&) {
        cdsOnduleurMax.discardChanges();
    }
    cdsOnduleurMax.setReadOnly(true);
}

QString TdtmData::GetStringMax()
{
    ComputeDayMax(cdsOnduleurMax, cdsOnduleurMax.rows());
    // The efficiency column holds P_AC / P_DC; its summary reads in percent.
    const QString efficiency = catalogueText(FieldDescriptions[fobsRendement].FieldName);
    QString summary;
    std::size_t value = 0;
    for (qsizetype i = 0; i < FFormatMax.size(); ++i) {
        const QChar c = FFormatMax[i];
        if (c != u'%' || i + 1 >= FFormatMax.size()) {
            summary += c;
            continue;
        }
        const QChar conversion = FFormatMax[++i];
        if (conversion == u'f' && value < FObsMax.size()) {
            const double scale = FListFieldMax[static_cast<qsizetype>(value)] == efficiency ? 100.0 : 1.0;
            summary += formatNumber(scale * FObsMax[value], 2);
            ++value;
        }
        else if (conversion != u'f')
            summary += conversion;
    }
    return summary;
}
