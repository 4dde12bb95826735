#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/cli_proxy.h"

#include "core/app_folders.h"
#include "online/pvgis_estimate.h"

int pvgisCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    CliOptions options(QStringLiteral("pvgis"),
                       {"--lat", "--lon", "--peak", "--tilt", "--orientation", "--url"});
    if (!options.parse(arguments, err))
        return 2;
    for (const char* required : {"--lat", "--lon", "--peak", "--tilt", "--orientation"}) {
        if (!options.has(QString::fromLatin1(required))) {
            err << "pvgis attend --lat, --lon, --peak, --tilt et --orientation.\n";
            return 2;
        }
    }
    const auto latitude = options.number("--lat", -90.0, 90.0, err);
    const auto longitude = options.number("--lon", -180.0, 180.0, err);
    const auto peak = options.number("--peak", 0.001, 100000.0, err);
    const auto tilt = options.integer("--tilt", 0, 90, err);
    const auto orientation = options.integer("--orientation", -180, 180, err);
    if (!latitude || !longitude || !peak || !tilt || !orientation)
        return 2;

    const AppFolders folders = AppFolders::forRunningProgram();
    const QString url =
        options.has("--url") ? options.text("--url") : TdtmIndyPVGis::ServiceUrl(folders.settingsFile());
    TdtmIndyPVGis client(url, TdtmIndyPVGis::CacheFolder(folders.dataFolder()));
    if (!useConfiguredProxy(client, err))
        return 1;
    // The program counts longitudes positive towards the west, the service towards the east.
    const std::optional<PVGisEstimate> estimate =
        EstimatePVGis(client, PVGisSite{*latitude, -*longitude, *orientation, *tilt, *peak});
    if (!estimate) {
        err << client.LastError() << "\n";
        return 1;
    }
    QList<QVariantList> rows;
    for (int month = 0; month < 12; ++month)
        rows.append({month + 1, estimate->production[month], estimate->temperature[month]});
    writeRows({QStringLiteral("mois"), QStringLiteral("production_kwh"), QStringLiteral("temperature_c")},
              rows, json, out);
    return 0;
}
