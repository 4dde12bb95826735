#include "import/excel_loader.h"

#include "core/date_time.h"
#include "import/xlsx_number_format.h"
#include "message_recorder.h"

#include <QFile>
#include <QTemporaryDir>

#include <minizip/zip.h>
#include <xlsxwriter.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

QString dataFile(const char* name)
{
    return QStringLiteral(HELIONYX_TEST_DATA "/") + QString::fromLatin1(name);
}

QVariant dateTime(int year, int month, int day, int hour, int minute, int second = 0)
{
    return toQDateTime(*TryEncodeDateTime(year, month, day, hour, minute, second));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An inverter log as a spreadsheet program writes it: a sheet "Journal" of 48 five-minute
// lines from 10:00 on 25 March 2012 (the night of the change to summer time lies before),
// and a sheet "Résumé". With `inlineStrings` the texts are written in the cells.
void writeJournalXlsx(const QString& path, bool inlineStrings)
{
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    ASSERT_NE(book, nullptr);
    lxw_format* stamp = workbook_add_format(book);
    format_set_num_format(stamp, "dd/mm/yyyy hh:mm");
    lxw_format* clock = workbook_add_format(book);
    format_set_num_format(clock, "[$-40C]hh:mm:ss");
    lxw_format* decimals = workbook_add_format(book);
    format_set_num_format(decimals, "0.00\" kWh\"");
    lxw_worksheet* journal = workbook_add_worksheet(book, "Journal");
    const char* titles[] = {"Date", "Heure", "Pac (W)", "E-Total", "Température (°C)", "Formule", "Défaut"};
    for (lxw_col_t column = 0; column < 7; ++column)
        worksheet_write_string(journal, 0, column, titles[column], nullptr);
    for (lxw_row_t line = 0; line < 48; ++line) {
        const lxw_row_t row = line + 1;
        const int minutes = 600 + 5 * static_cast<int>(line);
        lxw_datetime moment{2012, 3, 25, minutes / 60, minutes % 60, 0.0};
        worksheet_write_datetime(journal, row, 0, &moment, stamp);
        lxw_datetime time{0, 0, 0, minutes / 60, minutes % 60, 0.0};
        worksheet_write_datetime(journal, row, 1, &time, clock);
        worksheet_write_number(journal, row, 2, 1000.5 + line, nullptr);
        worksheet_write_number(journal, row, 3, 15234.125 + 0.01 * line, decimals);
        if (line % 2 == 0)
            worksheet_write_number(journal, row, 4, 18.25, nullptr);
        worksheet_write_formula_num(journal, row, 5, "=C2*2", nullptr, 2 * (1000.5 + line));
        worksheet_write_boolean(journal, row, 6, line == 3, nullptr);
    }
    lxw_worksheet* summary = workbook_add_worksheet(book, "Résumé");
    worksheet_write_string(summary, 0, 0, "Total du jour", nullptr);
    worksheet_write_number(summary, 0, 1, 12.75, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// A zip container holding the given parts, for workbooks that no writer makes.
void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : parts) {
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

const QByteArray RootRelationships =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

QByteArray workbookPart(const char* properties)
{
    return QByteArray(
               R"(<?xml version="1.0"?><x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
               R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)") +
           properties +
           R"(<x:sheets><x:sheet name="Données" sheetId="1" r:id="rId7"/></x:sheets></x:workbook>)";
}

const QByteArray WorkbookRelationships =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/feuilles/f1.xml"/>)"
    R"(<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="textes.xml"/>)"
    R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

const QByteArray SharedStrings =
    R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">)"
    R"(<si><t>Irradiance</t></si>)"
    R"(<si><r><t>Temp</t></r><r><rPr><b/></rPr><t xml:space="preserve">érature </t></r><rPh sb="0" eb="1"><t>ignored</t></rPh><r><t>(°C)</t></r></si>)"
    R"(</sst>)";

const QByteArray Styles =
    R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="1"><numFmt numFmtId="170" formatCode="yyyy\-mm\-dd"/></numFmts>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
    R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="170"/><xf numFmtId="4"/></cellXfs>)"
    R"(</styleSheet>)";

QByteArray sheetPart(const char* rows)
{
    return QByteArray(
               R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)") +
           rows + "</sheetData></worksheet>";
}

// A hand-made workbook: a namespace prefix, an absolute sheet target, rich and phonetic
// texts, cells without references, inline and formula strings, errors and the 1904 system.
void writeHandMadeXlsx(const QString& path, const char* properties, const char* rows)
{
    writeZip(path, {{"_rels/.rels", RootRelationships},
                    {"xl/workbook.xml", workbookPart(properties)},
                    {"xl/_rels/workbook.xml.rels", WorkbookRelationships},
                    {"xl/textes.xml", SharedStrings},
                    {"xl/styles.xml", Styles},
                    {"xl/feuilles/f1.xml", sheetPart(rows)}});
}

const char* HandMadeRows =
    R"(<row r="1"><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c r="D1" t="inlineStr"><is><t>en ligne</t></is></c></row>)"
    R"(<row><c r="A2" s="1"><v>0</v></c><c s="2"><v>1234.5</v></c><c t="str"><f>A1</f><v>Irradiance</v></c>)"
    R"(<c t="e"><v>#DIV/0!</v></c><c s="1"/></row>)"
    R"(<row r="5"><c r="C5" s="1"><v>-3</v></c></row>)";

} // namespace

TEST(XlsxNumberFormat, RecognisesDateAndTimeFormats)
{
    const std::vector<std::tuple<int, QString, bool>> cases{{14, "", true},
                                                            {22, "", true},
                                                            {46, "", true},
                                                            {0, "General", false},
                                                            {4, "", false},
                                                            {49, "@", false},
                                                            {164, "dd/mm/yyyy hh:mm", true},
                                                            {164, "[$-40C]d mmmm yyyy", true},
                                                            {164, "[h]:mm", true},
                                                            {164, "[Red]0.00", false},
                                                            {164, "0.00\" days\"", false},
                                                            {164, "0.00\\h", false},
                                                            {164, "#,##0_);[Red](#,##0)", false},
                                                            {164, "0.00E+00", false},
                                                            {164, "0;\"hh\"", false},
                                                            {164, "hh:mm:ss AM/PM", true},
                                                            {164, "\"unterminated", false}};
    for (const auto& [id, code, isDate] : cases)
        EXPECT_EQ(isDateNumberFormat(id, code), isDate) << id << ' ' << code.toStdString();
}

TEST(ExcelLoader, ReadsAnXlsWorkbookAndChoosesItsSheetByNumber)
{
    MessageRecorder messages;
    TExcelLoader loader(&messages);
    ASSERT_TRUE(loader.OpenFile(dataFile("journal.xls"), QStringLiteral("1")))
        << loader.ErrorText().toStdString();
    EXPECT_EQ(loader.SheetCount(), 2);
    EXPECT_EQ(loader.ActiveSheet(), 1);
    EXPECT_EQ(loader.SheetName(2), QStringLiteral("Résumé"));
    EXPECT_EQ(loader.GetCell("E", 1), QVariant(QStringLiteral("Température (°C)")));
    for (int line = 0; line < 60; ++line) {
        const int row = line + 2;
        const int minutes = 480 + 5 * line;
        EXPECT_EQ(loader.GetCell("A", row), dateTime(2012, 3, 5, minutes / 60, minutes % 60)) << row;
        EXPECT_EQ(loader.GetCell("b", row), dateTime(1899, 12, 30, minutes / 60, minutes % 60)) << row;
        EXPECT_EQ(loader.GetCell("C", row), QVariant(100.0 + 10.5 * line)) << row;
        EXPECT_DOUBLE_EQ(loader.GetCell("D", row).toDouble(), 15234.125 + 0.01 * line) << row;
        EXPECT_DOUBLE_EQ(loader.GetCell("E", row).toDouble(), (1830 + 5 * line) / 100.0) << row;
    }
    EXPECT_FALSE(loader.GetCell("A", 62).isValid());
    EXPECT_FALSE(loader.GetCell("F", 2).isValid());
    EXPECT_FALSE(loader.GetCell("A", 0).isValid());
    EXPECT_FALSE(loader.GetCell("", 2).isValid());

    // The sheet number comes in the separator's place; a number beyond the sheets reads sheet 1.
    ASSERT_TRUE(loader.OpenFile(dataFile("journal.xls"), QStringLiteral("2")));
    EXPECT_EQ(loader.GetCell("A", 1), QVariant(QStringLiteral("Total du jour")));
    EXPECT_EQ(loader.GetCell("B", 1), QVariant(12.75));
    for (const QString& separator :
         {QStringLiteral("3"), QStringLiteral(";"), QString(), QStringLiteral("0")}) {
        ASSERT_TRUE(loader.OpenFile(dataFile("journal.xls"), separator));
        EXPECT_EQ(loader.ActiveSheet(), 1) << separator.toStdString();
        EXPECT_EQ(loader.GetCell("A", 1), QVariant(QStringLiteral("Date")));
    }
    EXPECT_TRUE(messages.messages.isEmpty());

    // The import's fetch of a line works on workbooks as on text.
    const std::vector<QString> mapping{"-", "A", "-", "C"};
    const TLogColumns columns = TLogColumns::of(mapping, u'A');
    TLogLine data(mapping.size());
    EXPECT_EQ(loader.LoadFileData(2, columns, data), TFileLoader::lrOk);
    EXPECT_EQ(data[3].value(), QVariant(100.0));
    EXPECT_EQ(loader.LoadFileData(62, columns, data), TFileLoader::lrEndOfData);
    loader.SetCell("A", 3, QVariant());
    EXPECT_EQ(loader.LoadFileData(3, columns, data), TFileLoader::lrEndOfData);
    loader.CloseFile();
    EXPECT_EQ(loader.ActiveSheet(), 0);
    EXPECT_FALSE(loader.GetCell("A", 1).isValid());
}

TEST(ExcelLoader, ReadsXlsxWorkbooksWithSharedOrInlineStrings)
{
    QTemporaryDir folder;
    for (const bool inlineStrings : {false, true}) {
        const QString path = folder.filePath(inlineStrings ? "inline.xlsx" : "shared.xlsx");
        writeJournalXlsx(path, inlineStrings);
        TExcelLoader loader;
        ASSERT_TRUE(loader.OpenFile(path, QStringLiteral("1"))) << loader.ErrorText().toStdString();
        EXPECT_EQ(loader.SheetCount(), 2);
        EXPECT_EQ(loader.GetCell("E", 1), QVariant(QStringLiteral("Température (°C)")));
        for (int line = 0; line < 48; ++line) {
            const int row = line + 2;
            const int minutes = 600 + 5 * line;
            EXPECT_EQ(loader.GetCell("A", row), dateTime(2012, 3, 25, minutes / 60, minutes % 60)) << row;
            EXPECT_EQ(loader.GetCell("B", row), dateTime(1899, 12, 30, minutes / 60, minutes % 60)) << row;
            EXPECT_EQ(loader.GetCell("C", row), QVariant(1000.5 + line)) << row;
            // A number format that writes a unit is no date format.
            EXPECT_EQ(loader.GetCell("D", row), QVariant(15234.125 + 0.01 * line)) << row;
            EXPECT_EQ(loader.GetCell("E", row), line % 2 == 0 ? QVariant(18.25) : QVariant()) << row;
            EXPECT_EQ(loader.GetCell("F", row), QVariant(2 * (1000.5 + line))) << row;
            EXPECT_EQ(loader.GetCell("G", row), QVariant(line == 3)) << row;
        }
        loader.SetActiveSheet(2);
        EXPECT_EQ(loader.GetCell("A", 1), QVariant(QStringLiteral("Total du jour")));
    }
}

TEST(ExcelLoader, ReadsWhatOtherWritersPutInXlsxWorkbooks)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("other.xlsx");
    writeHandMadeXlsx(path, R"(<x:workbookPr date1904="1"/>)", HandMadeRows);
    TExcelLoader loader;
    ASSERT_TRUE(loader.OpenFile(path, QStringLiteral("1"))) << loader.ErrorText().toStdString();
    EXPECT_EQ(loader.SheetName(1), QStringLiteral("Données"));
    EXPECT_EQ(loader.GetCell("A", 1), QVariant(QStringLiteral("Irradiance")));
    EXPECT_EQ(loader.GetCell("B", 1), QVariant(QStringLiteral("Température (°C)")));
    EXPECT_FALSE(loader.GetCell("C", 1).isValid());
    EXPECT_EQ(loader.GetCell("D", 1), QVariant(QStringLiteral("en ligne")));
    // Serial 0 of the 1904 date system.
    EXPECT_EQ(loader.GetCell("A", 2), dateTime(1904, 1, 1, 0, 0));
    EXPECT_EQ(loader.GetCell("B", 2), QVariant(1234.5));
    EXPECT_EQ(loader.GetCell("C", 2), QVariant(QStringLiteral("Irradiance")));
    EXPECT_EQ(loader.GetCell("D", 2), QVariant(QStringLiteral("#DIV/0!")));
    EXPECT_FALSE(loader.GetCell("E", 2).isValid());
    // A negative number in a date format stays a number.
    EXPECT_EQ(loader.GetCell("C", 5), QVariant(-3.0));
    EXPECT_FALSE(loader.GetCell("A", 3).isValid());

    writeHandMadeXlsx(path, "", R"(<row r="1"><c r="A1" s="1"><v>40973.5</v></c></row>)");
    ASSERT_TRUE(loader.OpenFile(path, QString()));
    EXPECT_EQ(loader.GetCell("A", 1), dateTime(2012, 3, 5, 12, 0));
}

