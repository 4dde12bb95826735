#pragma once

// TdtmCustomInternet: the web client under the data-logger portal client. It sends GET
// requests with the headers of a plain browser, asks for no cached copy, follows at most
// five redirections, gives up after a time without data, refuses answers beyond a size cap,
// and keeps the answer as lines of text. A request waits in a local event loop, so the
// window that started it keeps drawing and answering its buttons.

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QString>
#include <QStringList>

class QNetworkReply;

class TdtmCustomInternet {
public:
    TdtmCustomInternet();
    virtual ~TdtmCustomInternet();
    TdtmCustomInternet(const TdtmCustomInternet&) = delete;
    TdtmCustomInternet& operator=(const TdtmCustomInternet&) = delete;

    // GET `aURL`; the answer's lines replace RequestResult (a byte-order mark selects UTF-8 or
    // UTF-16, else valid UTF-8, else Windows-1252). False on any network or protocol error,
    // with Error set and ErrorText saying why in French.
    bool SubmitGet(const QString& aURL);

    const QStringList& RequestResult() const { return FRequestResult; }
    QString RequestResultText() const { return FRequestResult.join(u'\n'); }
    bool Error() const { return FError; }
    const QString& ErrorText() const { return FErrorText; }

    // Time without any data after which a request is given up [ms]; 5000 by default.
    void SetTimeout(int aMilliseconds) { m_timeoutMs = aMilliseconds; }
    // Largest answer accepted [bytes]; larger answers are cut off and count as failed.
    void SetMaxAnswerSize(qint64 aBytes) { m_maxAnswerBytes = aBytes; }
    qint64 MaxAnswerSize() const { return m_maxAnswerBytes; }
    // The proxy through which every later request goes (the proxy settings of the program).
    void SetProxy(const QNetworkProxy& aProxy) { m_manager.setProxy(aProxy); }

    // Ends the running request at once; it then fails.
    void AbortRequest();

private:
    bool Fail(const QString& aText);

    QNetworkAccessManager m_manager;
    QNetworkReply* m_reply = nullptr;
    QStringList FRequestResult;
    bool FError = false;
    QString FErrorText;
    int m_timeoutMs = 5000;
    qint64 m_maxAnswerBytes = 16LL * 1024 * 1024;
};
