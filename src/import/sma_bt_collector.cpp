/*
 * Runs an external export program to pull plant logs into an export folder, and reports on the
 * run. Free functions choose the program, fill placeholders in its argument template, pick the
 * start of the export range from the last imported file's name, and keep the password in a secret
 * store under a key built from the plant file. TSmaBtCollector::ImportSMA_BTData starts the
 * process, watches the export folder, and blocks in a local event loop until the process ends or a
 * timer kills it. Meanwhile it relays output lines through OutputLine and folder changes through
 * CountChanged, then turns its flags and the exit state into an error message. The process and
 * watcher exist only during a run, and a second run is refused while one is going.
 */
#include "import/sma_bt_collector.h"

#include "core/secret_store.h"
#include "import/import_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

#include <algorithm>

// Returned by SmaBtPassword when the secret store holds an empty password for the plant.
const QString SunnyExplorerFactoryPassword = QStringLiteral("0000");

namespace {

const QString DayLayout = QStringLiteral("yyyyMMdd");
// One day in seconds; the cap keeps timeOutSeconds * 1000 at 86,400,000, inside int range.
constexpr int MaxTimeOutSeconds = 24 * 3600;
// No plant log this collector exports is older: an earlier day read from a file name is none.
const QDate EarliestExport(2000, 1, 1);

// The day in a last file's name: the digits just before ".csv", the last eight read as
// "yyyyMMdd" (five-minute records) or exactly six as "yyyyMM" (daily records, the first of the
// month); invalid for any other name.
QDate lastFileDay(const QString& aLastFile)
{
    // A name with no digits before ".csv" captures an empty string and falls through to the
    // invalid date. Ten digits keep only the last eight; seven digits give an invalid date.
    static const QRegularExpression dated(QStringLiteral("(\\d+)\\.csv$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString digits = dated.match(aLastFile).captured(1);
    if (digits.size() >= 8)
        return QDate::fromString(digits.right(8), DayLayout);
    if (digits.size() == 6)
        return QDate::fromString(digits + QStringLiteral("01"), DayLayout);
    return {};
}

// The program given as a bare name is looked for on the search path, as a terminal would.
QString resolvedProgram(const QString& aProgram)
{
    // A name holding a path separator is used as given; an empty name stays empty so the caller
    // can report that no program is set.
    if (aProgram.isEmpty() || aProgram.contains(u'/') || aProgram.contains(u'\\'))
        return aProgram;
    const QString found = QStandardPaths::findExecutable(aProgram);
    // An unfound name is returned unchanged, so the later file check reports it as missing.
    return found.isEmpty() ? aProgram : found;
}

// The arguments of a run on `aToday`, its range starting at the last imported file.
QStringList runArguments(const TImportSettings& aSettings, const QString& aPassword, bool aBT5min,
                         QDate aToday)
{
    return SmaBtArguments(aSettings, aPassword, SmaBtExportStart(aSettings.LastFile, aBT5min, aToday), aToday,
                          aBT5min);
}

} // namespace

// "%FROM%-%TO%" is a single argument; both of its placeholders are filled by SmaBtArguments.
QStringList DefaultSmaBtArguments()
{
    return {QStringLiteral("%PLANT%"),   QStringLiteral("-userlevel"),   QStringLiteral("user"),
            QStringLiteral("-password"), QStringLiteral("%PASSWORD%"),   QStringLiteral("-exportdir"),
            QStringLiteral("%EXPORT%"),  QStringLiteral("-exportrange"), QStringLiteral("%FROM%-%TO%"),
            QStringLiteral("-export"),   QStringLiteral("%KIND%")};
}

QString SmaBtProgram(const TImportSettings& aSettings)
{
    // An explicit program takes precedence over the folder; with neither set, the empty result
    // means no program.
    if (!aSettings.SunnyExProgram.isEmpty())
        return aSettings.SunnyExProgram;
    if (aSettings.SunnyExDir.isEmpty())
        return {};
    return QDir(aSettings.SunnyExDir).filePath(QStringLiteral("SunnyExplorer.exe"));
}

QStringList SmaBtArguments(const TImportSettings& aSettings, const QString& aPassword, QDate aFrom, QDate aTo,
                           bool aBT5min)
{
    // A non-empty user template replaces the default template entirely rather than extending it.
    QStringList arguments =
        aSettings.SunnyExArguments.isEmpty() ? DefaultSmaBtArguments() : aSettings.SunnyExArguments;
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("%PLANT%"), aSettings.SunnyExPlant},
        {QStringLiteral("%PASSWORD%"), aPassword},
        {QStringLiteral("%EXPORT%"), aSettings.SunnyExExportDir},
        {QStringLiteral("%FROM%"), aFrom.toString(DayLayout)},
        {QStringLiteral("%TO%"), aTo.toString(DayLayout)},
        {QStringLiteral("%KIND%"), aBT5min ? QStringLiteral("energy5min") : QStringLiteral("energydaily")},
    };
    // Each argument is scanned once from left to right, so that a value holding a placeholder's
    // text (a folder named "%TO%") stays as it is.
    for (QString& argument : arguments) {
        QString result;
        qsizetype at = 0;
        while (at < argument.size()) {
            // At each position the first entry of `values` whose text starts there wins. For
            // example, "%FROM%-%TO%" becomes two yyyyMMdd days joined by "-". Text matching no
            // entry, such as a lone "%", is copied one character at a time.
            const auto match = std::find_if(std::begin(values), std::end(values), [&](const auto& value) {
                return QStringView(argument).mid(at).startsWith(value.first);
            });
            if (match == std::end(values)) {
                result += argument[at++];
                continue;
            }
            result += match->second;
            at += match->first.size();
        }
        argument = result;
    }
    return arguments;
}

