#include "core/table_file.h"

#include "core/data_file_lock.h"
#include "core/file_replace.h"
#include "core/table_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <thread>

namespace {

constexpr const char* FormatName = "helionyx-table";
constexpr int FormatVersion = 1;
// Space one row of "data" takes in the file at least [bytes]: its cell pointer (2) and the
// lengths of its record and of its rowid (1 each), before its record itself.
constexpr qint64 MinRowBytes = 4;

QString displayName(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// An open SQLite connection, closed with the object.
class Database {
public:
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() { sqlite3_close_v2(m_db); }

    // Opens `path`; returns SQLite's result code. A connection is used by one thread at a time
    // (each block of a read has its own; a streamed save's passes to its worker and back, the
    // thread start and join ordering the uses), so SQLite does not lock it.
    int open(const QString& path, int flags)
    {
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX,
                               nullptr);
    }
    // Closes the connection; returns SQLite's result code.
    int close()
    {
        const int result = sqlite3_close(m_db);
        if (result == SQLITE_OK)
            m_db = nullptr;
        return result;
    }
    sqlite3* handle() const { return m_db; }
    QString error() const
    {
        return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    }

private:
    sqlite3* m_db = nullptr;
};

// A prepared statement, finalized with the object.
class Statement {
public:
    Statement(const Database& database, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(database.handle(), text.constData(), static_cast<int>(text.size()),
                               &m_statement, nullptr) != SQLITE_OK)
            m_statement = nullptr;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(m_statement); }

    bool valid() const { return m_statement != nullptr; }
    sqlite3_stmt* handle() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// An SQL identifier in double quotes, inner quotes doubled: whatever the name holds, it
// stays one identifier.
QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString sqlType(FieldKind kind)
{
    if (isDoubleKind(kind))
        return QStringLiteral("REAL");
    if (isIntegerKind(kind))
        return QStringLiteral("INTEGER");
    return QStringLiteral("TEXT");
}

QString columnList(const std::vector<FieldDef>& fields)
{
    QStringList names;
    for (const FieldDef& field : fields)
        names << quoteIdentifier(field.name);
    return names.join(u',');
}

// --- reading ---

[[noreturn]] void failRead(const QString& path, const QString& reason)
{
    throw TableError(QStringLiteral("Le fichier « %1 » n'est pas un fichier de table lisible (%2).")
                         .arg(displayName(path), reason));
}

QString readInfo(const Database& database, const QString& path, const char* key)
{
    Statement statement(database, QStringLiteral("SELECT value FROM file_info WHERE key = ?1"));
    if (!statement.valid())
        failRead(path, database.error());
    sqlite3_bind_text(statement.handle(), 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(statement.handle()) != SQLITE_ROW)
        failRead(path, QStringLiteral("information « %1 » absente").arg(QLatin1String(key)));
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.handle(), 0)));
}

// The value of `key` in "file_info"; empty when the file has none (older files lack some keys).
std::optional<QString> readOptionalInfo(const Database& database, const char* key)
{
    Statement statement(database, QStringLiteral("SELECT value FROM file_info WHERE key = ?1"));
    if (!statement.valid())
        return std::nullopt;
    sqlite3_bind_text(statement.handle(), 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(statement.handle()) != SQLITE_ROW)
        return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.handle(), 0)));
}

TableFileStamp readStamp(const Database& database)
{
    return {readOptionalInfo(database, "generation").value_or(QString()).toLongLong(),
            readOptionalInfo(database, "save_id").value_or(QString())};
}

std::vector<FieldDef> readFieldDefs(const Database& database, const QString& path)
{
    Statement statement(
        database, QStringLiteral("SELECT position, name, kind, size FROM data_columns ORDER BY position"));
    if (!statement.valid())
        failRead(path, database.error());
    std::vector<FieldDef> fields;
    int result;
    while ((result = sqlite3_step(statement.handle())) == SQLITE_ROW) {
        sqlite3_stmt* row = statement.handle();
        const auto kind =
            fieldKindOfName(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, 2))));
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)));
        if (sqlite3_column_int64(row, 0) != static_cast<sqlite3_int64>(fields.size()) || !kind ||
            name.isEmpty())
            failRead(path, QStringLiteral("définition de colonne incorrecte"));
        fields.push_back({name, *kind, sqlite3_column_int(row, 3)});
    }
    if (result != SQLITE_DONE)
        failRead(path, database.error());
    if (fields.empty())
        failRead(path, QStringLiteral("aucune colonne"));
    return fields;
}

