#pragma once

// The base of the weather archive clients (Open-Meteo's archive, PVGIS hourly series): one request
// for a span of whole days and the checks of its answer, on the program's HTTP base (proxy,
// time-outs, size cap, stop). A refusal of the service is told with the service's own message;
// an HTTP error, an HTML page, an empty or unreadable answer are told in French.
//
// Days are UTC days. The hour that ends at endUtcSeconds belongs to the day of its start: the
// day 2020-01-01 holds the hours ending from 01:00 that day to 00:00 on 2020-01-02.

#include "online/http_client.h"
#include "online/weather_site.h"
#include "physics/weather_hour.h"

#include <QDate>
#include <QJsonObject>
#include <QList>

#include <cstdint>
#include <optional>
#include <utility>

// Seconds since 1970-01-01T00:00Z at the start of the UTC day `day`.
std::int64_t UtcSecondsOfDay(QDate day);
// The UTC day that holds the hour ending at `endUtcSeconds`.
QDate DayOfHour(std::int64_t endUtcSeconds);

// A span of whole days asked in one request, first and last included.
using WeatherDaySpan = std::pair<QDate, QDate>;

class TWeatherArchive : public TdtmIndyCustom {
public:
    // A year of hours is about 1 MB; larger answers are refused as they arrive.
    static constexpr qint64 MaxAnswerBytes = 16LL * 1024 * 1024;

    TWeatherArchive(WeatherSource source, const QString& serviceUrl);

    WeatherSource Source() const { return m_source; }

    // The last day the service can give on the UTC day `today`; later days are never asked.
    virtual QDate LastDay(QDate today) const = 0;
    // The spans asked to obtain the days `days` (in increasing order).
    virtual QList<WeatherDaySpan> RequestSpans(const QList<QDate>& days) const = 0;
    // The address asking the hours of the days `span` of `site`.
    virtual QUrl RequestUrl(const WeatherSite& site, const WeatherDaySpan& span) const = 0;

    // Asks the hours of `span`: the hours of the answer, in increasing order (they may reach
    // beyond the span, or miss some of its hours); empty, with LastError() in French, when no
    // usable answer came.
    std::optional<WeatherSeries> RequestHours(const WeatherSite& site, const WeatherDaySpan& span);

protected:
    // The hours of an answer of the service; empty, with a French reason in `error`, when it
    // does not hold them.
    virtual std::optional<WeatherSeries> parseAnswer(const QJsonObject& answer, QString& error) const = 0;
    // The service's root address with `name` appended after a "/".
    QString serviceAddress(const QString& name) const;

private:
    WeatherSource m_source;
};
