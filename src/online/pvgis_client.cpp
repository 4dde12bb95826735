/*
 * Talks to the PVGIS web interface. ComputationUrl translates the named entries of FPVGisList into
 * one computation's query, DoRequest gets the answer from a cache file or the network and keeps it
 * parsed in m_answer with its raw bytes, and GetProduction or GetDailyTemperature then average its
 * monthly rows. An answer is written to the cache only by remember(), which these two call after
 * all twelve months were read, so an answer lacking a month is not stored. Cache files are named
 * by the SHA-1 of the full request address.
 */
#include "online/pvgis_client.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSettings>
#include <QUrlQuery>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// How each computation names the list's entries; entries it does not know are not sent.
using NameMap = std::vector<std::pair<const char*, const char*>>;

// Each pair maps a list entry to the query parameter the interface expects, e.g. "efficiency" is
// sent as "loss".
const NameMap& queryNames(TPVGIS_Computation computation)
{
    static const NameMap pvCalc{{"latitude", "lat"},
                                {"longitude", "lon"},
                                {"peakpower", "peakpower"},
                                {"efficiency", "loss"},
                                {"pvtechchoice", "pvtechchoice"},
                                {"mountingplace", "mountingplace"},
                                {"angle", "angle"},
                                {"aspectangle", "aspect"},
                                {"optimalinclination", "optimalinclination"},
                                {"optimalangles", "optimalangles"},
                                {"twoaxis", "twoaxis"},
                                {"showhorizon", "usehorizon"}};
    static const NameMap mrCalc{{"latitude", "lat"},  {"longitude", "lon"},       {"horirrad", "horirrad"},
                                {"optrad", "optrad"}, {"selectrad", "selectrad"}, {"monthradangle", "angle"},
                                {"d2g", "d2g"},       {"avtemp", "avtemp"}};
    static const NameMap drCalc{
        {"latitude", "lat"}, {"longitude", "lon"}, {"angle", "angle"}, {"aspectangle", "aspect"}};
    switch (computation) {
    case gisPVCalc:
        return pvCalc;
    case gisMRCalc:
        return mrCalc;
    case gisDRCalc:
        break;
    }
    // Reached for gisDRCalc and for any value the switch does not name.
    return drCalc;
}

QString computationName(TPVGIS_Computation computation)
{
    static const std::array<const char*, 3> names{"PVcalc", "MRcalc", "DRcalc"};
    // The computation's value is the index, so it must be 0, 1 or 2 in the order of `names`.
    return QString::fromLatin1(names[computation]);
}

} // namespace

TdtmIndyPVGis::TdtmIndyPVGis(const QString& serviceUrl, QString cacheFolder)
    : TdtmIndyCustom(QStringLiteral("PVGIS")), m_cacheFolder(std::move(cacheFolder))
{
    SetURLConnection(serviceUrl);
}

QString TdtmIndyPVGis::ServiceUrl(const QString& settingsFile)
{
    const QSettings settings(settingsFile, QSettings::IniFormat);
    const QString url = settings.value(QStringLiteral("PVGis/URL")).toString().trimmed();
    return url.isEmpty() ? DefaultServiceUrl() : url;
}

QUrl TdtmIndyPVGis::ComputationUrl(TPVGIS_Computation aComputation) const
{
    QString root = URLConnection();
    if (!root.endsWith(u'/'))
        root += u'/';
    QUrl url(root + computationName(aComputation));
    QUrlQuery query;
    for (const auto& [listName, queryName] : queryNames(aComputation)) {
        const QString name = QString::fromLatin1(listName);
        // Entries absent from the list are left out of the query rather than sent empty.
        if (!FPVGisList.contains(name))
            continue;
        const QString value = FPVGisList.value(name);
        // A flag stored as "true" is sent as "1"; every other value goes as stored.
        query.addQueryItem(QString::fromLatin1(queryName),
                           value == QStringLiteral("true") ? QStringLiteral("1") : value);
    }
    // JSON is asked whatever the list holds, since readAnswer accepts only a JSON object.
    query.addQueryItem(QStringLiteral("outputformat"), QStringLiteral("json"));
    url.setQuery(query);
    return url;
}

QString TdtmIndyPVGis::cacheFile(const QUrl& url) const
{
    if (m_cacheFolder.isEmpty())
        return {};
    // Same address and parameters, same file: 40 hex digits plus ".json". The query order is fixed
    // by the name map, so equal parameters always give the same address.
    const QByteArray key = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex();
    return QDir(m_cacheFolder).filePath(QString::fromLatin1(key) + QStringLiteral(".json"));
}

