#include "import/xlsx_workbook_reader.h"

#include "core/date_time.h"
#include "core/float_text.h"
#include "import/workbook_container.h"
#include "import/workbook_errors.h"
#include "import/xlsx_number_format.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <cmath>
#include <memory>
#include <new>
#include <optional>

namespace {

// Largest XML part read [bytes uncompressed]; a log workbook stays far below.
constexpr qint64 MaxPartSize = 512LL * 1024 * 1024;
// Serial of 9999-12-31, the last day a workbook can show [days since 1899-12-30].
constexpr double MaxDateSerial = 2958465.0;
// Days from 1899-12-30 to 1904-01-01, the origin of the 1904 date system.
constexpr double Date1904Offset = 1462.0;

const QString RelationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Why a workbook could not be read.
enum class Failure { Damaged, TooLarge };

struct ZipClose {
    void operator()(void* zip) const { unzClose(zip); }
};

// The entries of a zip container.
class ZipArchive {
public:
    explicit ZipArchive(const QString& path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}
    bool isOpen() const { return m_zip != nullptr; }

    // The bytes of entry `name` (letter case does not count); nothing when it is absent.
    // Raises Failure when it is damaged or larger than MaxPartSize.
    std::optional<QByteArray> read(const QString& name)
    {
        if (unzLocateFile(m_zip.get(), name.toUtf8().constData(), 2) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(m_zip.get()) != UNZ_OK)
            throw Failure::Damaged;
        if (info.uncompressed_size > static_cast<ZPOS64_T>(MaxPartSize)) {
            unzCloseCurrentFile(m_zip.get());
            throw Failure::TooLarge;
        }
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>(info.uncompressed_size));
        char buffer[65536];
        int count = 0;
        while ((count = unzReadCurrentFile(m_zip.get(), buffer, sizeof buffer)) > 0) {
            if (bytes.size() + count > MaxPartSize) {
                unzCloseCurrentFile(m_zip.get());
                throw Failure::TooLarge;
            }
            bytes.append(buffer, count);
        }
        if (unzCloseCurrentFile(m_zip.get()) != UNZ_OK || count < 0)
            throw Failure::Damaged;
        return bytes;
    }

    // Like read, for a part that must exist.
    QByteArray readRequired(const QString& name)
    {
        auto bytes = read(name);
        if (!bytes)
            throw Failure::Damaged;
        return *bytes;
    }

private:
    std::unique_ptr<void, ZipClose> m_zip;
};

// Throws Failure::Damaged when the XML of a part is not well formed.
void checkXml(const QXmlStreamReader& xml)
{
    if (xml.hasError())
        throw Failure::Damaged;
}

// The part that `target` names, relative to the folder of the part `source`.
QString resolveTarget(const QString& source, const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    const qsizetype slash = source.lastIndexOf(u'/');
    return QDir::cleanPath(source.left(slash + 1) + target);
}

// The relationships file of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
QString relationshipsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship {
    QString type; // last element of the relationship type, such as "worksheet"
    QString target;
};

// The relationships of `part`, by identifier; empty when the part has none.
QHash<QString, Relationship> readRelationships(ZipArchive& zip, const QString& part)
{
    QHash<QString, Relationship> relationships;
    const auto bytes = zip.read(relationshipsOf(part));
    if (!bytes)
        return relationships;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship") {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString type = attributes.value(QLatin1String("Type")).toString();
            relationships.insert(attributes.value(QLatin1String("Id")).toString(),
                                 {type.mid(type.lastIndexOf(u'/') + 1),
                                  resolveTarget(part, attributes.value(QLatin1String("Target")).toString())});
        }
    }
    checkXml(xml);
    return relationships;
}

// The target of the first relationship of `type`, or `fallback`.
QString targetOfType(const QHash<QString, Relationship>& relationships, QStringView type,
                     const QString& fallback)
{
    for (const Relationship& relationship : relationships) {
        if (relationship.type == type)
            return relationship.target;
    }
    return fallback;
}

// The text of the current element, the texts of all its "t" elements joined, phonetic
// runs ("rPh") left out. Leaves the reader on the element's end.
QString readRichText(QXmlStreamReader& xml)
{
    QString text;
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            }
        }
        else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh")
                --phonetic;
        }
    }
    return text;
}

QStringList readSharedStrings(ZipArchive& zip, const QString& part)
{
    QStringList strings;
    const auto bytes = zip.read(part);
    if (!bytes)
        return strings;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(readRichText(xml));
    }
    checkXml(xml);
    return strings;
}

// For each cell style (index of "cellXfs"), whether it shows numbers as dates or times.
std::vector<bool> readDateStyles(ZipArchive& zip, const QString& part)
{
    std::vector<bool> dateStyles;
    const auto bytes = zip.read(part);
    if (!bytes)
        return dateStyles;
    QHash<int, QString> formatCodes;
    bool inCellFormats = false;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == u"numFmt")
                formatCodes.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                                   attributes.value(QLatin1String("formatCode")).toString());
            else if (xml.name() == u"cellXfs")
                inCellFormats = true;
            else if (xml.name() == u"xf" && inCellFormats) {
                const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                dateStyles.push_back(isDateNumberFormat(id, formatCodes.value(id)));
            }
        }
        else if (xml.isEndElement() && xml.name() == u"cellXfs")
            inCellFormats = false;
    }
    checkXml(xml);
    return dateStyles;
}

