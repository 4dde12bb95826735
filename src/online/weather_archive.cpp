/*
 * Implements the shared request path of the weather archive clients. RequestHours builds the
 * address through the subclass's RequestUrl and fetches it on the HTTP base. It then checks the
 * answer in a fixed order (service refusal, HTTP status, empty body, non-JSON) before handing the
 * JSON object to the subclass's parseAnswer, and sorts and deduplicates the hours it returns.
 * UtcSecondsOfDay and DayOfHour convert between UTC days and epoch seconds, filing an hour under
 * the day of its start.
 */
#include "online/weather_archive.h"

#include <QJsonDocument>
#include <QUrl>

#include <algorithm>

namespace {

constexpr std::int64_t SecondsPerDay = 86400;
constexpr std::int64_t SecondsPerHour = 3600;

// The service's own words when the answer is a refusal: Open-Meteo says
// {"error":true,"reason":"..."}, PVGIS {"message":"...","status":400}. Empty for other answers.
QString refusalOf(const QJsonObject& answer, int statusCode)
{
    // A 200 answer counts as a refusal only when it carries "error":true. Any other status is
    // searched for a reason or message, so a 400 from PVGIS is told in the service's own words.
    if (statusCode == 200 && !answer.value(QStringLiteral("error")).toBool())
        return {};
    // "reason" is tried before "message"; when neither holds text, the caller falls back to its
    // own French messages.
    for (const char* key : {"reason", "message"}) {
        const QString text = answer.value(QLatin1String(key)).toString().trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

std::int64_t UtcSecondsOfDay(QDate day)
{
    // Counts days from the epoch by Julian day numbers, e.g. 1970-01-02 gives 1 × 86400 = 86400.
    return (day.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * SecondsPerDay;
}

QDate DayOfHour(std::int64_t endUtcSeconds)
{
    // Stepping back one hour files the hour ending at midnight under the previous day: an end of
    // 86400 (1970-01-02T00:00Z) gives a start of 82800, which is day 0, 1970-01-01.
    const std::int64_t start = endUtcSeconds - SecondsPerHour;
    // C++ division truncates toward zero, so negative starts are floored by hand: a start of -1
    // gives day -1 (1969-12-31), not day 0.
    const std::int64_t days =
        start >= 0 ? start / SecondsPerDay : -((-start + SecondsPerDay - 1) / SecondsPerDay);
    return QDate(1970, 1, 1).addDays(days);
}

TWeatherArchive::TWeatherArchive(WeatherSource source, const QString& serviceUrl)
    : TdtmIndyCustom(WeatherSourceName(source)), m_source(source)
{
    SetURLConnection(serviceUrl);
    // The cap is set once here, so every request of every archive subclass is bounded by it.
    SetMaxAnswerSize(MaxAnswerBytes);
}

QString TWeatherArchive::serviceAddress(const QString& name) const
{
    QString root = URLConnection();
    // The slash is added only when missing, so a root with or without a trailing slash gives the
    // same address.
    if (!root.endsWith(u'/'))
        root += u'/';
    return root + name;
}

std::optional<WeatherSeries> TWeatherArchive::RequestHours(const WeatherSite& site,
                                                           const WeatherDaySpan& span)
{
    const QUrl url = RequestUrl(site, span);
    // A URL without a scheme or host is refused before any connection, and the message names the
    // configured address.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        setLastError(
            QStringLiteral("Adresse du service %1 invalide : « %2 ».").arg(serviceName(), URLConnection()));
        return std::nullopt;
    }
    if (!Get(url))
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(ResponseStream(), &parseError);
    const bool isJson = parseError.error == QJsonParseError::NoError && document.isObject();
    // The refusal is looked for before the status check, so a service's own message wins over the
    // generic HTTP error.
    const QString refusal = isJson ? refusalOf(document.object(), StatusCode()) : QString();
    if (!refusal.isEmpty()) {
        setLastError(QStringLiteral("Le service %1 refuse la demande : %2").arg(serviceName(), refusal));
        return std::nullopt;
    }
    if (StatusCode() != 200) {
        setLastError(QStringLiteral("Le service %1 a répondu par l'erreur HTTP %2.")
                         .arg(serviceName())
                         .arg(StatusCode()));
        return std::nullopt;
    }
    if (ResponseStream().trimmed().isEmpty()) {
        setLastError(QStringLiteral("La réponse du service %1 est vide.").arg(serviceName()));
        return std::nullopt;
    }
    if (!isJson) {
        setLastError(QStringLiteral("La réponse du service %1 est illisible (ce n'est pas une réponse JSON).")
                         .arg(serviceName()));
        return std::nullopt;
    }
    QString error;
    std::optional<WeatherSeries> hours = parseAnswer(document.object(), error);
    if (!hours) {
        setLastError(error);
        return std::nullopt;
    }
    // Sorting must come first because std::unique drops only adjacent duplicates; of two hours
    // with the same end, one is kept.
    std::sort(hours->begin(), hours->end(),
              [](const WeatherHour& a, const WeatherHour& b) { return a.endUtcSeconds < b.endUtcSeconds; });
    // An hour given twice is kept once.
    hours->erase(std::unique(hours->begin(), hours->end(),
                             [](const WeatherHour& a, const WeatherHour& b) {
                                 return a.endUtcSeconds == b.endUtcSeconds;
                             }),
                 hours->end());
    return hours;
}
