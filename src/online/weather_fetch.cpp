/*
 * Gets the hourly weather of a site for a span of UTC days, from the cache first. Fetch checks the
 * period and site and rounds the site. takeKeptDays then splits the days into kept, askable, and
 * later than the service's LastDay. askMissingDays asks for consent, applies the proxy and
 * requests each span the archive proposes, while keepAnswer stores whole days in the cache and
 * puts the period's days into the result. A QTimer polls the progress during each request, so the
 * user's stop aborts the running request.
 */
#include "online/weather_fetch.h"

#include "core/user_feedback.h"
#include "online/open_meteo_archive.h"
#include "online/pvgis_series.h"
#include "online/weather_cache.h"

#include <QDateTime>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {

// How often a running request looks whether the user stopped it [ms].
constexpr int ProgressPollMs = 100;

// One settings key per service, so accepting one service does not accept the other.
QString acceptedKey(WeatherSource source)
{
    return QStringLiteral("Meteo/Accepte") +
           (source == WeatherSource::PVGis ? QStringLiteral("PVGIS") : QStringLiteral("OpenMeteo"));
}

QString dayText(QDate day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString WeatherServiceQuestion(WeatherSource source, const QString& serviceUrl)
{
    const QString what = source == WeatherSource::PVGis
                             ? QStringLiteral("la position de l'installation (latitude et longitude), "
                                              "l'inclinaison et l'orientation de ses modules")
                             : QStringLiteral("la position de l'installation (latitude et longitude)");
    // Only the host of the service address is shown to the user; what is sent depends on the
    // source, since PVGIS also receives the module plane.
    return QStringLiteral("Pour calculer la production attendue sous la météo réelle, Helionyx va demander "
                          "la météo heure par heure au service %1 (%2). Il lui envoie %3 et la période "
                          "voulue ; les réponses sont gardées sur cet ordinateur. Voulez-vous contacter "
                          "ce service ?")
        .arg(WeatherSourceName(source), QUrl(serviceUrl).host(), what);
}

bool AcceptWeatherService(WeatherSource source, const QString& serviceUrl, const QString& settingsFile,
                          UserMessages& messages)
{
    QSettings settings(settingsFile, QSettings::IniFormat);
    // An earlier yes skips the question; a no is never stored, so the question comes again on the
    // next fetch.
    if (settings.value(acceptedKey(source)).toBool())
        return true;
    if (!messages.askYesNo(WeatherServiceQuestion(source, serviceUrl)))
        return false;
    settings.setValue(acceptedKey(source), true);
    return true;
}

std::unique_ptr<TWeatherArchive> MakeWeatherArchive(WeatherSource source, const QString& settingsFile)
{
    // Any source other than PVGIS gets the Open-Meteo client.
    if (source == WeatherSource::PVGis)
        return std::make_unique<TPVGisSeries>(TPVGisSeries::ServiceUrl(settingsFile));
    return std::make_unique<TOpenMeteoArchive>(TOpenMeteoArchive::ServiceUrl(settingsFile));
}

TWeatherFetch::TWeatherFetch(std::unique_ptr<TWeatherArchive> archive, const QString& dataFolder,
                             QString settingsFile, UserMessages& messages)
    : m_archive(std::move(archive)), m_cacheFolder(TWeatherCache::Folder(dataFolder)),
      m_settingsFile(std::move(settingsFile)), m_messages(messages),
      m_today(QDateTime::currentDateTimeUtc().date())
{
}

void TWeatherFetch::Stop()
{
    // The flag is set as well as aborting, so askMissingDays also sees a stop that comes after the
    // answer has already arrived.
    m_stopped = true;
    m_archive->Abort();
}

std::optional<WeatherSeries> TWeatherFetch::Fetch(const WeatherSite& site, QDate from, QDate to)
{
    // Each call resets the error and the stop flag, so a Stop from an earlier fetch does not end
    // this one.
    m_error.clear();
    m_stopped = false;
    const QString service = WeatherSourceName(m_archive->Source());
    if (!from.isValid() || !to.isValid() || from > to) {
        m_error = QStringLiteral("La période demandée au service %1 est vide ou invalide.").arg(service);
        return std::nullopt;
    }
    if (!IsValidWeatherSite(site)) {
        m_error =
            QStringLiteral("La position ou l'orientation de l'installation est invalide : la météo ne peut "
                           "pas être demandée au service %1.")
                .arg(service);
        return std::nullopt;
    }
    // The rounded site both names the cache folder and is sent to the service, so kept days and
    // asked days refer to the same coordinates.
    const WeatherSite asked = RoundedWeatherSite(site);
    std::map<QDate, WeatherSeries> days;
    QList<QDate> missing;
    const bool beyondService = takeKeptDays(asked, from, to, days, missing);
    // Consent, proxy and network come into play only when a day is missing; a fully cached period
    // never asks the user.
    if (!missing.isEmpty() && !askMissingDays(asked, missing, from, to, days))
        return std::nullopt;
    // Days later than the service can give cause a failure only when nothing at all was found;
    // otherwise they are simply absent from the series.
    if (days.empty() && beyondService) {
        m_error = m_archive->Source() == WeatherSource::PVGis
                      ? QStringLiteral("Le service PVGIS ne donne que des années passées entières : il n'a "
                                       "aucune heure du %1 au %2.")
                            .arg(dayText(from), dayText(to))
                      : QStringLiteral("Le service Open-Meteo n'a pas encore la météo du %1 au %2.")
                            .arg(dayText(from), dayText(to));
        return std::nullopt;
    }
    WeatherSeries series;
    // The map is ordered by day and each day's hours are in order (checked from the cache, sorted
    // by RequestHours), so the concatenation rises in time.
    for (const auto& [day, hours] : days)
        series.insert(series.end(), hours.begin(), hours.end());
    return series;
}

bool TWeatherFetch::takeKeptDays(const WeatherSite& site, QDate from, QDate to,
                                 std::map<QDate, WeatherSeries>& days, QList<QDate>& missing) const
{
    const TWeatherCache cache(m_cacheFolder, m_archive->Source(), site);
    bool beyondService = false;
    // Each day goes to exactly one place: the result, the missing list, or the flag for days
    // beyond the service.
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        if (std::optional<WeatherSeries> kept = cache.Day(day))
            days.emplace(day, std::move(*kept));
        else if (day <= m_archive->LastDay(m_today))
            missing.append(day);
        else
            beyondService = true;
    }
    return beyondService;
}

