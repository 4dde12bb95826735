// The ready-made import models: each reads a small log written in its layout, through a model
// file saved from it and loaded again as a user would, into the daily energies of the log.

#include "import/log_fit_check.h"
#include "import/ready_made_models.h"
#include "import_support.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

#include <xlsxwriter.h>

namespace {

struct ReadyMadeCase {
    const char* model;                   // name in the list
    const char* fixture;                 // folder under ready_made holding the logs
    QMap<QString, double> dailyEnergies; // [kWh], worked out from the fixture's own numbers
    const char* recordTime = nullptr;    // a time that must be among the rows, when given
};

void PrintTo(const ReadyMadeCase& aCase, std::ostream* aOut)
{
    *aOut << aCase.fixture;
}

// Imports the logs under "logs" of `aBench` with the ready-made model `aName`, changed by
// `aChange` when given, through a model file saved from it and loaded by a fresh model as the
// window does; returns the data file.
QString importWithReadyMade(ImportBench& aBench, const char* aName,
                            const std::function<void(TImportSettings&)>& aChange = {})
{
    const TReadyMadeModel* readyMade = FindReadyMadeModel(QString::fromUtf8(aName));
    if (!readyMade) {
        ADD_FAILURE() << "no ready-made model " << aName;
        return QString();
    }
    aBench.model.Settings().DirData = aBench.path(QStringLiteral("logs"));
    aBench.model.Settings().DataFileName = aBench.path(QStringLiteral("data.cds"));
    const QStringList misfits = ApplyReadyMadeModel(*readyMade, aBench.model);
    EXPECT_TRUE(misfits.isEmpty()) << misfits.join(u'\n').toStdString();
    EXPECT_EQ(aBench.model.Settings().DirData, aBench.path(QStringLiteral("logs")));
    if (aChange)
        aChange(aBench.model.Settings());
    aBench.model.SetFileName(aBench.path(QStringLiteral("model.imp")));
    EXPECT_TRUE(aBench.model.SaveMapping());

    ImportBench user;
    user.model.LoadMapping(aBench.path(QStringLiteral("model.imp")));
    const TImportSummary summary = user.import();
    EXPECT_TRUE(summary.failedFiles.isEmpty()) << user.messages.messages.join(u'\n').toStdString();
    EXPECT_TRUE(summary.dataSaved) << user.messages.messages.join(u'\n').toStdString();
    return aBench.path(QStringLiteral("data.cds"));
}

// Copies the logs of fixture folder `aFixture` (under ready_made, or under `aRoot`) into the
// bench's "logs"; the notes beside real exports (source, expected energies) stay out.
void copyFixture(ImportBench& aBench, const QString& aFixture,
                 const QString& aRoot = QStringLiteral("ready_made/"))
{
    const QDir source(fixturePath(aRoot + aFixture));
    QDir(aBench.dir.path()).mkpath(QStringLiteral("logs"));
    const QStringList logs = source.entryList(QDir::Files);
    ASSERT_FALSE(logs.isEmpty());
    for (const QString& name : logs) {
        if (name == u"SOURCE.md" || name.startsWith(QStringLiteral("expected.")))
            continue;
        ASSERT_TRUE(QFile::copy(source.filePath(name), aBench.path(QStringLiteral("logs/") + name)));
    }
}

// The daily energies of "expected.csv" in real export folder `aKind` ("date;kwh") [kWh].
QMap<QString, double> expectedEnergies(const QString& aKind)
{
    QMap<QString, double> energies;
    const std::optional<QStringList> lines =
        readTextLines(fixturePath(QStringLiteral("real/%1/expected.csv").arg(aKind)));
    EXPECT_TRUE(lines && !lines->isEmpty());
    for (const QString& line : lines.value_or(QStringList()).mid(1)) {
        const QStringList parts = line.split(u';');
        if (parts.size() == 2)
            energies[parts[0]] = parts[1].toDouble();
    }
    return energies;
}

// The energies rounded to the Wh, as expected.csv writes them.
QMap<QString, double> toWattHours(QMap<QString, double> aEnergies)
{
    for (double& energy : aEnergies)
        energy = std::round(energy * 1000.0) / 1000.0;
    return aEnergies;
}

class ReadyMadeImport : public testing::TestWithParam<ReadyMadeCase> {};

TEST_P(ReadyMadeImport, GivesTheDailyEnergiesOfItsLayout)
{
    const ReadyMadeCase& c = GetParam();
    ImportBench bench;
    copyFixture(bench, QString::fromUtf8(c.fixture));
    const QString dataFile = importWithReadyMade(bench, c.model);
    EXPECT_EQ(dailyEnergy(dataFile), c.dailyEnergies);
    if (c.recordTime) {
        EXPECT_TRUE(columnText(dataFile, QStringLiteral("Date")).contains(QString::fromUtf8(c.recordTime)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadyMadeImport,
    testing::Values(
        // Last counter of the day minus the first: 10261.750 - 10250.000 and 10270.125 - 10261.750;
        // 01:00:00 PM is 13:00. The second day's file has the longer header ("sep=;", value kinds).
        ReadyMadeCase{"Sunny Explorer, fichier journalier (anglais, AM/PM)",
                      "sunny_explorer_daily_en",
                      {{"2016-06-15", 11.75}, {"2016-06-16", 8.375}},
                      "2016-06-15 13:00:00"},
        // 10261,750 - 10250,000, decimal commas.
        ReadyMadeCase{"Sunny Explorer, fichier journalier (allemand)",
                      "sunny_explorer_daily_de",
                      {{"2016-06-15", 11.75}}},
        // The day's yield column as it stands; 13/06 can only be read day first.
        ReadyMadeCase{
            "Sunny Explorer, fichier mensuel (anglais)",
            "sunny_explorer_monthly_en",
            {{"2016-06-01", 14.25}, {"2016-06-02", 9.125}, {"2016-06-03", 0}, {"2016-06-13", 6.125}}},
        ReadyMadeCase{"Sunny Explorer, fichier mensuel (allemand)",
                      "sunny_explorer_monthly_de",
                      {{"2016-06-01", 14.25}, {"2016-06-02", 9.125}, {"2016-06-13", 6.125}}},
        // Counter increase of each day file: 1012,500 - 1000,000 and 1020,125 - 1012,500.
        ReadyMadeCase{"Interface web d'onduleur, fichier de 5 minutes",
                      "web_interface_5min",
                      {{"2012-03-05", 12.5}, {"2012-03-06", 7.625}}},
        // The last energy of the day [Wh] / 1000, the day counting from 0 even when its first
        // record already holds energy (50 Wh on the 16th); the records are newest first.
        ReadyMadeCase{"Enregistreur, fichier des minutes (min_day.js)",
                      "data_logger_minutes",
                      {{"2016-06-15", 11.75}, {"2016-06-16", 8.375}}},
        // Each day's energy [Wh] / 1000, newest first.
        ReadyMadeCase{"Enregistreur, historique journalier (days_hist.js)",
                      "data_logger_days",
                      {{"2016-06-14", 9.04}, {"2016-06-15", 11.75}, {"2016-06-16", 8.375}}},
        // Sums of the hourly energies: 1.25 + 1.5 + 1.375 and 0 + 0.625 + 2; 06/15 can only be
        // read month first.
        ReadyMadeCase{"Portail, rapport horaire (mois en premier)",
                      "portal_hourly",
                      {{"2016-06-15", 4.125}, {"2016-06-16", 2.625}},
                      "2016-06-15 13:00:00"},
        // Index increases: 5012,5 - 5000, 5020 - 5012,5, 5031,5 - 5020; the first day's energy is
        // unknown and stays empty.
        ReadyMadeCase{"Compteur d'énergie, relevé d'index",
                      "meter_counter",
                      {{"2016-06-01", 0}, {"2016-06-02", 12.5}, {"2016-06-03", 7.5}, {"2016-06-04", 11.5}}}));

struct RealExportCase {
    const char* kind;  // folder under real
    const char* model; // the ready-made model of its kind
};

void PrintTo(const RealExportCase& aCase, std::ostream* aOut)
{
    *aOut << aCase.kind;
}

class RealExportImport : public testing::TestWithParam<RealExportCase> {};

TEST_P(RealExportImport, GivesTheDailyEnergiesComputedFromTheFile)
{
    const RealExportCase& c = GetParam();
    ImportBench bench;
    copyFixture(bench, QString::fromUtf8(c.kind), QStringLiteral("real/"));
    EXPECT_EQ(toWattHours(dailyEnergy(importWithReadyMade(bench, c.model))),
              expectedEnergies(QString::fromUtf8(c.kind)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RealExportImport,
    testing::Values(
        // Two inverters of 2 and 1 strings described by base_vars.js.
        RealExportCase{"data_logger_minutes", "Enregistreur, fichier des minutes (min_day.js)"},
        // Eleven inverters of 5 and 4 values a block, no base_vars.js.
        RealExportCase{"data_logger_minutes_shape", "Enregistreur, fichier des minutes (min_day.js)"},
        RealExportCase{"data_logger_days", "Enregistreur, historique journalier (days_hist.js)"},
        // Two devices named in the header, blanks after the separators, decimal commas.
        RealExportCase{"tool_export_daily_de", "Sunny Explorer, fichier journalier (allemand)"}));

TEST(ReadyMadeImport, APortalHourlyReportIsReadOnEitherClock)
{
    // The same two days, one report on a 24-hour clock in Wh, the other with AM/PM in kWh: 0:00 is
    // 12:00 AM, 13:00 is 01:00 PM. Sums of the hours: 1.25 + 1.5 + 1.375 and 0.5 + 2.125.
    for (const QStringList& report :
         {QStringList{QStringLiteral("Date/Time,Energy Produced (Wh)"), QStringLiteral("06/15/2016 00:00,0"),
                      QStringLiteral("06/15/2016 11:00,1250"), QStringLiteral("06/15/2016 12:00,1500"),
                      QStringLiteral("06/15/2016 13:00,1375"), QStringLiteral("06/16/2016 12:00,500"),
                      QStringLiteral("06/16/2016 13:00,2125")},
          QStringList{QStringLiteral("\"Date/Time\",\"Energy Produced (kWh)\""),
                      QStringLiteral("\"06/15/2016 12:00 AM\",\"0\""),
                      QStringLiteral("\"06/15/2016 11:00 AM\",\"1.250\""),
                      QStringLiteral("\"06/15/2016 12:00 PM\",\"1.500\""),
                      QStringLiteral("\"06/15/2016 01:00 PM\",\"1.375\""),
                      QStringLiteral("\"06/16/2016 12:00 PM\",\"0.500\""),
                      QStringLiteral("\"06/16/2016 01:00 PM\",\"2.125\"")}}) {
        ImportBench bench;
        QDir(bench.dir.path()).mkpath(QStringLiteral("logs"));
        writeTextLines(bench.path(QStringLiteral("logs/report.csv")), report);
        const QString dataFile = importWithReadyMade(bench, "Portail, rapport horaire (mois en premier)");
        EXPECT_EQ(dailyEnergy(dataFile),
                  (QMap<QString, double>{{"2016-06-15", 4.125}, {"2016-06-16", 2.625}}))
            << report[1].toStdString();
        EXPECT_TRUE(
            columnText(dataFile, QStringLiteral("Date")).contains(QStringLiteral("2016-06-15 13:00:00")));
    }
}

TEST(ReadyMadeImport, APortalWorkbookGivesItsDailyEnergies)
{
    // A title line, then the date as text or as a date cell, and the day's energy [kWh].
    ImportBench bench;
    QDir(bench.dir.path()).mkpath(QStringLiteral("logs"));
    lxw_workbook* book =
        workbook_new(QFile::encodeName(bench.path(QStringLiteral("logs/export.xlsx"))).constData());
    ASSERT_NE(book, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    worksheet_write_string(sheet, 0, 0, "Date", nullptr);
    worksheet_write_string(sheet, 0, 1, "Energie (kWh)", nullptr);
    worksheet_write_string(sheet, 1, 0, "14/06/2016", nullptr);
    worksheet_write_number(sheet, 1, 1, 9.04, nullptr);
    lxw_datetime day{2016, 6, 15, 0, 0, 0.0};
    worksheet_write_datetime(sheet, 2, 0, &day, dateFormat);
    worksheet_write_number(sheet, 2, 1, 11.75, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    EXPECT_EQ(dailyEnergy(importWithReadyMade(bench, "Portail, export journalier (.xls/.xlsx)")),
              (QMap<QString, double>{{"2016-06-14", 9.04}, {"2016-06-15", 11.75}}));
}

TEST(ReadyMadeImport, APortalWorkbookTableUnderATitleBlockIsFound)
{
    // The installation's name, the period and a blank line above the table's titles.
    ImportBench bench;
    QDir(bench.dir.path()).mkpath(QStringLiteral("logs"));
    lxw_workbook* book =
        workbook_new(QFile::encodeName(bench.path(QStringLiteral("logs/export.xlsx"))).constData());
    ASSERT_NE(book, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "Garage 3 kWc", nullptr);
    worksheet_write_string(sheet, 1, 0, "Période", nullptr);
    worksheet_write_string(sheet, 1, 1, "01/06/2016 - 30/06/2016", nullptr);
    worksheet_write_string(sheet, 3, 0, "Date", nullptr);
    worksheet_write_string(sheet, 3, 1, "Energie (kWh)", nullptr);
    worksheet_write_string(sheet, 4, 0, "14/06/2016", nullptr);
    worksheet_write_number(sheet, 4, 1, 9.04, nullptr);
    worksheet_write_string(sheet, 5, 0, "15/06/2016", nullptr);
    worksheet_write_number(sheet, 5, 1, 11.75, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    EXPECT_EQ(dailyEnergy(importWithReadyMade(bench, "Portail, export journalier (.xls/.xlsx)")),
              (QMap<QString, double>{{"2016-06-14", 9.04}, {"2016-06-15", 11.75}}));
}

TEST(ReadyMadeImport, APortalXlsExportGivesItsDailyEnergies)
{
    // make_xls_fixtures.py writes day i (from 0) of 122 from 1 June 2016 with (i mod 10) +
    // 0.25 (i mod 4) kWh, the first date as text and the others as date cells.
    ImportBench bench;
    copyFixture(bench, QStringLiteral("portal_daily"));
    QMap<QString, double> expected;
    for (int day = 0; day < 122; ++day)
        expected[QDate(2016, 6, 1).addDays(day).toString(Qt::ISODate)] = (day % 10) + 0.25 * (day % 4);
    EXPECT_EQ(dailyEnergy(importWithReadyMade(bench, "Portail, export journalier (.xls/.xlsx)")), expected);
}

TEST(ReadyMadeImport, TlxPushFilesGiveEachDayTheEnergyOfItsLastRecord)
{
    // Three pushed files, the 15th spread over two of them; only the lines between the column
    // titles and "[wr_ende]" are records. E_DAY counts from 0 each morning, so a day's energy is
    // its last E_DAY: 48.350 and 36.204 kWh, whichever file the records came from.
    ImportBench bench;
    copyFixture(bench, QStringLiteral("tlx_ftp_push"));
    const QString dataFile = importWithReadyMade(bench, "Onduleur TLX, fichier envoyé par FTP");
    EXPECT_EQ(columnText(dataFile, QStringLiteral("Date")),
              (QStringList{"2014-06-15 05:41:00", "2014-06-15 05:42:00", "2014-06-15 09:14:00",
                           "2014-06-15 09:15:00", "2014-06-15 09:16:00", "2014-06-15 13:00:00",
                           "2014-06-15 20:58:00", "2014-06-15 20:59:00", "2014-06-16 05:38:00",
                           "2014-06-16 05:39:00", "2014-06-16 05:40:00", "2014-06-16 12:30:00",
                           "2014-06-16 20:40:00"}));
    EXPECT_EQ(dailyMaximum(dataFile), (QMap<QString, double>{{"2014-06-15", 48.35}, {"2014-06-16", 36.204}}));

    // 13:00 on the 15th: P_AC, the three phases (U_AC_2, I_AC_3, P_AC_3) and the inputs
    // 680.0 V x 6.150 A + 676.0 V x 6.090 A.
    const qsizetype noon =
        columnText(dataFile, QStringLiteral("Date")).indexOf(QStringLiteral("2014-06-15 13:00:00"));
    ASSERT_GE(noon, 0);
    const auto valueAt = [&](const char* aColumn) {
        return columnText(dataFile, QString::fromUtf8(aColumn)).value(noon).toDouble();
    };
    EXPECT_EQ(valueAt("AC Puissance Tot"), 8120.0);
    EXPECT_EQ(valueAt("AC2 Tension"), 231.0);
    EXPECT_EQ(valueAt("AC3 Courant"), 11.82);
    EXPECT_EQ(valueAt("AC3 Puissance"), 2706.0);
    EXPECT_EQ(valueAt("DC Puissance Tot"), 8298.84);
    EXPECT_EQ(valueAt("Fréquence"), 50.01);
    EXPECT_EQ(valueAt("Temp Onduleur"), 52.0);
}

TEST(ReadyMadeImport, TlxDaySpreadOverTwoFilesStartsOnceWithTheZeroStart)
{
    // With the day's energy counted from 0, the 15th starts at 0.001 kWh (05:42) in its first
    // file and goes on in the second: 48.350 - 0.001; the 16th starts at 0.001 (05:40).
    ImportBench bench;
    copyFixture(bench, QStringLiteral("tlx_ftp_push"));
    const QString dataFile =
        importWithReadyMade(bench, "Onduleur TLX, fichier envoyé par FTP",
                            [](TImportSettings& aSettings) { aSettings.ZeroEnergy = true; });
    EXPECT_EQ(dailyMaximum(dataFile),
              (QMap<QString, double>{{"2014-06-15", 48.349}, {"2014-06-16", 36.203}}));
}

TEST(ReadyMadeImport, TlxLeftoverRecordsOfThePreviousDayDoNotCountInTheNewDay)
{
    // Until its counter resets, the inverter pushes a new day's first records with the previous
    // day's E_DAY: two records at 48.350 on the 16th, three at 36.204 on the 17th. Each day's
    // highest cumulated energy is its last E_DAY: 48.350, 36.204 and 21.482 kWh.
    ImportBench bench;
    copyFixture(bench, QStringLiteral("tlx_ftp_leftover"));
    const QString dataFile = importWithReadyMade(bench, "Onduleur TLX, fichier envoyé par FTP");
    EXPECT_EQ(dailyMaximum(dataFile),
              (QMap<QString, double>{{"2014-06-15", 48.35}, {"2014-06-16", 36.204}, {"2014-06-17", 21.482}}));
}

TEST(ReadyMadeModels, EachHasItsOwnNameADescriptionAndNoFolder)
{
    QSet<QString> names;
    for (const TReadyMadeModel& model : ReadyMadeModels()) {
        EXPECT_FALSE(model.Description.isEmpty()) << model.Name.toStdString();
        EXPECT_FALSE(names.contains(model.Name.toLower())) << model.Name.toStdString();
        names.insert(model.Name.toLower());
        EXPECT_EQ(FindReadyMadeModel(model.Name.toUpper()), &model);
        const TImportSettings s = model.Settings();
        EXPECT_TRUE(s.DirData.isEmpty() && s.LastFile.isEmpty() && s.DataFileName.isEmpty());
    }
    EXPECT_EQ(FindReadyMadeModel(QStringLiteral("Aucun")), nullptr);
}

} // namespace

namespace {

// A ready-made model applied to a folder whose logs it would misread: the reasons come back in
// French before anything is imported, each naming what does not fit.
struct MisfitCase {
    const char* model;
    const char* fixture;                               // folder of logs, under the test data
    std::function<void(TImportSettings&)> change = {}; // the model as a user may have altered it
    const char* reason = "";                           // part of the reason expected
};

void PrintTo(const MisfitCase& aCase, std::ostream* aOut)
{
    *aOut << aCase.model << " / " << aCase.fixture;
}

class ReadyMadeMisfit : public testing::TestWithParam<MisfitCase> {};

TEST_P(ReadyMadeMisfit, IsToldBeforeImporting)
{
    const MisfitCase& c = GetParam();
    ImportBench bench;
    const QString fixture = QString::fromUtf8(c.fixture);
    const qsizetype slash = fixture.indexOf(u'/');
    copyFixture(bench, fixture.mid(slash + 1), fixture.left(slash + 1));
    bench.model.Settings().DirData = bench.path(QStringLiteral("logs"));
    QStringList misfits = ApplyReadyMadeModel(*FindReadyMadeModel(QString::fromUtf8(c.model)), bench.model);
    if (c.change) {
        c.change(bench.model.Settings());
        misfits = CheckModelOnLogs(bench.model.Settings(), bench.model.GetMapping());
    }
    EXPECT_TRUE(misfits.join(u'\n').contains(QString::fromUtf8(c.reason)))
        << misfits.join(u'\n').toStdString();
}

// The mapping of a single inverter of one string, as the logger model read every file before.
void oneInverterMapping(TImportSettings& aSettings)
{
    aSettings.MappingLines =
        QStringList{QStringLiteral("Date (+ éventuellement  Heure)=A"), QStringLiteral("Heure=-"),
                    QStringLiteral("AC Puissance (W)=B"), QStringLiteral("DC Puissance (W)=C"),
                    QStringLiteral("AC Energie Cumul (kWh)=D")};
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ReadyMadeMisfit,
    testing::Values(
        // Two inverters read as one: the second one's production would be lost, and the energy
        // column (the first inverter's second string power) is far from what the powers give.
        MisfitCase{"Enregistreur, fichier des minutes (min_day.js)", "real/data_logger_minutes",
                   oneInverterMapping,
                   "Les relevés de min_day.js comptent 2 onduleurs, le modèle n'en lit que 1"},
        // An energy in Wh read as kWh: far from what the powers give over the same records.
        MisfitCase{"Enregistreur, fichier des minutes (min_day.js)", "real/data_logger_minutes",
                   [](TImportSettings& aSettings) { aSettings.Energy = 0; },
                   "Le 31/07/2026, l'énergie lue dans min_day.js"},
        // Month-first dates with AM/PM under a model of day-first dates.
        MisfitCase{"Interface web d'onduleur, fichier de 5 minutes",
                   "ready_made/portal_hourly",
                   {},
                   "ligne 2 de 2016-06.csv : date non décodée avec le format « DD.MM.YYYY hh:mm:ss »"},
        // The days of a logger read with the minute model: no record of that shape.
        MisfitCase{"Enregistreur, fichier des minutes (min_day.js)",
                   "real/data_logger_days",
                   {},
                   "Aucun fichier « min*.js »"}));

TEST(ReadyMadeMisfit, TextWhereANumberIsExpectedIsNamed)
{
    // A device header line among the records: its serial number stands in the voltage column.
    ImportBench bench;
    QDir(bench.dir.path()).mkpath(QStringLiteral("logs"));
    writeTextLines(bench.path(QStringLiteral("logs/2012-03-05.csv")),
                   {QStringLiteral("Zeit;Udc;Idc;Pac;E-Total;Temp"),
                    QStringLiteral("05.03.2012 10:00:00;320;2,5;780;1000,000;31"),
                    QStringLiteral("05.03.2012 10:05:00;SN 2000132324;SB 2100TL;SUNN;;")});
    bench.model.Settings().DirData = bench.path(QStringLiteral("logs"));
    const QStringList misfits = ApplyReadyMadeModel(
        *FindReadyMadeModel(QStringLiteral("Interface web d'onduleur, fichier de 5 minutes")), bench.model);
    EXPECT_TRUE(misfits.contains(QStringLiteral(
        "« SN 2000132324 » n'est pas un nombre : DC Tension (V) [B], ligne 3 de 2012-03-05.csv")))
        << misfits.join(u'\n').toStdString();
}

TEST(ReadyMadeMisfit, BaseVarsDescribingOtherInvertersThanTheRecordsIsTold)
{
    ImportBench bench;
    copyFixture(bench, QStringLiteral("data_logger_minutes"), QStringLiteral("real/"));
    writeTextLines(
        bench.path(QStringLiteral("logs/base_vars.js")),
        {QStringLiteral("var AnzahlWR = 1"),
         QStringLiteral("WRInfo[0]=new Array(\"WR42MS05\",\"1100082120\",4100,1,\"SB 4200 TL\",2,null)")});
    bench.model.Settings().DirData = bench.path(QStringLiteral("logs"));
    const QStringList misfits = ApplyReadyMadeModel(
        *FindReadyMadeModel(QStringLiteral("Enregistreur, fichier des minutes (min_day.js)")), bench.model);
    EXPECT_EQ(misfits,
              QStringList{QStringLiteral("base_vars.js décrit 1 onduleur(s), les relevés de %1 en comptent 2")
                              .arg(QDir::toNativeSeparators(bench.path(QStringLiteral("logs/min_day.js"))))});
}

} // namespace
