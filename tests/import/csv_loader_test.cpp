/*
 * Tests TCSVLoader, which reads a delimited text log into rows of cells addressed by column
 * letters and 1-based row numbers, together with ColumnNumber, which turns those letters into
 * numbers. Lines come either from files on disk, written byte for byte to control encoding and
 * line ends, or from a string list through loaderOf. They are read back through GetCell,
 * GetAsDouble, GetAsInteger, FetchLogCell, Cells and GetLine. LoadFileData copies the cells named
 * by a TLogColumns mapping into a TLogLine and reports lrOk, lrEndOfData, lrSizeMismatch or
 * lrError, while SetCell rewrites a line and CloseFile writes the lines out. Two randomized tests
 * on fixed seeds compare the loader with splitLines, SplitText and parseNumberAnySep.
 */
#include "import/csv_loader.h"

#include "core/float_text.h"
#include "core/routines.h"
#include "core/text_file.h"
#include "message_recorder.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// HELIONYX_TEST_DATA is joined to "/" by string-literal concatenation, so it must expand to a
// literal; the file name is read as Latin-1, so names here stay plain ASCII.
QString dataFile(const char* name)
{
    return QStringLiteral(HELIONYX_TEST_DATA "/") + QString::fromLatin1(name);
}

// The bytes go to disk unchanged, with no text conversion, so each test decides the exact encoding
// and line ends the loader sees. In a void helper the ASSERT macros only return from the helper,
// so the calling test goes on after a failed write.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Fills a loader from in-memory lines split at ';' and skips file decoding. The quote character is
// set before loading because cells are split while loading; the default null QChar means no
// quoting.
std::unique_ptr<TCSVLoader> loaderOf(const QStringList& lines, QChar quote = QChar())
{
    auto loader = std::make_unique<TCSVLoader>();
    loader->SetQuoteChar(quote);
    loader->LoadFromStringList(lines, u';');
    return loader;
}

} // namespace

// Letters count in base 26 with A = 1: AB gives 1*26 + 2 = 28, and ZZ gives 26*26 + 26 = 702. A
// third letter is not read, so ABC also gives 28. Any other character among the first two gives 0,
// and so does an empty text: "A1", "é", " A", "?" and the signs all give 0.
TEST(ColumnNumber, ReadsOneOrTwoLettersInAnyCase)
{
    const std::vector<std::pair<QString, int>> cases{
        {"A", 1}, {"z", 26}, {"AA", 27}, {"ab", 28}, {"AB", 28}, {"ABC", 28}, {"ZZ", 702}, {"", 0},
        {"?", 0}, {"-", 0},  {"+", 0},   {"1", 0},   {"A1", 0},  {"é", 0},    {" A", 0}};
    for (const auto& [column, number] : cases)
        EXPECT_EQ(ColumnNumber(column), number) << column.toStdString();
}

// Cells are read as numbers once, when the file is read; a fetched cell gives the number the
// number reader gives for its text, also after the cell was changed.
TEST(CSVLoader, FetchedCellsCarryTheNumberOfTheirText)
{
    // The texts mix decimal comma and point, blanks around a number, signs, exponents and
    // non-numbers. Each fetched number is compared with parseNumberAnySep on the same text rather
    // than with hand-written values, so both must read numbers alike.
    const QStringList cells{"12,5", " 3.25 ", "+4",    "-0,125", "1e3", "2,5e-1",
                            "abc",  "",       "1.2.3", "inf",    "--1"};
    const auto loaded = loaderOf({cells.join(u';') + QStringLiteral(";x")});
    for (int i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(cells[i].toStdString());
        TLogCell cell;
        // Columns are 1-based, so list entry i is column i + 1, all on row 1.
        loaded->FetchLogCell(i + 1, 1, cell);
        EXPECT_EQ(cell.text(), cells[i]);
        EXPECT_EQ(cell.textNumber(), parseNumberAnySep(cells[i]));
    }
    // G is the seventh cell, "abc" before the change. After the change it must carry the number of
    // its new text: "7,75" with a decimal comma reads as 7.75, so a number kept from load time
    // would fail here.
    loaded->SetCell(QStringLiteral("G"), 1, QStringLiteral("7,75"));
    TLogCell changed;
    loaded->FetchLogCell(7, 1, changed);
    EXPECT_EQ(changed.textNumber(), std::optional(7.75));
}