// Stores the value of result column `index` of `row` into `column` at `target`; false when
// its storage class does not suit the column's kind.
bool readValue(sqlite3_stmt* row, int index, TableColumn& column, std::size_t target)
{
    // One call into the statement per cell: the cell's value is then read without it.
    sqlite3_value* const cell = sqlite3_column_value(row, index);
    const int type = sqlite3_value_type(cell);
    if (type == SQLITE_NULL)
        return true;
    const FieldKind kind = column.kind();
    if (isDoubleKind(kind)) {
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
            return false;
        column.setDouble(target, sqlite3_value_double(cell));
        return true;
    }
    if (isIntegerKind(kind)) {
        if (type != SQLITE_INTEGER)
            return false;
        const sqlite3_int64 value = sqlite3_value_int64(cell);
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            return false;
        column.setInteger(target,
                          kind == FieldKind::Boolean ? (value != 0) : static_cast<std::int32_t>(value));
        return true;
    }
    if (type != SQLITE_TEXT)
        return false;
    column.setText(target, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(cell)),
                                             sqlite3_value_bytes(cell)));
    return true;
}

// The smallest (`bound` "min") or largest ("max") row number (rowid) of "data"; empty when it
// has no row. One aggregate a statement: SQLite then reads it at one end of the table's tree,
// whereas min and max together make it go through every row.
std::optional<sqlite3_int64> rowNumberBound(const Database& database, const QString& path, const char* bound)
{
    Statement select(database, QStringLiteral("SELECT %1(rowid) FROM data").arg(QLatin1String(bound)));
    if (!select.valid() || sqlite3_step(select.handle()) != SQLITE_ROW)
        failRead(path, database.error());
    if (sqlite3_column_type(select.handle(), 0) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(select.handle(), 0);
}

// Fails unless the rows are numbered (rowid) from 1 to `rowCount`, or there are none when
// `rowCount` is 0; the blocks then check that no number between is missing.
void checkRowNumbers(const Database& database, const QString& path, std::size_t rowCount)
{
    const auto first = rowNumberBound(database, path, "min");
    const bool numbered =
        !first ? rowCount == 0
               : *first == 1 && rowNumberBound(database, path, "max") == static_cast<sqlite3_int64>(rowCount);
    if (!numbered)
        failRead(path, QStringLiteral("lignes en surnombre ou manquantes"));
}

// Why the rows of rowid first + 1 .. last are fewer than the numbers: the first number missing.
QString missingRow(const Database& database, std::size_t first, std::size_t last)
{
    Statement select(database, QStringLiteral("SELECT rowid FROM data WHERE rowid > ?1 AND rowid <= ?2 "
                                              "ORDER BY rowid"));
    if (!select.valid())
        return database.error();
    sqlite3_bind_int64(select.handle(), 1, static_cast<sqlite3_int64>(first));
    sqlite3_bind_int64(select.handle(), 2, static_cast<sqlite3_int64>(last));
    sqlite3_int64 expected = static_cast<sqlite3_int64>(first) + 1;
    while (sqlite3_step(select.handle()) == SQLITE_ROW &&
           sqlite3_column_int64(select.handle(), 0) == expected)
        ++expected;
    return QStringLiteral("ligne %1 absente").arg(expected);
}

// Reads the rows of rowid offset + first + 1 .. offset + last into rows first .. last - 1 of
// `columns` (those of `fields`) through a connection of its own. Returns an empty text, or the
// reason of a failure. Row ids are unique integers, so as many rows as the range holds numbers
// are exactly those numbers, in order.
QString readRowRange(const QString& path, const std::vector<FieldDef>& fields,
                     std::vector<TableColumn>& columns, std::size_t offset, std::size_t first,
                     std::size_t last)
{
    Database database;
    if (database.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
        return database.error();
    Statement select(database, QStringLiteral("SELECT %1 FROM data WHERE rowid > ?1 AND rowid <= ?2 "
                                              "ORDER BY rowid")
                                   .arg(columnList(fields)));
    if (!select.valid())
        return database.error();
    sqlite3_stmt* row = select.handle();
    sqlite3_bind_int64(row, 1, static_cast<sqlite3_int64>(offset + first));
    sqlite3_bind_int64(row, 2, static_cast<sqlite3_int64>(offset + last));
    std::size_t target = first;
    int result;
    while ((result = sqlite3_step(row)) == SQLITE_ROW) {
        if (target == last)
            return QStringLiteral("lignes en surnombre après la ligne %1").arg(offset + last);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (!readValue(row, static_cast<int>(c), columns[c], target))
                return QStringLiteral("valeur incorrecte à la ligne %1, colonne « %2 »")
                    .arg(offset + target + 1)
                    .arg(fields[c].name);
        }
        ++target;
    }
    if (result != SQLITE_DONE)
        return database.error();
    return target == last ? QString() : missingRow(database, offset + first, offset + last);
}

// The columns of `fields` that `names` names (all of them when it is empty), in their order.
std::vector<FieldDef> selectedFields(const std::vector<FieldDef>& fields, const QStringList& names)
{
    if (names.isEmpty())
        return fields;
    std::vector<FieldDef> selected;
    std::copy_if(fields.begin(), fields.end(), std::back_inserter(selected),
                 [&](const FieldDef& field) { return names.contains(field.name, Qt::CaseInsensitive); });
    return selected;
}

// --- writing ---

void execute(const Database& database, const QString& sql, const QString& path)
{
    if (sqlite3_exec(database.handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw TableError(QStringLiteral("Impossible d'écrire le fichier « %1 » (%2).")
                             .arg(displayName(path), database.error()));
}

[[noreturn]] void failWrite(const Database& database, const QString& path)
{
    throw TableError(QStringLiteral("Impossible d'écrire le fichier « %1 » (%2).")
                         .arg(displayName(path), database.error()));
}

// Gives SQLite the value of `column` at `row` as the value of a virtual table's cell.
void resultValue(sqlite3_context* context, const TableColumn& column, std::size_t row)
{
    if (column.isNull(row)) {
        sqlite3_result_null(context);
        return;
    }
    const FieldKind kind = column.kind();
    if (isDoubleKind(kind)) {
        sqlite3_result_double(context, column.doubleAt(row));
    }
    else if (isIntegerKind(kind)) {
        sqlite3_result_int(context, column.integerAt(row));
    }
    else {
        const QByteArray text = column.textAt(row).toUtf8();
        sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

// The rows being written, read by SQLite through the virtual table "row_feed": an INSERT ...
// SELECT from it hands SQLite each value once, without binding a parameter for each.
struct RowFeed {
    std::size_t columnCount = 0; // of the table "data"
    const std::vector<TableColumn>* columns = nullptr;
    std::span<const std::uint32_t> rows;
};

struct RowFeedTable : sqlite3_vtab {
    const RowFeed* feed = nullptr;
};

struct RowFeedCursor : sqlite3_vtab_cursor {
    const RowFeed* feed = nullptr;
    std::size_t position = 0;
    // Of the statement being run: its columns, and the physical row at `position`.
    const TableColumn* columns = nullptr;
    std::uint32_t row = 0;

    void moveTo(std::size_t to)
    {
        position = to;
        if (position < feed->rows.size())
            row = feed->rows[position];
    }
};

int rowFeedConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** table, char**)
{
    const RowFeed& feed = *static_cast<const RowFeed*>(aux);
    QStringList columns;
    for (std::size_t c = 0; c < feed.columnCount; ++c)
        columns << QStringLiteral("c%1").arg(c);
    const int result = sqlite3_declare_vtab(
        db, QStringLiteral("CREATE TABLE x(%1)").arg(columns.join(u',')).toUtf8().constData());
    if (result != SQLITE_OK)
        return result;
    auto* connected = new RowFeedTable{};
    connected->feed = &feed;
    *table = connected;
    return SQLITE_OK;
}

int rowFeedDisconnect(sqlite3_vtab* table)
{
    delete static_cast<RowFeedTable*>(table);
    return SQLITE_OK;
}

int rowFeedBestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    info->estimatedCost = 1.0; // one pass over the rows, in their order
    return SQLITE_OK;
}

int rowFeedOpen(sqlite3_vtab* table, sqlite3_vtab_cursor** cursor)
{
    auto* opened = new RowFeedCursor{};
    opened->feed = static_cast<RowFeedTable*>(table)->feed;
    *cursor = opened;
    return SQLITE_OK;
}

int rowFeedClose(sqlite3_vtab_cursor* cursor)
{
    delete static_cast<RowFeedCursor*>(cursor);
    return SQLITE_OK;
}

int rowFeedFilter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**)
{
    auto* at = static_cast<RowFeedCursor*>(cursor);
    at->columns = at->feed->columns->data();
    at->moveTo(0);
    return SQLITE_OK;
}

int rowFeedNext(sqlite3_vtab_cursor* cursor)
{
    auto* at = static_cast<RowFeedCursor*>(cursor);
    at->moveTo(at->position + 1);
    return SQLITE_OK;
}

int rowFeedEof(sqlite3_vtab_cursor* cursor)
{
    const auto* at = static_cast<RowFeedCursor*>(cursor);
    return at->position >= at->feed->rows.size() ? 1 : 0;
}

int rowFeedColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column)
{
    const auto* at = static_cast<RowFeedCursor*>(cursor);
    resultValue(context, at->columns[column], at->row);
    return SQLITE_OK;
}

int rowFeedRowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid)
{
    *rowid = static_cast<sqlite3_int64>(static_cast<RowFeedCursor*>(cursor)->position);
    return SQLITE_OK;
}

