/*
 * Builds the requests to Open-Meteo's archive and turns its JSON answers into hourly weather
 * series. RequestSpans groups the wanted days into runs, RequestUrl asks one run for every series
 * of AskedSeries, and parseAnswer fills one WeatherHour per returned time. parseAnswer writes each
 * series through the member pointer paired with its name, so the names asked and the values read
 * back always come from the same table.
 */
#include "online/open_meteo_archive.h"

#include <QJsonArray>
#include <QSettings>
#include <QTime>
#include <QUrlQuery>

#include <array>
#include <cmath>
#include <limits>

namespace {

// The hourly series asked, with the WeatherHour member each fills.
struct Series {
    const char* name;
    double WeatherHour::*member;
};
constexpr std::array<Series, 5> AskedSeries{{
    {"shortwave_radiation", &WeatherHour::globalHorizontal_Wm2},
    {"direct_normal_irradiance", &WeatherHour::directNormal_Wm2},
    {"diffuse_radiation", &WeatherHour::diffuseHorizontal_Wm2},
    {"temperature_2m", &WeatherHour::airTemperature_C},
    {"wind_speed_10m", &WeatherHour::windSpeed_ms},
}};

// "2020-01-01T13:00", a UTC time: seconds since 1970; empty when it is no such time.
std::optional<std::int64_t> utcSecondsOf(const QString& text)
{
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm"));
    // The size and 'T' checks reject longer or shorter texts that the two partial parses alone
    // would accept.
    if (text.size() != 16 || text.at(10) != u'T' || !day.isValid() || !time.isValid())
        return std::nullopt;
    // Example: "2020-01-01T13:00" gives the seconds of 2020-01-01 at 00:00 plus 46 800 000 ms /
    // 1000 = 46 800 s.
    return UtcSecondsOfDay(day) + time.msecsSinceStartOfDay() / 1000;
}

QString dateText(QDate day)
{
    return day.toString(Qt::ISODate);
}

} // namespace

QString TOpenMeteoArchive::ServiceUrl(const QString& settingsFile)
{
    const QSettings settings(settingsFile, QSettings::IniFormat);
    const QString url = settings.value(QStringLiteral("Meteo/OpenMeteoURL")).toString().trimmed();
    // A missing or blank setting falls back to the default address.
    return url.isEmpty() ? DefaultServiceUrl() : url;
}

TOpenMeteoArchive::TOpenMeteoArchive(const QString& serviceUrl)
    : TWeatherArchive(WeatherSource::OpenMeteo, serviceUrl)
{
}

QList<WeatherDaySpan> TOpenMeteoArchive::RequestSpans(const QList<QDate>& days) const
{
    QList<WeatherDaySpan> spans;
    for (const QDate& day : days) {
        // Expects the days in ascending order: a day extends the last span only when it follows
        // that span's last day and lies fewer than MaxDaysPerRequest days after its first.
        // Example: 1, 2, 3 and 5 January give spans 1–3 and 5–5; a repeated or earlier day starts
        // a new span.
        if (!spans.isEmpty() && spans.last().second.addDays(1) == day &&
            spans.last().first.daysTo(day) < MaxDaysPerRequest)
            spans.last().second = day;
        else
            spans.append({day, day});
    }
    return spans;
}

QUrl TOpenMeteoArchive::RequestUrl(const WeatherSite& site, const WeatherDaySpan& span) const
{
    QUrl url(URLConnection());
    QStringList names;
    for (const Series& series : AskedSeries)
        names.append(QString::fromLatin1(series.name));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("latitude"), QString::number(site.latitude, 'f', 2));
    query.addQueryItem(QStringLiteral("longitude"), QString::number(site.longitude, 'f', 2));
    query.addQueryItem(QStringLiteral("start_date"), dateText(span.first));
    // Example: span 1–3 January asks 1–4 January; every time the answer holds, those of 4 January
    // included, becomes an hour of the series.
    query.addQueryItem(QStringLiteral("end_date"), dateText(span.second.addDays(1)));
    query.addQueryItem(QStringLiteral("hourly"), names.join(u','));
    query.addQueryItem(QStringLiteral("wind_speed_unit"), QStringLiteral("ms"));
    query.addQueryItem(QStringLiteral("timezone"), QStringLiteral("GMT"));
    url.setQuery(query);
    return url;
}

std::optional<WeatherSeries> TOpenMeteoArchive::parseAnswer(const QJsonObject& answer, QString& error) const
{
    const QString incomplete = QStringLiteral("La réponse du service Open-Meteo est incomplète : %1");
    // A missing field reads as 0, so only an explicit non-zero offset is refused.
    if (answer.value(QStringLiteral("utc_offset_seconds")).toInt() != 0) {
        error = incomplete.arg(QStringLiteral("ses heures ne sont pas en temps universel."));
        return std::nullopt;
    }
    const QJsonObject hourly = answer.value(QStringLiteral("hourly")).toObject();
    const QJsonArray times = hourly.value(QStringLiteral("time")).toArray();
    if (times.isEmpty()) {
        error = incomplete.arg(QStringLiteral("elle ne donne aucune heure."));
        return std::nullopt;
    }
    // The time stamps fix the number of hours; every series below must give exactly that many
    // values.
    WeatherSeries hours(static_cast<std::size_t>(times.size()));
    for (qsizetype i = 0; i < times.size(); ++i) {
        const std::optional<std::int64_t> end = utcSecondsOf(times[i].toString());
        if (!end) {
            error = QStringLiteral("La réponse du service Open-Meteo est illisible : heure « %1 ».")
                        .arg(times[i].toVariant().toString());
            return std::nullopt;
        }
        hours[static_cast<std::size_t>(i)].endUtcSeconds = *end;
    }
    for (const Series& series : AskedSeries) {
        const QJsonValue values = hourly.value(QLatin1String(series.name));
        // Checked before any value is written, so no index below can pass the end of `hours`.
        if (!values.isArray() || values.toArray().size() != times.size()) {
            error = incomplete.arg(QStringLiteral("la série %1 manque ou n'a pas une valeur par heure.")
                                       .arg(QLatin1String(series.name)));
            return std::nullopt;
        }
        const QJsonArray array = values.toArray();
        // Any other non-number, a string for instance, also becomes NaN.
        for (qsizetype i = 0; i < array.size(); ++i) {
            // A null is an hour the archive does not have yet: a gap.
            hours[static_cast<std::size_t>(i)].*series.member =
                array[i].isDouble() ? array[i].toDouble() : std::numeric_limits<double>::quiet_NaN();
        }
    }
    return hours;
}
