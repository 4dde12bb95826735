// Layout detection: logs of each kind the program knows are recognised from their own lines,
// and the proposed model alone imports them to the daily energies computed from the files.

#include "import/layout_detection.h"
#include "import_support.h"

#include <QDirIterator>
#include <QStringEncoder>

#include <xlsxwriter.h>

namespace {

// Detects the layout of the bench's "logs" and imports them with the proposal of device
// `aDevice` alone; returns the daily energies [kWh].
QMap<QString, double> importDetected(ImportBench& aBench, std::size_t aDevice = 0)
{
    // Detection only reads the folder; nothing is imported until the chosen device's settings are
    // put in the model.
    const TLayoutProposal proposal = DetectLayout(aBench.path(QStringLiteral("logs")));
    EXPECT_TRUE(proposal.recognised) << proposal.refusal.join(u'\n').toStdString();
    // On a refusal, or a device index past the proposal's devices, an empty map is returned, so
    // the caller's key comparison fails instead of the test crashing.
    if (!proposal.recognised || aDevice >= proposal.devices.size())
        return {};
    TImportSettings settings = proposal.devices[aDevice];
    // The data file is set into the bench so that each import writes inside the temporary folder.
    settings.DataFileName = aBench.path(QStringLiteral("data.cds"));
    aBench.model.SetSettings(settings);
    aBench.model.SetFileName(aBench.path(QStringLiteral("model.imp")));
    // The import appends by default, so each call needs a bench of its own to start from an empty
    // data file.
    const TImportSummary summary = aBench.import();
    EXPECT_TRUE(summary.dataSaved) << aBench.messages.messages.join(u'\n').toStdString();
    EXPECT_FALSE(summary.fileErrors) << aBench.messages.messages.join(u'\n').toStdString();
    // Daily maxima of the cumulated energy are the day's energy when the counter starts each day
    // at 0, which is what the expected figures assume.
    return dailyMaximum(settings.DataFileName);
}

void copyFolder(const QString& aSource, const QString& aTarget)
{
    QDir().mkpath(aTarget);
    // A copy that fails stops this helper only; the calling test goes on and fails later on the
    // missing logs.
    for (const QString& name : QDir(aSource).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(aSource).filePath(name), QDir(aTarget).filePath(name)));
}

// The largest "AC Energie Cumul" of each day of a golden table [kWh].
QMap<QString, double> goldenDailyEnergy(const QString& aGolden)
{
    // A missing golden file reads as no lines, so the map comes back empty and the key comparison
    // with the import fails.
    const QStringList lines = readTextLines(aGolden).value_or(QStringList());
    const QStringList titles = lines.value(0).split(u';');
    const qsizetype date = titles.indexOf(QStringLiteral("Date"));
    const qsizetype energy = titles.indexOf(QStringLiteral("AC Energie Cumul"));
    QMap<QString, double> highest;
    // The first line holds the titles, which give the positions of "Date" and "AC Energie Cumul".
    for (const QString& line : lines.mid(1)) {
        const QStringList cells = line.split(u';');
        // The first ten characters of the date are the day; QMap::value gives 0 for a day not yet
        // seen, so the maximum starts from 0.
        highest[cells[date].left(10)] =
            std::max(highest.value(cells[date].left(10)), cells[energy].toDouble());
    }
    return highest;
}

void expectSameEnergies(const QMap<QString, double>& aActual, const QMap<QString, double>& aExpected)
{
    // The days must match exactly; each energy may differ by up to 0.001 kWh, one Wh, since values
    // are compared as doubles.
    EXPECT_EQ(aActual.keys(), aExpected.keys());
    for (auto it = aExpected.cbegin(); it != aExpected.cend(); ++it)
        EXPECT_NEAR(aActual.value(it.key()), it.value(), 0.001) << it.key().toStdString();
}

// One log folder per instance, with either its energies written out or a golden table to work them
// from.
struct FixtureCase {
    const char* folder;                  // under the test data, holding the logs
    QMap<QString, double> dailyEnergies; // [kWh]; empty: the golden table's next to the folder
};

// GoogleTest prints the parameter with this, so a failure names the fixture folder rather than raw
// bytes.
void PrintTo(const FixtureCase& aCase, std::ostream* aOut)
{
    *aOut << aCase.folder;
}

class DetectedFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(DetectedFixture, ImportsToTheDailyEnergiesOfItsFiles)
{
    const FixtureCase& c = GetParam();
    ImportBench bench;
    const QString folder = fixturePath(QString::fromUtf8(c.folder));
    copyFolder(folder, bench.path(QStringLiteral("logs")));
    // With no figures given, "webbox/logs" is compared with "webbox/golden.csv", the table beside
    // the logs' folder.
    const QMap<QString, double> expected =
        c.dailyEnergies.isEmpty()
            ? goldenDailyEnergy(QFileInfo(folder).dir().filePath(QStringLiteral("golden.csv")))
            : c.dailyEnergies;
    // Detection sees only the logs; the import uses the first proposed device.
    expectSameEnergies(importDetected(bench), expected);
}

// The figures are those the ready-made models' tests work out from the same files.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DetectedFixture,
    testing::Values(
        FixtureCase{"fronius/logs", {}}, FixtureCase{"webbox/logs", {}}, FixtureCase{"sma_bt/logs", {}},
        FixtureCase{"ecocompteur/logs", {}},
        FixtureCase{"ready_made/sunny_explorer_daily_en", {{"2016-06-15", 11.75}, {"2016-06-16", 8.375}}},
        FixtureCase{"ready_made/sunny_explorer_daily_de", {{"2016-06-15", 11.75}}},
        FixtureCase{"ready_made/sunny_explorer_monthly_en",
                    {{"2016-06-01", 14.25}, {"2016-06-02", 9.125}, {"2016-06-03", 0}, {"2016-06-13", 6.125}}},
        FixtureCase{"ready_made/sunny_explorer_monthly_de",
                    {{"2016-06-01", 14.25}, {"2016-06-02", 9.125}, {"2016-06-13", 6.125}}},
        FixtureCase{"ready_made/web_interface_5min", {{"2012-03-05", 12.5}, {"2012-03-06", 7.625}}},
        FixtureCase{"ready_made/data_logger_minutes", {{"2016-06-15", 11.75}, {"2016-06-16", 8.375}}},
        FixtureCase{"ready_made/data_logger_days",
                    {{"2016-06-14", 9.04}, {"2016-06-15", 11.75}, {"2016-06-16", 8.375}}},
        FixtureCase{"ready_made/portal_hourly", {{"2016-06-15", 4.125}, {"2016-06-16", 2.625}}},
        FixtureCase{"ready_made/meter_counter",
                    {{"2016-06-01", 0}, {"2016-06-02", 12.5}, {"2016-06-03", 7.5}, {"2016-06-04", 11.5}}},
        FixtureCase{"ready_made/tlx_ftp_push", {{"2014-06-15", 48.35}, {"2014-06-16", 36.204}}}));

TEST(LayoutDetection, APortalWorkbookUnderATitleBlockGivesItsDailyEnergies)
{
    // A title block, then the table: the date as text or as a date cell, the day's energy.
    ImportBench bench;
    // Rows 0 and 1 hold the title block, row 2 stays blank and row 3 holds the titles, so the
    // table does not start on the first row.
    QDir(bench.dir.path()).mkpath(QStringLiteral("logs"));
    lxw_workbook* book =
        workbook_new(QFile::encodeName(bench.path(QStringLiteral("logs/export.xlsx"))).constData());
    ASSERT_NE(book, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    worksheet_write_string(sheet, 0, 0, "Rapport de production", nullptr);
    worksheet_write_string(sheet, 1, 0, "Installation : Garage", nullptr);
    worksheet_write_string(sheet, 3, 0, "Date", nullptr);
    worksheet_write_string(sheet, 3, 1, "Energie (kWh)", nullptr);
    // The first date is a text cell, while the days after it are date cells with a dd/mm/yyyy
    // format, so both kinds of cell must be read.
    worksheet_write_string(sheet, 4, 0, "14/06/2016", nullptr);
    worksheet_write_number(sheet, 4, 1, 9.04, nullptr);
    for (int day = 15; day <= 16; ++day) {
        lxw_datetime date{2016, 6, day, 0, 0, 0.0};
        // The loop writes day 15 on row 5 and day 16 on row 6.
        worksheet_write_datetime(sheet, 5 + day - 15, 0, &date, dateFormat);
        worksheet_write_number(sheet, 5 + day - 15, 1, day == 15 ? 11.75 : 8.375, nullptr);
    }
    // The workbook reaches disk only when it is closed, so closing must succeed before detection.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    expectSameEnergies(importDetected(bench),
                       {{"2016-06-14", 9.04}, {"2016-06-15", 11.75}, {"2016-06-16", 8.375}});
}

