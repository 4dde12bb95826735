// The import engine's walk over the files of a folder and the row reader's edge cases.

#include "core/routines.h"
#include "import/import_run.h"
#include "import_support.h"

#include <QFileInfo>

#include <xlsxwriter.h>

namespace {

// A bench holding the WebBox fixture's model and logs.
struct WebBoxBench : ImportBench {
    WebBoxBench() { model.LoadMapping(copyCase(QStringLiteral("webbox"))); }
    QString dataFile() const { return path(QStringLiteral("data.cds")); }
    QString log(const QString& name) const { return path(QStringLiteral("logs/") + name); }
};

TEST(ImportEngine, NoDateColumnOrNoLogLeavesTheDataFileAlone)
{
    WebBoxBench bench;
    bench.model.Settings().MappingLines.replaceInStrings(QStringLiteral("Heure)=A"),
                                                         QStringLiteral("Heure)=-"));
    try {
        bench.import();
        FAIL() << "no error";
    }
    catch (const ImportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Colonne pour le champ date indéfinie"));
    }
    EXPECT_FALSE(QFileInfo::exists(bench.dataFile()));

    WebBoxBench empty;
    empty.model.Settings().Format = ifTxt;
    const TImportSummary summary = empty.import();
    EXPECT_FALSE(summary.filesFound);
    EXPECT_EQ(empty.messages.messages, QStringList{QStringLiteral("Aucun fichier à importer trouvé !")});
    EXPECT_FALSE(QFileInfo::exists(empty.dataFile()));
}

TEST(ImportEngine, ReplacingKeepsTheFormerTableAsOldAndDropsTheMaxima)
{
    WebBoxBench bench;
    bench.import();
    const QStringList first = tableText(bench.dataFile());
    writeTextLines(bench.path(QStringLiteral("data.max")), {QStringLiteral("maxima")});
    QFile::remove(bench.log(QStringLiteral("2012-03-07.csv")));
    bench.model.Settings().LastFile.clear();
    bench.import(false);
    EXPECT_FALSE(QFileInfo::exists(bench.path(QStringLiteral("data.max"))));
    EXPECT_EQ(tableText(bench.path(QStringLiteral("data.old"))), first);
    EXPECT_EQ(tableText(bench.dataFile()), first.mid(0, first.size() - 2)); // without 7 March
}

TEST(ImportEngine, ALastFileArchivedAwayGoesOnWithTheLogsAfterIt)
{
    WebBoxBench bench;
    bench.import();
    ASSERT_EQ(bench.model.Settings().LastFile, bench.log(QStringLiteral("2012-03-07.csv")));
    const QStringList before = tableText(bench.dataFile());
    // The owner moves the older logs away, the last imported one included; a new day arrives.
    QDir(bench.path(QString())).mkpath(QStringLiteral("archive"));
    for (const QString& day : {QStringLiteral("05"), QStringLiteral("07")})
        QFile::rename(bench.log(QStringLiteral("2012-03-%1.csv").arg(day)),
                      bench.path(QStringLiteral("archive/2012-03-%1.csv").arg(day)));
    bench.writeLog(QStringLiteral("2012-03-08.csv"),
                   {QStringLiteral("Date;Upv;Ipv;Pac;E-Total;Temp"),
                    QStringLiteral("08.03.2012 09:00:00;300;1;300;1005,000;10"),
                    QStringLiteral("08.03.2012 09:15:00;300;1;300;1005,075;10")});
    const TImportSummary summary = bench.import();
    EXPECT_EQ(summary.filesRead, 1);
    EXPECT_EQ(bench.model.Settings().LastFile, bench.log(QStringLiteral("2012-03-08.csv")));
    const QStringList after = tableText(bench.dataFile());
    EXPECT_EQ(after.mid(0, before.size()), before);
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Energie Cumul")).mid(before.size() - 1),
              QStringList({"0", "0.075"}));
}

