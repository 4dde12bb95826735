#pragma once

// The client of Open-Meteo's historical weather archive: hourly global, direct normal and diffuse
// irradiance, air temperature at 2 m and wind speed at 10 m, in UTC ("timezone=GMT") and m/s.
// The service gives each irradiance as the mean of the hour before its "time", so that time is
// the end of the hour, as in WeatherHour. The archive holds the days from 1940 to a few days ago;
// recent days come as nulls until the service has them, and are then gaps.

#include "online/weather_archive.h"

class TOpenMeteoArchive : public TWeatherArchive {
public:
    // One request asks at most this many days (an answer of about 0.5 MB).
    static constexpr int MaxDaysPerRequest = 366;

    static QString DefaultServiceUrl()
    {
        return QStringLiteral("https://archive-api.open-meteo.com/v1/archive");
    }
    // The address kept in the settings file (key "Meteo/OpenMeteoURL"), or the default one.
    static QString ServiceUrl(const QString& settingsFile);

    explicit TOpenMeteoArchive(const QString& serviceUrl = DefaultServiceUrl());

    // Yesterday: an archive holds no day to come.
    QDate LastDay(QDate today) const override { return today.addDays(-1); }
    // Runs of consecutive days, cut every MaxDaysPerRequest days.
    QList<WeatherDaySpan> RequestSpans(const QList<QDate>& days) const override;
    // Asks up to the day after the span: its first hour, stamped 00:00, is the last hour of the
    // span's last day.
    QUrl RequestUrl(const WeatherSite& site, const WeatherDaySpan& span) const override;

protected:
    std::optional<WeatherSeries> parseAnswer(const QJsonObject& answer, QString& error) const override;
};