// The tables, the format, the columns and, when given, the row count.
void writeSchema(const Database& database, const QString& path, const std::vector<FieldDef>& fields,
                 std::optional<std::size_t> rowCount)
{
    QStringList definitions;
    for (const FieldDef& field : fields)
        definitions << quoteIdentifier(field.name) + u' ' + sqlType(field.kind);
    execute(database,
            QStringLiteral("CREATE TABLE file_info (key TEXT PRIMARY KEY, value);"
                           "CREATE TABLE data_columns (position INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                           "kind TEXT NOT NULL, size INTEGER NOT NULL);"
                           "CREATE TABLE data (%1);")
                .arg(definitions.join(u',')),
            path);

    Statement info(database, QStringLiteral("INSERT INTO file_info (key, value) VALUES (?1, ?2)"));
    if (!info.valid())
        failWrite(database, path);
    const auto putInfo = [&](const char* key, sqlite3_int64 value, const char* text) {
        sqlite3_bind_text(info.handle(), 1, key, -1, SQLITE_STATIC);
        if (text)
            sqlite3_bind_text(info.handle(), 2, text, -1, SQLITE_STATIC);
        else
            sqlite3_bind_int64(info.handle(), 2, value);
        if (sqlite3_step(info.handle()) != SQLITE_DONE)
            failWrite(database, path);
        sqlite3_reset(info.handle());
    };
    putInfo("format", 0, FormatName);
    putInfo("version", FormatVersion, nullptr);
    if (rowCount)
        putInfo("row_count", static_cast<sqlite3_int64>(*rowCount), nullptr);

    Statement columns(database, QStringLiteral("INSERT INTO data_columns (position, name, kind, size) "
                                               "VALUES (?1, ?2, ?3, ?4)"));
    if (!columns.valid())
        failWrite(database, path);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QByteArray name = fields[i].name.toUtf8();
        const QByteArray kind = fieldKindName(fields[i].kind).toUtf8();
        sqlite3_bind_int64(columns.handle(), 1, static_cast<sqlite3_int64>(i));
        sqlite3_bind_text(columns.handle(), 2, name.constData(), static_cast<int>(name.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(columns.handle(), 3, kind.constData(), static_cast<int>(kind.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int(columns.handle(), 4, fields[i].size);
        if (sqlite3_step(columns.handle()) != SQLITE_DONE)
            failWrite(database, path);
        sqlite3_reset(columns.handle());
    }
}

// The module of "row_feed": a read-only table that exists while a connection uses it (an
// eponymous virtual table, having no xCreate).
sqlite3_module rowFeedModule()
{
    sqlite3_module module{};
    module.xConnect = rowFeedConnect;
    module.xBestIndex = rowFeedBestIndex;
    module.xDisconnect = rowFeedDisconnect;
    module.xDestroy = rowFeedDisconnect;
    module.xOpen = rowFeedOpen;
    module.xClose = rowFeedClose;
    module.xFilter = rowFeedFilter;
    module.xNext = rowFeedNext;
    module.xEof = rowFeedEof;
    module.xColumn = rowFeedColumn;
    module.xRowid = rowFeedRowid;
    return module;
}

// Inserts `rows` of `columns` into "data" with `insert`, which reads them from `feed`.
void insertRows(const Database& database, const QString& path, const Statement& insert, RowFeed& feed,
                const std::vector<TableColumn>& columns, std::span<const std::uint32_t> rows)
{
    // The table reads one column of `columns` for each of its own.
    if (columns.size() != feed.columnCount)
        throw TableError(QStringLiteral("Les colonnes à écrire ne sont pas celles du fichier « %1 ».")
                             .arg(displayName(path)));
    feed.columns = &columns;
    feed.rows = rows;
    const int result = sqlite3_step(insert.handle());
    sqlite3_reset(insert.handle());
    feed.columns = nullptr;
    feed.rows = {};
    if (result != SQLITE_DONE)
        failWrite(database, path);
}

} // namespace

TableContent readTableFile(const QString& path, const TablePart& part)
{
    if (!QFileInfo(path).isFile())
        failRead(path, QStringLiteral("fichier absent"));
    Database database;
    if (database.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
        failRead(path, database.error());
    if (readInfo(database, path, "format") != QLatin1String(FormatName))
        failRead(path, QStringLiteral("format inconnu"));
    if (readInfo(database, path, "version").toInt() != FormatVersion)
        failRead(path, QStringLiteral("version de format inconnue"));
    bool countOk = false;
    const qlonglong rowCount = readInfo(database, path, "row_count").toLongLong(&countOk);
    // Every row takes at least MinRowBytes of the file, so a count the file cannot hold is
    // refused before the columns are allocated for it.
    if (!countOk || rowCount < 0 || rowCount > std::numeric_limits<std::uint32_t>::max() ||
        rowCount > QFileInfo(path).size() / MinRowBytes)
        failRead(path, QStringLiteral("nombre de lignes incorrect"));
    checkRowNumbers(database, path, static_cast<std::size_t>(rowCount));

    std::vector<FieldDef> fileFields = readFieldDefs(database, path);
    const std::size_t firstRow = std::min(part.firstRow, static_cast<std::size_t>(rowCount));
    TableContent content;
    content.fields = selectedFields(fileFields, part.columns);
    content.rowCount = static_cast<std::size_t>(rowCount) - firstRow;
    if (content.fields.size() != fileFields.size() || firstRow > 0)
        content.partOf = std::move(fileFields);
    content.stamp = readStamp(database);
    for (const FieldDef& field : content.fields) {
        content.columns.emplace_back(field.kind, field.size);
        content.columns.back().reserve(content.rowCount);
        content.columns.back().resize(content.rowCount);
    }
    if (content.fields.empty())
        return content;

    // The rows are read in up to four blocks at once, each by its own connection; a block
    // starts on a multiple of 64 rows so that no two share a word of null bits.
    const std::size_t blockCount =
        content.rowCount < 65536 ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    const std::size_t blockSize = (content.rowCount / blockCount + 64) / 64 * 64;
    std::vector<QString> errors(blockCount);
    std::vector<std::thread> readers;
    const auto readBlock = [&](std::size_t block) {
        const std::size_t first = std::min(content.rowCount, block * blockSize);
        const std::size_t last = std::min(content.rowCount, first + blockSize);
        try {
            errors[block] = readRowRange(path, content.fields, content.columns, firstRow, first, last);
        }
        catch (const std::exception&) {
            errors[block] = QStringLiteral("mémoire insuffisante");
        }
    };
    for (std::size_t block = 1; block < blockCount; ++block)
        readers.emplace_back(readBlock, block);
    readBlock(0);
    for (std::thread& reader : readers)
        reader.join();
    for (const QString& error : errors) {
        if (!error.isEmpty())
            failRead(path, error);
    }
    return content;
}

std::optional<TableFileStamp> readTableFileStamp(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    Database database;
    if (database.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK ||
        readOptionalInfo(database, "format") != QLatin1String(FormatName))
        return std::nullopt;
    return readStamp(database);
}

QString tableFileChangedMessage(const QString& path)
{
    return QStringLiteral("Le fichier de données « %1 » a été modifié par un autre programme depuis sa "
                          "lecture : il n'est pas remplacé.")
        .arg(displayName(path));
}

bool isForeignTableFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    static constexpr char SqliteHeader[] = "SQLite format 3"; // followed by its terminating zero
    if (file.read(sizeof SqliteHeader) != QByteArray(SqliteHeader, sizeof SqliteHeader))
        return true;
    file.close();
    Database database;
    if (database.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
        return false;
    Statement tables(
        database,
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'file_info'"));
    if (!tables.valid() || sqlite3_step(tables.handle()) != SQLITE_ROW)
        return false; // damaged
    if (sqlite3_column_int(tables.handle(), 0) == 0)
        return true;
    Statement info(database,
                   QStringLiteral("SELECT key, value FROM file_info WHERE key IN ('format', 'version')"));
    if (!info.valid())
        return false;
    QString format;
    QString version;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(info.handle())) == SQLITE_ROW) {
        const QString key =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.handle(), 0)));
        const QString value =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.handle(), 1)));
        (key == QLatin1String("format") ? format : version) = value;
    }
    if (step != SQLITE_DONE)
        return false; // damaged
    return format != QLatin1String(FormatName) || version != QString::number(FormatVersion);
}