TEST(ImportEngine, ReplacingReadsTheWholeFolderAgain)
{
    WebBoxBench bench;
    bench.import();
    const QStringList first = tableText(bench.dataFile());
    const TImportSummary summary = bench.import(false);
    EXPECT_EQ(summary.filesRead, 3);
    EXPECT_EQ(tableText(bench.dataFile()), first);
    EXPECT_EQ(tableText(bench.path(QStringLiteral("data.old"))), first);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

TEST(ImportEngine, ReplacingWithEveryLogFailingChangesNothingEvenTwice)
{
    WebBoxBench bench;
    bench.import();
    bench.import(); // a ".old" beside the data file
    const QByteArray data = fileBytes(bench.dataFile());
    const QByteArray old = fileBytes(bench.path(QStringLiteral("data.old")));
    const QByteArray model = fileBytes(bench.path(QStringLiteral("model.imp")));
    bench.model.Settings().DateFormat = QStringLiteral("YYYY-MM-DD hh:mm:ss"); // a wrong layout
    for (int run = 0; run < 2; ++run) {
        bench.messages.messages.clear();
        const TImportSummary summary = bench.import(false);
        EXPECT_EQ(summary.failedFiles, QStringList({bench.log(QStringLiteral("2012-03-05.csv")),
                                                    bench.log(QStringLiteral("2012-03-06.csv")),
                                                    bench.log(QStringLiteral("2012-03-07.csv"))}));
        EXPECT_FALSE(summary.dataSaved);
        EXPECT_TRUE(bench.messages.messages.contains(QStringLiteral(
            "Aucun fichier n'a pu être importé : le fichier de données n'a pas été modifié.")));
        EXPECT_EQ(fileBytes(bench.dataFile()), data);
        EXPECT_EQ(fileBytes(bench.path(QStringLiteral("data.old"))), old);
        EXPECT_EQ(fileBytes(bench.path(QStringLiteral("model.imp"))), model);
        EXPECT_EQ(bench.model.Settings().LastFile, bench.log(QStringLiteral("2012-03-07.csv")));
    }
}

TEST(ImportEngine, AFileInErrorAsksWhetherToGoOn)
{
    WebBoxBench bench;
    writeTextLines(bench.log(QStringLiteral("2012-03-06.csv")),
                   {QStringLiteral("Date;Upv"), QStringLiteral("06.03.2012 08:00:00;0;0;0;1;1"),
                    QStringLiteral("06/03/2012 25:99;1;1;1;1;1"),
                    QStringLiteral("06.03.2012 08:30:00;0;0;0;1;1")});
    bench.messages.answer = false;
    const TImportSummary summary = bench.import();
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.filesRead, 2);
    EXPECT_TRUE(
        bench.messages.messages.contains(QStringLiteral("Erreur de lecture dans le fichier : %1, ligne 3")
                                             .arg(bench.log(QStringLiteral("2012-03-06.csv")))));
    EXPECT_TRUE(bench.messages.messages.contains(QStringLiteral(
        "Il y a eu des erreurs dans l'importation du fichier : 2012-03-06.csv.\nSouhaitez-vous "
        "continuer l'importation des fichiers suivants ?")));
    // The next import starts again from the file before the one in error; what was read stays.
    EXPECT_EQ(bench.model.Settings().LastFile, bench.log(QStringLiteral("2012-03-05.csv")));
    const QStringList dates = columnText(bench.dataFile(), QStringLiteral("Date"));
    EXPECT_EQ(dates.last(), QStringLiteral("2012-03-06 08:00:00"));
}

// Asks to stop once `stopAfter` logs are done.
struct StoppingProgress : ProgressReporter {
    qint64 stopAfter = 1;
    void begin(const QString&, qint64) override {}
    bool advance(qint64 done) override { return done < stopAfter; }
    void end() override {}
};

