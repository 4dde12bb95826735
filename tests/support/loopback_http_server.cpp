#include "loopback_http_server.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

constexpr qint64 HugeBytes = 100LL * 1024 * 1024;

} // namespace

LoopbackAnswer LoopbackAnswer::redirect(const QByteArray& location)
{
    LoopbackAnswer answer(302, {}, "text/html");
    answer.headers.append("Location: " + location);
    return answer;
}

LoopbackAnswer LoopbackAnswer::withheld()
{
    LoopbackAnswer answer;
    answer.withhold = true;
    return answer;
}

LoopbackAnswer LoopbackAnswer::announcing(qint64 length)
{
    LoopbackAnswer answer(200, "{}");
    answer.announcedLength = length;
    return answer;
}

LoopbackAnswer LoopbackAnswer::streaming(qint64 length)
{
    LoopbackAnswer answer(200, {}, "application/octet-stream");
    answer.streamedLength = length;
    return answer;
}

LoopbackAnswer LoopbackAnswer::trickling(int intervalMs)
{
    LoopbackAnswer answer = announcing(1024 * 1024);
    answer.body.clear();
    answer.trickleIntervalMs = intervalMs;
    return answer;
}

LoopbackAnswer LoopbackAnswer::raw(QByteArray bytes)
{
    LoopbackAnswer answer(200, std::move(bytes));
    answer.isRaw = true;
    return answer;
}

QByteArray LoopbackRequest::headerValue(const QByteArray& name) const
{
    for (const QByteArray& headerLine : header.split('\n')) {
        const qsizetype colon = headerLine.indexOf(':');
        if (colon > 0 && headerLine.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return headerLine.mid(colon + 1).trimmed();
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.remove(socket); });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
    m_server.listen(QHostAddress::LocalHost);
}

LoopbackHttpServer::LoopbackHttpServer(const QString& siteFolder)
    : LoopbackHttpServer(
          [root = QDir(siteFolder)](const LoopbackRequest& request) { return siteAnswer(root, request); })
{
}

QString LoopbackHttpServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QStringList LoopbackHttpServer::requestedPaths() const
{
    QStringList paths;
    for (const LoopbackRequest& request : m_requests)
        paths.append(QString::fromUtf8(request.target()));
    return paths;
}

