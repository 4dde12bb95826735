// The look at a log before an import: cells split by the mapping, decoded times, unreadable
// cells marked, nothing written.

#include "import/import_preview.h"
#include "import_support.h"

#include <QFileInfo>

namespace {

// Flattens a preview row into strings and puts "!" before the text of each cell whose ok flag is
// false, so one list comparison checks both the texts and which cells failed; a failed "abc"
// becomes "!abc".
QStringList texts(const QList<TPreviewCell>& row)
{
    QStringList out;
    for (const TPreviewCell& cell : row)
        out.append(cell.ok ? cell.text : QStringLiteral("!") + cell.text);
    return out;
}

TEST(ImportPreview, SplitsTheFirstLinesIntoTheMappedColumnsAndDecodesTheTime)
{
    ImportBench bench;
    // The copied model's folder and data file point into the bench, so the preview reads the
    // copied logs and the test can check below that no data file appears.
    bench.model.LoadMapping(bench.copyCase(QStringLiteral("webbox")));
    const TImportSettings& s = bench.model.Settings();
    // The earliest of the copied logs by name is expected to come first.
    const QString first = FirstLogFile(s);
    EXPECT_EQ(first, bench.path(QStringLiteral("logs/2012-03-05.csv")));
    // The last argument caps how many log lines are previewed.
    const TImportPreview preview = PreviewLogFile(s, bench.model.GetMapping(), first, 2);
    EXPECT_TRUE(preview.error.isEmpty());
    EXPECT_EQ(preview.titles, QStringList({"Date/heure lue", "Date (+ éventuellement  Heure) [A]",
                                           "DC Tension (V) [B]", "DC Courant (A) [C]", "AC Puissance (W) [D]",
                                           "AC Energie Cumul (kWh) [E]", "Temp Onduleur (°C) [F]"}));
    ASSERT_EQ(preview.rows.size(), 2);
    // The first column is the decoded time, written dd/MM/yyyy hh:mm:ss; the others keep the log's
    // own text, decimal commas included.
    EXPECT_EQ(texts(preview.rows[1]), QStringList({"05/03/2012 08:15:00", "05.03.2012 08:15:00", "310,5",
                                                   "0,52", "150", "1000,010", "7,0"}));
    // A preview must write nothing, not even an empty data file.
    EXPECT_FALSE(QFileInfo::exists(s.DataFileName));
}

TEST(ImportPreview, MarksTheCellsTheImportCouldNotRead)
{
    ImportBench bench;
    bench.model.LoadMapping(bench.copyCase(QStringLiteral("webbox")));
    bench.writeLog(QStringLiteral("bad.csv"), {QStringLiteral("Date;Upv;Ipv;Pac;E-Total;Temp"),
                                               QStringLiteral("05.03.2012 08:00:00;abc;;0;1000,000;5,5"),
                                               QStringLiteral("2012-03-05 8h;1;1;1;1;1")});
    bench.model.Settings().ShiftHour = true;
    // A shift of 3600 s moves the decoded 08:00:00 of the first record to 09:00:00, while the date
    // cell still shows 08:00:00.
    bench.model.Settings().ShiftHourVal = 3600;
    const TImportPreview preview = PreviewLogFile(bench.model.Settings(), bench.model.GetMapping(),
                                                  bench.path(QStringLiteral("logs/bad.csv")), 10);
    ASSERT_EQ(preview.rows.size(), 2);
    // A word where a number belongs fails; an empty cell gives an empty value; the shift applies.
    EXPECT_EQ(texts(preview.rows[0]), QStringList({"05/03/2012 09:00:00", "05.03.2012 08:00:00", "!abc", "",
                                                   "0", "1000,000", "5,5"}));
    // A date the format cannot decode fails twice: the decoded time reads "illisible" and the raw
    // date cell is marked as well.
    EXPECT_EQ(texts(preview.rows[1]).mid(0, 3), QStringList({"!illisible", "!2012-03-05 8h", "1"}));
}

TEST(ImportPreview, AMissingLogOrFolderIsToldNotRaised)
{
    ImportBench bench;
    bench.model.LoadMapping(bench.copyCase(QStringLiteral("webbox")));
    const TImportPreview preview = PreviewLogFile(bench.model.Settings(), bench.model.GetMapping(),
                                                  bench.path(QStringLiteral("absent.csv")), 5);
    // A missing log comes back as an error text and no rows, with no exception.
    EXPECT_FALSE(preview.error.isEmpty());
    EXPECT_TRUE(preview.rows.isEmpty());
    bench.model.Settings().DirData = bench.path(QStringLiteral("nowhere"));
    // With no such folder there is no first log, and the empty string says so.
    EXPECT_TRUE(FirstLogFile(bench.model.Settings()).isEmpty());
}

} // namespace
