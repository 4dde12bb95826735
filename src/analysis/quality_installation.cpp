/*
 * Runs the detectors over each column of QualityColumns that the installation's inverter table
 * holds, and keeps the flags in a text cache beside the data file. cachedFlags first tries
 * readCache, which accepts the file only when line one is CacheHeader and line two equals
 * cacheKey. Otherwise computeFlags reads each column through readColumn and optionsFor, and the
 * result is written back one flag per line by flagLine, which parseFlag reads again. A stop asked
 * through the progress reporter yields nothing and writes no cache.
 */
#include "analysis/quality_installation.h"

#include "analysis/installation_dataset.h"
#include "core/date_time.h"
#include "core/file_replace.h"
#include "core/routines.h"
#include "core/user_feedback.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Its number changes with the detectors, so that a cache of former detectors is computed again.
const QString CacheHeader = QStringLiteral("helionyx-qualite 4");

// The times and values of one column in time order; an empty value reads NaN.
struct ColumnSeries {
    std::vector<double> times;
    std::vector<double> values;
};

ColumnSeries readColumn(const MemoryTable& table, int field)
{
    ColumnSeries series;
    // computeFlags checks that the Date column exists before any column is read.
    const TableColumn& dates = table.column(table.fieldIndex(QStringLiteral("Date")));
    const TableColumn& column = table.column(field);
    const bool doubles = isDoubleKind(column.kind());
    for (const std::uint32_t row : table.naturalRows()) {
        // Rows without a date are skipped, together with their values, so times and values stay
        // aligned.
        if (dates.isNull(row))
            continue;
        series.times.push_back(dates.doubleAt(row));
        // Non-double columns are read as integers and widened to double.
        series.values.push_back(column.isNull(row) ? std::numeric_limits<double>::quiet_NaN()
                                : doubles          ? column.doubleAt(row)
                                                   : column.integerAt(row));
    }
    // An index order is sorted, then times and values are copied through it together. Being
    // stable, it keeps equal times in table order.
    if (!std::is_sorted(series.times.begin(), series.times.end())) {
        std::vector<std::size_t> order(series.times.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return series.times[a] < series.times[b]; });
        ColumnSeries sorted;
        for (const std::size_t i : order) {
            sorted.times.push_back(series.times[i]);
            sorted.values.push_back(series.values[i]);
        }
        return sorted;
    }
    return series;
}

QualityOptions optionsFor(const TdtmData& data, const QString& column)
{
    QualityOptions options;
    options.quantity = column;
    // Only the AC power and the irradiance count as productions; temperatures get neither night
    // handling, clipping nor time shifts.
    options.power = column == QualityColumns().front() || column == QStringLiteral("Irradiance");
    if (column == QualityColumns().front())
        options.clippingLimit = 1000.0 * data.Installation().PNominalOnduleur(); // [kW] to [W]
    const TGPSPosition site = data.GPSPosition();
    // A position of exactly (0, 0) is taken as unset, so no time-shift check is made.
    if (site.Latitude != 0.0 || site.Longitude != 0.0) {
        options.latitude = site.Latitude;
        options.longitude = site.Longitude;
    }
    return options;
}

// What the flags depend on besides the data file's content: its size and time, and the
// settings the detectors read.
QString cacheKey(const TdtmData& data)
{
    const QFileInfo file(data.CurrentFile());
    const TGPSPosition site = data.GPSPosition();
    // Seventeen significant digits let each double round-trip exactly. A change in size,
    // modification time, inverter power or position gives a new key, so the flags are computed
    // again.
    return QStringLiteral("source;%1;%2;%3;%4;%5")
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch())
        .arg(data.Installation().PNominalOnduleur(), 0, 'g', 17)
        .arg(site.Latitude, 0, 'g', 17)
        .arg(site.Longitude, 0, 'g', 17);
}

QString flagLine(const QualityFlag& flag)
{
    // The reason is the last field because parseFlag rejoins everything from the fourth field on.
    return QStringLiteral("%1;%2;%3;%4")
        .arg(QualityKindCode(flag.kind))
        .arg(flag.first, 0, 'g', 17)
        .arg(flag.last, 0, 'g', 17)
        .arg(flag.reason);
}

std::optional<QualityFlag> parseFlag(const QString& line)
{
    const QStringList parts = line.split(u';');
    if (parts.size() < 4)
        return std::nullopt;
    const auto kind = QualityKindFromCode(parts[0]);
    bool firstOk = false;
    bool lastOk = false;
    const double first = parts[1].toDouble(&firstOk);
    const double last = parts[2].toDouble(&lastOk);
    if (!kind || !firstOk || !lastOk)
        return std::nullopt;
    return QualityFlag{*kind, first, last, parts.mid(3).join(u';')};
}

