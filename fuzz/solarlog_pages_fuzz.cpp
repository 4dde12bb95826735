// Fuzzes the reading of the JavaScript pages of a Solarlog data logger and of the portal's map
// lists, as the client decodes them from the answer bytes: the configuration page with the
// day file layout it gives, the minute records under that layout, the daily totals and the
// map list lines.
#include "core/text_file.h"
#include "online/solarlog_pages.h"

#include <QByteArray>

#include <cstdint>

namespace {

void readConfigurationAndMinutes(const QStringList& lines)
{
    try {
        const TSolarlogConfig config = ParseBaseVars(lines);
        const QString title =
            SolarlogTitleLine(config.Devices, config.SensorPos, config.SLTyp, config.Temperature);
        if (IsMinuteFile(lines))
            MinuteRecordsInTimeOrder(lines, SolarlogFieldCount(title));
    }
    catch (const SolarlogError&) {
    }
}

void readMinutes(const QStringList& lines)
{
    try {
        if (IsMinuteFile(lines))
            MinuteRecordsInTimeOrder(lines, 9);
    }
    catch (const SolarlogError&) {
    }
}

void readDailyTotals(const QStringList& lines)
{
    try {
        ParseDailyTotals(lines);
    }
    catch (const SolarlogError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList lines =
        splitLines(decodeText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
    readConfigurationAndMinutes(lines);
    readMinutes(lines);
    readDailyTotals(lines);
    for (const QString& line : lines) {
        TSolarlogListEntry entry;
        if (ParseListLine(line, entry))
            IsSafeInstallationName(entry.name);
    }
    return 0;
}
