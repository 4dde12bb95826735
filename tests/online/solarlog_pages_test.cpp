// Reading the pages of a Solarlog data logger as data: configuration, minute files, daily
// totals and portal lists, and the layout of the day files made from them.

#include "core/text_file.h"
#include "online/solarlog_pages.h"

#include <gtest/gtest.h>

namespace {

// Reads a fixture file below the test data folder as lines; a file that cannot be read gives an
// empty list, so a missing fixture shows up as failed expectations rather than a crash.
QStringList page(const QString& relativePath)
{
    return readTextLines(QStringLiteral(HELIONYX_TEST_DATA "/solarlog/") + relativePath)
        .value_or(QStringList{});
}

// ParseBaseVars turns the settings page into typed fields: whole numbers become ints, the
// temperature flag becomes a bool, and each inverter becomes one "name=P:…,S:…,O:…,T:…" entry in
// Devices.
TEST(SolarlogPages, BaseVarsOfOneInverter)
{
    const TSolarlogConfig c = ParseBaseVars(page(QStringLiteral("site/maison/base_vars.js")));
    EXPECT_EQ(c.SLTyp, u"500");
    EXPECT_EQ(c.Lieu, u"Lyon");
    EXPECT_EQ(c.Situation, QStringLiteral("Sud 30°"));
    EXPECT_EQ(c.Puissance, 3000);
    EXPECT_EQ(c.Production, 1100);
    EXPECT_EQ(c.ProdMensuel, u"3,5,8,10,12,13,13,11,9,7,5,4");
    EXPECT_EQ(c.Date, u"01.06.2011");
    EXPECT_EQ(c.Module, u"Poly 250");
    EXPECT_EQ(c.Onduleur, u"Onduleur 3000");
    EXPECT_EQ(c.Intervalle, 300);
    EXPECT_FALSE(c.Temperature);
    // The quoted comma inside the name does not split it.
    EXPECT_EQ(c.Devices, QStringList{QStringLiteral("WR 1, toit=P:3000,S:1,O:0,T:0")});
    // With no sensor box among the devices, SensorPos stays -1.
    EXPECT_EQ(c.SensorPos, -1);
    EXPECT_EQ(c.NbOnduleur(), 1);
}

TEST(SolarlogPages, BaseVarsWithSensorBoxAndShortEntries)
{
    const TSolarlogConfig ferme = ParseBaseVars(page(QStringLiteral("site/ferme/base_vars.js")));
    // The third entry is the sensor box, so SensorPos is its index 2, and NbOnduleur leaves it
    // out: three devices give two inverters.
    EXPECT_EQ(ferme.Devices, (QStringList{QStringLiteral("Grange=P:8000,S:2,O:0,T:1"),
                                          QStringLiteral("Hangar=P:7000,S:3,O:0,T:0"),
                                          QStringLiteral("Sensor Box=P:0,S:1,O:0,T:0")}));
    EXPECT_EQ(ferme.SensorPos, 2);
    EXPECT_EQ(ferme.NbOnduleur(), 2);

    // An entry of fewer than 11 parts has no O and T.
    const TSolarlogConfig atelier = ParseBaseVars(page(QStringLiteral("site/atelier/base_vars.js")));
    // A short inverter entry keeps only its power P and string count S.
    EXPECT_EQ(atelier.Devices, QStringList{QStringLiteral("WRTL 5000=P:5000,S:1")});
    EXPECT_EQ(atelier.Intervalle, 600);
    EXPECT_EQ(atelier.Production, 0); // missing entry
}

TEST(SolarlogPages, BadConfigurationsAreRefusedWithAFrenchReason)
{
    // The lambda returns the SolarlogError message, or an empty string when nothing is thrown. An
    // empty string contains none of the expected words, so a configuration that is wrongly
    // accepted fails the check.
    const auto messageOf = [](const QStringList& lines) {
        try {
            ParseBaseVars(lines);
        }
        catch (const SolarlogError& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_TRUE(messageOf(page(QStringLiteral("pages/no_wrinfo_base_vars.js"))).contains(u"WRInfo[0]"));
    // With no inverter count line, the configuration is refused as having no inverter.
    EXPECT_TRUE(messageOf({QStringLiteral("var AnlagenKWP=3000")}).contains(u"aucun onduleur"));
    // "3 kW" is not a whole number, so reading the installed power throws instead of yielding 0.
    EXPECT_TRUE(messageOf({QStringLiteral("var AnzahlWR = 1"), QStringLiteral("var AnlagenKWP=3 kW"),
                           QStringLiteral("WRInfo[0]=new Array(\"A\",\"S\",3000,0,\"\",1)")})
                    .contains(u"nombre entier"));
    // Eleven parts: neither the short nor the long form.
    EXPECT_TRUE(messageOf({QStringLiteral("var AnzahlWR = 1"),
                           QStringLiteral("WRInfo[0]=new Array(\"A\",\"S\",3000,0,\"\",1,0,0,0,0,0)")})
                    .contains(u"11 éléments"));
}

TEST(SolarlogPages, TitleLineFollowsTheDeviceOrder)
{
    // Each case gives the device entries, the index of the sensor box (-1 for none), the logger
    // type, the installation's temperature flag and the expected title line.
    const struct {
        QStringList devices;
        int sensorPos;
        const char* loggerType;
        bool temperature;
        QString title;
    } cases[] = {
        {{QStringLiteral("A=P:3000,S:1,O:0,T:0")},
         -1,
         "500",
         false,
         QStringLiteral("Date;P_AC (W);P_DC (W);E_AC (Wh);U_DC (V)")},
        // The installation's temperature flag adds the column to every inverter.
        {{QStringLiteral("A=P:3000,S:1")},
         -1,
         "500",
         true,
         QStringLiteral("Date;P_AC (W);P_DC (W);E_AC (Wh);U_DC (V);Temp Onduleur (°C)")},
        // Logger "100": the name "WRTL" decides, not T.
        {{QStringLiteral("WRTL 5000=P:5000,S:1"), QStringLiteral("B=P:1,S:1,O:0,T:1")},
         -1,
         "100",
         false,
         QStringLiteral("Date;P_AC (W);P_DC (W);E_AC (Wh);U_DC (V);Temp Onduleur (°C);"
                        "P_AC (W);P_DC (W);E_AC (Wh);U_DC (V)")},
        // Other loggers: T = 1, or O = 1 with "WRTL".
        {{QStringLiteral("WRTL=P:1,S:1,O:1,T:0"), QStringLiteral("X=P:1,S:1,O:1,T:0")},
         -1,
         "500",
         false,
         QStringLiteral("Date;P_AC (W);P_DC (W);E_AC (Wh);U_DC (V);Temp Onduleur (°C);"
                        "P_AC (W);P_DC (W);E_AC (Wh);U_DC (V)")},
        // Sensor box first, then two and three strings.
        {{QStringLiteral("SB=P:0,S:1,O:0,T:0"), QStringLiteral("E=P:3000,S:2,O:0,T:1"),
          QStringLiteral("W=P:3000,S:3,O:0,T:0")},
         0,
         "500",
         false,
         QStringLiteral("Date;Irradiance (W/m²);Temp Module (°C);Temp Ambiante (°C);Vent (m/s);"
                        "P_AC (W);P_DC1 (W);P_DC2 (W);E_AC (Wh);U_DC1 (V);U_DC2 (V);Temp Onduleur (°C);"
                        "P_AC (W);P_DC1 (W);P_DC2 (W);P_DC3 (W);E_AC (Wh);U_DC1 (V);U_DC2 (V);U_DC3 (V)")},
    };
    // Each inverter adds P_AC, one P_DC per string, E_AC, one U_DC per string and an optional
    // temperature column. One string leaves the names unnumbered; two strings number them, giving
    // P_AC;P_DC1;P_DC2;E_AC;U_DC1;U_DC2. The sensor box adds its four columns where it stands in
    // the device order.
    for (const auto& c : cases)
        EXPECT_EQ(SolarlogTitleLine(c.devices, c.sensorPos, QString::fromLatin1(c.loggerType), c.temperature),
                  c.title)
            << c.devices.join(u' ').toStdString();

    // An inverter with four strings gets no columns: the title is only "Date", and its entry is
    // handed back through the last argument.
    QStringList tooMany;
    EXPECT_EQ(
        SolarlogTitleLine({QStringLiteral("Big=P:9000,S:4")}, -1, QStringLiteral("500"), false, &tooMany),
        u"Date");
    EXPECT_EQ(tooMany, QStringList{QStringLiteral("Big=P:9000,S:4")});
}

TEST(SolarlogPages, MinuteRecordsAreTurnedIntoTimeOrder)
{
    const QStringList lines = page(QStringLiteral("site/ferme/min120305.js"));
    ASSERT_TRUE(IsMinuteFile(lines));
    // The second argument is the number of fields a record must have, the date included. Here it
    // is 20: the date, 7 columns for the two-string inverter with temperature, 8 for the
    // three-string one and 4 for the sensor box. The "|" after the time becomes ";" in the kept
    // record.
    const TSolarlogDayRecords day = MinuteRecordsInTimeOrder(lines, 20);
    EXPECT_EQ(day.records,
              (QStringList{QStringLiteral("05.03.12 12:00:00;4000;2050;2100;9460;412;404;37;3450;1180;1140;"
                                          "1230;7810;396;391;401;810;31.0;11.8;2.1"),
                           QStringLiteral("05.03.12 12:05:00;4100;2100;2150;9800;410;405;38;3500;1200;1150;"
                                          "1250;8100;395;390;400;820;31.5;12.0;2.4")}));
    EXPECT_EQ(day.skipped, 0);
    // A page that is not a minute file, such as an HTML error page or no lines at all, is
    // recognised as such.
    EXPECT_FALSE(IsMinuteFile({QStringLiteral("<html>introuvable</html>")}));
    EXPECT_FALSE(IsMinuteFile({}));
}

// The lines that cannot be read are left out and counted; the others are kept. Without a
// title line, the records of the shape most of them have are kept.
TEST(SolarlogPages, UnreadableLinesOfAMinuteFileAreLeftOut)
{
    const TSolarlogDayRecords shortLine =
        MinuteRecordsInTimeOrder(page(QStringLiteral("pages/short_line_min.js")), 5);
    // The fixture's short line does not have the 5 fields asked for, so it is dropped and counted
    // in skipped.
    EXPECT_EQ(shortLine.records, QStringList{QStringLiteral("05.03.12 12:05:00;1500;1560;5600;320")});
    EXPECT_EQ(shortLine.skipped, 1);

    const QStringList mixed{QStringLiteral("m[mi++]=\"05.03.12 12:10:00|1;2;3;4\""),
                            QStringLiteral("alert('x')"), QStringLiteral("m[mi++]=\"05.03.12 12:05:00|1;2\""),
                            QStringLiteral("m[mi++]=\"05.03.12 12:00:00|5;6;7;8\"")};
    // With 0 as the field count, the shape is taken from the readable lines. Two lines have four
    // values, so fieldCount is 5. The "alert" line and the two-value line are skipped (2), and the
    // other two are sorted by time.
    const TSolarlogDayRecords unknown = MinuteRecordsInTimeOrder(mixed, 0);
    EXPECT_EQ(unknown.fieldCount, 5);
    EXPECT_EQ(unknown.records, (QStringList{QStringLiteral("05.03.12 12:00:00;5;6;7;8"),
                                            QStringLiteral("05.03.12 12:10:00;1;2;3;4")}));
    EXPECT_EQ(unknown.skipped, 2);
    // The fallback title keeps "Date" for column A and names every other column after its letter,
    // B to E for five fields.
    EXPECT_EQ(LetterTitleLine(unknown.fieldCount), u"Date;B;C;D;E");
}

// Each line gives a day, then one "energy;other" group per inverter. Only the first value of each
// group is kept as Wh: "100;50|250;80" gives 100 and 250. Days come back in the order of the file,
// which here runs from the latest day back.
TEST(SolarlogPages, DailyTotals)
{
    const std::vector<TSolarlogDailyTotal> days =
        ParseDailyTotals(page(QStringLiteral("site/maison/days_hist.js")));
    ASSERT_EQ(days.size(), 3U);
    EXPECT_EQ(days[0].day, QDate(2012, 3, 8));
    EXPECT_EQ(days[0].energiesWh, std::vector<double>{7250.0});
    EXPECT_EQ(days[2].day, QDate(2012, 3, 5));
    const std::vector<TSolarlogDailyTotal> two =
        ParseDailyTotals({QStringLiteral("da[dx++]=\"31.12.13|100;50|250;80\"")});
    EXPECT_EQ(two[0].energiesWh, (std::vector<double>{100.0, 250.0}));
    // An impossible day (32) and a non-numeric energy both throw instead of being skipped.
    EXPECT_THROW(ParseDailyTotals({QStringLiteral("da[dx++]=\"32.12.13|100;50\"")}), SolarlogError);
    EXPECT_THROW(ParseDailyTotals({QStringLiteral("da[dx++]=\"31.12.13|cent;50\"")}), SolarlogError);
}

TEST(SolarlogPages, PortalListLines)
{
    TSolarlogListEntry entry;
    // A list line is split on "|": the second field is the URL, the third the name, and the
    // fourth, without its leading quote, the code.
    ASSERT_TRUE(ParseListLine(QStringLiteral("fr|host.example/maison|Maison|\"69000|45.7|4.8"), entry));
    EXPECT_EQ(entry.url, u"host.example/maison");
    EXPECT_EQ(entry.name, u"Maison");
    EXPECT_EQ(entry.code, u"69000");
    // A blank protects the separators up to the next blank.
    ASSERT_TRUE(ParseListLine(QStringLiteral("fr|h/x|Le Chalet d|\"74000|1|2"), entry));
    EXPECT_EQ(entry.name, u"Le Chalet d");
    // Without a blank, "Le|Chalet" splits, so the code is read from "Chalet".
    ASSERT_TRUE(ParseListLine(QStringLiteral("fr|h/x|Le|Chalet|\"74000"), entry));
    EXPECT_EQ(entry.code, u"Chalet");
    // A line with only three fields is refused.
    EXPECT_FALSE(ParseListLine(QStringLiteral("fr|h/x|Seul"), entry));
}

TEST(SolarlogPages, InstallationNamesAndColumnLetters)
{
    // The refused names are empty or blank names, "." and "..", anything with a slash or
    // backslash, a drive colon, and a tab. Dots inside a name, spaces, dashes and underscores are
    // allowed.
    for (const char* bad : {"", " ", ".", "..", "../x", "a/b", "a\\b", "c:x", "a\tb"})
        EXPECT_FALSE(IsSafeInstallationName(QString::fromLatin1(bad))) << bad;
    for (const char* good : {"Maison", "Le Chalet", "x..y", "Pv-2012_1"})
        EXPECT_TRUE(IsSafeInstallationName(QString::fromLatin1(good))) << good;

    // The argument is a zero-based column number, counted like spreadsheet columns. After Z (25)
    // come two letters: 26 is AA, and 52 = 2·26 + 0 gives B then A.
    EXPECT_EQ(ColumnLetters(0), u"A");
    EXPECT_EQ(ColumnLetters(25), u"Z");
    EXPECT_EQ(ColumnLetters(26), u"AA");
    EXPECT_EQ(ColumnLetters(27), u"AB");
    EXPECT_EQ(ColumnLetters(52), u"BA");
}

} // namespace