TEST(ImportEngine, AStoppedImportKeepsWhatItReadAndTheNextGoesOnAfterIt)
{
    WebBoxBench bench;
    StoppingProgress progress;
    TdtmDataImport engine(bench.model, bench.messages, &progress);
    TImportSummary summary = engine.ImportData(bench.model.Settings().DirData, bench.dataFile(), true);
    EXPECT_TRUE(summary.stopped);
    EXPECT_TRUE(summary.dataSaved);
    EXPECT_EQ(summary.filesRead, 1);
    EXPECT_EQ(bench.model.Settings().LastFile, bench.log(QStringLiteral("2012-03-05.csv")));
    // The model on disk remembers where the import stopped.
    ImportBench reloaded;
    reloaded.model.LoadMapping(bench.path(QStringLiteral("model.imp")));
    EXPECT_EQ(reloaded.model.Settings().LastFile, bench.log(QStringLiteral("2012-03-05.csv")));
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("Date")).last(),
              QStringLiteral("2012-03-05 09:30:00"));

    progress.stopAfter = 100;
    summary = engine.ImportData(bench.model.Settings().DirData, bench.dataFile(), true);
    EXPECT_FALSE(summary.stopped);
    WebBoxBench whole;
    whole.import();
    EXPECT_EQ(tableText(bench.dataFile()), tableText(whole.dataFile()));
}

// Another program imported with the same model while this one held it open: the next import
// here goes on from the last file the other saved, and so does the model it saves, unless this
// program chose its own last file.
TEST(ImportEngine, AnImportGoesOnFromTheLastFileAnotherProgramSavedInTheModel)
{
    WebBoxBench bench;
    StoppingProgress progress;
    TdtmDataImport engine(bench.model, bench.messages, &progress);
    engine.ImportData(bench.model.Settings().DirData, bench.dataFile(), true);
    ASSERT_EQ(bench.model.Settings().LastFile, bench.log(QStringLiteral("2012-03-05.csv")));

    ImportBench other;
    other.model.LoadMapping(bench.path(QStringLiteral("model.imp")));
    ASSERT_EQ(other.import().filesRead, 3) << "the last imported log is read again";

    progress.stopAfter = 100;
    const TImportSummary summary = engine.ImportData(bench.model.Settings().DirData, bench.dataFile(), true);
    EXPECT_EQ(summary.filesRead, 1) << "only the other program's last log is read again";
    EXPECT_EQ(bench.model.Settings().LastFile, bench.log(QStringLiteral("2012-03-07.csv")));
    WebBoxBench whole;
    whole.import();
    EXPECT_EQ(tableText(bench.dataFile()), tableText(whole.dataFile()));

    const QString chosen = bench.log(QStringLiteral("2012-03-06.csv"));
    bench.model.Settings().LastFile = chosen;
    other.model.Settings().LastFile.clear();
    ASSERT_TRUE(other.model.SaveMapping());
    EXPECT_EQ(engine.ImportData(bench.model.Settings().DirData, bench.dataFile(), true).filesRead, 2);
}

TEST(ImportEngine, AFailedDailyLogIsReadAgainOnceItCanBe)
{
    WebBoxBench bench;
    const QString sixth = bench.log(QStringLiteral("2012-03-06.csv"));
    const QStringList good = *readTextLines(sixth);
    writeTextLines(sixth,
                   {good[0], QStringLiteral("06.03.2012 08:00:00;garbage"), QStringLiteral("06-03-2012 8h")});
    TImportSummary summary = bench.import();
    EXPECT_EQ(summary.failedFiles, QStringList{sixth});
    EXPECT_EQ(bench.model.Settings().LastFile, bench.log(QStringLiteral("2012-03-05.csv")));
    writeTextLines(sixth, good);
    summary = bench.import();
    EXPECT_EQ(summary.filesRead, 3);
    EXPECT_TRUE(summary.failedFiles.isEmpty());
    WebBoxBench whole;
    whole.import();
    EXPECT_EQ(columnByDate(bench.dataFile(), QStringLiteral("AC Energie")),
              columnByDate(whole.dataFile(), QStringLiteral("AC Energie")));
}