QString SmaBtCommandLine(const TImportSettings& aSettings, bool aBT5min, QDate aToday)
{
    // The password is replaced by asterisks so the line can be shown without the secret.
    QStringList words{resolvedProgram(SmaBtProgram(aSettings))};
    words << runArguments(aSettings, QStringLiteral("********"), aBT5min, aToday);
    for (QString& word : words) {
        if (word.contains(u' '))
            word = u'"' + word + u'"';
    }
    return words.join(u' ');
}

QDate SmaBtExportStart(const QString& aLastFile, bool aBT5min, QDate aToday)
{
    // A day after aToday or before EarliestExport is treated like an unreadable name.
    const QDate day = lastFileDay(aLastFile);
    if (day.isValid() && day >= EarliestExport && day <= aToday)
        return aBT5min ? day : QDate(day.year(), day.month(), 1);
    // Without a usable day, the range goes back two months for five-minute records and two years
    // for daily ones.
    return aBT5min ? aToday.addMonths(-2) : aToday.addYears(-2);
}

QDateTime SmaBtDownloadStart(const QString& aLastFile, bool aDaily, const QDateTime& aNow)
{
    const QDateTime twoMonthsBack = aNow.addMonths(-2);
    const QFileInfo last(aLastFile);
    if (aLastFile.isEmpty() || !last.exists())
        return aDaily ? aNow.addYears(-2) : twoMonthsBack;
    const QDateTime changed = last.lastModified();
    // The file's modification time is used. Only five-minute downloads are limited to two months
    // back.
    return !aDaily && changed < twoMonthsBack ? twoMonthsBack : changed;
}

int DaysUntil(const QDateTime& aStart, const QDateTime& aNow)
{
    // The result is rounded to whole days, so 36 hours gives 2. A start after aNow gives a
    // negative count.
    return qRound(static_cast<double>(aStart.secsTo(aNow)) / 86400.0);
}

QString SmaBtPasswordKey(const QString& aPlantFile)
{
    // An absolute path lets different spellings of the same plant file share one secret. An empty
    // plant gives the bare prefix.
    const QString plant = aPlantFile.isEmpty() ? QString() : QFileInfo(aPlantFile).absoluteFilePath();
    return QStringLiteral("SunnyExplorer/") + plant;
}

bool MoveSmaBtPasswordToKeychain(TImportSettings& aSettings, SecretStore& aStore, QString& aError)
{
    if (aSettings.SunnyExPassword.isEmpty())
        return true;
    // The plain password is cleared only after the store accepts it, so a failed write leaves it
    // in the settings.
    if (!aStore.writeSecret(SmaBtPasswordKey(aSettings.SunnyExPlant), aSettings.SunnyExPassword, aError))
        return false;
    aSettings.SunnyExPassword.clear();
    return true;
}