// The flags of the cache when it holds those of `key`.
std::optional<std::vector<QualityFlag>> readCache(const QString& fileName, const QString& key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // A header or key that differs rejects the whole file, so raising the number in CacheHeader
    // recomputes every cache.
    if (lines.size() < 2 || lines[0] != CacheHeader || lines[1] != key)
        return std::nullopt;
    std::vector<QualityFlag> flags;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const auto flag = parseFlag(lines[i]);
        // One unreadable line rejects the whole cache rather than returning part of it.
        if (!flag)
            return std::nullopt;
        flags.push_back(*flag);
    }
    return flags;
}

// The flags of ComputeInstallationFlags, one step of `progress` per checked column; nothing once
// the user asked to stop.
std::optional<std::vector<QualityFlag>> computeFlags(const TdtmData& data, ProgressReporter* progress)
{
    std::vector<QualityFlag> flags;
    const MemoryTable& table = data.cdsOnduleur;
    // No active table or no Date column gives an empty list, which cachedFlags still writes as a
    // cache holding no flag lines.
    if (!table.active() || table.fieldIndex(QStringLiteral("Date")) < 0)
        return flags;
    const QStringList columns = QualityColumns();
    if (progress != nullptr)
        progress->begin(QStringLiteral("Contrôle de la qualité des données"), columns.size());
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const int field = table.fieldIndex(columns[c]);
        if (field >= 0) {
            const ColumnSeries values = readColumn(table, field);
            // The step is read from the records: the configured one may be wrong.
            const auto found =
                DetectQualityFlags({values.times, values.values, 0.0}, optionsFor(data, columns[c]));
            // Flags from successive columns are appended and sorted only once, after the loop.
            flags.insert(flags.end(), found.begin(), found.end());
        }
        // The reporter is advanced for absent columns too, so it reaches columns.size(). A false
        // from advance ends it and yields nothing.
        if (progress != nullptr && !progress->advance(c + 1)) {
            progress->end();
            return std::nullopt;
        }
    }
    if (progress != nullptr)
        progress->end();
    SortFlags(flags);
    return flags;
}

// The cached flags of `data`, or those computed (then cached) when the cache is not theirs.
std::optional<std::vector<QualityFlag>> cachedFlags(const TdtmData& data, ProgressReporter* progress)
{
    const QString cacheName = QualityCacheFile(data.CurrentFile());
    const QString key = cacheKey(data);
    if (auto cached = readCache(cacheName, key))
        return cached;
    std::optional<std::vector<QualityFlag>> flags = computeFlags(data, progress);
    if (!flags)
        return flags;
    QStringList lines{CacheHeader, key};
    for (const QualityFlag& flag : *flags)
        lines << flagLine(flag);
    // The result of the write is not checked, so the flags are returned either way.
    replaceFileContent(cacheName, (lines.join(u'\n') + u'\n').toUtf8());
    return flags;
}

} // namespace

QStringList QualityColumns()
{
    return {QStringLiteral("AC Puissance"), QStringLiteral("Irradiance"), QStringLiteral("Temp Module"),
            QStringLiteral("Temp Ambiante")};
}

std::vector<QDate> InstallationFlaggedDays(const TdtmData& data)
{
    std::vector<QDate> days;
    // Each midnight day count becomes the calendar date it falls on.
    for (const TDateTime day : FlaggedDays(InstallationQualityFlags(data)))
        days.push_back(toQDateTime(day).date());
    return days;
}

QString QualityCacheFile(const QString& dataFile)
{
    return SiblingFile(dataFile, QStringLiteral(".qlt"));
}

std::vector<QualityFlag> ComputeInstallationFlags(const TdtmData& data)
{
    // Without a reporter, computeFlags never returns nullopt, so dereferencing it holds; the same
    // holds below.
    return *computeFlags(data, nullptr);
}

std::vector<QualityFlag> InstallationQualityFlags(const TdtmData& data)
{
    return *cachedFlags(data, nullptr);
}

std::optional<std::vector<QualityFlag>> InstallationQualityFlags(const TdtmData& data,
                                                                 ProgressReporter& progress)
{
    // Empty when the user stopped; the cache is then left as it was.
    return cachedFlags(data, &progress);
}