TEST(ImportEngine, DailyLogsOlderThanTheLastDayAreNotReadAndTheRunSaysSo)
{
    WebBoxBench bench;
    bench.import();
    // In the order of last change the log of 5 March now comes after the last imported one.
    bench.model.Settings().SortFile = sfDate;
    const QDateTime now = QDateTime::currentDateTime();
    const auto touch = [&](const QString& aDay, int aHoursAgo) {
        QFile log(bench.log(QStringLiteral("2012-03-%1.csv").arg(aDay)));
        ASSERT_TRUE(log.open(QIODevice::ReadWrite));
        ASSERT_TRUE(log.setFileTime(now.addSecs(-3600 * aHoursAgo), QFileDevice::FileModificationTime));
    };
    touch(QStringLiteral("06"), 3);
    touch(QStringLiteral("07"), 2);
    touch(QStringLiteral("05"), 1);
    const QByteArray data = fileBytes(bench.dataFile());
    const QByteArray old = fileBytes(bench.path(QStringLiteral("data.old")));

    // 7 March, read again, fails; 5 March, passed over, is no imported log either, so the run
    // changes nothing.
    const QString seventh = bench.log(QStringLiteral("2012-03-07.csv"));
    const QStringList good = *readTextLines(seventh);
    writeTextLines(seventh, {good[0], QStringLiteral("07-03-2012 8h;1")});
    touch(QStringLiteral("07"), 2);
    TImportSummary summary = bench.import();
    EXPECT_EQ(summary.failedFiles, QStringList{seventh});
    EXPECT_EQ(summary.filesSkipped, 1);
    EXPECT_FALSE(summary.dataSaved);
    EXPECT_EQ(fileBytes(bench.dataFile()), data);
    EXPECT_EQ(fileBytes(bench.path(QStringLiteral("data.old"))), old);

    // Readable again, 7 March is read and 5 March, which lies before it, is not; the run says so.
    writeTextLines(seventh, good);
    touch(QStringLiteral("07"), 2);
    bench.messages.messages.clear();
    bool ok = false;
    summary = RunLoadedImport(bench.model.FileName(), bench.model, bench.messages, nullptr, true, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(summary.filesRead, 1);
    EXPECT_EQ(summary.filesSkipped, 1);
    EXPECT_FALSE(summary.fileErrors);
    EXPECT_EQ(bench.messages.messages,
              QStringList{QStringLiteral("1 fichier journalier antérieur au dernier jour du fichier de "
                                         "données n'a pas été lu (importation en ajout).")});
    EXPECT_EQ(bench.model.Settings().LastFile, bench.log(QStringLiteral("2012-03-05.csv")));
    EXPECT_EQ(tableText(bench.dataFile()), tableText(bench.path(QStringLiteral("data.old"))));

    writeTextLines(bench.log(QStringLiteral("2012-3-8.csv")), {QStringLiteral("x")});
    EXPECT_THROW(bench.import(), ConversionError);
}

// One day of a log written every 5 minutes, with a counter [kWh] and a power [W].
QStringList fiveMinuteDay(const QString& day, const QList<std::pair<double, double>>& counterAndPower)
{
    QStringList lines{QStringLiteral("Date;Upv;Ipv;Pac;E-Total;Temp")};
    for (qsizetype i = 0; i < counterAndPower.size(); ++i)
        lines.append(QStringLiteral("%1 08:%2:00;;;%3;%4;")
                         .arg(day)
                         .arg(i * 5, 2, 10, QChar(u'0'))
                         .arg(counterAndPower[i].second)
                         .arg(counterAndPower[i].first));
    return lines;
}

struct ReaderBench : WebBoxBench {
    ReaderBench()
    {
        for (const QString& name : QDir(path(QStringLiteral("logs"))).entryList(QDir::Files))
            QFile::remove(log(name));
        model.Settings().OnduleurType = otAutre;
        model.Settings().TimeStep = 300;
    }
};

TEST(RowReader, CounterEnergyStartsEachDayAtZeroOrReadsTheRawCounter)
{
    ReaderBench bench;
    bench.writeLog(QStringLiteral("a.csv"),
                   fiveMinuteDay(QStringLiteral("05.03.2012"),
                                 {{100, 0}, {100.5, 600}, {101.5, 700}, {101, 100}, {102, 300}}));
    bench.import();
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Energie Cumul")),
              QStringList({"0", "0.5", "1.5", "1.5", "2"}));
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Energie")),
              QStringList({"0", "0.5", "1", "0", "0.5"}));

    QFile::remove(bench.dataFile());
    bench.model.Settings().ZeroEnergy = false;
    bench.model.Settings().LastFile.clear();
    bench.import();
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Energie Cumul")),
              QStringList({"100", "100.5", "101.5", "101.5", "102"}));
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Energie")),
              QStringList({"0", "0.5", "1", "0", "0.5"}));
}