std::optional<QString> SmaBtPassword(const TImportSettings& aSettings, SecretStore& aStore, QString& aError)
{
    if (!aSettings.SunnyExPassword.isEmpty())
        return aSettings.SunnyExPassword;
    std::optional<QString> kept = aStore.readSecret(SmaBtPasswordKey(aSettings.SunnyExPlant), aError);
    // nullopt means the read failed and aError says why; an empty stored value falls back to the
    // factory password.
    if (kept && kept->isEmpty())
        return SunnyExplorerFactoryPassword;
    return kept;
}

TSmaBtCollector::TSmaBtCollector(QObject* parent) : QObject(parent) {}

TSmaBtCollector::~TSmaBtCollector()
{
    // Kills a still-running process and its group so they do not outlive the collector.
    if (m_process != nullptr)
        kill();
}

bool TSmaBtCollector::ImportSMA_BTData(const TImportSettings& aSettings, const QString& aPassword,
                                       bool aBT5min, QDate aToday)
{
    if (Running()) {
        m_error = QStringLiteral("Une récupération des données est déjà en cours.");
        return false;
    }
    // All per-run state is reset here, because failure() and emitLines() read it after the loop.
    FCountChange = 0;
    m_output.clear();
    m_lineStart = 0;
    m_stopped = m_timedOut = m_tooLong = false;
    m_error.clear();

    const QString program = resolvedProgram(SmaBtProgram(aSettings));
    const QFileInfo programFile(program);
    if (program.isEmpty()) {
        m_error = QStringLiteral("Aucun programme de récupération n'est indiqué.");
        return false;
    }
    if (!programFile.isFile() || !programFile.isExecutable()) {
        m_error =
            QStringLiteral("Le programme de récupération « %1 » est introuvable ou n'est pas exécutable.")
                .arg(program);
        return false;
    }
    const QString exportDir = aSettings.SunnyExExportDir;
    // The folder must exist before start(), which puts a watcher on it.
    if (exportDir.isEmpty() || !QDir().mkpath(exportDir)) {
        m_error = QStringLiteral("Le dossier d'export « %1 » n'existe pas et ne peut pas être créé.")
                      .arg(exportDir);
        return false;
    }
    if (!start(program, runArguments(aSettings, aPassword, aBT5min, aToday), exportDir))
        return false;

    // A zero or negative timeout becomes one second.
    const int timeOutSeconds = std::clamp(aSettings.SunnyExTimeOut, 1, MaxTimeOutSeconds);
    QTimer timeOut;
    timeOut.setSingleShot(true);
    connect(&timeOut, &QTimer::timeout, this, [this] {
        // The flag is set before kill() so failure() reports the timeout rather than an abnormal
        // exit.
        m_timedOut = true;
        kill();
    });
    QEventLoop loop;
    // The local loop blocks the caller, while readyRead, watcher signals, the timer and Stop()
    // still run inside it.
    connect(m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A non-null m_loop tells kill() not to wait synchronously, since the finished signal ends the
    // loop.
    m_loop = &loop;
    timeOut.start(timeOutSeconds * 1000);
    loop.exec();
    m_loop = nullptr;
    // Changes made just before the program ended are still waiting to be counted.
    QCoreApplication::processEvents();

    // Collects output left unread and flushes a last line that has no newline.
    readOutput();
    emitLines(true);
    // Computed before the process is released, because it reads the exit status and code.
    m_error = failure(timeOutSeconds);
    delete m_watcher;
    m_watcher = nullptr;
    m_process->deleteLater();
    m_process = nullptr;
    return m_error.isEmpty();
}

bool TSmaBtCollector::start(const QString& aProgram, const QStringList& aArguments, const QString& aExportDir)
{
    m_process = new QProcess(this);
    m_process->setProgram(aProgram);
    m_process->setArguments(aArguments);
    // Error text and normal output share one stream, which failure() searches for "completed".
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // The program reads end of file at once instead of waiting for input.
    m_process->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    // A group of its own, so that a stop also ends the programs that the collector starts.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    connect(m_process, &QProcess::readyRead, this, &TSmaBtCollector::readOutput);
    // The watcher is installed before the launch, so files written right away are counted.
    watch(aExportDir);
    m_process->start(QIODevice::ReadOnly);
    // On failure the watcher and process are deleted at once, and ImportSMA_BTData returns before
    // touching them.
    if (m_process->waitForStarted()) {
        return true;
    }
    m_error = QStringLiteral("Le programme de récupération « %1 » n'a pas pu être lancé : %2")
                  .arg(aProgram, m_process->errorString());
    delete m_watcher;
    m_watcher = nullptr;
    delete m_process;
    m_process = nullptr;
    return false;
}

void TSmaBtCollector::watch(const QString& aExportDir)
{
    m_watcher = new QFileSystemWatcher(this);
    // Watching the folder reports only entries added or removed; folderChanged adds each file so
    // that writes count too.
    m_watcher->addPath(aExportDir);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &TSmaBtCollector::folderChanged);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { emit CountChanged(++FCountChange); });
}

