/*
 * Checks an import model against the first log of its folder before anything is imported.
 * CheckModelOnLogs previews the log's first CheckedLines data lines with the model and mapping,
 * then runs four checks on that preview, each giving at most one French message. The checks look
 * for the first row whose time did not decode, the first cell holding text where a number is
 * expected, data logger blocks that no mapped column reads, and a first day whose counter energy
 * is far from the integral of its AC powers. A preview row holds the decoded time in cell 0, then
 * one cell per quantity, so quantity c sits in cell c + 1.
 */
#include "import/log_fit_check.h"

#include "core/float_text.h"
#include "import/data_logger_layout.h"
#include "import/file_loader.h"
#include "import/import_preview.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace {

constexpr double FarRatio = 2.0;       // a day's energy off by this factor or more is far
constexpr double SmallEnergyKWh = 0.2; // days below this give no judgement [kWh]
constexpr int PreviewTimeColumn = 0;   // the decoded time of each preview row

struct CheckedLog {
    // These are references, so a CheckedLog must not outlive the settings and mapping it was built
    // from; in CheckModelOnLogs both are the caller's arguments.
    const TImportSettings& settings;
    const TMapping& mapping;
    QString name; // the log's file name
    TImportPreview preview;
};

bool isDateOrHour(TFieldObs aObs)
{
    return aObs == fobsDate || aObs == fobsHeure;
}

// The first row whose date does not decode.
std::optional<QString> undecodedDate(const CheckedLog& aLog)
{
    const auto date = std::find(aLog.preview.quantities.begin(), aLog.preview.quantities.end(), fobsDate);
    const qsizetype dateCell =
        date == aLog.preview.quantities.end() ? -1 : (date - aLog.preview.quantities.begin()) + 1;
    for (qsizetype k = 0; k < aLog.preview.rows.size(); ++k) {
        const QList<TPreviewCell>& row = aLog.preview.rows[k];
        // A row fails here when its time cell did not decode. The text shown is the raw date cell,
        // or empty when no quantity is a date.
        if (row[PreviewTimeColumn].ok)
            continue;
        return QStringLiteral("« %1 », ligne %2 de %3 : date non décodée avec le format « %4 »")
            .arg(dateCell > 0 ? row[dateCell].text : QString(), QString::number(aLog.preview.firstLine + k),
                 aLog.name, aLog.settings.DateFormat);
    }
    return std::nullopt;
}

// The first cell that holds a text where a number is expected.
std::optional<QString> textForNumber(const CheckedLog& aLog)
{
    for (qsizetype k = 0; k < aLog.preview.rows.size(); ++k) {
        const QList<TPreviewCell>& row = aLog.preview.rows[k];
        for (std::size_t c = 0; c < aLog.preview.quantities.size(); ++c) {
            const TPreviewCell& cell = row[static_cast<qsizetype>(c) + 1];
            // Date and hour cells are skipped, because undecodedDate already reports their
            // decoding.
            if (cell.ok || isDateOrHour(aLog.preview.quantities[c]))
                continue;
            return QStringLiteral("« %1 » n'est pas un nombre : %2, ligne %3 de %4")
                .arg(cell.text, aLog.preview.titles[static_cast<qsizetype>(c) + 1],
                     QString::number(aLog.preview.firstLine + k), aLog.name);
        }
    }
    return std::nullopt;
}

// Devices of a record of several devices (a data logger's blocks) that no mapping value reads.
std::optional<QString> unreadDevices(const CheckedLog& aLog, const QString& aFile)
{
    const std::vector<int> shape = LoggerFirstRecordShape(aFile);
    // The shape holds the number of values in each device block of the first record; with fewer
    // than two blocks no device can be missed.
    if (shape.size() < 2)
        return std::nullopt;
    std::set<int> mapped;
    for (const TFieldDescription& field : FieldDescriptions) {
        if (!isDateOrHour(field.ID) && field.ID != fobsID) {
            for (const int column : ColumnNumbers(aLog.mapping[field.ID]))
                mapped.insert(column);
        }
    }
    int read = 0;
    // Blocks follow the date in column A, one after another. For example, shape {3,3} covers
    // columns 2–4 and 5–7. A mapping of {2,6} reads both blocks; a mapping of {2,3} reads only
    // one, and the message says 2 devices, 1 read.
    int start = 2; // column B, from 1
    for (const int values : shape) {
        // The block counts as read when the smallest mapped column at or after its start lies
        // before the next block's start.
        const auto first = mapped.lower_bound(start);
        if (first != mapped.end() && *first < start + values)
            ++read;
        start += values;
    }
    if (read == static_cast<int>(shape.size()))
        return std::nullopt;
    return QStringLiteral(
               "Les relevés de %1 comptent %2 onduleurs, le modèle n'en lit que %3 : la production des "
               "autres serait perdue")
        .arg(aLog.name)
        .arg(shape.size())
        .arg(read);
}