TEST(RowReader, ReadStepThreeStillReadsTheFirstLineOfEachDay)
{
    ReaderBench bench;
    QStringList lines = fiveMinuteDay(QStringLiteral("05.03.2012"), {{10, 0}, {11, 0}, {12, 0}, {13, 0}});
    lines +=
        fiveMinuteDay(QStringLiteral("06.03.2012"), {{20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}}).mid(1);
    bench.writeLog(QStringLiteral("a.csv"), lines);
    bench.model.Settings().SkipData = 3;
    bench.model.Settings().UsePower = false;
    bench.import();
    // Lines 1 and 4 of the first day; the second day from its first line (passed over by the step).
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("Date")),
              QStringList({"2012-03-05 08:00:00", "2012-03-05 08:15:00", "2012-03-06 08:00:00",
                           "2012-03-06 08:15:00"}));
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Energie Cumul")),
              QStringList({"0", "3", "0", "3"}));
}

TEST(RowReader, DailyRecordsTakeTheirEnergyAsItIs)
{
    ReaderBench bench;
    bench.writeLog(QStringLiteral("a.csv"),
                   {QStringLiteral("Date;U;I;P;E"), QStringLiteral("05.03.2012 00:00:00;;;;12,5"),
                    QStringLiteral("06.03.2012 00:00:00;;;;8,25")});
    bench.model.Settings().TimeStep = 86400;
    bench.import();
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Energie")), QStringList({"12.5", "8.25"}));
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Energie Cumul")),
              QStringList({"12.5", "8.25"}));
}

TEST(RowReader, MergeWritesOnlyIntoRowsOfEqualTimeAndShiftMovesTimes)
{
    ReaderBench bench;
    bench.writeLog(QStringLiteral("a.csv"),
                   fiveMinuteDay(QStringLiteral("05.03.2012"), {{1, 10}, {2, 20}, {3, 30}}));
    bench.import();
    bench.writeLog(QStringLiteral("b.csv"),
                   {QStringLiteral("Date;U;I;P"), QStringLiteral("05.03.2012 08:05:00;;;55"),
                    QStringLiteral("05.03.2012 08:07:00;;;66"), QStringLiteral("05.03.2012 08:10:00;;;77")});
    bench.model.Settings().Merge = true;
    bench.model.Settings().MappingLines.replaceInStrings(QStringLiteral("Cumul (kWh)=E"),
                                                         QStringLiteral("Cumul (kWh)=-"));
    bench.import();
    // 08:07 is no row's time: that line is passed over, the walk waits on the row of 08:10.
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Puissance")), QStringList({"10", "55", "77"}));
    // A log that skips a row of the table merges no further than that row.
    bench.writeLog(QStringLiteral("c.csv"),
                   {QStringLiteral("Date;U;I;P"), QStringLiteral("05.03.2012 08:00:00;;;11"),
                    QStringLiteral("05.03.2012 08:10:00;;;99")});
    bench.import();
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Puissance")), QStringList({"11", "55", "77"}));

    ReaderBench shifted;
    shifted.writeLog(QStringLiteral("a.csv"), fiveMinuteDay(QStringLiteral("05.03.2012"), {{1, 10}}));
    shifted.model.Settings().ShiftHour = true;
    shifted.model.Settings().ShiftHourVal = -3600;
    shifted.import();
    EXPECT_EQ(columnText(shifted.dataFile(), QStringLiteral("Date")), QStringList{"2012-03-05 07:00:00"});
}

