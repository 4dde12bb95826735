#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the tests of the web clients. Each request is
// answered by a handler from its request line; the server records what it received. An answer
// can be withheld (a service that never answers) or be any bytes (garbage, huge bodies,
// redirects). It also serves as an HTTP proxy: a proxied request line carries the full address.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <utility>

struct LoopbackAnswer {
    explicit LoopbackAnswer(int aStatus = 200, QByteArray aBody = {},
                            QByteArray aContentType = "application/json")
        : status(aStatus), body(std::move(aBody)), contentType(std::move(aContentType))
    {
    }
    static LoopbackAnswer redirect(const QByteArray& location)
    {
        LoopbackAnswer answer(302, {}, "text/html");
        answer.headers.append("Location: " + location);
        return answer;
    }
    static LoopbackAnswer withheld()
    {
        LoopbackAnswer answer;
        answer.withhold = true;
        return answer;
    }
    static LoopbackAnswer announcing(qint64 length)
    {
        LoopbackAnswer answer(200, "{}");
        answer.announcedLength = length;
        return answer;
    }

    int status;
    QByteArray body;
    QByteArray contentType;
    QList<QByteArray> headers;   // extra header lines, "Name: value"
    bool withhold = false;       // never answer
    qint64 announcedLength = -1; // a Content-Length other than the body's
};

struct LoopbackRequest {
    QByteArray line;   // "GET /api/PVcalc?lat=... HTTP/1.1"
    QByteArray header; // the header lines as received
    QByteArray target() const { return line.split(' ').value(1); }
};

class LoopbackHttpServer {
public:
    using Handler = std::function<LoopbackAnswer(const LoopbackRequest&)>;

    explicit LoopbackHttpServer(Handler handler) : m_handler(std::move(handler))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString& path = QStringLiteral("/api/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }
    const QList<LoopbackRequest>& requests() const { return m_requests; }
    void close() { m_server.close(); }

    // A recorded answer of the service, from tests/support/pvgis.
    static QByteArray recorded(const char* name)
    {
        QFile file(QStringLiteral(HELIONYX_SUPPORT_DATA "/pvgis/") + QString::fromLatin1(name));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& buffer = m_pending[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const qsizetype lineEnd = buffer.indexOf("\r\n");
        LoopbackRequest request{buffer.left(lineEnd), buffer.mid(lineEnd + 2, end - lineEnd - 2)};
        m_pending.remove(socket);
        m_requests.append(request);
        const LoopbackAnswer answer = m_handler(request);
        if (answer.withhold)
            return;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
        reply += "Content-Type: " + answer.contentType + "\r\n";
        reply +=
            "Content-Length: " +
            QByteArray::number(answer.announcedLength >= 0 ? answer.announcedLength : answer.body.size()) +
            "\r\n";
        for (const QByteArray& header : answer.headers)
            reply += header + "\r\n";
        reply += "Connection: close\r\n\r\n" + answer.body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    Handler m_handler;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QList<LoopbackRequest> m_requests;
};

// The service's recorded answers: PVcalc and MRcalc by the name of the computation.
inline LoopbackAnswer pvgisRecordedAnswer(const LoopbackRequest& request)
{
    const QByteArray target = request.target();
    if (target.contains("/PVcalc?"))
        return LoopbackAnswer(200, LoopbackHttpServer::recorded("pvcalc.json"));
    if (target.contains("/MRcalc?"))
        return LoopbackAnswer(200, LoopbackHttpServer::recorded("mrcalc.json"));
    return LoopbackAnswer(404, R"({"message":"unknown tool","status":404})");
}
