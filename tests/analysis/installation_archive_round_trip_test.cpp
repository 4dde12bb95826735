// The demonstration installation carried through an archive to another folder: the files come
// back byte for byte (the configuration naming its module without folder) and the installation
// opens there.

#include "dataset_fixture.h"

#include "analysis/installation_archive_files.h"
#include "core/installation_archive.h"
#include "import/demo_installation.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class ArchiveRoundTrip : public DatasetFolder {};

TEST_F(ArchiveRoundTrip, DemoInstallationComesBackWholeAndOpens)
{
    DemoInstallationOptions options;
    options.days = 20;
    QString demoError;
    const QString file = WriteDemoInstallation(path(QStringLiteral("Data")), moduleFolder(),
                                               path(QStringLiteral("Import")), options, &demoError);
    ASSERT_FALSE(file.isEmpty()) << demoError.toStdString();
    ASSERT_TRUE(dataset().LoadData(file)); // writes the cache of maxima
    const int records = dataset().cdsOnduleur.recordCount();

    const QStringList files = InstallationArchiveFiles(file, dataset().Installation());
    ASSERT_EQ(files.size(), 4);
    EXPECT_EQ(QFileInfo(files[3]).fileName(), DemoModuleFileName);
    ArchiveError error;
    const QString archive = path(QStringLiteral("Demo.hnx"));
    ASSERT_TRUE(WriteInstallationArchive(archive, files, &error)) << error.reason.toStdString();
    // The command line reads the configuration itself and finds the same files.
    EXPECT_EQ(InstallationArchiveFiles(file, moduleFolder(), m_messages), files);

    // Imported where no module folder holds the module yet: all four files land in the folder.
    const QString target = path(QStringLiteral("Ailleurs"));
    const auto imported = UnpackInstallationArchive(archive, target, path(QStringLiteral("Vide")), &error);
    ASSERT_TRUE(imported) << error.reason.toStdString();
    EXPECT_EQ(*imported, target + QStringLiteral("/Demo.cds"));
    // The configuration names its module without the folder it had here.
    const QByteArray moduleFolderHere = ("ModuleFile=" + QFileInfo(files[3]).absolutePath() + u'/').toUtf8();
    for (const QString& original : files) {
        SCOPED_TRACE(original.toStdString());
        QByteArray expected = contentOf(original);
        if (original.endsWith(QStringLiteral(".conf"))) {
            ASSERT_TRUE(expected.contains(moduleFolderHere));
            expected.replace(moduleFolderHere, "ModuleFile=");
        }
        EXPECT_EQ(contentOf(target + u'/' + QFileInfo(original).fileName()), expected);
    }

    TdtmData copy(m_messages, m_progress, moduleFolder());
    ASSERT_TRUE(copy.LoadData(*imported));
    EXPECT_EQ(copy.cdsOnduleur.recordCount(), records);
    EXPECT_TRUE(copy.DataModuleOk());
}

} // namespace