TEST(RowReader, AnUnassignedColumnFailsTheFile)
{
    ReaderBench bench;
    bench.writeLog(QStringLiteral("a.csv"), fiveMinuteDay(QStringLiteral("05.03.2012"), {{1, 10}, {2, 20}}));
    bench.model.Settings().MappingLines.append(QStringLiteral("Fréquence (Hz)=?"));
    const TImportSummary summary = bench.import();
    EXPECT_TRUE(summary.fileErrors);
    EXPECT_FALSE(QFileInfo::exists(bench.dataFile()));
}

TEST(RowReader, AFailedLogIsReadAgainOnceTheModelIsFixed)
{
    ReaderBench bench;
    bench.writeLog(QStringLiteral("a.csv"),
                   fiveMinuteDay(QStringLiteral("05.03.2012"), {{10, 0}, {11, 600}, {13, 900}}));
    QStringList minutesOnly = fiveMinuteDay(QStringLiteral("06.03.2012"), {{20, 0}, {22, 500}, {25, 800}});
    minutesOnly.replaceInStrings(QStringLiteral(":00;"), QStringLiteral(";"));
    bench.writeLog(QStringLiteral("b.csv"), minutesOnly);
    bench.writeLog(QStringLiteral("c.csv"),
                   fiveMinuteDay(QStringLiteral("07.03.2012"), {{30, 0}, {30.5, 100}}));
    bench.messages.answer = true; // go on after the failed log
    TImportSummary summary = bench.import();
    EXPECT_EQ(summary.failedFiles, QStringList{bench.log(QStringLiteral("b.csv"))});
    EXPECT_EQ(bench.model.Settings().LastFile, bench.log(QStringLiteral("a.csv")));
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Energie")),
              QStringList({"0", "1", "2", "0", "0.5"}));

    bench.model.Settings().DateFormat = QStringLiteral("DD.MM.YYYY hh:mm");
    summary = bench.import();
    EXPECT_TRUE(summary.failedFiles.isEmpty());
    EXPECT_EQ(summary.filesRead, 3);
    EXPECT_EQ(bench.model.Settings().LastFile, bench.log(QStringLiteral("c.csv")));
    EXPECT_EQ(columnByDate(bench.dataFile(), QStringLiteral("AC Energie Cumul")),
              QStringList({"0", "1", "3", "0", "2", "5", "0", "0.5"}));
}

} // namespace

