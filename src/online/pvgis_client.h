#pragma once

// The PVGIS client: expected monthly production of a PV system and monthly mean temperatures
// of a site, asked of the service's current interface (requests "PVcalc" and "MRcalc" with
// JSON answers). The request parameters are kept in a TPVGisStringList and translated into
// the interface's query; an answer that could be read is kept in a cache folder, one file per
// address and parameters, so the same question needs no network the second time.

#include "online/http_client.h"
#include "online/pvgis_string_list.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The JSON object of an answer of the service; empty when the bytes are no JSON object.
std::optional<QJsonObject> ParsePVGisAnswer(const QByteArray& bytes);

// The mean of the values `key` of each month among the monthly rows `rows` of an answer (each
// row an object with "month" 1 to 12); empty, with a French reason in `error`, when a month has
// no numeric value.
std::optional<TIndy_DataMonth> PVGisMonthlyMeans(const QJsonValue& rows, const QString& key, QString& error);

class TdtmIndyPVGis : public TdtmIndyCustom {
public:
    // The service's current public interface.
    static QString DefaultServiceUrl() { return QStringLiteral("https://re.jrc.ec.europa.eu/api/v5_3/"); }

    // The root address kept in the settings file (key "PVGis/URL"), or the default one.
    static QString ServiceUrl(const QString& settingsFile);
    // The folder of the cached answers in the data folder `dataFolder`.
    static QString CacheFolder(const QString& dataFolder) { return dataFolder + QStringLiteral("/PVGis"); }

    // `serviceUrl`: the root address of the interface; `cacheFolder`: where answers are kept
    // (no cache when empty).
    explicit TdtmIndyPVGis(const QString& serviceUrl = DefaultServiceUrl(), QString cacheFolder = {});

    TPVGisStringList& PVGisList() { return FPVGisList; }
    const TPVGisStringList& PVGisList() const { return FPVGisList; }

    // The address of a computation with the list's parameters as the interface names them.
    QUrl ComputationUrl(TPVGIS_Computation aComputation) const;

    // Asks the computation with the list's parameters, from the cache when it holds the answer;
    // true when a JSON answer was obtained, false with LastError() otherwise (the service's
    // own message when it refused the request).
    bool DoRequest(TPVGIS_Computation aComputation);
    // Whether the last answer came from the cache.
    bool FromCache() const { return m_fromCache; }

    // After a PVcalc request: the production of each month [kWh] of the fixed system (of the
    // two-axis tracking system with `aTracker`), each cut to a whole number; the result is
    // their sum. Empty, with LastError(), when the answer lacks a month.
    std::optional<double> GetProduction(bool aTracker, TIndy_DataMonth& aProd);
    // Asks MRcalc for the site and gives the mean air temperature of each month [°C], over
    // the years the service holds. False, with LastError(), on failure; aTemp is then unchanged.
    bool GetDailyTemperature(double aLatitude, double aLongitude, TIndy_DataMonth& aTemp);

private:
    QString cacheFile(const QUrl& url) const;
    bool readAnswer(const QByteArray& bytes);
    std::optional<TIndy_DataMonth> monthly(const QJsonValue& rows, const QString& key);
    void remember() const;

    TPVGisStringList FPVGisList;
    QString m_cacheFolder;
    QJsonObject m_answer;
    QByteArray m_answerBytes;
    QString m_answerCacheFile;
    bool m_fromCache = false;
};
