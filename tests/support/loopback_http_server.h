#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the tests of the web clients. Each request is
// answered by a handler from its request line and headers; the server records what it received.
// An answer can be withheld (a service that never answers), delayed, streamed without a length,
// or be any bytes (garbage). It also serves as an HTTP proxy: a proxied request line carries the
// full address. It answers while the thread that made it runs an event loop.

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrlQuery>

#include <functional>
#include <utility>

class QTcpSocket;

struct LoopbackAnswer {
    explicit LoopbackAnswer(int aStatus = 200, QByteArray aBody = {},
                            QByteArray aContentType = "application/json")
        : status(aStatus), body(std::move(aBody)), contentType(std::move(aContentType))
    {
    }
    static LoopbackAnswer redirect(const QByteArray& location);
    static LoopbackAnswer withheld();
    // A header announcing `length` bytes, followed by a short body.
    static LoopbackAnswer announcing(qint64 length);
    // `length` bytes sent without Content-Length, the end marked by closing the connection.
    static LoopbackAnswer streaming(qint64 length);
    // Headers announcing a long answer, then one byte every `intervalMs` for as long as the
    // connection lasts.
    static LoopbackAnswer trickling(int intervalMs);
    // Bytes written as they are, without status line or headers.
    static LoopbackAnswer raw(QByteArray bytes);

    int status;
    QByteArray body;
    QByteArray contentType;
    QList<QByteArray> headers;   // extra header lines, "Name: value"
    bool withhold = false;       // never answer
    bool isRaw = false;          // `body` is the whole answer
    qint64 announcedLength = -1; // a Content-Length other than the body's
    qint64 streamedLength = -1;  // bytes streamed after the headers, no Content-Length
    int trickleIntervalMs = -1;  // one byte of the body sent every so often [ms]
};

struct LoopbackRequest {
    QByteArray line;   // "GET /api/PVcalc?lat=... HTTP/1.1"
    QByteArray header; // the header lines as received
    QByteArray target() const { return line.split(' ').value(1); }
    // The value of header `name` (case-insensitive), empty when absent.
    QByteArray headerValue(const QByteArray& name) const;
};

class LoopbackHttpServer : public QObject {
public:
    using Handler = std::function<LoopbackAnswer(const LoopbackRequest&)>;

    explicit LoopbackHttpServer(Handler handler);
    // Serves the files of `siteFolder` (see siteAnswer).
    explicit LoopbackHttpServer(const QString& siteFolder);

    quint16 port() const { return m_server.serverPort(); }
    // "127.0.0.1:port", an address without scheme.
    QString hostAndPort() const;
    // "http://127.0.0.1:port".
    QString baseUrl() const { return QStringLiteral("http://") + hostAndPort(); }
    QString url(const QString& path = QStringLiteral("/api/")) const { return baseUrl() + path; }

    const QList<LoopbackRequest>& requests() const { return m_requests; }
    // The paths of the requests received, in order.
    QStringList requestedPaths() const;
    void close() { m_server.close(); }

    // Every answer is sent this long after its request [ms].
    void setAnswerDelay(int milliseconds) { m_answerDelayMs = milliseconds; }

    // A recorded answer of the PVGIS service, from tests/support/pvgis.
    static QByteArray recorded(const char* name);

    // The answer of a static site kept in `root`: its files ("@HOST@" in a file becomes the host
    // the request was sent to; 404 for the others and for paths with ".."), and a few
    // misbehaving addresses:
    //   /redirect-loop   redirects for ever, one step further each time (/redirect-loop/1, /2 ...)
    //   /slow            accepts the request and never answers
    //   /garbage         answers bytes that are no HTTP
    //   /huge-declared   announces an answer of 100 MB
    //   /huge-stream     sends 100 MB without announcing its length
    static LoopbackAnswer siteAnswer(const QDir& root, const LoopbackRequest& request);

private:
    void serve(QTcpSocket* socket);
    static void answer(QTcpSocket* socket, const LoopbackAnswer& answer);
    static void stream(QTcpSocket* socket, qint64 length);
    static void trickle(QTcpSocket* socket, int intervalMs);

    Handler m_handler;
    // Declared before the server: the connections the server still holds when it goes remove
    // themselves from it.
    QHash<QTcpSocket*, QByteArray> m_pending;
    QTcpServer m_server;
    QList<LoopbackRequest> m_requests;
    int m_answerDelayMs = 0;
};

// The service's recorded answers: PVcalc and MRcalc by the name of the computation.
LoopbackAnswer pvgisRecordedAnswer(const LoopbackRequest& request);

// The query of a request, and the date of its item `name` (invalid when it holds none).
QUrlQuery queryOf(const LoopbackRequest& request);
QDate queryDate(const LoopbackRequest& request, const char* name);
// The irradiance of the generated weather answers: 10 W/m² per UTC hour of the stamp.
double irradianceAt(int hour);
// An answer of Open-Meteo's archive (timezone=GMT) for the days the request asks, from 00:00 of
// start_date to 23:00 of end_date: global irradiance irradianceAt(hour), direct normal 1 and
// diffuse 2 W/m² more, the temperature the day of the month plus 0.5 °C, wind 3.2 m/s. The hours
// of the days from `nullsFrom` on (stamped after its 00:00) are nulls, as for days the archive
// does not have yet.
LoopbackAnswer openMeteoAnswer(const LoopbackRequest& request, QDate nullsFrom = {});