void TSmaBtCollector::folderChanged(const QString& aExportDir)
{
    // The files of the folder are watched as well, so that growing and rewritten files count.
    const QStringList watched = m_watcher->files();
    const QDir folder(aExportDir);
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QString file = folder.filePath(name);
        // Files already watched are skipped so none is added twice.
        if (!watched.contains(file))
            m_watcher->addPath(file);
    }
    // The counter counts change events, not files; one file can raise it many times.
    emit CountChanged(++FCountChange);
}

void TSmaBtCollector::readOutput()
{
    // Once the output cap is passed, further output is ignored.
    if (m_process == nullptr || m_tooLong)
        return;
    m_output += m_process->readAll();
    // m_output keeps the whole text of the run so failure() can search it; going past MaxOutput
    // kills the process.
    if (m_output.size() > MaxOutput) {
        m_tooLong = true;
        kill();
        return;
    }
    emitLines(false);
}

void TSmaBtCollector::emitLines(bool aFlushAll)
{
    for (;;) {
        // m_lineStart is the first byte not yet emitted; a partial line waits there for more
        // output.
        const qsizetype end = m_output.indexOf('\n', m_lineStart);
        if (end < 0)
            break;
        // trimmed() also drops the '\r' of CRLF line endings; the bytes are decoded in the local
        // 8-bit encoding.
        emit OutputLine(QString::fromLocal8Bit(m_output.mid(m_lineStart, end - m_lineStart)).trimmed());
        m_lineStart = end + 1;
    }
    if (aFlushAll && m_lineStart < m_output.size()) {
        emit OutputLine(QString::fromLocal8Bit(m_output.mid(m_lineStart)).trimmed());
        m_lineStart = m_output.size();
    }
}

void TSmaBtCollector::Stop()
{
    if (m_process == nullptr)
        return;
    // Set before kill() so failure() reports a user stop rather than an abnormal exit.
    m_stopped = true;
    kill();
}

void TSmaBtCollector::kill()
{
#ifdef Q_OS_UNIX
    const qint64 pid = m_process->processId();
    // A negative pid sends the signal to the whole process group created by setpgid in start().
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
#endif
    m_process->kill();
    // Outside the loop, for instance from the destructor, nothing else would wait for the process,
    // so kill() waits here.
    if (m_loop == nullptr)
        m_process->waitForFinished();
}

QString TSmaBtCollector::failure(int aTimeOutSeconds) const
{
    // The order matters: each kill also ends in an abnormal exit, so the cause recorded by a flag
    // is reported first.
    if (m_stopped)
        return QStringLiteral("La récupération des données a été arrêtée.");
    if (m_timedOut)
        return QStringLiteral("Le programme de récupération n'a pas fini en %1 s ; il a été arrêté.")
            .arg(aTimeOutSeconds);
    if (m_tooLong)
        return QStringLiteral(
            "Le programme de récupération a écrit plus de 1 Mio de texte ; il a été arrêté.");
    if (m_process->exitStatus() != QProcess::NormalExit)
        return QStringLiteral("Le programme de récupération s'est arrêté anormalement.");
    if (m_process->exitCode() != 0)
        return QStringLiteral("Le programme de récupération s'est terminé avec le code d'erreur %1.")
            .arg(m_process->exitCode());
    // Even with exit code 0, a run counts as failed unless its output contains "completed".
    if (!m_output.contains("completed"))
        return QStringLiteral(
            "Le programme de récupération n'a pas annoncé la fin de l'export (« completed »).");
    return {};
}
