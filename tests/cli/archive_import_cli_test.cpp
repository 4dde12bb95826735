// "helionyx-cli archive import" into a folder that already holds the archive's data file:
// refused unless --replace is given. An installation carried to another computer keeps its
// module and exports again from there.

#include "cli_run.h"
#include "core/installation_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary home whose "source" folder holds a data file and its
// configuration, packed into Maison.hnx, and whose "cible" folder already holds a Maison.cds of
// its own, so importing the archive into "cible" clashes on that one file.
class ArchiveImportCli : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        const QDir root(home.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("source")) && root.mkpath(QStringLiteral("cible")));
        write(root.filePath(QStringLiteral("source/Maison.cds")), "nouvelles mesures");
        write(root.filePath(QStringLiteral("source/Maison.conf")), "nouvelle configuration");
        ASSERT_TRUE(
            WriteInstallationArchive(archive(), {root.filePath(QStringLiteral("source/Maison.cds")),
                                                 root.filePath(QStringLiteral("source/Maison.conf"))}));
        // The clashing file is written after the archive is made and with other bytes ("anciennes
        // mesures" against "nouvelles mesures"), so a test can tell which of the two ended up in
        // the target.
        write(target(QStringLiteral("Maison.cds")), "anciennes mesures");
    }

    // An ASSERT inside this helper ends only the helper, but the failure is still recorded against
    // the running test.
    static void write(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // QFile::write returns the number of bytes written or -1, so comparing with the size also
        // catches a short write.
        ASSERT_EQ(file.write(content), content.size());
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as an empty array, which never equals the non-empty
        // contents the tests expect.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString archive() const { return home.filePath(QStringLiteral("Maison.hnx")); }
    // Without a name this is the import folder itself; with one, a file inside it.
    QString target(const QString& name = {}) const
    {
        return name.isEmpty() ? home.filePath(QStringLiteral("cible"))
                              : home.filePath(QStringLiteral("cible/") + name);
    }

    // The temporary folder and everything written into it are removed when the fixture is
    // destroyed.
    QTemporaryDir home;
};

// Refused import: exit code 1, nothing on standard output, and an error that names the clashing
// file in the platform's separators and points to --replace.
TEST_F(ArchiveImportCli, RefusesToReplaceAnExistingDataFile)
{
    const CliRun run =
        runCli({QStringLiteral("archive"), QStringLiteral("import"), archive(), target()}, home.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(QDir::toNativeSeparators(target(QStringLiteral("Maison.cds")))))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("--replace"))) << run.err.toStdString();
    EXPECT_EQ(read(target(QStringLiteral("Maison.cds"))), "anciennes mesures");
    // Hidden entries are listed too, so a temporary file left by a refused import would also make
    // the list differ from the single old file.
    EXPECT_EQ(QDir(target()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Maison.cds")});
}

// With --replace, the data file is overwritten and the configuration lands beside it.
TEST_F(ArchiveImportCli, ReplacesWithTheOption)
{
    const CliRun run = runCli({QStringLiteral("archive"), QStringLiteral("import"), archive(), target(),
                               QStringLiteral("--replace")},
                              home.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(read(target(QStringLiteral("Maison.cds"))), "nouvelles mesures");
    EXPECT_EQ(read(target(QStringLiteral("Maison.conf"))), "nouvelle configuration");
}

TEST_F(ArchiveImportCli, ReplaceIsOnlyForImport)
{
    const CliRun run = runCli({QStringLiteral("archive"), QStringLiteral("export"),
                               home.filePath(QStringLiteral("source/Maison.cds")),
                               home.filePath(QStringLiteral("Autre.hnx")), QStringLiteral("--replace")},
                              home.path());
    // Exit code 2 for a misplaced option, unlike 1 for the refused import, and no archive is
    // created.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Autre.hnx"))));
}

// The module file the installation of `dataFile` uses, as "helionyx-cli info" reports it from `home`.
QString moduleInUse(const QString& dataFile, const QString& home)
{
    const CliRun run = runCli({QStringLiteral("info"), dataFile, QStringLiteral("--json")}, home);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Output that is not JSON gives a null document, whose "module" value reads as an empty
    // string, so the comparison then fails instead of crashing.
    return QJsonDocument::fromJson(run.out.toUtf8()).object().value(QStringLiteral("module")).toString();
}

// Three temporary roots stand for three computers, each with an empty Module folder in its home.
TEST(ArchiveOnAnotherComputer, TheModuleTravelsWithTheInstallationBothWays)
{
    QTemporaryDir first;
    QTemporaryDir second;
    QTemporaryDir third;
    const auto home = [](const QTemporaryDir& root) { return root.filePath(QStringLiteral("home")); };
    for (const QTemporaryDir* root : {&first, &second, &third})
        ASSERT_TRUE(QDir(root->path()).mkpath(QStringLiteral("home/Module")));
    const CliRun demo =
        runCli({QStringLiteral("demo"), QStringLiteral("--days"), QStringLiteral("3")}, home(first));
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    const QString original = home(first) + QStringLiteral("/Data/Demo.cds");
    const QString firstArchive = first.filePath(QStringLiteral("Demo.hnx"));
    ASSERT_EQ(
        runCli({QStringLiteral("archive"), QStringLiteral("export"), original, firstArchive}, home(first))
            .exitCode,
        0);
    // The first computer is gone: the path its configuration names exists nowhere.
    ASSERT_TRUE(QDir(home(first)).removeRecursively());

    const QString secondData = second.filePath(QStringLiteral("Donnees"));
    const CliRun imported =
        runCli({QStringLiteral("archive"), QStringLiteral("import"), firstArchive, secondData}, home(second));
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const QString moduleName = QStringLiteral("Demo poly 250 W.mpv");
    // The module is expected inside the import folder, next to the data file, not in the home's
    // Module folder.
    EXPECT_EQ(moduleInUse(secondData + QStringLiteral("/Demo.cds"), home(second)),
              secondData + u'/' + moduleName);
    // The configuration names the module without the folder of the other computer.
    QFile conf(secondData + QStringLiteral("/Demo.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    // The configuration uses CRLF line endings; matching the whole line between two of them proves
    // the name carries no folder.
    EXPECT_TRUE(conf.readAll().contains("\r\nModuleFile=" + moduleName.toLatin1() + "\r\n"));

    // Exporting again from the second computer and importing on a third checks that the
    // folder-free module name survives a second trip.
    const QString secondArchive = second.filePath(QStringLiteral("Demo.hnx"));
    const CliRun exported = runCli({QStringLiteral("archive"), QStringLiteral("export"),
                                    secondData + QStringLiteral("/Demo.cds"), secondArchive},
                                   home(second));
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const QString thirdData = third.filePath(QStringLiteral("Donnees"));
    ASSERT_EQ(
        runCli({QStringLiteral("archive"), QStringLiteral("import"), secondArchive, thirdData}, home(third))
            .exitCode,
        0);
    EXPECT_EQ(moduleInUse(thirdData + QStringLiteral("/Demo.cds"), home(third)),
              thirdData + u'/' + moduleName);
}

} // namespace
