#pragma once

// The base of the program's web clients: GET requests through QNetworkAccessManager with the
// user's proxy, no cached copy, at most five redirections, a time limit without data and one for
// the whole request, a cap on the size of an answer and a way to stop a running request. A
// request runs in a local event loop, so the calling thread keeps handling its events (a window
// stays responsive and its stop button works). Failures are told in French, naming the service.

#include "online/proxy_data.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

class QNetworkReply;
class QNetworkRequest;

class TdtmIndyCustom {
public:
    // Redirects followed before a request counts as a redirect loop.
    static constexpr int MaxRedirects = 5;

    // `serviceName` names the service in messages ("Le service PVGIS ne répond pas ...").
    explicit TdtmIndyCustom(QString serviceName);
    virtual ~TdtmIndyCustom();
    TdtmIndyCustom(const TdtmIndyCustom&) = delete;
    TdtmIndyCustom& operator=(const TdtmIndyCustom&) = delete;

    // The root address of the service.
    const QString& URLConnection() const { return FURLConnection; }
    void SetURLConnection(const QString& url) { FURLConnection = url; }

    // Uses the proxy for the next requests; an empty `Nom` means a direct connection. False,
    // with LastError(), when the port is no number from 1 to 65535.
    bool SetProxy(const TProxyData& proxy);
    // Longest time without any data from the service (headers or bytes of the answer) after
    // which a request is given up [ms].
    void SetTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // Longest time a whole request may take, however steadily the data comes [ms].
    void SetDeadline(int milliseconds) { m_deadlineMs = milliseconds; }
    // Largest answer accepted [bytes]; a longer one is abandoned as it arrives.
    void SetMaxAnswerSize(qint64 bytes) { m_maxAnswerSize = bytes; }
    // Most bytes of an answer read within any second [bytes/s]; 0: no limit. The network is
    // then read no faster, so the service sends no faster either.
    void SetBandwidthLimit(qint64 bytesPerSecond) { m_bandwidthLimit = bytesPerSecond; }
    qint64 BandwidthLimit() const { return m_bandwidthLimit; }

    // GETs `url`: true when an answer came back, whatever its HTTP status (see StatusCode());
    // false, with LastError(), when none did (no network, time-out, stopped, too large, ...).
    bool Get(const QUrl& url);
    // Stops the running request; Get() then answers false.
    void Abort();
    bool Running() const { return m_reply != nullptr; }

    // The bytes of the last answer and its HTTP status (0 when none came).
    const QByteArray& ResponseStream() const { return FResponseStream; }
    int StatusCode() const { return m_statusCode; }
    // Why the last operation failed, in French.
    const QString& LastError() const { return m_lastError; }

protected:
    // Fits the request to the service: by default it carries the program's name and asks for
    // JSON in French.
    virtual void adaptRequest(QNetworkRequest& request) const;
    void setLastError(const QString& text) { m_lastError = text; }
    const QString& serviceName() const { return m_serviceName; }

private:
    enum class Stop { None, Asked, TimedOut, DeadlinePassed, TooLarge };

    QString networkErrorText(int error, const QUrl& url) const;

    QString m_serviceName;
    QNetworkAccessManager m_manager;
    QString FURLConnection;
    QByteArray m_proxyConnection;
    QByteArray FResponseStream;
    int m_statusCode = 0;
    QString m_lastError;
    int m_timeoutMs = 60000;
    int m_deadlineMs = 180000;
    qint64 m_maxAnswerSize = 4 * 1024 * 1024;
    qint64 m_bandwidthLimit = 0;
    QNetworkReply* m_reply = nullptr;
    Stop m_stop = Stop::None;
};