bool TdtmIndyPVGis::DoRequest(TPVGIS_Computation aComputation)
{
    // Cleared first so that after a failure GetProduction finds no earlier answer to read.
    m_answer = {};
    m_answerBytes.clear();
    m_fromCache = false;
    const QUrl url = ComputationUrl(aComputation);
    // An address with no scheme or host, a bare path for instance, is refused before the cache or
    // the network is used.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        setLastError(QStringLiteral("Adresse du service PVGIS invalide : « %1 ».").arg(URLConnection()));
        return false;
    }
    m_answerCacheFile = cacheFile(url);
    if (!m_answerCacheFile.isEmpty()) {
        QFile cached(m_answerCacheFile);
        // An unreadable or non-JSON cache file falls through to the network; remember() later
        // overwrites it.
        if (cached.open(QIODevice::ReadOnly) && readAnswer(cached.readAll())) {
            m_fromCache = true;
            return true;
        }
    }
    if (!Get(url))
        return false;
    if (StatusCode() != 200) {
        // The body of an error answer is searched for a "message"; a non-JSON body gives the bare
        // HTTP code.
        const QString message =
            QJsonDocument::fromJson(ResponseStream()).object().value(QStringLiteral("message")).toString();
        setLastError(
            message.isEmpty()
                ? QStringLiteral("Le service PVGIS a répondu par l'erreur HTTP %1.").arg(StatusCode())
                : QStringLiteral("Le service PVGIS refuse la demande : %1").arg(message));
        return false;
    }
    if (!readAnswer(ResponseStream())) {
        setLastError(
            QStringLiteral("La réponse du service PVGIS est illisible (ce n'est pas une réponse JSON)."));
        return false;
    }
    return true;
}

std::optional<QJsonObject> ParsePVGisAnswer(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Rows whose month is outside 1–12 or whose value is not a number are skipped. Example: two rows
// of month 3 with 10 and 20 give 15. Rows that are no array read as no rows, so month 1 is
// reported missing.
std::optional<TIndy_DataMonth> PVGisMonthlyMeans(const QJsonValue& rows, const QString& key, QString& error)
{
    TIndy_DataMonth sums{};
    std::array<int, 12> counts{};
    for (const QJsonValue& row : rows.toArray()) {
        const int month = row[QStringLiteral("month")].toInt();
        const QJsonValue value = row[key];
        if (month < 1 || month > 12 || !value.isDouble())
            continue;
        sums[month - 1] += value.toDouble();
        ++counts[month - 1];
    }
    for (int month = 0; month < 12; ++month) {
        // Stops at the first month without a value, which is the one named in `error`.
        if (counts[month] == 0) {
            error = QStringLiteral(
                        "La réponse du service PVGIS est incomplète : il manque la valeur %1 du mois %2.")
                        .arg(key)
                        .arg(month + 1);
            return std::nullopt;
        }
    }
    TIndy_DataMonth means{};
    for (int month = 0; month < 12; ++month)
        means[month] = sums[month] / counts[month];
    return means;
}

bool TdtmIndyPVGis::readAnswer(const QByteArray& bytes)
{
    std::optional<QJsonObject> answer = ParsePVGisAnswer(bytes);
    if (!answer)
        return false;
    m_answer = std::move(*answer);
    // The bytes are kept so the cache receives exactly what was received.
    m_answerBytes = bytes;
    return true;
}

std::optional<TIndy_DataMonth> TdtmIndyPVGis::monthly(const QJsonValue& rows, const QString& key)
{
    QString error;
    std::optional<TIndy_DataMonth> means = PVGisMonthlyMeans(rows, key, error);
    if (!means)
        setLastError(error);
    return means;
}

void TdtmIndyPVGis::remember() const
{
    // An answer read from the cache is not written again; the folder is created on first use, and
    // if it cannot be, nothing is cached and no error is set.
    if (m_fromCache || m_answerCacheFile.isEmpty() || !QDir().mkpath(m_cacheFolder))
        return;
    // QSaveFile replaces the target only on commit, so a short write leaves any earlier file as it
    // was.
    QSaveFile file(m_answerCacheFile);
    if (file.open(QIODevice::WriteOnly) && file.write(m_answerBytes) == m_answerBytes.size())
        file.commit();
}

std::optional<double> TdtmIndyPVGis::GetProduction(bool aTracker, TIndy_DataMonth& aProd)
{
    // A missing key yields an undefined value, which monthly() reports as month 1 missing.
    const QJsonValue rows = m_answer[QStringLiteral("outputs")][QStringLiteral("monthly")]
                                    [aTracker ? QStringLiteral("two_axis") : QStringLiteral("fixed")];
    const std::optional<TIndy_DataMonth> production = monthly(rows, QStringLiteral("E_m"));
    if (!production)
        return std::nullopt;
    double sum = 0.0;
    for (int month = 0; month < 12; ++month) {
        // Truncation toward zero, and the sum is of the cut values: 100.7 and 200.6 give 100 + 200
        // = 300.
        aProd[month] = std::trunc((*production)[month]);
        sum += aProd[month];
    }
    remember();
    return sum;
}

bool TdtmIndyPVGis::GetDailyTemperature(double aLatitude, double aLongitude, TIndy_DataMonth& aTemp)
{
    // These setters change the same list the PVcalc request used; only the entries of the MRcalc
    // name map reach the query.
    FPVGisList.SetOutputFormatChoice(gisCSV);
    FPVGisList.SetPV_DataBase(gisCMSAF);
    FPVGisList.SetLatitude(aLatitude);
    FPVGisList.SetLongitude(aLongitude);
    FPVGisList.SetMR_Chosen_angle(90);
    FPVGisList.SetMR_Average_daytime_temperature(true);
    FPVGisList.SetMR_Daily_average_temperature(true);
    FPVGisList.SetMR_Number_heating_days(true);
    if (!DoRequest(gisMRCalc))
        return false;
    const std::optional<TIndy_DataMonth> temperature =
        monthly(m_answer[QStringLiteral("outputs")][QStringLiteral("monthly")], QStringLiteral("T2m"));
    if (!temperature)
        return false;
    // aTemp is written only here, after every month was read.
    aTemp = *temperature;
    remember();
    return true;
}
