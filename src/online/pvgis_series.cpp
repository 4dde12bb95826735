/*
 * Fetches hourly in-plane irradiance, air temperature and wind speed from PVGIS's seriescalc
 * computation as a weather archive. RequestSpans widens the wanted days to whole calendar years,
 * RequestUrl asks one span for the site's tilt and orientation, and parseAnswer turns each hourly
 * record into a WeatherHour stamped with the end of its hour.
 */
#include "online/pvgis_series.h"

#include "online/pvgis_client.h"

#include <QJsonArray>
#include <QUrlQuery>

#include <limits>

namespace {

// "20200101:0010": the end of the hour it belongs to [s since 1970]; empty when it is no such
// stamp.
std::optional<std::int64_t> hourEndOf(const QString& stamp)
{
    const QDate day = QDate::fromString(stamp.left(8), QStringLiteral("yyyyMMdd"));
    bool hourOk = false;
    bool minuteOk = false;
    // In "20200101:0010" the hour is "00" and the minute "10"; the size check below rejects any
    // other length.
    const int hour = stamp.mid(9, 2).toInt(&hourOk);
    const int minute = stamp.mid(11, 2).toInt(&minuteOk);
    if (stamp.size() != 13 || stamp.at(8) != u':' || !day.isValid() || !hourOk || !minuteOk || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    // The minute only places the sample within its hour: "20200101:0010" ends at 01:00, the day's
    // seconds plus 3600; hour 23 ends at the next midnight, plus 86 400.
    return UtcSecondsOfDay(day) + (hour + 1) * 3600;
}

double valueOf(const QJsonObject& record, const char* key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    // A missing field or a non-number becomes NaN, a gap in the series.
    return value.isDouble() ? value.toDouble() : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

QString TPVGisSeries::ServiceUrl(const QString& settingsFile)
{
    // Same settings key and default address as the PVGIS client.
    return TdtmIndyPVGis::ServiceUrl(settingsFile);
}

TPVGisSeries::TPVGisSeries(const QString& serviceUrl) : TWeatherArchive(WeatherSource::PVGis, serviceUrl) {}

QList<WeatherDaySpan> TPVGisSeries::RequestSpans(const QList<QDate>& days) const
{
    QList<WeatherDaySpan> spans;
    for (const QDate& day : days) {
        // A day opens a new year only when it differs from the last span's year: 30 and 31
        // December 2019 and 2 January 2020 give 2019 and 2020, but days of 2019, 2020 and 2019
        // again give three spans, 2019 twice.
        if (spans.isEmpty() || spans.last().first.year() != day.year())
            spans.append({QDate(day.year(), 1, 1), QDate(day.year(), 12, 31)});
    }
    return spans;
}

QUrl TPVGisSeries::RequestUrl(const WeatherSite& site, const WeatherDaySpan& span) const
{
    QUrl url(serviceAddress(QStringLiteral("seriescalc")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lat"), QString::number(site.latitude, 'f', 2));
    query.addQueryItem(QStringLiteral("lon"), QString::number(site.longitude, 'f', 2));
    // Each span lies within one year, so the start and end years are equal.
    query.addQueryItem(QStringLiteral("startyear"), QString::number(span.first.year()));
    query.addQueryItem(QStringLiteral("endyear"), QString::number(span.second.year()));
    query.addQueryItem(QStringLiteral("angle"), QString::number(site.tilt));
    query.addQueryItem(QStringLiteral("aspect"), QString::number(site.orientation));
    // The in-plane parts read in parseAnswer (Gb(i), Gd(i), Gr(i)) come with components=1;
    // pvcalculation=0 leaves out the PV output.
    query.addQueryItem(QStringLiteral("components"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("pvcalculation"), QStringLiteral("0"));
    query.addQueryItem(QStringLiteral("outputformat"), QStringLiteral("json"));
    url.setQuery(query);
    return url;
}

std::optional<WeatherSeries> TPVGisSeries::parseAnswer(const QJsonObject& answer, QString& error) const
{
    const QJsonArray records =
        answer.value(QStringLiteral("outputs")).toObject().value(QStringLiteral("hourly")).toArray();
    if (records.isEmpty()) {
        error = QStringLiteral("La réponse du service PVGIS est incomplète : elle ne donne aucune heure.");
        return std::nullopt;
    }
    WeatherSeries hours;
    hours.reserve(static_cast<std::size_t>(records.size()));
    // The first unreadable stamp fails the whole answer; a record that is no object has no time
    // and fails too.
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const QString stamp = record.value(QStringLiteral("time")).toString();
        const std::optional<std::int64_t> end = hourEndOf(stamp);
        if (!end) {
            error = QStringLiteral("La réponse du service PVGIS est illisible : heure « %1 ».").arg(stamp);
            return std::nullopt;
        }
        WeatherHour hour;
        hour.endUtcSeconds = *end;
        hour.airTemperature_C = valueOf(record, "T2m");
        hour.windSpeed_ms = valueOf(record, "WS10m");
        hour.planeOfArray = PlaneOfArrayComponents{valueOf(record, "Gb(i)"), valueOf(record, "Gd(i)"),
                                                   valueOf(record, "Gr(i)")};
        hours.push_back(hour);
    }
    return hours;
}