TEST(CSVLoader, SplitsLinesAtTheSeparatorOutsideQuotes)
{
    const auto loaded = loaderOf({"a;b;;", " x ;;y", "", "1;\"2;5\";3"});
    TCSVLoader& plain = *loaded;
    // The empty third line still counts, so four lines give four rows.
    EXPECT_EQ(plain.RowCount(), 4);
    // Blank trailing cells are dropped: cell C of the first line does not exist.
    EXPECT_EQ(plain.GetCell("B", 1), QVariant(QStringLiteral("b")));
    EXPECT_FALSE(plain.GetCell("C", 1).isValid());
    EXPECT_FALSE(plain.GetCell("A", 5).isValid());
    EXPECT_FALSE(plain.GetCell("A", 0).isValid());
    EXPECT_FALSE(plain.GetCell("", 1).isValid());
    EXPECT_FALSE(plain.GetCell("A", 3).isValid());
    // Cell texts are not trimmed; an empty inner cell exists.
    EXPECT_EQ(plain.GetCell("A", 2), QVariant(QStringLiteral(" x ")));
    EXPECT_EQ(plain.GetCell("B", 2), QVariant(QString()));
    // An existing empty cell is a valid QVariant holding an empty string, unlike a missing cell,
    // so callers that test isValid can tell the two apart.
    EXPECT_TRUE(plain.GetCell("B", 2).isValid());
    // Without a quote character the quotes stay and the separator splits.
    EXPECT_EQ(plain.GetCell("B", 4), QVariant(QStringLiteral("\"2")));

    // With '"' as the quote character, "2;5" stays one cell without its quotes, and the line has
    // exactly three cells.
    const auto loadedQuoted = loaderOf({"1;\"2;5\";3"}, u'"');
    TCSVLoader& quoted = *loadedQuoted;
    EXPECT_EQ(quoted.GetCell("B", 1), QVariant(QStringLiteral("2;5")));
    EXPECT_EQ(quoted.GetCell("C", 1), QVariant(QStringLiteral("3")));
    EXPECT_FALSE(quoted.GetCell("D", 1).isValid());
}