// Records of a device that never stops: one every `aStepMinutes` from 5 March 2012 00:00 for
// `aCount` records, with a power [W] and a counter [kWh] that grows by the power's energy.
QStringList roundTheClock(int aStepMinutes, int aCount, double aPower, double aCounterStart)
{
    QStringList lines{QStringLiteral("Date;U;I;Pac;E")};
    const QDateTime start(QDate(2012, 3, 5), QTime(0, 0));
    for (int i = 0; i < aCount; ++i)
        lines.append(
            QStringLiteral("%1;;;%2;%3")
                .arg(start.addSecs(i * aStepMinutes * 60).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")))
                .arg(aPower)
                .arg(aCounterStart + aPower * aStepMinutes / 60.0 * i / 1000.0));
    return lines;
}

TEST(RowReader, ARecordAfterMidnightCountsTheNightIntervalInItsDay)
{
    // An hourly meter, 1 kWh an hour, over two days: 23 intervals in the first day (its first
    // record has no interval before it), 24 in the second (23:00 to 00:00 included).
    ReaderBench counter;
    counter.writeLog(QStringLiteral("a.csv"), roundTheClock(60, 48, 1000, 5000));
    counter.model.Settings().TimeStep = 3600;
    counter.import();
    EXPECT_EQ(dailyEnergy(counter.dataFile()),
              (QMap<QString, double>{{"2012-03-05", 23.0}, {"2012-03-06", 24.0}}));
    EXPECT_EQ(columnByDate(counter.dataFile(), QStringLiteral("AC Energie Cumul")).mid(23, 2),
              QStringList({"23", "1"}));

    // The same day split into one file a day, and energy from a power of 1200 W every 5 minutes.
    ReaderBench power;
    const QStringList records = roundTheClock(5, 2 * 288, 1200, 0);
    power.writeLog(QStringLiteral("a.csv"), records.mid(0, 289));
    power.writeLog(QStringLiteral("b.csv"), QStringList{records[0]} + records.mid(289));
    power.model.Settings().UsePower = true;
    power.model.Settings().MappingLines.replaceInStrings(QStringLiteral("Cumul (kWh)=E"),
                                                         QStringLiteral("Cumul (kWh)=-"));
    power.import();
    EXPECT_EQ(dailyEnergy(power.dataFile()),
              (QMap<QString, double>{{"2012-03-05", 28.7}, {"2012-03-06", 28.8}}));
}

TEST(RowReader, IntervalEnergiesStartEachDayWithTheirOwnFirstValue)
{
    ReaderBench bench;
    bench.writeLog(QStringLiteral("a.csv"),
                   {QStringLiteral("Date;U;I;P;E"), QStringLiteral("05.03.2012 08:00:00;;;;0"),
                    QStringLiteral("05.03.2012 08:05:00;;;;0,2"),
                    QStringLiteral("05.03.2012 08:10:00;;;;0,3"), QStringLiteral("06.03.2012 08:00:00;;;;0"),
                    QStringLiteral("06.03.2012 08:05:00;;;;0,1")});
    bench.model.Settings().UseCumul = true;
    bench.import();
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Energie")),
              QStringList({"0", "0.2", "0.3", "0", "0.1"}));
    EXPECT_EQ(dailyEnergy(bench.dataFile()),
              (QMap<QString, double>{{"2012-03-05", 0.5}, {"2012-03-06", 0.1}}));
}

TEST(RowReader, AWorkbookWithHourNumbersAndClearedMappingValues)
{
    ReaderBench bench;
    QDir(bench.path(QString())).mkpath(QStringLiteral("logs"));
    lxw_workbook* book = workbook_new(QFile::encodeName(bench.log(QStringLiteral("a.xlsx"))).constData());
    ASSERT_NE(book, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "Jour", nullptr);
    const double counters[] = {100, 101, 103};
    for (lxw_row_t row = 1; row <= 3; ++row) {
        worksheet_write_string(sheet, row, 0, "05.03.2012", nullptr);
        worksheet_write_number(sheet, row, 1, 7 + row, nullptr); // the hour as a number
        worksheet_write_number(sheet, row, 2, counters[row - 1], nullptr);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    TImportSettings& s = bench.model.Settings();
    s.Format = ifXls;
    s.Separator = QStringLiteral("1");
    s.DateFormat = QStringLiteral("DD.MM.YYYY");
    s.HourFormat = QStringLiteral("hh");
    s.TimeStep = 3600;
    // A cleared value and a line without "=" leave their quantity's cells empty.
    s.MappingLines = {QStringLiteral("Date (+ éventuellement  Heure)=A"), QStringLiteral("Heure=B"),
                      QStringLiteral("AC Energie Cumul (kWh)=C"), QStringLiteral("Temp Onduleur (°C)="),
                      QStringLiteral("Fréquence (Hz)")};
    const TImportSummary summary = bench.import();
    EXPECT_EQ(summary.filesRead, 1);
    EXPECT_TRUE(summary.failedFiles.isEmpty());
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("Date")),
              QStringList({"2012-03-05 08:00:00", "2012-03-05 09:00:00", "2012-03-05 10:00:00"}));
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("AC Energie")), QStringList({"0", "1", "2"}));
    EXPECT_EQ(columnText(bench.dataFile(), QStringLiteral("Temp Onduleur")), QStringList({"", "", ""}));
}

