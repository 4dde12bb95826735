#include "online/custom_internet.h"

#include "core/text_file.h"

#include <QNetworkRequest>
#include <QUrl>

TdtmCustomInternet::TdtmCustomInternet() : TdtmIndyCustom(QStringLiteral("Solarlog"))
{
    SetTimeout(5000);
    SetMaxAnswerSize(16LL * 1024 * 1024);
    SetBandwidthLimit(BandwidthLimitBytes);
}

void TdtmCustomInternet::adaptRequest(QNetworkRequest& request) const
{
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/4.0 (compatible; ICS)"));
    request.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    request.setRawHeader("Accept-Language", "en, fr");
    // The loggers' small web servers speak HTTP/1.x only.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
}

bool TdtmCustomInternet::SubmitGet(const QString& aURL)
{
    FRequestResult.clear();
    const QUrl url(aURL);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty()) {
        setLastError(QStringLiteral("Adresse invalide : %1").arg(aURL));
        return false;
    }
    if (!Get(url))
        return false;
    if (StatusCode() >= 400) {
        setLastError(QStringLiteral("La requête %1 a échoué (HTTP %2).").arg(aURL).arg(StatusCode()));
        return false;
    }
    FRequestResult = splitLines(decodeText(ResponseStream()));
    return true;
}