TEST(CSVLoader, ReadsASemicolonLogInWindows1252WithDecimalCommas)
{
    // The recorder collects what the loader reports, so the test can check that a clean read
    // reports nothing.
    MessageRecorder messages;
    TCSVLoader loader(&messages);
    // The separator text is empty here, yet the file is still split at its semicolons.
    ASSERT_TRUE(loader.OpenFile(dataFile("webbox_semicolon.csv"), QString()));
    EXPECT_TRUE(loader.ErrorText().isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(loader.RowCount(), 7);
    EXPECT_EQ(loader.GetCell("G", 2), QVariant(QStringLiteral("T module (°C)")));
    // Column names are read in either case: "c" is column C. GetCell keeps the text with its
    // comma, while GetAsDouble reads it as 1234.5.
    EXPECT_EQ(loader.GetCell("c", 3), QVariant(QStringLiteral("1234,5")));
    EXPECT_DOUBLE_EQ(loader.GetAsDouble("C", 3), 1234.5);
    EXPECT_DOUBLE_EQ(loader.GetAsDouble("F", 4), 15234.232);
    // GetAsDouble gives 0.0 alike for an empty cell, for a non-number and for a missing cell, so
    // its result cannot tell a real zero from absent data.
    EXPECT_DOUBLE_EQ(loader.GetAsDouble("C", 5), 0.0); // empty cell
    EXPECT_DOUBLE_EQ(loader.GetAsDouble("A", 1), 0.0); // not a number
    EXPECT_DOUBLE_EQ(loader.GetAsDouble("H", 3), 0.0); // no such cell
    // A line of separators only has no cell at all.
    EXPECT_FALSE(loader.GetCell("A", 6).isValid());
    EXPECT_EQ(loader.GetCell("B", 7), QVariant(QStringLiteral("10:20:00")));
}

TEST(CSVLoader, ReadsACommaLogWithQuotedCells)
{
    // Quoting is set before OpenFile because the cells are split while the file is read.
    TCSVLoader loader;
    loader.SetQuoteChar(u'"');
    // Only the first character of the separator text, a comma, is used.
    ASSERT_TRUE(loader.OpenFile(dataFile("quoted_comma.csv"), QStringLiteral(",ignored")));
    EXPECT_EQ(loader.RowCount(), 4);
    EXPECT_EQ(loader.GetCell("A", 2), QVariant(QStringLiteral("05/03/2012 10:00")));
    EXPECT_EQ(loader.GetCell("B", 2), QVariant(QStringLiteral("1234,5")));
    EXPECT_DOUBLE_EQ(loader.GetAsDouble("B", 4), 987.25);
    // The quoted cell keeps its inner comma and its accented letter.
    EXPECT_EQ(loader.GetCell("D", 2), QVariant(QStringLiteral("ciel voilé, vent")));
    // An empty quoted cell at the end of a line is dropped like any blank trailing cell.
    EXPECT_FALSE(loader.GetCell("D", 3).isValid());
    // "1302" reads as 1302, but a text with a decimal part gives 0 rather than a rounded value.
    EXPECT_EQ(loader.GetAsInteger("B", 3), 1302);
    EXPECT_EQ(loader.GetAsInteger("B", 2), 0); // "1234,5" is no integer
}

TEST(CSVLoader, DecodesByteOrderMarksAndEveryLineEnd)
{
    QTemporaryDir folder;
    // One text holds an accented letter, a degree sign and all three line ends (CRLF, a lone CR
    // and a lone LF), with none after the last line; every encoding must give the same four rows.
    const QString text = QStringLiteral("Température;°C\r\n1;2\r3;4\n5;6");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The cases are UTF-8 with and without its byte order mark, UTF-16 taken from the QString's
    // code units behind an FF FE mark, and Windows-1252 through encodeWindows1252.
    const std::vector<Case> cases{
        {"utf8-bom.csv", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf8.csv", text.toUtf8()},
        {"utf16le-bom.csv",
         QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)},
        {"cp1252.csv", encodeWindows1252(text)}};
    for (const Case& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        writeBytes(path, c.bytes);
        TCSVLoader loader;
        ASSERT_TRUE(loader.OpenFile(path, QStringLiteral(";"))) << c.name;
        EXPECT_EQ(loader.RowCount(), 4) << c.name;
        // A1 checks that the accented letter survives each decoding, and B4 checks that the last
        // line, which has no line end, is kept.
        EXPECT_EQ(loader.GetCell("A", 1), QVariant(QStringLiteral("Température"))) << c.name;
        EXPECT_EQ(loader.GetCell("B", 1), QVariant(QStringLiteral("°C"))) << c.name;
        EXPECT_EQ(loader.GetCell("B", 4), QVariant(QStringLiteral("6"))) << c.name;
    }
}

TEST(CSVLoader, RefusesMissingAndUnreadableFilesWithAFrenchMessage)
{
    QTemporaryDir folder;
    MessageRecorder messages;
    TCSVLoader loader(&messages);
    // A missing path and a folder path fail in two ways: the first gives the fixed "Fichier
    // inexistant" text, the second the "Impossible de lire" text with the path filled in. Both
    // texts reach the recorder in that order, and the loader is left with no rows.
    EXPECT_FALSE(loader.OpenFile(folder.filePath("absent.csv"), QStringLiteral(";")));
    EXPECT_EQ(loader.ErrorText(), QStringLiteral("Fichier inexistant ! ..."));
    EXPECT_FALSE(loader.OpenFile(folder.path(), QStringLiteral(";")));
    EXPECT_EQ(loader.ErrorText(), QStringLiteral("Impossible de lire le fichier %1.").arg(folder.path()));
    EXPECT_EQ(messages.messages,
              QStringList({QStringLiteral("Fichier inexistant ! ..."), loader.ErrorText()}));
    EXPECT_EQ(loader.RowCount(), 0);

    // A failed opening forgets the file read before.
    ASSERT_TRUE(loader.OpenFile(dataFile("webbox_semicolon.csv"), QStringLiteral(";")));
    EXPECT_FALSE(loader.OpenFile(folder.filePath("absent.csv"), QStringLiteral(";")));
    EXPECT_EQ(loader.RowCount(), 0);
}

TEST(CSVLoader, SurvivesBinaryGarbageForeignSeparatorsAndVeryLongLines)
{
    QTemporaryDir folder;
    // Random bytes from a fixed seed, so a failure repeats on every run. The loader must open them
    // as text rather than refuse the file.
    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char& byte : garbage)
        byte = static_cast<char>(random.bounded(256));
    const QString garbagePath = folder.filePath("garbage.csv");
    writeBytes(garbagePath, garbage);
    TCSVLoader loader;
    ASSERT_TRUE(loader.OpenFile(garbagePath, QStringLiteral(";")));
    // The mapping has an ID column "-", columns A, B and ZZ, and a computed column "+", with A as
    // the stop column.
    const TLogColumns columns = TLogColumns::of(std::vector<QString>{"-", "A", "B", "ZZ", "+"}, u'A');
    TLogLine data(columns.column.size());
    // The loop runs one row past RowCount, where only lrEndOfData may come back, never lrError.
    for (int row = 1; row <= loader.RowCount() + 1; ++row) {
        const int result = loader.LoadFileData(row, columns, data);
        EXPECT_TRUE(result == TFileLoader::lrOk || result == TFileLoader::lrEndOfData);
    }

    // A separator that never occurs leaves each whole line in column A.
    ASSERT_TRUE(loader.OpenFile(dataFile("webbox_semicolon.csv"), QStringLiteral("|")));
    EXPECT_EQ(loader.GetCell("A", 3),
              QVariant(QStringLiteral("05/03/2012;10:00:00;1234,5;312,4;3,95;15234,125;18,3;")));
    EXPECT_FALSE(loader.GetCell("B", 3).isValid());

    // One line of 2 MB with 200,000 cells: columns reach ZZ (702).
    QStringList cells;
    // Each cell is its 1-based number followed by "xxxx", so column ZZ, number 702, must read
    // "702xxxx".
    for (int i = 1; i <= 200'000; ++i)
        cells.append(QString::number(i) + QStringLiteral("xxxx"));
    const QString longPath = folder.filePath("long.csv");
    // A CRLF and the short line "1;2" follow the long line; its missing ZZ shows that cells do not
    // run on from one line into the next.
    writeBytes(longPath, cells.join(u';').toLatin1() + "\r\n1;2");
    ASSERT_TRUE(loader.OpenFile(longPath, QStringLiteral(";")));
    EXPECT_EQ(loader.RowCount(), 2);
    EXPECT_EQ(loader.GetCell("ZZ", 1), QVariant(QStringLiteral("702xxxx")));
    EXPECT_FALSE(loader.GetCell("ZZ", 2).isValid());
}

TEST(CSVLoader, LoadFileDataFetchesTheMappedCellsOfALine)
{
    const auto loaded = loaderOf({"05/03/2012;10:00;1234,5", ";10:05;1302", "05/03/2012;10:10;987"});
    TCSVLoader& loader = *loaded;
    //                       ID   Date Heure Pac  computed
    const std::vector<QString> mapping{"-", "A", "B", "C", "+"};
    const TLogColumns columns = TLogColumns::of(mapping, u'A');
    // Every cell starts as "former", so the expected texts show which cells each call overwrites
    // and which it clears.
    TLogLine data(mapping.size(), TLogCell::ofValue(QStringLiteral("former")));
    const auto texts = [&data] {
        QStringList shown;
        for (const TLogCell& cell : data)
            shown.append(cell.isValid() ? cell.toString() : QStringLiteral("<none>"));
        return shown;
    };
    EXPECT_EQ(loader.LoadFileData(1, columns, data), TFileLoader::lrOk);
    // The "-" and "+" entries come back invalid, not "former": cells without a file column are
    // cleared on each fetch.
    EXPECT_EQ(texts(), QStringList({"<none>", "05/03/2012", "10:00", "1234,5", "<none>"}));

    // An empty date cell ends the data, even though a later line holds data.
    EXPECT_EQ(loader.LoadFileData(2, columns, data), TFileLoader::lrEndOfData);
    // On lrEndOfData the stop cell keeps its empty text and every other cell is cleared.
    EXPECT_EQ(texts(), QStringList({"<none>", "", "<none>", "<none>", "<none>"}));
    // Row 4 lies past the three lines. The call for row 3 after it still works, so rows can be
    // fetched in any order.
    EXPECT_EQ(loader.LoadFileData(4, columns, data), TFileLoader::lrEndOfData);
    EXPECT_EQ(loader.LoadFileData(3, columns, data), TFileLoader::lrOk);
    // With a NUL stop column the first character of the first mapping value is the stop column.
    TLogLine two(2);
    EXPECT_EQ(loader.LoadFileData(2, TLogColumns::of(std::vector<QString>{"A", "C"}, QChar()), two),
              TFileLoader::lrEndOfData);
    EXPECT_EQ(loader.LoadFileData(2, TLogColumns::of(std::vector<QString>{"C", "A"}, QChar()), two),
              TFileLoader::lrOk);

    TLogLine shorter(2);
    // A line of two cells for a five-entry mapping gives lrSizeMismatch.
    EXPECT_EQ(loader.LoadFileData(1, columns, shorter), TFileLoader::lrSizeMismatch);
    TLogLine five(5);
    // "?" is no column name, and row 0 below is no row; both give lrError.
    EXPECT_EQ(
        loader.LoadFileData(1, TLogColumns::of(std::vector<QString>{"-", "A", "?", "C", "-"}, u'A'), five),
        TFileLoader::lrError);
    EXPECT_EQ(loader.LoadFileData(0, columns, five), TFileLoader::lrError);
    EXPECT_EQ(
        loader.LoadFileData(1, TLogColumns::of(std::vector<QString>{"-", "-", "-", "-", "-"}, u'A'), five),
        TFileLoader::lrOk);
}

// The cells without a column are cleared once per line and mapping; a cell set there since,
// or a fetch through another mapping, makes the next fetch clear them again.
TEST(CSVLoader, LoadFileDataEmptiesTheCellsWithoutAColumnAfterAnyChange)
{
    // Both mappings read the date from A, but they differ in which of B and C fills cells 1 and 2.
    const auto loaded = loaderOf({"05/03/2012;10:00;1234,5", "05/03/2012;10:05;1302"});
    const TLogColumns dateAndPower = TLogColumns::of(std::vector<QString>{"A", "-", "C"}, u'A');
    const TLogColumns dateAndTime = TLogColumns::of(std::vector<QString>{"A", "B", "-"}, u'A');
    TLogLine data(3);
    ASSERT_EQ(loaded->LoadFileData(1, dateAndPower, data), TFileLoader::lrOk);
    // A value set by hand in a cell without a column must not survive the next fetch, even with
    // the same mapping.
    data.set(1, TLogCell::ofValue(QStringLiteral("10:00")));
    ASSERT_EQ(loaded->LoadFileData(2, dateAndPower, data), TFileLoader::lrOk);
    EXPECT_FALSE(data[1].isValid());
    EXPECT_EQ(data[2].text(), u"1302");

    // Switching to dateAndTime fills cell 1 from B and clears cell 2, which still held 1302.
    ASSERT_EQ(loaded->LoadFileData(2, dateAndTime, data), TFileLoader::lrOk);
    EXPECT_EQ(data[1].text(), u"10:05");
    EXPECT_FALSE(data[2].isValid());
    // Going back to dateAndPower clears cell 1, which the other mapping had filled.
    ASSERT_EQ(loaded->LoadFileData(1, dateAndPower, data), TFileLoader::lrOk);
    EXPECT_FALSE(data[1].isValid());
    EXPECT_EQ(data[2].text(), u"1234,5");
}

TEST(CSVLoader, SetCellRewritesTheLineAndCloseFileSavesIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("log.csv");
    // The blank in "b c" makes the rebuilt line quote that cell, and a CRLF ends each of the two
    // lines.
    writeBytes(path, "a;b c\r\nx\r\n");
    TCSVLoader loader;
    ASSERT_TRUE(loader.OpenFile(path, QStringLiteral(";")));
    // GetLine gives the line rebuilt from its cells, with the blank-holding cell quoted; past the
    // last line it gives an empty string.
    EXPECT_EQ(loader.GetLine(1), QStringLiteral("a;\"b c\""));
    EXPECT_EQ(loader.GetLine(3), QString());

    // Setting column D on a one-cell line adds empty cells B and C, and the separator inside "1;5"
    // gets quoted in the rebuilt line.
    loader.SetCell("D", 2, QStringLiteral("1;5"));
    EXPECT_EQ(loader.GetCell("D", 2), QVariant(QStringLiteral("1;5")));
    EXPECT_EQ(loader.GetCell("C", 2), QVariant(QString()));
    EXPECT_EQ(loader.GetLine(2), QStringLiteral("x;;;\"1;5\""));
    loader.SetCell("A", 3, QStringLiteral("ignored"));
    loader.SetCell("?", 1, QStringLiteral("ignored"));
    // A double is stored as text with a decimal point: 12.5 becomes "12.5".
    loader.SetCell("B", 1, 12.5);
    EXPECT_EQ(loader.GetCell("B", 1), QVariant(QStringLiteral("12.5")));

    const QString copy = folder.filePath("copy.csv");
    // With true as the second argument, CloseFile writes the lines to the given path and then
    // empties the loader.
    loader.CloseFile(copy, true);
    EXPECT_EQ(loader.RowCount(), 0);
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Double quotes are removed from rewritten lines.
    EXPECT_EQ(saved.readAll(), QByteArray("a;12.5\r\nx;;;1;5\r\n"));

    ASSERT_TRUE(loader.OpenFile(path, QStringLiteral(";")));
    loader.SetCell("A", 1, QStringLiteral("é"));
    // An empty path writes over the file that was opened. Reading it again shows the accented
    // letter kept and "b c" unchanged, without its quotes.
    loader.CloseFile(QString(), true);
    ASSERT_TRUE(loader.OpenFile(path, QStringLiteral(";")));
    EXPECT_EQ(loader.GetCell("A", 1), QVariant(QStringLiteral("é")));
    EXPECT_EQ(loader.GetCell("B", 1), QVariant(QStringLiteral("b c")));
}

// Random texts of separators, quotes, blanks and line ends: the lines and cells are those of
// splitLines and SplitText, each cell split again at the second separator, and each cell
// carries the number of its text.
TEST(CSVLoader, SplitsAnyTextAsTheLineAndCellRulesSay)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("random.csv");
    // The alphabet holds the separator, the quote, the second separator '|', blanks, both line-end
    // characters and an accented letter, so short random texts reach most splitting cases.
    const QString alphabet = QStringLiteral("a1,.-; \t\"|\r\né");
    QRandomGenerator random(3);
    for (int n = 0; n < 300; ++n) {
        QString text;
        const int length = random.bounded(60);
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(static_cast<int>(alphabet.size()))];
        writeBytes(path, text.toUtf8());
        // Even runs quote with '"', and every third run splits again at '|'; over n mod 6 all four
        // combinations occur.
        const QChar quote = n % 2 == 0 ? QChar(u'"') : QChar();
        const QChar second = n % 3 == 0 ? QChar(u'|') : QChar();
        TCSVLoader loader;
        loader.SetQuoteChar(quote);
        loader.SetSecondDelimiter(second);
        ASSERT_TRUE(loader.OpenFile(path, QStringLiteral(";")));
        const QStringList lines = splitLines(text);
        ASSERT_EQ(loader.RowCount(), lines.size()) << text.toStdString();
        for (int row = 1; row <= lines.size(); ++row) {
            QStringList items;
            // The expected cells come from SplitText on the same line, and each one is split again
            // at the second separator when one is set.
            SplitText(lines[row - 1], u';', quote, items);
            QStringList expected;
            for (const QString& item : items)
                expected += second.isNull() ? QStringList{item} : item.split(second);
            EXPECT_EQ(loader.Cells(row), expected) << text.toStdString() << " line " << row;
            for (int column = 1; column <= expected.size(); ++column) {
                TLogCell cell;
                loader.FetchLogCell(column, row, cell);
                EXPECT_EQ(cell.textNumber(), parseNumberAnySep(expected[column - 1]));
            }
        }
    }
}

