#pragma once

// Runs helionyx-cli in a child process while the test's event loop keeps serving a loopback
// server of the test.

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>

struct CliRun {
    int exitCode = -1; // -1 when the program did not end within a minute
    QString out;
    QString err;
};

// `home` becomes the program's data root (HELIONYX_HOME).
inline CliRun runCli(const QStringList& arguments, const QString& home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HELIONYX_HOME"), home);
    process.setProcessEnvironment(environment);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(HELIONYX_CLI), arguments);
    if (process.waitForStarted())
        loop.exec();
    return {process.state() == QProcess::NotRunning ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
