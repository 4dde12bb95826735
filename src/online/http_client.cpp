#include "online/http_client.h"

#include "core/version.h"
#include "online/bandwidth_throttle.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace {

// True when the reply holds the whole answer of the server: no error, or one that only tells
// its HTTP status (Qt's content, protocol and server errors). A connection cut in the middle
// of the answer, a proxy failure or a broken answer leaves it incomplete.
bool answerIsWhole(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied && error != QNetworkReply::ProtocolFailure);
}

} // namespace

TdtmIndyCustom::TdtmIndyCustom(QString serviceName) : m_serviceName(std::move(serviceName))
{
    m_manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

TdtmIndyCustom::~TdtmIndyCustom() = default;

bool TdtmIndyCustom::SetProxy(const TProxyData& proxy)
{
    if (proxy.Nom.trimmed().isEmpty()) {
        m_manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        m_proxyConnection.clear();
        return true;
    }
    bool ok = false;
    const int port = proxy.Port.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        m_lastError =
            QStringLiteral("Le port du proxy « %1 » n'est pas un nombre entre 1 et 65535.").arg(proxy.Port);
        return false;
    }
    m_manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.Nom.trimmed(),
                                     static_cast<quint16>(port), proxy.Utilisateur, proxy.Password));
    m_proxyConnection = proxy.Adresse.toLatin1();
    return true;
}

bool TdtmIndyCustom::Get(const QUrl& url)
{
    FResponseStream.clear();
    m_statusCode = 0;
    m_lastError.clear();
    m_stop = Stop::None;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Pragma", "no-cache");
    request.setRawHeader("Cache-Control", "no-cache");
    adaptRequest(request);
    if (!m_proxyConnection.isEmpty())
        request.setRawHeader("Proxy-Connection", m_proxyConnection);

    QNetworkReply* reply = m_manager.get(request);
    m_reply = reply;
    QEventLoop loop;
    const auto giveUp = [this, reply](Stop reason) {
        if (m_stop != Stop::None)
            return;
        m_stop = reason;
        reply->abort();
    };
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, [giveUp] { giveUp(Stop::TimedOut); });
    // However steadily the data comes, the whole request ends at its deadline.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [giveUp] { giveUp(Stop::DeadlinePassed); });
    // The time limit counts from the last sign of life of the service; an answer is abandoned
    // as soon as its announced or received size passes the cap.
    const auto watch = [this, giveUp, &timer](qint64 bytes) {
        if (m_stop != Stop::None)
            return;
        if (bytes > m_maxAnswerSize)
            giveUp(Stop::TooLarge);
        else
            timer.start();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &timer, [reply, watch] {
        watch(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &timer,
                     [watch](qint64 received, qint64 total) { watch(std::max(received, total)); });
    // With a bandwidth limit the answer is taken from the reply's small buffer at the allowed
    // pace; the request ends once the reply is finished and its buffer read.
    const bool throttled = m_bandwidthLimit > 0;
    TBandwidthThrottle throttle(m_bandwidthLimit);
    QElapsedTimer clock;
    clock.start();
    QTimer pace;
    pace.setSingleShot(true);
    const auto ended = [this, reply, throttled] {
        return reply->isFinished() && (!throttled || m_stop != Stop::None || reply->bytesAvailable() == 0);
    };
    const auto take = [this, reply, &throttle, &clock, &pace, &loop, ended] {
        if (m_stop == Stop::None) {
            const qint64 now = clock.elapsed();
            const qint64 bytes = std::min(reply->bytesAvailable(), throttle.allowance(now));
            if (bytes > 0) {
                FResponseStream += reply->read(bytes);
                throttle.consume(now, bytes);
            }
            if (reply->bytesAvailable() > 0 && !pace.isActive())
                pace.start(static_cast<int>(std::max<qint64>(1, throttle.waitMs(now, throttle.chunk()))));
        }
        if (ended())
            loop.quit();
    };
    if (throttled) {
        reply->setReadBufferSize(throttle.chunk());
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
        QObject::connect(&pace, &QTimer::timeout, &loop, take);
        QObject::connect(reply, &QNetworkReply::finished, &loop, take);
    }
    else {
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    }
    timer.start(m_timeoutMs);
    deadline.start(m_deadlineMs);
    if (!ended())
        loop.exec();
    timer.stop();
    deadline.stop();
    pace.stop();
    m_reply = nullptr;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    switch (m_stop) {
    case Stop::Asked:
        m_lastError = QStringLiteral("Demande au service %1 arrêtée.").arg(m_serviceName);
        break;
    case Stop::TimedOut:
        m_lastError = QStringLiteral("Le service %1 n'a pas répondu pendant %2 secondes : délai dépassé.")
                          .arg(m_serviceName)
                          .arg(m_timeoutMs / 1000.0, 0, 'g', 3);
        break;
    case Stop::DeadlinePassed:
        m_lastError = QStringLiteral("La demande %1 n'a pas abouti en %2 secondes : délai total dépassé.")
                          .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery))
                          .arg(m_deadlineMs / 1000.0, 0, 'g', 3);
        break;
    case Stop::TooLarge:
        m_lastError = QStringLiteral("La réponse du service %1 dépasse %2 Mo : elle est abandonnée.")
                          .arg(m_serviceName)
                          .arg(m_maxAnswerSize / (1024.0 * 1024.0), 0, 'g', 3);
        break;
    case Stop::None:
        if (status > 0 && answerIsWhole(error)) {
            m_statusCode = status;
            FResponseStream += reply->readAll();
        }
        else {
            m_lastError = networkErrorText(error, url);
        }
        break;
    }
    if (m_statusCode == 0)
        FResponseStream.clear();
    reply->deleteLater();
    return m_statusCode > 0;
}

void TdtmIndyCustom::Abort()
{
    if (m_reply != nullptr && m_stop == Stop::None) {
        m_stop = Stop::Asked;
        m_reply->abort();
    }
}

void TdtmIndyCustom::adaptRequest(QNetworkRequest& request) const
{
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Helionyx/" HELIONYX_FILE_VERSION));
    request.setRawHeader("Accept", "application/json, */*");
    request.setRawHeader("Accept-Language", "fr");
}

QString TdtmIndyCustom::networkErrorText(int error, const QUrl& url) const
{
    switch (error) {
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Trop de redirections : le service %1 renvoie d'adresse en adresse sans "
                              "répondre ; vérifiez son adresse (%2).")
            .arg(m_serviceName, url.toDisplayString(QUrl::RemoveQuery));
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("La connexion sécurisée au service %1 a échoué.").arg(m_serviceName);
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral(
                   "Le proxy ne permet pas d'atteindre le service %1 : vérifiez la configuration du proxy.")
            .arg(m_serviceName);
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return QStringLiteral("Adresse du service %1 invalide : %2")
            .arg(m_serviceName, url.toDisplayString());
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("Impossible de joindre le service %1 (%2) : vérifiez la connexion au réseau.")
            .arg(m_serviceName, url.host());
    default:
        return QStringLiteral("La requête au service %1 (%2) a échoué : sa réponse est coupée ou illisible.")
            .arg(m_serviceName, url.host());
    }
}