QString foreignTableFileMessage(const QString& path)
{
    return QStringLiteral(
               "Le fichier « %1 » n'est pas un fichier de données de ce programme (autre format ou "
               "version plus récente) : il n'est pas remplacé.")
        .arg(displayName(path));
}

struct TableFileWriter::Open {
    Database database;
    RowFeed feed; // read by `insert` while it runs
    std::optional<Statement> insert;
};

TableFileWriter::TableFileWriter(const QString& path, std::vector<FieldDef> fields, std::size_t expectedRows)
    : m_path(path), m_fields(std::move(fields))
{
    if (isForeignTableFile(path))
        throw TableError(foreignTableFileMessage(path));
    const QFileInfo target(path);
    removeAbandonedWrites(target); // what saves of `path` killed mid-way left beside it
    m_temporary = std::make_unique<QTemporaryFile>(replacementTemplate(target));
    if (!m_temporary->open())
        throw TableError(QStringLiteral("Impossible de créer un fichier dans le dossier « %1 » (%2).")
                             .arg(displayName(target.absolutePath()), m_temporary->errorString()));
    m_temporary->close();
    giveTargetPermissions(*m_temporary, target);
    m_open = std::make_unique<Open>();
    const Database& database = m_open->database;
    if (m_open->database.open(m_temporary->fileName(), SQLITE_OPEN_READWRITE) != SQLITE_OK)
        failWrite(database, path);
    execute(database,
            // Large pages suit large tables; small tables keep small files.
            QStringLiteral("PRAGMA page_size = %1; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                           "PRAGMA locking_mode = EXCLUSIVE; PRAGMA temp_store = MEMORY;"
                           "PRAGMA cache_size = -2048; BEGIN")
                .arg(expectedRows * m_fields.size() > 1'000'000 ? 16384 : 4096),
            path);
    writeSchema(database, path, m_fields, std::nullopt);
    m_open->feed.columnCount = m_fields.size();
    static const sqlite3_module RowFeedModule = rowFeedModule();
    if (sqlite3_create_module(database.handle(), "row_feed", &RowFeedModule, &m_open->feed) != SQLITE_OK)
        failWrite(database, path);
    m_open->insert.emplace(
        database, QStringLiteral("INSERT INTO data (%1) SELECT * FROM row_feed").arg(columnList(m_fields)));
    if (!m_open->insert->valid())
        failWrite(database, path);
}