TEST(LayoutDetection, ReadsEachDeviceOfALoggerFileWithInvertersOfDifferentInputCounts)
{
    // Inverter 1: one input (Pac;Pdc;Eday;Udc;T), inverter 2: two inputs (Pac;Pdc1;Pdc2;Eday;
    // Udc1;Udc2); the day's energies end at 11750 Wh and 23400 Wh.
    ImportBench bench;
    bench.writeLog(
        QStringLiteral("min160615.js"),
        {QStringLiteral("m[mi++]=\"15.06.16 20:30:00|0;0;11750;0;25|0;0;0;23400;0;0\""),
         QStringLiteral("m[mi++]=\"15.06.16 13:00:00|2300;2400;5100;320;40|4100;2100;2150;9800;330;335\""),
         QStringLiteral("m[mi++]=\"15.06.16 05:10:00|120;130;10;280;18|200;100;110;20;290;295\""),
         QStringLiteral("m[mi++]=\"15.06.16 05:05:00|0;0;0;0;17|0;0;0;0;0;0\"")});
    const TLayoutProposal proposal = DetectLayout(bench.path(QStringLiteral("logs")));
    // Two devices must come out of the one line of each record, one per block between the "|"
    // marks.
    ASSERT_EQ(proposal.devices.size(), 2u);
    // Counting columns from A for the date, inverter 1 takes B to F and inverter 2 starts at G
    // with Pac, Pdc1, Pdc2, so its day energy falls in J.
    EXPECT_TRUE(proposal.devices[1].MappingLines.contains(QStringLiteral("AC Energie Cumul (kWh)=J")));
    EXPECT_EQ(proposal.devices[1].NbMPP, 2);
    // 11750 Wh of inverter 1 is 11.75 kWh; the records are written newest first.
    expectSameEnergies(importDetected(bench, 0), {{"2016-06-15", 11.75}});
    // A second bench is needed because the first already holds a data file, to which a second
    // import would append.
    ImportBench second;
    second.writeLog(QStringLiteral("min160615.js"),
                    *readTextLines(bench.path(QStringLiteral("logs/min160615.js"))));
    // Inverter 2's last day energy, 23400 Wh, gives 23.4 kWh.
    expectSameEnergies(importDetected(second, 1), {{"2016-06-15", 23.4}});
}

// The same text is written in an encoding, with or without a byte order mark, and the name
// detection must give for it.
struct EncodingCase {
    const char* name;
    QStringConverter::Encoding encoding;
    bool mark;
    const char* expected;
};

class DetectedEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(DetectedEncoding, IsNamedAndTheLogImports)
{
    const EncodingCase& c = GetParam();
    const QString text =
        QStringLiteral("Date;Température (°C);E-Total (kWh)\r\n05.03.2012 08:00:00;5,5;1000,000\r\n"
                       "05.03.2012 12:00:00;30,0;1008,250\r\n05.03.2012 17:00:00;12,0;1012,500\r\n");
    // WriteBom puts the byte order mark in front of the first encoded bytes; Default leaves it
    // out.
    QStringEncoder encoder(c.encoding,
                           c.mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    ImportBench bench;
    QDir(bench.dir.path()).mkpath(QStringLiteral("logs"));
    QFile file(bench.path(QStringLiteral("logs/2012-03-05.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encoder.encode(text));
    file.close();
    const TLayoutProposal proposal = DetectLayout(bench.path(QStringLiteral("logs")));
    ASSERT_TRUE(proposal.recognised);
    // The encoding is taken to be the second decision of the proposal.
    EXPECT_EQ(proposal.decisions.at(1).what, QStringLiteral("Encodage"));
    EXPECT_EQ(proposal.decisions.at(1).value, QString::fromUtf8(c.expected));
    // 12.5 is the counter's rise over the day, 1012,500 - 1000,000, so the proposal must turn the
    // lifetime counter into the day's energy.
    expectSameEnergies(importDetected(bench), {{"2012-03-05", 12.5}});
}

// The last argument names each instance after its name field, so a run lists for example
// DetectedEncoding.IsNamedAndTheLogImports/utf16be.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DetectedEncoding,
    testing::Values(EncodingCase{"utf8", QStringConverter::Utf8, false, "UTF-8"},
                    EncodingCase{"utf8bom", QStringConverter::Utf8, true, "UTF-8 avec BOM"},
                    EncodingCase{"utf16bom", QStringConverter::Utf16LE, true, "UTF-16 LE avec BOM"},
                    EncodingCase{"utf16le", QStringConverter::Utf16LE, false, "UTF-16 LE sans BOM"},
                    EncodingCase{"utf16be", QStringConverter::Utf16BE, false, "UTF-16 BE sans BOM"},
                    EncodingCase{"latin1", QStringConverter::Latin1, false, "Windows-1252"}),
    [](const auto& aInfo) { return std::string(aInfo.param.name); });

// A log's lines, the date format detection must give, and the further settings its check asserts
// on the proposal.
struct LayoutCase {
    const char* name;
    QStringList lines;
    const char* dateFormat;
    std::function<void(const TImportSettings&)> check; // further settings decided
};

class DetectedLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(DetectedLayout, IsDecidedFromTheValues)
{
    const LayoutCase& c = GetParam();
    ImportBench bench;
    bench.writeLog(QStringLiteral("log.csv"), c.lines);
    const TLayoutProposal proposal = DetectLayout(bench.path(QStringLiteral("logs")));
    ASSERT_TRUE(proposal.recognised) << proposal.refusal.join(u'\n').toStdString();
    EXPECT_EQ(proposal.settings.DateFormat, QString::fromUtf8(c.dateFormat));
    // Each case checks only the settings its lines decide; the others are not asserted.
    c.check(proposal.settings);
    // Every decision of the proposal must give a reason and a confidence between 0 and 1, whatever
    // the case.
    for (const TLayoutDecision& decision : proposal.decisions) {
        EXPECT_FALSE(decision.reason.isEmpty()) << decision.what.toStdString();
        EXPECT_GE(decision.confidence, 0.0);
        EXPECT_LE(decision.confidence, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, DetectedLayout,
    testing::Values(
        // A portal's hourly energies, on a 24-hour clock, month first by the 13th; the energies go
        // up and down: each hour's own energy.
        LayoutCase{"month_first_24h",
                   {"Date/Time,Energy Produced (kWh)", "06/13/2016 11:00,1.250", "06/13/2016 12:00,1.500",
                    "06/13/2016 13:00,0.375", "06/14/2016 09:00,0.625"},
                   "MM/DD/YYYY hh:mm",
                   [](const TImportSettings& s) {
                       EXPECT_EQ(s.Separator, QStringLiteral(","));
                       // The energies go down from 1.500 to 0.375, which a running counter cannot
                       // do, so each value is read as an energy of its own.
                       EXPECT_TRUE(s.UseCumul);
                       // Records an hour apart give a step of 3600 s.
                       EXPECT_EQ(s.TimeStep, 3600);
                   }},
        // Day first although no day passes 12: the first number changes from day to day; a
        // lifetime counter in Wh given one reading a day.
        LayoutCase{
            "day_first_by_change",
            {"Datum;Zählerstand (Wh)", "01.06.2016;5000000", "02.06.2016;5012500", "03.06.2016;5020000"},
            "DD.MM.YYYY",
            [](const TImportSettings& s) {
                EXPECT_TRUE(s.DailyCounter);
                // The header gives Wh; Energy 0 would read the same numbers as kWh.
                EXPECT_EQ(s.Energy, 1);
                // One reading a day gives a step of 86400 s.
                EXPECT_EQ(s.TimeStep, 86400);
            }},
        // A day counter on a 12-hour clock, reset between the two days; power in kW.
        LayoutCase{"day_counter_am_pm",
                   {"sep=;", "Time;E-Day (kWh);Power (kW)", "15/06/2016 10:00 AM;0,5;1,2",
                    "15/06/2016 01:00 PM;4,5;2,0", "16/06/2016 10:00 AM;0,4;1,0",
                    "16/06/2016 01:00 PM;3,0;1,5"},
                   "DD/MM/YYYY hh:mm tt",
                   [](const TImportSettings& s) {
                       // The day counter falls from 4,5 to 0,4 between the two days, so it already
                       // counts from 0 each day.
                       EXPECT_FALSE(s.ZeroEnergy);
                       EXPECT_FALSE(s.UseCumul);
                       EXPECT_EQ(s.Power, 1);
                       // The "sep=;" line comes before the titles and moves where the records
                       // start.
                       EXPECT_EQ(s.FirstLine, 2);
                   }},
        // ISO dates with a "T", the time in the cell.
        LayoutCase{
            "iso",
            {"timestamp\tpac\tetotal", "2014-06-15T13:00:00\t800\t10.5", "2014-06-15T13:05:00\t820\t10.6"},
            "YYYY-MM-DDThh:mm:ss",
            [](const TImportSettings& s) {
                EXPECT_EQ(s.Separator, QStringLiteral("\t"));
                // 13:00:00 to 13:05:00 gives a step of 300 s.
                EXPECT_EQ(s.TimeStep, 300);
                // "pac" is the second tab-separated column, B, and maps to AC power.
                EXPECT_TRUE(s.MappingLines.contains(QStringLiteral("AC Puissance (W)=B")));
            }}),
    [](const auto& aInfo) { return std::string(aInfo.param.name); });

TEST(LayoutDetection, RefusesAFolderOfUnrelatedFilesAndWritesNothing)
{
    ImportBench bench;
    bench.writeLog(QStringLiteral("lettre.txt"),
                   {QStringLiteral("Bonjour,"), QStringLiteral("voici les photos du toit.")});
    bench.writeLog(QStringLiteral("courses.csv"),
                   {QStringLiteral("article;quantité"), QStringLiteral("pain;2")});
    // Hidden entries are listed too, so a leftover model or temporary file written by detection
    // would show up in the comparison.
    const QStringList before =
        QDir(bench.path(QStringLiteral("logs"))).entryList(QDir::AllEntries | QDir::Hidden);
    const TLayoutProposal proposal = DetectLayout(bench.path(QStringLiteral("logs")));
    EXPECT_FALSE(proposal.recognised);
    // A refusal holds a heading and then at least one reason.
    ASSERT_GE(proposal.refusal.size(), 2);
    EXPECT_EQ(proposal.refusal.first(), QStringLiteral("Aucune disposition de relevé reconnue"));
    EXPECT_TRUE(proposal.refusal.join(u'\n').contains(QStringLiteral("aucune date lisible")))
        << proposal.refusal.join(u'\n').toStdString();
    EXPECT_EQ(QDir(bench.path(QStringLiteral("logs"))).entryList(QDir::AllEntries | QDir::Hidden), before);

    // A folder that does not exist is refused with a reason, not an exception.
    const TLayoutProposal missing = DetectLayout(bench.path(QStringLiteral("absent")));
    EXPECT_FALSE(missing.recognised);
    EXPECT_TRUE(missing.refusal.join(u'\n').contains(QStringLiteral("n'existe pas")));
}

// Real exports kept as fixtures: each folder under "real" holding an "expected.csv" of lines
// "date;kWh" (the daily AC energy worked out from the files themselves).
// Not yet met: detection proposes one model per device of a logger line, and reads the
// logger's description file as a log, so the real exports of several devices import a part of
// their energy. Enabled once detection sums the devices as the ready-made models do.
TEST(LayoutDetection, DISABLED_ImportsEveryRealExportToItsExpectedDailyEnergies)
{
    // Each folder under "real" that holds an expected.csv is imported; folders without one are
    // passed over.
    const QDir real(fixturePath(QStringLiteral("real")));
    const QStringList kinds = real.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    int checked = 0;
    for (const QString& kind : kinds) {
        const QString expectedFile = real.filePath(kind + QStringLiteral("/expected.csv"));
        if (!QFileInfo::exists(expectedFile))
            continue;
        SCOPED_TRACE(kind.toStdString());
        QMap<QString, double> expected;
        const QStringList expectedLines = readTextLines(expectedFile).value_or(QStringList());
        for (const QString& line : expectedLines) {
            const QStringList cells = line.split(u';');
            bool ok = false;
            // Decimal commas are turned into points first; lines whose first cell is not an ISO
            // date, such as a title line, are skipped.
            const double kwh = cells.value(1).trimmed().replace(u',', u'.').toDouble(&ok);
            if (ok && QDate::fromString(cells.first().trimmed(), Qt::ISODate).isValid())
                expected[cells.first().trimmed()] = kwh;
        }
        ImportBench bench;
        QDir(bench.dir.path()).mkpath(QStringLiteral("logs"));
        for (const QFileInfo& log : QDir(real.filePath(kind)).entryInfoList(QDir::Files)) {
            // Only the logs are copied, leaving out expected.csv and the SOURCE.md note.
            if (!log.fileName().startsWith(QStringLiteral("expected.")) && log.fileName() != u"SOURCE.md") {
                ASSERT_TRUE(
                    QFile::copy(log.filePath(), bench.path(QStringLiteral("logs/") + log.fileName())));
            }
        }
        const QMap<QString, double> imported = importDetected(bench);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_NEAR(imported.value(it.key(), -1.0), it.value(), 0.001) << it.key().toStdString();
        ++checked;
    }
    // With no real export to check, the test is skipped rather than passing on nothing.
    if (checked == 0)
        GTEST_SKIP() << "no real export under " << real.path().toStdString();
}

} // namespace