bool TWeatherFetch::askMissingDays(const WeatherSite& site, const QList<QDate>& missing, QDate from, QDate to,
                                   std::map<QDate, WeatherSeries>& days)
{
    const QString service = WeatherSourceName(m_archive->Source());
    if (!AcceptWeatherService(m_archive->Source(), m_archive->URLConnection(), m_settingsFile, m_messages)) {
        m_error =
            QStringLiteral("La météo réelle n'est pas demandée au service %1 : vous ne l'avez pas accepté.")
                .arg(service);
        return false;
    }
    // A proxy problem stops the fetch before any request, with the archive's error.
    if (!ApplyProxy(*m_archive, m_proxy, m_messages)) {
        m_error = m_archive->LastError();
        return false;
    }
    // The archive groups the missing days into spans; the progress counts spans, not days.
    const QList<WeatherDaySpan> spans = m_archive->RequestSpans(missing);
    if (m_progress)
        m_progress->begin(QStringLiteral("Météo du service %1").arg(service), spans.size());
    bool ok = true;
    for (qsizetype i = 0; ok && i < spans.size(); ++i) {
        if (m_progress)
            m_progress->setText(QStringLiteral("Demande au service %1 : du %2 au %3")
                                    .arg(service, dayText(spans[i].first), dayText(spans[i].second)));
        // "Arrêter" in the progress ends the running request too.
        QTimer watch;
        // advance(i) keeps the bar on the current span while the request runs; a false answer is
        // taken as the user's stop and aborts the request.
        if (m_progress) {
            QObject::connect(&watch, &QTimer::timeout, [this, i] {
                if (!m_progress->advance(i))
                    Stop();
            });
            watch.start(ProgressPollMs);
        }
        const std::optional<WeatherSeries> hours = m_archive->RequestHours(site, spans[i]);
        // The timer is stopped right after the request, so no stop is triggered between spans.
        watch.stop();
        if (!hours) {
            // A failed span ends the loop; whole days from earlier spans have already been written
            // to the cache and stay there.
            m_error = m_archive->LastError();
            ok = false;
        }
        else {
            keepAnswer(site, spans[i], *hours, from, to, days);
            // A stop seen after an answer still keeps that answer, but no further span is asked;
            // advance(i + 1) moves the bar past the finished span.
            ok = !m_stopped && (m_progress == nullptr || m_progress->advance(i + 1));
            if (!ok)
                m_error = QStringLiteral("Demande au service %1 arrêtée.").arg(service);
        }
    }
    if (m_progress)
        m_progress->end();
    return ok;
}

void TWeatherFetch::keepAnswer(const WeatherSite& site, const WeatherDaySpan& span,
                               const WeatherSeries& hours, QDate from, QDate to,
                               std::map<QDate, WeatherSeries>& days)
{
    std::map<QDate, WeatherSeries> answered;
    for (const WeatherHour& hour : hours) {
        // Hours are grouped by the day of their start, the same rule RequestHours's callers and
        // the cache use.
        const QDate day = DayOfHour(hour.endUtcSeconds);
        // The hours of the days next to the span are only part of those days.
        if (day >= span.first && day <= span.second)
            answered[day].push_back(hour);
    }
    std::map<QDate, WeatherSeries> whole;
    for (const auto& [day, dayHours] : answered) {
        // Only days with all 24 usable hours go to the cache. Partial days are still given to the
        // caller below, so the gap shows in the series and the day is asked again next time.
        if (IsWholeWeatherDay(day, dayHours))
            whole.emplace(day, dayHours);
    }
    QString failure;
    // A failed write is only reported; the fetch goes on with the hours in memory.
    if (!TWeatherCache(m_cacheFolder, m_archive->Source(), site).Keep(whole, failure))
        m_messages.showMessage(
            QStringLiteral("La météo reçue du service %1 n'a pas pu être gardée : %2 Elle sera "
                           "demandée à nouveau la prochaine fois.")
                .arg(WeatherSourceName(m_archive->Source()), failure));
    for (auto& [day, dayHours] : answered) {
        // Days of the span outside the period are cached but not returned; a day answered by two
        // spans keeps the later answer.
        if (day >= from && day <= to)
            days[day] = std::move(dayHours);
    }
}

std::optional<WeatherSeries> FetchWeather(WeatherSource source, const WeatherSite& site, QDate from, QDate to,
                                          const QString& dataFolder, const QString& settingsFile,
                                          const TProxySource& proxy, UserMessages& messages,
                                          ProgressReporter* progress, QString& error)
{
    // A fresh client and fetch object are made for each call; `error` is written only on failure
    // and is left untouched on success.
    TWeatherFetch fetch(MakeWeatherArchive(source, settingsFile), dataFolder, settingsFile, messages);
    fetch.SetProxy(proxy);
    fetch.SetProgress(progress);
    std::optional<WeatherSeries> series = fetch.Fetch(site, from, to);
    if (!series)
        error = fetch.LastError();
    return series;
}
