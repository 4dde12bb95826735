/*
 * Checks how AppFolders places its folders: under the XDG data and config folders by default,
 * beside the program when a Data folder is there, and under HELIONYX_HOME whenever that is set. It
 * also checks that a program in usr/bin finds its resources in usr/share/helionyx. The fixture
 * points XDG_DATA_HOME and XDG_CONFIG_HOME at one temporary folder and clears HELIONYX_HOME before
 * and after each test. A second temporary folder stands for the folder the program runs from, so
 * every expected path is built from these two folders.
 */
#include "core/app_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points the user's data and configuration folders at a temporary folder for one test.
class AppFoldersTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_user.isValid());
        qputenv("XDG_DATA_HOME", m_user.filePath(QStringLiteral("share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_user.filePath(QStringLiteral("config")).toUtf8());
        // Cleared so that a value left in the process environment cannot decide the default cases.
        qunsetenv("HELIONYX_HOME");
    }
    void TearDown() override { qunsetenv("HELIONYX_HOME"); }

    QTemporaryDir m_user;
    // Stands for the folder the program runs from; tests create Data in it or pass a subfolder of
    // it.
    QTemporaryDir m_program;
};

TEST_F(AppFoldersTest, UsesTheUsersFoldersByDefault)
{
    const AppFolders folders(m_program.path());
    EXPECT_FALSE(folders.isPortable());
    EXPECT_EQ(folders.dataRoot(), m_user.filePath(QStringLiteral("share/Helionyx")));
    EXPECT_EQ(folders.dataFolder(), m_user.filePath(QStringLiteral("share/Helionyx/Data")));
    EXPECT_EQ(folders.settingsFile(), m_user.filePath(QStringLiteral("config/Helionyx/Helionyx.ini")));
    EXPECT_EQ(folders.resource(QStringLiteral("Aide/Aide.pdf")),
              m_program.filePath(QStringLiteral("Aide/Aide.pdf")));
}

TEST_F(AppFoldersTest, AnInstalledProgramFindsItsResourcesInItsShareFolder)
{
    // A program in usr/bin takes its resources from the sibling usr/share/helionyx, not from its
    // own folder.
    const AppFolders installed(m_program.filePath(QStringLiteral("usr/bin")));
    EXPECT_EQ(installed.resourceFolder(), m_program.filePath(QStringLiteral("usr/share/helionyx")));
    EXPECT_EQ(installed.resource(QStringLiteral("Aide/Aide.pdf")),
              m_program.filePath(QStringLiteral("usr/share/helionyx/Aide/Aide.pdf")));
}

TEST_F(AppFoldersTest, AProgramFolderWithAWritableDataFolderIsPortable)
{
    ASSERT_TRUE(QDir(m_program.path()).mkdir(QStringLiteral("Data")));
    const AppFolders folders(m_program.path());
    EXPECT_TRUE(folders.isPortable());
    EXPECT_EQ(folders.moduleFolder(), m_program.filePath(QStringLiteral("Module")));
    EXPECT_EQ(folders.settingsFile(), m_program.filePath(QStringLiteral("Helionyx.ini")));
}

TEST_F(AppFoldersTest, TheEnvironmentChoosesTheRootAboveAll)
{
    // The Data folder alone would make the program portable, but HELIONYX_HOME takes precedence
    // over it.
    ASSERT_TRUE(QDir(m_program.path()).mkdir(QStringLiteral("Data")));
    const QString home = m_user.filePath(QStringLiteral("maison"));
    qputenv("HELIONYX_HOME", home.toUtf8());
    const AppFolders folders(m_program.path());
    EXPECT_FALSE(folders.isPortable());
    EXPECT_EQ(folders.dataRoot(), home);
    EXPECT_EQ(folders.settingsFile(), home + QStringLiteral("/Helionyx.ini"));

    ASSERT_TRUE(folders.createFolders());
    for (const QString& folder : {folders.dataFolder(), folders.exportFolder(), folders.importFolder(),
                                  folders.moduleFolder(), folders.solarlogFolder(), folders.tmpFolder()})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
}

} // namespace