TEST(ExcelLoader, RefusesDamagedProtectedAndForeignFilesWithAFrenchMessage)
{
    QTemporaryDir folder;
    const QString good = folder.filePath("good.xlsx");
    writeJournalXlsx(good, false);
    const QByteArray bytes = readBytes(good);

    const QString truncated = folder.filePath("truncated.xlsx");
    writeBytes(truncated, bytes.left(bytes.size() / 2));
    const QString text = folder.filePath("text.xls");
    writeBytes(text, "Date;Heure\r\n05/03/2012;10:00\r\n");
    const QString badIndex = folder.filePath("bad-index.xlsx");
    writeHandMadeXlsx(badIndex, "", R"(<row r="1"><c t="s"><v>9</v></c></row>)");
    const QString badXml = folder.filePath("bad-xml.xlsx");
    writeHandMadeXlsx(badXml, "", R"(<row r="1"><c><v>1</v></row>)");
    const QString badReference = folder.filePath("bad-reference.xlsx");
    writeHandMadeXlsx(badReference, "", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)");
    const QString noSheets = folder.filePath("no-sheets.xlsx");
    writeZip(noSheets, {{"xl/workbook.xml", "<workbook><sheets/></workbook>"}});
    const QString noWorkbook = folder.filePath("no-workbook.xlsx");
    writeZip(noWorkbook, {{"mimetype", "application/zip"}});

    const QString damaged = QStringLiteral("Le classeur %1 est illisible ou endommagé.");
    const QString locked =
        QStringLiteral("Le classeur %1 est protégé par un mot de passe : il ne peut pas être lu.");
    const std::vector<std::pair<QString, QString>> cases{
        {truncated, damaged.arg(truncated)},
        {badIndex, damaged.arg(badIndex)},
        {badXml, damaged.arg(badXml)},
        {badReference, damaged.arg(badReference)},
        {noWorkbook, damaged.arg(noWorkbook)},
        {noSheets, QStringLiteral("Le classeur %1 ne contient aucune feuille.").arg(noSheets)},
        {dataFile("journal_protected.xls"), locked.arg(dataFile("journal_protected.xls"))},
        {dataFile("protected.xlsx"), locked.arg(dataFile("protected.xlsx"))},
        {text, QStringLiteral("Le fichier %1 n'est pas un classeur Excel : s'il s'agit d'un texte délimité, "
                              "choisissez le format « xls (csv) ».")
                   .arg(text)},
        {folder.filePath("absent.xls"), QStringLiteral("Fichier inexistant ! ...")}};
    for (const auto& [path, message] : cases) {
        MessageRecorder messages;
        TExcelLoader loader(&messages);
        EXPECT_FALSE(loader.OpenFile(path, QStringLiteral("1"))) << path.toStdString();
        EXPECT_EQ(loader.ErrorText(), message);
        EXPECT_EQ(messages.messages, QStringList{message});
        EXPECT_EQ(loader.ActiveSheet(), 0);
        EXPECT_FALSE(loader.GetCell("A", 1).isValid());
    }
}

