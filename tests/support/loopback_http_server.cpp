#include "loopback_http_server.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

constexpr qint64 HugeBytes = 100LL * 1024 * 1024;

void reply(QTcpSocket* socket, const QByteArray& statusLine, const QByteArray& body,
           const QByteArray& extraHeaders = {})
{
    socket->write("HTTP/1.0 " + statusLine + "\r\n" + extraHeaders + "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(const QString& rootFolder) : m_root(rootFolder)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
    m_server.listen(QHostAddress::LocalHost);
}

QString LoopbackHttpServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    socket->setProperty("request", request.mid(end + 4));
    lastRequestHeaders = request.left(end);
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() >= 2 ? QString::fromUtf8(words[1]) : QString();
    requestedPaths.append(path);
    if (m_answerDelayMs > 0)
        QTimer::singleShot(m_answerDelayMs, socket, [this, socket, path] { answer(socket, path); });
    else
        answer(socket, path);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const QString& path)
{
    if (path == u"/redirect-loop") {
        reply(socket, "302 Found", {}, "Location: /redirect-loop\r\n");
    }
    else if (path == u"/slow") {
        // No answer: the client must give up by itself.
    }
    else if (path == u"/garbage") {
        socket->write(QByteArray("\x00\xff\xfe garbage, no status line\r\n\r\n", 34));
        socket->disconnectFromHost();
    }
    else if (path == u"/huge-declared") {
        socket->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(HugeBytes) + "\r\n\r\n");
        socket->write(QByteArray(64 * 1024, 'x'));
    }
    else if (path == u"/huge-stream") {
        socket->write("HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n");
        streamHuge(socket);
    }
    else {
        QFile file(m_root.filePath(path.mid(1)));
        if (path.contains(u"..") || !file.open(QIODevice::ReadOnly))
            reply(socket, "404 Not Found", "<html>introuvable</html>");
        else
            reply(socket, "200 OK", file.readAll().replace("@HOST@", hostAndPort().toUtf8()),
                  "Content-Type: application/javascript\r\n");
    }
}

void LoopbackHttpServer::streamHuge(QTcpSocket* socket)
{
    auto sent = std::make_shared<qint64>(0);
    const QByteArray chunk(256 * 1024, 'y');
    const auto more = [socket, sent, chunk] {
        if (socket->bytesToWrite() > 4 * chunk.size() || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (*sent >= HugeBytes) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(chunk);
        *sent += chunk.size();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}
