/*
 * Writes, once per number of days, a temporary folder of daily ";" separated logs with decimal
 * commas, and points an import model at it. logFolder caches each folder by its day count, so
 * every run of that size reuses the same files. configure sets the model's log folder to the
 * "logs" subfolder that logFolder fills, and maps columns A to K in the order each log line is
 * written, so pass it the path logFolder returns.
 */
#pragma once

// A folder of daily logs for the import benchmarks: 288 five-minute lines per day, 12 mapped
// columns (date, DC and AC voltage, current and power, energy counter, irradiance, module and
// ambient temperatures), ";" separated with decimal commas, and the model that reads them.

#include "core/date_time.h"
#include "import/import_model.h"
#include "message_recorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace bench_logs {

constexpr int LinesPerDay = 288;

// A folder of `days` daily logs from 1 January 2010, written once per size.
inline const QString& logFolder(int days)
{
    // Both maps live until the program ends, when each QTemporaryDir removes its folder and logs.
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    static std::map<int, QString> paths;
    // A new day count inserts an empty pointer here, and that is what triggers writing its logs.
    auto& folder = folders[days];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const QString logs = folder->filePath(QStringLiteral("logs"));
        QDir().mkpath(logs);
        const TDateTime first = *TryEncodeDate(2010, 1, 1);
        double counter = 10000.0; // [kWh]
        for (int d = 0; d < days; ++d) {
            const DateParts date = DecodeDate(first + d);
            QByteArray text = "Date;Upv;Ipv;Ppv;Uac;Iac;Pac;E-Total;Irr;TMod;TAmb\r\n";
            for (int i = 0; i < LinesPerDay; ++i) {
                const int minutes = i * 5;
                const double sun = (i > 72 && i < 216) ? (i - 72) * (216 - i) / 5184.0 : 0.0;
                const double pac = 2800.0 * sun;
                // A line covers 1/12 h, so pac watts add pac / 12 Wh, that is pac / 12000 kWh;
                // 2800 W at noon adds about 0.233 kWh.
                counter += pac / 12000.0;
                text += QString::asprintf(
                            "%02d.%02d.%04d %02d:%02d:00;%d,%d;%d,%02d;%d,%d;230,%d;%d,%02d;%d,%d;"
                            "%d,%03d;%d;%d,%d;%d,%d\r\n",
                            date.day, date.month, date.year, minutes / 60, minutes % 60, 300 + i % 50, i % 10,
                            static_cast<int>(sun * 8), i % 100, static_cast<int>(pac * 1.05), i % 10, i % 10,
                            static_cast<int>(pac / 230), i % 100, static_cast<int>(pac), i % 10,
                            static_cast<int>(counter), static_cast<int>(counter * 1000) % 1000,
                            static_cast<int>(900 * sun), 10 + i % 40, i % 10, 5 + i % 20, i % 10)
                            .toLatin1();
            }
            QFile out(QDir(logs).filePath(
                QString::asprintf("%04d-%02d-%02d.csv", date.year, date.month, date.day)));
            // If a file can't be opened, that day is skipped without notice and the folder holds
            // fewer logs.
            if (out.open(QIODevice::WriteOnly))
                out.write(text);
        }
        paths[days] = folder->path();
    }
    // The reference stays valid because inserting into a std::map never moves existing entries.
    return paths[days];
}

inline void configure(TImportModel& model, const QString& folder)
{
    TImportSettings& s = model.Settings();
    s.DirData = folder + QStringLiteral("/logs");
    s.DataFileName = folder + QStringLiteral("/data.cds");
    s.OnduleurType = otSMA_WB;
    s.FirstLine = 1;
    // Matches the stamps that logFolder writes in column A, which hold both the date and the time.
    s.DateFormat = QStringLiteral("DD.MM.YYYY hh:mm:ss");
    s.Current = 1;
    s.NbMPP = 1;
    s.NbPhase = 1;
    s.MappingLines = QStringList{
        QStringLiteral("Date (+ éventuellement  Heure)=A"),
        QStringLiteral("Heure=-"),
        QStringLiteral("DC Tension (V)=B"),
        QStringLiteral("DC Courant (A)=C"),
        QStringLiteral("DC Puissance (W)=D"),
        QStringLiteral("AC Tension (V)=E"),
        QStringLiteral("AC Courant (A)=F"),
        QStringLiteral("AC Puissance (W)=G"),
        QStringLiteral("AC Energie Cumul (kWh)=H"),
        QStringLiteral("Irradiance (W/m²)=I"),
        QStringLiteral("Temp Module (°C)=J"),
        QStringLiteral("Temp Ambiante (°C)=K"),
    };
    model.SetFileName(folder + QStringLiteral("/model.imp"));
}

} // namespace bench_logs