// Row and column (from 1) of a reference such as "AB12"; {0, 0} when it is malformed.
std::pair<int, int> parseReference(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        const char16_t u = reference[i].toUpper().unicode();
        if (u < u'A' || u > u'Z' || column > WorkbookSheet::MaxColumns)
            return {0, 0};
        column = column * 26 + (u - u'A' + 1);
    }
    bool ok = false;
    const int row = reference.mid(i).toInt(&ok);
    return ok && column > 0 ? std::pair{row, column} : std::pair{0, 0};
}

// What a workbook needs to turn the cells of its sheets into values.
struct CellContext {
    QStringList sharedStrings;
    std::vector<bool> dateStyles;
    bool date1904 = false;
};

// The value of a cell of type `type` and style `style` whose "v" text is `value`.
QVariant cellValue(const CellContext& context, QStringView type, int style, const QString& value)
{
    if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= context.sharedStrings.size())
            throw Failure::Damaged;
        return context.sharedStrings[index];
    }
    if (type == u"str" || type == u"e")
        return value;
    if (type == u"b")
        return value.trimmed() == u"1";
    if (value.isEmpty())
        return QVariant();
    const std::optional<double> parsed = parseNumberAnySep(value);
    if (!parsed)
        return value;
    double number = *parsed;
    const bool isDate =
        style >= 0 && style < static_cast<int>(context.dateStyles.size()) && context.dateStyles[style];
    if (isDate && number >= 0) {
        number += context.date1904 ? Date1904Offset : 0.0;
        if (number <= MaxDateSerial)
            return toQDateTime(number);
    }
    return number;
}

// Reads one "c" element of row `row` into the sheet; `column` is the column of the cell
// before it, updated. A cell's own reference, when it has one, decides its place.
void readCell(QXmlStreamReader& xml, const CellContext& context, WorkbookSheet& sheet, int row, int& column)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    if (attributes.hasAttribute(QLatin1String("r"))) {
        const auto [cellRow, cellColumn] = parseReference(attributes.value(QLatin1String("r")));
        if (cellColumn == 0)
            throw Failure::Damaged;
        row = cellRow;
        column = cellColumn;
    }
    else
        ++column;
    const QStringView type = attributes.value(QLatin1String("t"));
    const int style =
        attributes.hasAttribute(QLatin1String("s")) ? attributes.value(QLatin1String("s")).toInt() : -1;
    QVariant value;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v")
            value = cellValue(context, type, style, xml.readElementText());
        else if (xml.name() == u"is")
            value = readRichText(xml);
        else
            xml.skipCurrentElement();
    }
    if (!sheet.setCell(row, column, value))
        throw Failure::Damaged;
}

WorkbookSheet readSheet(ZipArchive& zip, const QString& part, const QString& name, const CellContext& context)
{
    WorkbookSheet sheet(name);
    QXmlStreamReader xml(zip.readRequired(part));
    int row = 0;
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const QStringView number = xml.attributes().value(QLatin1String("r"));
            row = number.isEmpty() ? row + 1 : number.toInt();
            column = 0;
            if (row < 1 || row > WorkbookSheet::MaxRows)
                throw Failure::Damaged;
        }
        else if (xml.name() == u"c" && row > 0)
            readCell(xml, context, sheet, row, column);
    }
    checkXml(xml);
    return sheet;
}

struct SheetEntry {
    QString name;
    QString relationship;
};

// The sheets listed by the workbook part, and whether it uses the 1904 date system.
std::vector<SheetEntry> readSheetList(ZipArchive& zip, const QString& part, bool& date1904)
{
    std::vector<SheetEntry> entries;
    QXmlStreamReader xml(zip.readRequired(part));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"workbookPr") {
            const QStringView value = attributes.value(QLatin1String("date1904"));
            date1904 = value == u"1" || value == u"true";
        }
        else if (xml.name() == u"sheet")
            entries.push_back({attributes.value(QLatin1String("name")).toString(),
                               attributes.value(RelationshipsNamespace, QStringLiteral("id")).toString()});
    }
    checkXml(xml);
    return entries;
}

void readWorkbook(ZipArchive& zip, std::vector<WorkbookSheet>& sheets)
{
    const QString workbook =
        targetOfType(readRelationships(zip, QString()), u"officeDocument", QStringLiteral("xl/workbook.xml"));
    const auto relationships = readRelationships(zip, workbook);
    CellContext context;
    const std::vector<SheetEntry> entries = readSheetList(zip, workbook, context.date1904);
    context.sharedStrings = readSharedStrings(
        zip, targetOfType(relationships, u"sharedStrings", QStringLiteral("xl/sharedStrings.xml")));
    context.dateStyles =
        readDateStyles(zip, targetOfType(relationships, u"styles", QStringLiteral("xl/styles.xml")));
    for (const SheetEntry& entry : entries) {
        const auto relationship = relationships.find(entry.relationship);
        if (relationship == relationships.end())
            throw Failure::Damaged;
        if (relationship->type == u"worksheet")
            sheets.push_back(readSheet(zip, relationship->target, entry.name, context));
    }
}

} // namespace

bool readXlsxWorkbook(const QString& path, std::vector<WorkbookSheet>& sheets, QString& error)
{
    sheets.clear();
    ZipArchive zip(path);
    if (!zip.isOpen()) {
        error = isEncryptedPackage(path) ? workbookProtectedText(path) : workbookDamagedText(path);
        return false;
    }
    try {
        readWorkbook(zip, sheets);
        return true;
    }
    catch (const std::bad_alloc&) {
        sheets.clear();
        error = workbookTooLargeText(path);
        return false;
    }
    catch (Failure failure) {
        sheets.clear();
        error = failure == Failure::TooLarge ? workbookTooLargeText(path) : workbookDamagedText(path);
        return false;
    }
}
