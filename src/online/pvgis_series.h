#pragma once

// The client of PVGIS hourly series ("seriescalc"): irradiance already carried onto the module
// plane (beam "Gb(i)", sky diffuse "Gd(i)" and ground-reflected "Gr(i)", asked with
// "components=1"), air temperature at 2 m "T2m" and wind speed at 10 m "WS10m", for the
// installation's tilt ("angle") and orientation ("aspect": 0 south, 90 west, -90 east, the
// program's own convention, passed unchanged). The service gives whole past years only.
//
// Time stamps: a record stamped "20200101:0010" (UTC) belongs to the hour 00:00-01:00 of
// 2020-01-01. The service labels its records as hourly values and stamps each with the minute
// of the satellite observation inside the hour (":10" with SARAH, ":55" with older databases);
// the program takes the value as the mean of that whole hour, which thus ends at 01:00.

#include "online/weather_archive.h"

class TPVGisSeries : public TWeatherArchive {
public:
    // The root address of the PVGIS interface, shared with the monthly estimate (key "PVGis/URL").
    static QString ServiceUrl(const QString& settingsFile);

    explicit TPVGisSeries(const QString& serviceUrl);

    // The last day of last year: the service gives whole past years.
    QDate LastDay(QDate today) const override { return QDate(today.year() - 1, 12, 31); }
    // One span per calendar year of `days`: the whole year.
    QList<WeatherDaySpan> RequestSpans(const QList<QDate>& days) const override;
    QUrl RequestUrl(const WeatherSite& site, const WeatherDaySpan& span) const override;

protected:
    std::optional<WeatherSeries> parseAnswer(const QJsonObject& answer, QString& error) const override;
};