TableFileWriter::~TableFileWriter()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void TableFileWriter::writeRows(const std::vector<TableColumn>& columns, std::span<const std::uint32_t> rows,
                                const TableWriteProgress& progress)
{
    // Rows go in parts, each by one statement, with the progress told after each.
    constexpr std::size_t PartRows = 8192;
    for (std::size_t done = 0; done < rows.size(); done += PartRows) {
        const std::span<const std::uint32_t> part =
            rows.subspan(done, std::min(PartRows, rows.size() - done));
        insertRows(m_open->database, m_path, *m_open->insert, m_open->feed, columns, part);
        if (progress && done + part.size() < rows.size())
            progress(done + part.size(), rows.size());
    }
    m_rowCount += rows.size();
    if (progress)
        progress(rows.size(), rows.size());
}

void TableFileWriter::startWriteBack()
{
    // Started once the file grew by this much [bytes]: every start is a disk request of its
    // own, and pages written back early may be written again when SQLite changes them.
    constexpr std::int64_t WriteBackStep = std::int64_t{4} * 1024 * 1024;
    if (m_descriptor < 0)
        m_descriptor = ::open(QFile::encodeName(m_temporary->fileName()).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0 ||
        status.st_size < m_writtenBack + WriteBackStep)
        return;
    // Only a hint: a failure leaves the whole flush to commit.
    ::sync_file_range(m_descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    m_writtenBack = status.st_size;
}

TableFileStamp TableFileWriter::commit(const std::function<void()>& beforeReplace,
                                       const std::optional<TableFileStamp>& replaced)
{
    const DataFileLock lock(m_path);
    const std::optional<TableFileStamp> current = readTableFileStamp(m_path);
    if (replaced && current && *current != *replaced)
        throw TableFileChangedError(tableFileChangedMessage(m_path));
    const std::int64_t former = current ? current->generation : replaced ? replaced->generation : 0;
    const TableFileStamp stamp{former + 1, QString::number(QRandomGenerator::system()->generate64(), 16)};
    writeEndInfo(stamp);
    const QString temporaryPath = m_temporary->fileName();
    if (!syncToDisk(temporaryPath))
        throw TableError(
            QStringLiteral("Impossible d'écrire le fichier « %1 » sur le disque.").arg(displayName(m_path)));
    if (beforeReplace)
        beforeReplace();
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(m_path).constData()) != 0)
        throw TableError(QStringLiteral("Impossible de remplacer le fichier « %1 » (%2).")
                             .arg(displayName(m_path), QString::fromLocal8Bit(std::strerror(errno))));
    m_temporary->setAutoRemove(false); // it is the table file now
    syncToDisk(QFileInfo(m_path).absolutePath());
    return stamp;
}