TEST(RowReader, RecordsWrittenNewestFirstGiveTheSameTable)
{
    const QStringList day5 =
        fiveMinuteDay(QStringLiteral("05.03.2012"), {{100, 0}, {100.5, 600}, {101.5, 700}, {102, 300}});
    const QStringList day6 =
        fiveMinuteDay(QStringLiteral("06.03.2012"), {{102, 0}, {102.25, 300}, {103, 900}});
    ReaderBench forward;
    forward.writeLog(QStringLiteral("a.csv"), day5);
    forward.writeLog(QStringLiteral("b.csv"), day6);
    forward.import();
    ReaderBench backward;
    const auto reversed = [](QStringList lines) {
        std::reverse(lines.begin() + 1, lines.end());
        return lines;
    };
    backward.writeLog(QStringLiteral("a.csv"), reversed(day5));
    backward.writeLog(QStringLiteral("b.csv"), reversed(day6));
    backward.import();
    EXPECT_EQ(tableText(backward.dataFile()), tableText(forward.dataFile()));
    EXPECT_EQ(dailyEnergy(backward.dataFile()),
              (QMap<QString, double>{{"2012-03-05", 2.0}, {"2012-03-06", 1.0}}));
}

TEST(RowReader, SeveralDevicesInOneCellAndDailyLifetimeCounters)
{
    // "|" between devices, ";" between the values of one device: date, then power and counter
    // of the first inverter, then those of the second.
    ReaderBench devices;
    devices.writeLog(QStringLiteral("a.csv"), {QStringLiteral("Date|P1;E1|P2;E2"),
                                               QStringLiteral("05.03.2012 10:00:00|1200;5,10|800;3,20"),
                                               QStringLiteral("05.03.2012 10:05:00|1300;5,21|900;3,27"),
                                               QStringLiteral("05.03.2012 10:10:00|1100;5,30|700;3,33")});
    TImportSettings& s = devices.model.Settings();
    s.Separator = QStringLiteral("|");
    s.Separator2 = QStringLiteral(";");
    s.MappingLines = {QStringLiteral("Date (+ éventuellement  Heure)=A"), QStringLiteral("Heure=-"),
                      QStringLiteral("AC Puissance (W)=D"), QStringLiteral("AC Energie Cumul (kWh)=E")};
    devices.import();
    EXPECT_EQ(columnText(devices.dataFile(), QStringLiteral("AC Puissance")),
              QStringList({"800", "900", "700"}));
    EXPECT_EQ(columnText(devices.dataFile(), QStringLiteral("AC Energie")),
              QStringList({"0", "0.07", "0.06"}));

    // One record a day with the lifetime counter: the first day's energy is unknown, each
    // other day's is the counter's increase since the day before.
    ReaderBench daily;
    daily.writeLog(QStringLiteral("a.csv"),
                   {QStringLiteral("Date;U;I;P;E"), QStringLiteral("01.03.2012 00:00:00;;;;1000"),
                    QStringLiteral("02.03.2012 00:00:00;;;;1012,5")});
    daily.writeLog(QStringLiteral("b.csv"),
                   {QStringLiteral("Date;U;I;P;E"), QStringLiteral("03.03.2012 00:00:00;;;;1020"),
                    QStringLiteral("04.03.2012 00:00:00;;;;1020")});
    daily.model.Settings().TimeStep = 86400;
    daily.model.Settings().DailyCounter = true;
    daily.import();
    EXPECT_EQ(columnText(daily.dataFile(), QStringLiteral("AC Energie")),
              QStringList({"", "12.5", "7.5", "0"}));
}
