/*
 * Sends one GET at a time through a QNetworkAccessManager and blocks the caller in a local
 * QEventLoop until the reply finishes. SubmitGet clears the previous result and error, checks the
 * URL, builds a browser-like request and, while waiting, two handlers abort the reply once the
 * declared length or the bytes gathered pass the size cap. m_reply is set only during the wait, so
 * AbortRequest, which the destructor also calls, can end it. Fail turns each error into a French
 * text, sets the error flag and returns false.
 */
#include "import/custom_internet.h"

#include "core/text_file.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// AlwaysNetwork and the no-cache headers make each call fetch anew. Redirects are not followed
// from https to http, and at most five are followed. The transfer timeout counts time without
// data, not the whole transfer.
QNetworkRequest browserRequest(const QUrl& url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/4.0 (compatible; ICS)"));
    request.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    request.setRawHeader("Accept-Language", "en, fr");
    request.setRawHeader("Pragma", "no-cache");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(timeoutMs);
    return request;
}

QString megabytes(qint64 bytes)
{
    // Whole mebibytes, rounded down: 16 777 216 bytes gives "16", and 1 500 000 bytes gives "1".
    return QString::number(bytes / (1024 * 1024));
}

} // namespace

TdtmCustomInternet::TdtmCustomInternet() = default;

TdtmCustomInternet::~TdtmCustomInternet()
{
    AbortRequest();
}

void TdtmCustomInternet::AbortRequest()
{
    if (m_reply)
        m_reply->abort();
}

bool TdtmCustomInternet::Fail(const QString& aText)
{
    FError = true;
    FErrorText = aText;
    return false;
}

bool TdtmCustomInternet::SubmitGet(const QString& aURL)
{
    // Cleared first, so a call that fails leaves no lines or error text from an earlier call.
    FRequestResult.clear();
    FError = false;
    FErrorText.clear();
    const QUrl url(aURL);
    // Only http or https URLs with a host are sent; anything else fails before any network use.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        return Fail(QStringLiteral("Adresse invalide : %1").arg(aURL));

    QNetworkReply* reply = m_manager.get(browserRequest(url, m_timeoutMs));
    m_reply = reply;
    QByteArray body;
    bool tooLarge = false;
    // Aborting makes the reply finish with OperationCanceledError. tooLarge is what tells the size
    // cap apart from an AbortRequest.
    const auto refuseLarge = [&] {
        tooLarge = true;
        reply->abort();
    };
    // A declared Content-Length over the cap stops the transfer before the body is kept.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxAnswerBytes)
            refuseLarge();
    });
    // Bytes are gathered as they come, so an answer without a length is still capped. With the 16
    // MiB default, the read that takes the total past 16 777 216 bytes aborts.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (body.size() > m_maxAnswerBytes)
            refuseLarge();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not signal finished again, so the loop would never
    // quit.
    if (!reply->isFinished())
        loop.exec();
    // Cleared before any return, so AbortRequest never reaches a reply that is about to be
    // deleted.
    m_reply = nullptr;
    // The handlers above refer to this call's locals.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    // deleteLater keeps the reply usable for the rest of this call, where its error, status and
    // last bytes are read.
    reply->deleteLater();

    // Checked before the error switch, because the abort shows up there as OperationCanceledError.
    if (tooLarge)
        return Fail(QStringLiteral("La réponse de %1 dépasse %2 Mo : elle est refusée.")
                        .arg(aURL, megabytes(m_maxAnswerBytes)));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (reply->error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return Fail(QStringLiteral("Trop de redirections pour %1.").arg(aURL));
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return Fail(QStringLiteral("Pas de réponse de %1 (délai dépassé ou arrêt).").arg(aURL));
    default:
        // The status is 0 when no HTTP answer came, such as an unknown host; the network error
        // text is then shown instead.
        if (status != 0)
            return Fail(QStringLiteral("La requête %1 a échoué (HTTP %2).").arg(aURL).arg(status));
        return Fail(QStringLiteral("La requête %1 a échoué : %2").arg(aURL, reply->errorString()));
    }
    // Bytes still buffered after the last readyRead are added before decoding.
    body += reply->readAll();
    FRequestResult = splitLines(decodeText(body));
    return true;
}