void TableFileWriter::writeEndInfo(const TableFileStamp& stamp)
{
    const Database& database = m_open->database;
    {
        Statement info(database,
                       QStringLiteral("INSERT INTO file_info (key, value) VALUES ('row_count', ?1), "
                                      "('generation', ?2), ('save_id', ?3)"));
        if (!info.valid())
            failWrite(database, m_path);
        const QByteArray saveId = stamp.saveId.toUtf8();
        sqlite3_bind_int64(info.handle(), 1, static_cast<sqlite3_int64>(m_rowCount));
        sqlite3_bind_int64(info.handle(), 2, stamp.generation);
        sqlite3_bind_text(info.handle(), 3, saveId.constData(), static_cast<int>(saveId.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(info.handle()) != SQLITE_DONE)
            failWrite(database, m_path);
    }
    m_open->insert.reset();
    execute(database, QStringLiteral("COMMIT"), m_path);
    if (m_open->database.close() != SQLITE_OK)
        failWrite(database, m_path);
}

TableFileStamp writeTableFile(const QString& path, const std::vector<FieldDef>& fields,
                              const std::vector<TableColumn>& columns, std::span<const std::uint32_t> rows,
                              const std::function<void()>& beforeReplace, const TableWriteProgress& progress,
                              const std::optional<TableFileStamp>& replaced)
{
    TableFileWriter writer(path, fields, rows.size());
    writer.writeRows(columns, rows, progress);
    return writer.commit(beforeReplace, replaced);
}
