// Several files replaced with one sync: each whole, nothing left beside them, and a failure that
// names the file and leaves the others whole.

#include "core/file_replace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

} // namespace

TEST(FileReplace, SeveralFilesAreReplacedWholeWithTheirPermissions)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("a.csv"));
    ASSERT_TRUE(replaceFileContent(kept, "old"));
    QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QFileDevice::Permissions ownerOnly = QFile::permissions(kept);
    const QString added = dir.filePath(QStringLiteral("b.csv"));

    QString error;
    ASSERT_TRUE(replaceFileContents({{kept, "new a"}, {added, "new b"}}, &error)) << error.toStdString();
    EXPECT_EQ(contentOf(kept), "new a");
    EXPECT_EQ(contentOf(added), "new b");
    EXPECT_EQ(QFile::permissions(kept), ownerOnly);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(FileReplace, AFileThatCannotBeWrittenIsNamedAndTheOthersStayWhole)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.csv"));
    ASSERT_TRUE(replaceFileContent(first, "old"));
    const QString impossible = dir.filePath(QStringLiteral("absent/b.csv"));

    QString error;
    EXPECT_FALSE(replaceFileContents({{first, "new a"}, {impossible, "new b"}}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossible d'écrire le fichier %1").arg(impossible)))
        << error.toStdString();
    EXPECT_EQ(contentOf(first), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.csv")});
}
