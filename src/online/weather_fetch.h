#pragma once

// The weather of a site over a period, as the expected-energy computations read it: the hours
// kept in the cache, and the missing days asked of the service (only those), after the user
// accepted, once, that the program contacts that service. Requests show their progress and can
// be stopped; a failure is told in French and leaves in the cache only the days that came whole.

#include "online/proxy_settings.h"
#include "online/weather_archive.h"

#include <QDate>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class ProgressReporter;
class UserMessages;

// The question asked before the program first contacts `source` at `serviceUrl`.
QString WeatherServiceQuestion(WeatherSource source, const QString& serviceUrl);
// Whether the user accepted that the program contacts `source`: an earlier yes kept in
// `settingsFile`, else the answer to WeatherServiceQuestion() asked through `messages`; a yes
// is kept (key "Meteo/Accepte<service>").
bool AcceptWeatherService(WeatherSource source, const QString& serviceUrl, const QString& settingsFile,
                          UserMessages& messages);

// The client of `source` at the address kept in `settingsFile` (or the service's own).
std::unique_ptr<TWeatherArchive> MakeWeatherArchive(WeatherSource source, const QString& settingsFile);

class TWeatherFetch {
public:
    // `archive`: the service's client; `dataFolder`: the program's "Data" folder, whose "Meteo"
    // holds the cache; `settingsFile`: where the accepted services are kept; `messages`: the
    // first-use question and the problems that do not stop the fetch.
    TWeatherFetch(std::unique_ptr<TWeatherArchive> archive, const QString& dataFolder, QString settingsFile,
                  UserMessages& messages);

    TWeatherArchive& Archive() { return *m_archive; }
    // The proxy of the requests (none: a direct connection).
    void SetProxy(TProxySource proxy) { m_proxy = std::move(proxy); }
    // Where the requests show their progress; stopping it ends the fetch.
    void SetProgress(ProgressReporter* progress) { m_progress = progress; }
    // The current UTC day, which bounds the days a service can give.
    void SetToday(QDate todayUtc) { m_today = todayUtc; }

    // The hours of the UTC days `from` to `to` of `site`, in increasing order; the hours that no
    // source has are absent (gaps). Empty, with LastError(), when the period or the site is
    // invalid, when the user refused the service, or when a request failed or was stopped.
    std::optional<WeatherSeries> Fetch(const WeatherSite& site, QDate from, QDate to);
    // Ends the running request at once ("Arrêter"); Fetch() then fails.
    void Stop();
    const QString& LastError() const { return m_error; }

private:
    // Puts the kept days of `from`..`to` into `days` and lists in `missing` those the service
    // can give; true when some days are beyond what the service can give yet.
    bool takeKeptDays(const WeatherSite& site, QDate from, QDate to, std::map<QDate, WeatherSeries>& days,
                      QList<QDate>& missing) const;
    bool askMissingDays(const WeatherSite& site, const QList<QDate>& missing, QDate from, QDate to,
                        std::map<QDate, WeatherSeries>& days);
    // Keeps the whole days of the answer `hours` to the request `span`, and puts those of the
    // period `from`..`to` into `days`.
    void keepAnswer(const WeatherSite& site, const WeatherDaySpan& span, const WeatherSeries& hours,
                    QDate from, QDate to, std::map<QDate, WeatherSeries>& days);

    std::unique_ptr<TWeatherArchive> m_archive;
    QString m_cacheFolder;
    QString m_settingsFile;
    UserMessages& m_messages;
    TProxySource m_proxy;
    ProgressReporter* m_progress = nullptr;
    QDate m_today;
    QString m_error;
    bool m_stopped = false;
};

// The entry point of the expected-energy computations: the weather of `site` from `source`
// (address and accepted services from `settingsFile`, cache in `dataFolder`/Meteo) for the UTC
// days `from` to `to`. Empty, with a French reason in `error`, on failure.
std::optional<WeatherSeries> FetchWeather(WeatherSource source, const WeatherSite& site, QDate from, QDate to,
                                          const QString& dataFolder, const QString& settingsFile,
                                          const TProxySource& proxy, UserMessages& messages,
                                          ProgressReporter* progress, QString& error);