QByteArray LoopbackHttpServer::recorded(const char* name)
{
    QFile file(QStringLiteral(HELIONYX_SUPPORT_DATA "/pvgis/") + QString::fromLatin1(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

LoopbackAnswer LoopbackHttpServer::siteAnswer(const QDir& root, const LoopbackRequest& request)
{
    const QString path = QString::fromUtf8(request.target());
    if (path == u"/redirect-loop" || path.startsWith(u"/redirect-loop/")) {
        const int step = path.section(u'/', 2).toInt(); // 0 for the first request
        return LoopbackAnswer::redirect("/redirect-loop/" + QByteArray::number(step + 1));
    }
    if (path == u"/slow")
        return LoopbackAnswer::withheld();
    if (path == u"/garbage") {
        static constexpr char Garbage[] = "\x00\xff\xfe garbage, no status line\r\n\r\n";
        return LoopbackAnswer::raw(QByteArray(Garbage, sizeof Garbage - 1));
    }
    if (path == u"/huge-declared")
        return LoopbackAnswer::announcing(HugeBytes);
    if (path == u"/huge-stream")
        return LoopbackAnswer::streaming(HugeBytes);
    QFile file(root.filePath(path.mid(1)));
    if (path.contains(u"..") || !file.open(QIODevice::ReadOnly))
        return LoopbackAnswer(404, "<html>introuvable</html>", "text/html");
    return LoopbackAnswer(200, file.readAll().replace("@HOST@", request.headerValue("Host")),
                          "application/javascript");
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const qsizetype lineEnd = buffer.indexOf("\r\n");
    const LoopbackRequest request{buffer.left(lineEnd), buffer.mid(lineEnd + 2, end - lineEnd - 2)};
    buffer.remove(0, end + 4);
    m_requests.append(request);
    const LoopbackAnswer reply = m_handler(request);
    if (reply.withhold)
        return;
    if (m_answerDelayMs > 0)
        QTimer::singleShot(m_answerDelayMs, socket, [socket, reply] { answer(socket, reply); });
    else
        answer(socket, reply);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const LoopbackAnswer& answer)
{
    if (answer.isRaw) {
        socket->write(answer.body);
        socket->disconnectFromHost();
        return;
    }
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
    reply += "Content-Type: " + answer.contentType + "\r\n";
    if (answer.streamedLength < 0) {
        const qint64 length = answer.announcedLength >= 0 ? answer.announcedLength : answer.body.size();
        reply += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    for (const QByteArray& header : answer.headers)
        reply += header + "\r\n";
    reply += "Connection: close\r\n\r\n" + answer.body;
    socket->write(reply);
    if (answer.streamedLength >= 0)
        stream(socket, answer.streamedLength);
    else if (answer.trickleIntervalMs >= 0)
        trickle(socket, answer.trickleIntervalMs);
    else if (answer.announcedLength < 0)
        socket->disconnectFromHost();
}

void LoopbackHttpServer::stream(QTcpSocket* socket, qint64 length)
{
    auto sent = std::make_shared<qint64>(0);
    const QByteArray chunk(256 * 1024, 'y');
    const auto more = [socket, sent, chunk, length] {
        if (socket->bytesToWrite() > 4 * chunk.size() || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (*sent >= length) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(chunk);
        *sent += chunk.size();
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

void LoopbackHttpServer::trickle(QTcpSocket* socket, int intervalMs)
{
    auto* timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket] {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->write("x");
    });
    timer->start(intervalMs);
}

LoopbackAnswer pvgisRecordedAnswer(const LoopbackRequest& request)
{
    const QByteArray target = request.target();
    if (target.contains("/PVcalc?"))
        return LoopbackAnswer(200, LoopbackHttpServer::recorded("pvcalc.json"));
    if (target.contains("/MRcalc?"))
        return LoopbackAnswer(200, LoopbackHttpServer::recorded("mrcalc.json"));
    return LoopbackAnswer(404, R"({"message":"unknown tool","status":404})");
}

QUrlQuery queryOf(const LoopbackRequest& request)
{
    return QUrlQuery(QUrl(QString::fromLatin1(request.target())).query());
}

QDate queryDate(const LoopbackRequest& request, const char* name)
{
    return QDate::fromString(queryOf(request).queryItemValue(QString::fromLatin1(name)), Qt::ISODate);
}

double irradianceAt(int hour)
{
    return hour * 10.0;
}

LoopbackAnswer openMeteoAnswer(const LoopbackRequest& request, QDate nullsFrom)
{
    QJsonArray time, ghi, dni, dhi, temperature, wind;
    for (QDate day = queryDate(request, "start_date"); day <= queryDate(request, "end_date");
         day = day.addDays(1)) {
        for (int hour = 0; hour < 24; ++hour) {
            const bool known = !nullsFrom.isValid() || day < nullsFrom || (day == nullsFrom && hour == 0);
            time.append(
                QStringLiteral("%1T%2:00").arg(day.toString(Qt::ISODate)).arg(hour, 2, 10, QLatin1Char('0')));
            ghi.append(known ? QJsonValue(irradianceAt(hour)) : QJsonValue());
            dni.append(known ? QJsonValue(irradianceAt(hour) + 1) : QJsonValue());
            dhi.append(known ? QJsonValue(irradianceAt(hour) + 2) : QJsonValue());
            temperature.append(known ? QJsonValue(day.day() + 0.5) : QJsonValue());
            wind.append(known ? QJsonValue(3.2) : QJsonValue());
        }
    }
    const QJsonObject units{
        {"time", "iso8601"},           {"shortwave_radiation", "W/m²"}, {"direct_normal_irradiance", "W/m²"},
        {"diffuse_radiation", "W/m²"}, {"temperature_2m", "°C"},        {"wind_speed_10m", "m/s"}};
    const QJsonObject hourly{{"time", time},
                             {"shortwave_radiation", ghi},
                             {"direct_normal_irradiance", dni},
                             {"diffuse_radiation", dhi},
                             {"temperature_2m", temperature},
                             {"wind_speed_10m", wind}};
    const QJsonObject answer{
        {"latitude", 45.764526},   {"longitude", 4.8327637}, {"generationtime_ms", 41.2},
        {"utc_offset_seconds", 0}, {"timezone", "GMT"},      {"timezone_abbreviation", "GMT"},
        {"elevation", 173.0},      {"hourly_units", units},  {"hourly", hourly}};
    return LoopbackAnswer(200, QJsonDocument(answer).toJson(QJsonDocument::Compact));
}
