// Bad input given to an import that has already imported its logs: a cut-off log, a file of
// random bytes, a model whose date layout does not fit the logs, a model whose log folder is
// gone. Each gets a French message and loses nothing: the data file keeps its rows, its ".old"
// copy and the model's last imported file stay as they were.

#include "import/file_finder.h"
#include "import_support.h"

#include <QRandomGenerator>

#include <functional>

namespace {

// The WebBox fixture imported twice, so that the data file and its ".old" copy both exist.
struct ImportedBench : ImportBench {
    ImportedBench()
    {
        model.LoadMapping(copyCase(QStringLiteral("webbox")));
        import();
        import();
    }
    QString dataFile() const { return path(QStringLiteral("data.cds")); }
    QString oldFile() const { return path(QStringLiteral("data.old")); }
    QString log(const QString& name) const { return path(QStringLiteral("logs/") + name); }
};

void writeBytes(const QString& aFile, const QByteArray& aBytes)
{
    QFile file(aFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(aBytes), aBytes.size());
}

QByteArray randomBytes(qsizetype aSize)
{
    QByteArray bytes(aSize, Qt::Uninitialized);
    QRandomGenerator generator(12);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

struct BadInput {
    const char* what;
    std::function<void(ImportedBench&)> spoil;
    QString message;  // a message the import must give
    bool failsTheRun; // the import stops with an error instead of passing over the log
};

TEST(BadInput, LeavesWhatWasImportedAsItWas)
{
    const QString dateMessage = QStringLiteral("Erreur du décodage de la date/heure.\n");
    const BadInput cases[] = {
        {"a log cut off in its second line",
         [](ImportedBench& b) {
             writeBytes(
                 b.log(QStringLiteral("2012-03-08.csv")),
                 "Date;Upv;Ipv;Pac;E-Total;Temp\r\n08.03.2012 08:00:00;0;0;0;1000,9;3\r\n08.03.2012 08:1");
         },
         dateMessage, false},
        {"a file of random bytes",
         [](ImportedBench& b) { writeBytes(b.log(QStringLiteral("2012-03-08.csv")), randomBytes(4096)); },
         QStringLiteral("Erreur de lecture dans le fichier : "), false},
        {"a date layout that does not fit the logs",
         [](ImportedBench& b) { b.model.Settings().DateFormat = QStringLiteral("YYYY-MM-DD hh:mm:ss"); },
         dateMessage, false},
        {"a log folder that is gone",
         [](ImportedBench& b) { b.model.Settings().DirData = b.path(QStringLiteral("archives")); },
         QStringLiteral("Le répertoire n'existe pas"), true},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        ImportedBench bench;
        const QStringList table = tableText(bench.dataFile());
        const QStringList old = tableText(bench.oldFile());
        const QString lastFile = bench.model.Settings().LastFile;
        ASSERT_EQ(lastFile, bench.log(QStringLiteral("2012-03-07.csv")));
        bench.messages.answer = true; // go on after a log in error, as "--yes" does
        c.spoil(bench);

        QString message;
        try {
            const TImportSummary summary = bench.import();
            EXPECT_FALSE(c.failsTheRun);
            EXPECT_TRUE(summary.fileErrors);
            EXPECT_FALSE(summary.failedFiles.isEmpty());
            message = bench.messages.messages.join(u'\n');
        }
        catch (const TFileFinderError& e) {
            EXPECT_TRUE(c.failsTheRun);
            message = e.message();
        }
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        // Every row imported before is still there (the rows read from a log before its error stay).
        const QStringList after = tableText(bench.dataFile());
        EXPECT_EQ(after.mid(0, table.size()).join(u'\n').toStdString(), table.join(u'\n').toStdString());
        EXPECT_EQ(tableText(bench.oldFile()).join(u'\n').toStdString(), old.join(u'\n').toStdString());
        EXPECT_EQ(bench.model.Settings().LastFile, lastFile);
        const std::optional<NameValueLines> saved =
            NameValueLines::load(bench.path(QStringLiteral("model.imp")));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->value(QStringLiteral("LAST_FILE")), lastFile);
    }
}

} // namespace