// A day whose energy from the energy column is far from the energy of its AC powers.
std::optional<QString> energyFarFromPowers(const CheckedLog& aLog)
{
    const TImportSettings& s = aLog.settings;
    // The check runs only when all three flags are off and records come more often than once a
    // day.
    if (s.UseCumul || s.UsePower || s.DailyCounter || s.TimeStep >= 86400)
        return std::nullopt;
    const auto cellOf = [&aLog](TFieldObs aObs) -> qsizetype {
        const auto at = std::find(aLog.preview.quantities.begin(), aLog.preview.quantities.end(), aObs);
        return at == aLog.preview.quantities.end() ? -1 : (at - aLog.preview.quantities.begin()) + 1;
    };
    const qsizetype powerCell = cellOf(fobsAC_P);
    const qsizetype energyCell = cellOf(fobsAC_ECumul);
    if (powerCell < 0 || energyCell < 0)
        return std::nullopt;
    struct Point {
        double powerKW, energyKWh;
    };
    // Keyed by time, so a repeated time keeps the last row.
    std::map<QDateTime, Point> points; // in time order whatever the log's order
    for (const QList<TPreviewCell>& row : aLog.preview.rows) {
        const QDateTime time =
            QDateTime::fromString(row[PreviewTimeColumn].text, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        const std::optional<double> power = parseNumberAnySep(row[powerCell].text);
        const std::optional<double> energy = parseNumberAnySep(row[energyCell].text);
        if (time.isValid() && power && energy)
            points[time] = {*power * PowerFactor(s.Power) / 1000.0, *energy * EnergyFactor(s.Energy)};
    }
    if (points.size() < 2)
        return std::nullopt;
    // Over the intervals of the first day that the log covers record by record.
    const QDate day = points.begin()->first.date();
    double fromPowers = 0.0;
    double fromCounter = 0.0;
    for (auto it = std::next(points.begin()); it != points.end() && it->first.date() == day; ++it) {
        const Point& before = std::prev(it)->second;
        const double hours = std::prev(it)->first.secsTo(it->first) / 3600.0;
        const double increase = it->second.energyKWh - before.energyKWh;
        // For example, with TimeStep 300 s any interval over 600 s is skipped.
        if (hours > 2.0 * s.TimeStep / 3600.0 || increase < 0.0)
            continue; // a gap, or a counter set back
        // This is a trapezoid: 2 kW then 4 kW over 5 min gives 3 × 0.0833 h = 0.25 kWh.
        fromPowers += (before.powerKW + it->second.powerKW) / 2.0 * hours;
        fromCounter += increase;
    }
    // When both energies are tiny the ratio means little, so no verdict is given.
    if (std::max(fromPowers, fromCounter) < SmallEnergyKWh)
        return std::nullopt;
    // A factor of 2 either way passes. For example, a counter of 1.5 kWh against powers of 2.9 kWh
    // passes, but against 3.1 kWh it fails.
    if (fromCounter * FarRatio >= fromPowers && fromPowers * FarRatio >= fromCounter)
        return std::nullopt;
    return QStringLiteral(
               "Le %1, l'énergie lue dans %2 (%3 kWh) est loin de celle que donnent ses puissances AC "
               "(%4 kWh) : les colonnes ou les unités du modèle ne sont pas celles du fichier")
        .arg(day.toString(QStringLiteral("dd/MM/yyyy")), aLog.name, QString::number(fromCounter, 'f', 3),
             QString::number(fromPowers, 'f', 3));
}

} // namespace

QStringList CheckModelOnLogs(const TImportSettings& aSettings, const TMapping& aMapping)
{
    const QString file = FirstLogFile(aSettings);
    if (file.isEmpty())
        return {QStringLiteral("Aucun fichier à importer dans le dossier %1")
                    .arg(QDir::toNativeSeparators(aSettings.DirData))};
    CheckedLog log{aSettings, aMapping, QFileInfo(file).fileName(),
                   PreviewLogFile(aSettings, aMapping, file, CheckedLines)};
    if (!log.preview.error.isEmpty())
        return {log.preview.error};
    if (log.preview.rows.isEmpty())
        return {QStringLiteral("Aucune ligne de données lue dans %1").arg(log.name)};
    QStringList problems;
    // The checks run in this order and the messages keep it. unreadDevices only runs for models
    // with a second separator.
    for (const std::optional<QString>& problem :
         {undecodedDate(log), textForNumber(log),
          aSettings.Separator2.isEmpty() ? std::nullopt : unreadDevices(log, file),
          energyFarFromPowers(log)}) {
        if (problem)
            problems << *problem;
    }
    return problems;
}
