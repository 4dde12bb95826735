#pragma once

// A small HTTP server on 127.0.0.1 for the tests of the web clients. It serves the files of
// a folder (404 for the others; "@HOST@" in a file becomes the server's address) and a few misbehaving
// addresses:
//   /redirect-loop   redirects to itself for ever
//   /slow            accepts the request and never answers
//   /garbage         answers bytes that are no HTTP
//   /huge-declared   announces an answer of 100 MB
//   /huge-stream     sends 100 MB without announcing its length
// It answers while the thread that made it runs an event loop.

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class LoopbackHttpServer : public QObject {
public:
    explicit LoopbackHttpServer(const QString& rootFolder);

    quint16 port() const { return m_server.serverPort(); }
    // "127.0.0.1:port", an address without scheme.
    QString hostAndPort() const;
    // "http://127.0.0.1:port".
    QString baseUrl() const { return QStringLiteral("http://") + hostAndPort(); }

    // Every answer is sent this long after its request [ms].
    void setAnswerDelay(int milliseconds) { m_answerDelayMs = milliseconds; }

    // Paths of the requests received, in order, and the header block of the last one.
    QStringList requestedPaths;
    QByteArray lastRequestHeaders;

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QString& path);
    static void streamHuge(QTcpSocket* socket);

    QTcpServer m_server;
    QDir m_root;
    int m_answerDelayMs = 0;
};
