#include "core/help_document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& file)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<html></html>");
}

// The program's folder in a build tree holds "Aide" beside the program; an installed program
// lies in <prefix>/bin and its guide in <prefix>/share/helionyx/Aide.
TEST(HelpDocument, IsFoundInTheBuildTreeAndInAnInstalledLayout)
{
    QTemporaryDir root;
    const QString build = root.filePath(QStringLiteral("build/src/app"));
    writeFile(build + QStringLiteral("/Aide/Aide.html"));
    EXPECT_EQ(FindHelpDocument(AppFolders(build)), build + QStringLiteral("/Aide/Aide.html"));

    const QString prefix = root.filePath(QStringLiteral("prefix"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    writeFile(prefix + QStringLiteral("/share/helionyx/Aide/Aide.html"));
    EXPECT_EQ(FindHelpDocument(AppFolders(prefix + QStringLiteral("/bin"))),
              prefix + QStringLiteral("/share/helionyx/Aide/Aide.html"));
}

TEST(HelpDocument, APdfGuideServesWhenThereIsNoHtmlOne)
{
    QTemporaryDir program;
    writeFile(program.filePath(QStringLiteral("Aide/Aide.pdf")));
    EXPECT_EQ(FindHelpDocument(AppFolders(program.path())),
              program.filePath(QStringLiteral("Aide/Aide.pdf")));
}

TEST(HelpDocument, IsEmptyOnlyWhenTheGuideIsAbsent)
{
    QTemporaryDir program;
    EXPECT_EQ(FindHelpDocument(AppFolders(program.path())), QString());
    // A folder named like the guide is not a guide.
    ASSERT_TRUE(QDir().mkpath(program.filePath(QStringLiteral("Aide/Aide.html"))));
    EXPECT_EQ(FindHelpDocument(AppFolders(program.path())), QString());
}

} // namespace