TEST(ExcelLoader, SurvivesCorruptedWorkbookBytes)
{
    QTemporaryDir folder;
    const QString good = folder.filePath("good.xlsx");
    writeJournalXlsx(good, false);
    const std::vector<std::pair<QString, QByteArray>> originals{
        {good, readBytes(good)}, {dataFile("journal.xls"), readBytes(dataFile("journal.xls"))}};
    for (const auto& [original, bytes] : originals) {
        ASSERT_FALSE(bytes.isEmpty());
        const QString copy = folder.filePath(QStringLiteral("copy.") + QFileInfo(original).suffix());
        // Every 97th byte changed, from a different start each time.
        for (int start = 0; start < 40; ++start) {
            QByteArray damaged = bytes;
            for (qsizetype at = start * 13; at < damaged.size(); at += 97)
                damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
            writeBytes(copy, damaged);
            TExcelLoader loader;
            if (loader.OpenFile(copy, QStringLiteral("1"))) {
                EXPECT_GE(loader.SheetCount(), 1);
                EXPECT_TRUE(loader.ErrorText().isEmpty());
            }
            else
                EXPECT_FALSE(loader.ErrorText().isEmpty());
        }
    }
}

TEST(ExcelLoader, ReadsOtherExtensionsAsDelimitedText)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("journal.txt");
    writeBytes(path, "Date|Pac\r\n05/03/2012|1234,5\r\n");
    TExcelLoader loader;
    ASSERT_TRUE(loader.OpenFile(path, QStringLiteral("|")));
    EXPECT_EQ(loader.SheetCount(), 1);
    EXPECT_EQ(loader.ActiveSheet(), 1);
    EXPECT_EQ(loader.GetCell("B", 2), QVariant(QStringLiteral("1234,5")));
    loader.SetCell("C", 2, 7.0);
    EXPECT_EQ(loader.GetCell("C", 2), QVariant(7.0));
}