// Cells are read as numbers while the lines are split, the decimal separators and the sign
// giving way to a separator or quote character that is one of them: random texts of numbers
// give the cells of SplitText, each with the number of its text.
TEST(CSVLoader, ReadsTheNumbersOfTheCellsWhateverTheSeparatorAndQuote)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("numbers.csv");
    // Digits, signs, both decimal marks, exponent letters, blanks, the quote, line ends, a letter
    // and a no-break space, so numbers form with every separator beside them.
    const QString alphabet = QStringLiteral("0123456789-.,;+eE \t\"\r\n:a\u00A0");
    // Each pair is a separator and a quote character. Several are also number characters, and the
    // last pair uses one character for both.
    const std::vector<std::pair<QChar, QChar>> rules{
        {u';', QChar()}, {u',', u'"'}, {u'.', QChar()}, {u'\t', u','}, {u' ', u'.'},
        {u'-', QChar()}, {u'5', u'"'}, {u';', u'-'},    {u'+', u'e'},  {u'\u00A0', u'\u00A0'}};
    QRandomGenerator random(7);
    for (const auto& [separator, quote] : rules) {
        for (int n = 0; n < 200; ++n) {
            QString text;
            const int length = random.bounded(80);
            for (int i = 0; i < length; ++i) {
                // Digits most often, so that long numbers and digits beside every sign occur.
                const int pick = random.bounded(2) == 0 ? random.bounded(10)
                                                        : random.bounded(static_cast<int>(alphabet.size()));
                text += alphabet[pick];
            }
            writeBytes(path, text.toUtf8());
            TCSVLoader loader;
            loader.SetQuoteChar(quote);
            // The separator is given as a one-character text.
            ASSERT_TRUE(loader.OpenFile(path, QString(separator)));
            const QStringList lines = splitLines(text);
            ASSERT_EQ(loader.RowCount(), lines.size()) << text.toStdString();
            for (int row = 1; row <= lines.size(); ++row) {
                QStringList expected;
                SplitText(lines[row - 1], separator, quote, expected);
                // ASSERT ends the test at the first line whose cells differ, so the number checks
                // run only on cells that were split alike.
                ASSERT_EQ(loader.Cells(row), expected) << text.toStdString() << " line " << row;
                for (int column = 1; column <= expected.size(); ++column) {
                    TLogCell cell;
                    loader.FetchLogCell(column, row, cell);
                    EXPECT_EQ(cell.textNumber(), parseNumberAnySep(expected[column - 1]))
                        << text.toStdString() << " line " << row << " cell " << column;
                }
            }
        }
    }
}
