#pragma once

// TdtmCustomInternet: the web client under the data-logger portal client. It presents itself
// as a plain browser and keeps the answer as lines of text; the network work (proxy, no cached
// copy, five redirections at most, time-out without data, deadline, size cap, stop) is that of
// TdtmIndyCustom.

#include "online/http_client.h"

#include <QString>
#include <QStringList>

class TdtmCustomInternet : public TdtmIndyCustom {
public:
    // The loggers' small web servers are read at most this fast [bytes/s].
    static constexpr qint64 BandwidthLimitBytes = 10000;

    // Gives up after 5 s without data, refuses answers beyond 16 MB and reads at most
    // BandwidthLimitBytes per second.
    TdtmCustomInternet();

    // GET `aURL`; the answer's lines replace RequestResult (a byte-order mark selects UTF-8 or
    // UTF-16, else valid UTF-8, else Windows-1252). False when no answer came or the server
    // answered with an HTTP error, with Error set and ErrorText saying why in French.
    bool SubmitGet(const QString& aURL);

    const QStringList& RequestResult() const { return FRequestResult; }
    bool Error() const { return !LastError().isEmpty(); }
    const QString& ErrorText() const { return LastError(); }

    // Ends the running request at once; it then fails.
    void AbortRequest() { Abort(); }

protected:
    void adaptRequest(QNetworkRequest& request) const override;

private:
    QStringList FRequestResult;
};
