#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "cli/cli_output.h"

#include "core/date_time.h"
#include "physics/clear_sky.h"
#include "physics/degree_math.h"
#include "physics/sun_position.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace {

// An ISO 8601 date or date and time; with a zone offset the instant is taken in universal time.
std::optional<double> parseInstant(const QString& text)
{
    QDateTime value = QDateTime::fromString(text, Qt::ISODate);
    if (!value.isValid())
        return std::nullopt;
    if (value.timeSpec() == Qt::OffsetFromUTC || value.timeSpec() == Qt::UTC)
        value = value.toUTC();
    return fromQDateTime(value);
}

const QStringList PlaneOptions{"--tilt", "--orientation", "--altitude", "--hr", "--temp", "--sky"};

// The clear-sky irradiance on the plane of the options [W/m²]; empty, with a message, when an
// option is wrong.
std::optional<double> planeIrradiance(const CliOptions& options, TGPSPosition site, double instant,
                                      QTextStream& err)
{
    const auto tilt = options.integer("--tilt", 0, 90, err);
    const auto orientation = options.integer("--orientation", -180, 180, err);
    const auto altitude = options.integer("--altitude", -500, 9000, err);
    const auto humidity = options.number("--hr", 0.0, 100.0, err);
    const auto temperature = options.number("--temp", -90.0, 60.0, err);
    const auto sky = options.integer("--sky", 0, AngstromCoeffCount - 1, err);
    if (!tilt || !orientation || !altitude || !humidity || !temperature || !sky)
        return std::nullopt;
    site.Inclinaison = *tilt;
    site.Orientation = *orientation;
    site.Altitude = *altitude;
    site.Angstrom = static_cast<TAngstromCoeff>(*sky);
    return ClearSkyIrradiance(site, *humidity / 100.0, *temperature, instant);
}

} // namespace

int sunCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    CliOptions options(QStringLiteral("sun"), {"--lat", "--lon", "--at", "--tilt", "--orientation",
                                               "--altitude", "--hr", "--temp", "--sky"});
    if (!options.parse(arguments, err))
        return 2;
    if (!options.has("--lat") || !options.has("--lon") || !options.has("--at")) {
        err << "sun attend --lat, --lon et --at.\n";
        return 2;
    }
    const qsizetype planeCount = std::count_if(PlaneOptions.begin(), PlaneOptions.end(),
                                               [&](const QString& o) { return options.has(o); });
    if (planeCount != 0 && planeCount != PlaneOptions.size()) {
        err << "sun : pour l'irradiance, indiquez ensemble " << PlaneOptions.join(QStringLiteral(", "))
            << ".\n";
        return 2;
    }
    const auto latitude = options.number("--lat", -90.0, 90.0, err);
    const auto longitude = options.number("--lon", -180.0, 180.0, err);
    const auto instant = parseInstant(options.text("--at"));
    if (!instant)
        err << "sun : --at attend une date ISO 8601, par exemple 2012-06-21T12:00:00 (lu : « "
            << options.text("--at") << " »).\n";
    if (!latitude || !longitude || !instant)
        return 2;

    TGPSPosition site;
    site.Latitude = *latitude;
    site.Longitude = *longitude;
    const TSunApparentPosition sun = SunApparentPosition(*instant);
    const THorizontalPosition position = GetSunPosition(site, *instant);
    CliRecord record{{QStringLiteral("altitude"), position.Altitude},
                     {QStringLiteral("azimut"), position.Azimuth},
                     {QStringLiteral("longitude_apparente"), sun.ApparentLongitude},
                     {QStringLiteral("ascension_droite"), NormalizeDegrees(sun.RightAscension)},
                     {QStringLiteral("declinaison"), sun.Declination}};
    if (planeCount != 0) {
        const auto irradiance = planeIrradiance(options, site, *instant, err);
        if (!irradiance)
            return 2;
        record.append({QStringLiteral("irradiance"), *irradiance});
    }
    writeRecord(record, json, out);
    return 0;
}
