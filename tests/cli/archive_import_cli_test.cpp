// "helionyx-cli archive import" into a folder that already holds the archive's data file:
// refused unless --replace is given.

#include "cli_run.h"
#include "core/installation_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
        write(target(QStringLiteral("Maison.cds")), "anciennes mesures");
    }

    static void write(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString archive() const { return home.filePath(QStringLiteral("Maison.hnx")); }
    QString target(const QString& name = {}) const
    {
        return name.isEmpty() ? home.filePath(QStringLiteral("cible"))
                              : home.filePath(QStringLiteral("cible/") + name);
    }

    QTemporaryDir home;
};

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
    EXPECT_EQ(QDir(target()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Maison.cds")});
}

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
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Autre.hnx"))));
}

} // namespace
