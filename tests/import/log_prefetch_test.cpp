#include "import/log_prefetch.h"

#include "import/import_model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Log `i`: a header line and one line whose second cell is i + 0.5 written with a comma.
QString writeLog(const QTemporaryDir& folder, int i)
{
    const QString path = folder.filePath(QStringLiteral("log%1.csv").arg(i, 2, 10, QLatin1Char('0')));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("Date;Pac\r\n01.01.2010 00:00;%1,5\r\n").arg(i).toLatin1());
    return path;
}

// The number of cell B2 of an opened log.
double secondCell(const TLogPrefetch::Opened& opened)
{
    TLogCell cell;
    opened.loader->FetchLogCell(2, 2, cell);
    return cell.textNumber().value_or(-1.0);
}

} // namespace

TEST(LogPrefetch, HandsTheLogsOverInOrderPassingOverThoseNotTaken)
{
    QTemporaryDir folder;
    QStringList files;
    for (int i = 0; i < 10; ++i)
        files << writeLog(folder, i);
    const QString aFolder = folder.filePath(QStringLiteral("dossier.csv"));
    ASSERT_TRUE(QDir().mkdir(aFolder));
    const QString missing = folder.filePath(QStringLiteral("absent.csv"));
    files << aFolder << missing;

    TImportSettings settings;
    settings.Separator = QStringLiteral(";");
    ASSERT_TRUE(TLogPrefetch::Suits(settings));
    TLogPrefetch prefetch(settings, files);
    std::optional<TLogPrefetch::Opened> opened = prefetch.Take(files[0]);
    ASSERT_TRUE(opened && opened->loader);
    EXPECT_EQ(secondCell(*opened), 0.5);
    // More logs passed over than are opened ahead: the worker goes on with the next ones.
    opened = prefetch.Take(files[7]);
    ASSERT_TRUE(opened && opened->loader);
    EXPECT_EQ(secondCell(*opened), 7.5);
    // A log before the last one taken, or outside the list, is not the worker's.
    EXPECT_FALSE(prefetch.Take(files[3]));
    EXPECT_FALSE(prefetch.Take(folder.filePath(QStringLiteral("autre.csv"))));
    // Logs that cannot be opened come with the reader's reason, in their turn.
    opened = prefetch.Take(aFolder);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->loader);
    EXPECT_EQ(opened->error, QStringLiteral("Impossible de lire le fichier %1.").arg(aFolder));
    opened = prefetch.Take(missing);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->loader);
    EXPECT_EQ(opened->error, QStringLiteral("Fichier inexistant ! ..."));

    // Stopped with logs left unread: the worker ends.
    {
        TLogPrefetch stopped(settings, files);
    }

    settings.Format = ifXls;
    EXPECT_FALSE(TLogPrefetch::Suits(settings));
}
