/*
 * Keeps a table in memory as typed columns addressed by physical row number, with rows appended at
 * the end and never removed. Deleted rows are flagged and nulled, and m_order lists the live rows
 * in their natural order. The cursor indexes rows(), which is the filtered rows when a filter is
 * on, otherwise the current index's order, otherwise m_order. Editing fills pending values that
 * post() writes, logs and places in the order and current index; other indexes are marked stale
 * and rebuilt when next used. Saving writes the whole file or finishes a streamed save fed with
 * appended rows, and observers are notified of each change unless controls are disabled.
 */
#include "core/memory_table.h"

#include "core/streamed_table_save.h"
#include "core/table_error.h"
#include "core/table_file.h"
#include "core/user_feedback.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace {

QString notOpenMessage()
{
    return QStringLiteral("Opération impossible : la table n'est pas ouverte.");
}

// Shared by saveToFile and requireWritable: a partial table may be browsed but never changed or
// written.
QString partialTableMessage()
{
    return QStringLiteral(
        "Opération impossible : la table ne contient qu'une partie de son fichier ; elle ne peut être "
        "ni modifiée ni enregistrée.");
}

} // namespace

MemoryTable::MemoryTable() = default;

// Writes the open table's changes to its file; a TableError is shown through m_messages when one
// is set and otherwise dropped, so it does not leave the destructor.
MemoryTable::~MemoryTable()
{
    if (!active())
        return;
    try {
        writeOnClose();
    }
    catch (const TableError& error) {
        if (m_messages)
            m_messages->showMessage(error.message());
    }
}

// --- Structure

void MemoryTable::addFieldDef(const QString& name, FieldKind kind, int size)
{
    // A string field with size 0 or less gets DefaultStringSize; the definition takes effect only
    // at createDataSet.
    m_fieldDefs.push_back({name, kind, kind == FieldKind::String && size <= 0 ? DefaultStringSize : size});
}

// Requires at least one column, no blank name, no character below 32, and names unique ignoring
// case, so "Prix" and "prix" are refused together.
void MemoryTable::checkFieldNames() const
{
    if (m_fieldDefs.empty())
        throw TableError(QStringLiteral("Impossible de créer une table sans colonne."));
    for (std::size_t i = 0; i < m_fieldDefs.size(); ++i) {
        const QString& name = m_fieldDefs[i].name;
        if (name.trimmed().isEmpty() ||
            std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 32; }))
            throw TableError(QStringLiteral("Nom de colonne incorrect : « %1 ».").arg(name));
        // Comparing only with earlier names checks each pair once and reports the second of the
        // two.
        for (std::size_t j = 0; j < i; ++j) {
            if (m_fieldDefs[j].name.compare(name, Qt::CaseInsensitive) == 0)
                throw TableError(QStringLiteral("La colonne « %1 » est définie deux fois.").arg(name));
        }
    }
}

// Names are checked before close(), so a bad definition leaves the open table as it was; close()
// may still write the old content to its file.
void MemoryTable::createDataSet()
{
    checkFieldNames();
    close();
    m_columns.clear();
    for (FieldDef& def : m_fieldDefs) {
        // Repeats addFieldDef's default for definitions that did not pass through it, such as ones
        // taken from a loaded file.
        if (def.kind == FieldKind::String && def.size <= 0)
            def.size = DefaultStringSize;
        m_columns.emplace_back(def.kind, def.size);
    }
    m_structure = m_fieldDefs;
    m_partOf.reset();
    installEmptyRows();
    createFields();
    open();
}

// Drops every row and index, including index definitions, but not the column contents, which the
// caller sets. The generation increment voids older bookmarks, and any streamed save is ended.
void MemoryTable::installEmptyRows()
{
    m_physicalCount = 0;
    m_deleted.clear();
    m_order.clear();
    m_indexes.clear();
    m_indexName.clear();
    m_namedIndexAt.reset();
    m_indexFieldNames.clear();
    m_fieldNamesIndex.reset();
    m_filteredRows.clear();
    m_changeLog.clear();
    m_changed = false;
    m_hasContent = true;
    ++m_generation;
    endStreamedSave();
}

void MemoryTable::createFields()
{
    // One TableField per column of m_structure, bound to it by position, so fields must be
    // recreated whenever the structure changes.
    m_fields.clear();
    m_readOnlyFields = 0;
    for (std::size_t i = 0; i < m_structure.size(); ++i)
        m_fields.push_back(std::make_unique<TableField>(*this, static_cast<int>(i)));
}

TableField& MemoryTable::fieldByName(const QString& name)
{
    if (TableField* found = findField(name))
        return *found;
    throw TableError(QStringLiteral("La colonne « %1 » n'existe pas.").arg(name));
}

TableField* MemoryTable::findField(const QString& name)
{
    // nullptr for an unknown name; the bound check also covers a structure that has no fields
    // created yet.
    const int index = fieldIndex(name);
    return index >= 0 && index < fieldCount() ? m_fields[static_cast<std::size_t>(index)].get() : nullptr;
}

int MemoryTable::fieldIndex(const QString& name) const
{
    // Case-insensitive, first match; checkFieldNames keeps names unique under that comparison.
    // Returns -1 when the name is unknown.
    for (std::size_t i = 0; i < m_structure.size(); ++i) {
        if (m_structure[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// --- Opening, closing, files

void MemoryTable::open()
{
    if (active())
        return;
    // Without rows, the file is loaded; loadFromFile ends in loadContent, which calls open() again
    // with content.
    if (!m_hasContent) {
        if (m_fileName.isEmpty())
            throw TableError(QStringLiteral("La table n'a ni lignes ni fichier à ouvrir."));
        loadFromFile(m_fileName);
        return;
    }
    // The filter is parsed into a local first, so m_filter changes only once parsing returns.
    std::optional<FilterExpression> filter = parseFilter(m_filterText, m_filtered);
    m_filter = std::move(filter);
    m_state = TableState::Browse;
    // A stale current index is rebuilt before filtering, because the filtered rows follow its
    // order.
    refreshCurrentIndex();
    rebuildFilteredRows();
    first();
    afterOpen();
    notify(TableChange::Layout);
}

void MemoryTable::close()
{
    if (!active())
        return;
    beforeClose();
    // A pending edit is posted before writing so it reaches the file; the rows stay in memory, so
    // a later open() needs no load.
    checkBrowseMode();
    writeOnClose();
    m_state = TableState::Inactive;
    m_filteredRows.clear();
    notify(TableChange::Layout);
}

void MemoryTable::writeOnClose()
{
    // Only a whole table with a file name is written, and only when changed or when its file is
    // missing; an unchanged table whose file was deleted is written again.
    if (m_fileName.isEmpty() || !m_hasContent || partial())
        return;
    if (m_changed || !QFileInfo::exists(m_fileName))
        saveToFile(m_fileName);
}

void MemoryTable::loadFromFile(const QString& path, const TablePart& part)
{
    close();
    TableContent content = readTableFile(path, part);
    // The stamp is copied before the content is moved and stored after loadContent, which clears
    // m_stampedFile; a later save passes it on when it replaces this same file.
    const TableFileStamp stamp = content.stamp;
    loadContent(std::move(content));
    m_stampedFile = path;
    m_fileStamp = stamp;
}

// Every loaded row is live and the natural order is the file's: three rows give m_order 0, 1, 2.
// Indexes are dropped.
void MemoryTable::loadContent(TableContent content)
{
    close();
    m_stampedFile.clear();
    m_fieldDefs = content.fields;
    m_structure = std::move(content.fields);
    m_partOf = std::move(content.partOf);
    m_columns = std::move(content.columns);
    installEmptyRows();
    m_physicalCount = content.rowCount;
    m_deleted.assign(content.rowCount, false);
    m_order.resize(content.rowCount);
    for (std::size_t row = 0; row < content.rowCount; ++row)
        m_order[row] = static_cast<std::uint32_t>(row);
    createFields();
    open();
}

void MemoryTable::saveToFile(const QString& path, const std::function<void()>& beforeReplace)
{
    // Pending edits are posted and the stream fed first, so the written rows include them.
    if (!m_hasContent)
        throw TableError(notOpenMessage());
    if (partial())
        throw TableError(partialTableMessage());
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        post();
    feedStreamedSave();
    // The stamp of the file read or written last is passed only when saving to that same path;
    // another path gets nullopt.
    const std::optional<TableFileStamp> replaced =
        path == m_stampedFile ? std::optional(m_fileStamp) : std::nullopt;
    TableFileStamp written;
    // A stream to this path that survived feeding gets only the rows not yet handed over. The
    // stream is moved into a local, so it ends whether finish returns or throws.
    if (m_stream && m_stream->path() == path) {
        const std::unique_ptr<StreamedTableSave> stream = std::move(m_stream);
        // With 100 rows streamed and 120 now in the order, the last 20 are handed over.
        written = stream->finish(m_columns, std::span(m_order).subspan(m_streamedOrder), beforeReplace,
                                 m_saveProgress, replaced);
    }
    else {
        written =
            writeTableFile(path, m_structure, m_columns, m_order, beforeReplace, m_saveProgress, replaced);
    }
    // Reached only after a successful write, so a failed save leaves m_changed set.
    m_stampedFile = path;
    m_fileStamp = written;
    m_changed = false;
}

void MemoryTable::discardChanges()
{
    // The rows in memory keep their changes; only the log and the changed flag are reset, so
    // closing no longer writes them.
    cancel();
    m_changeLog.clear();
    m_changeLogSeen = 0;
    m_changed = false;
}

void MemoryTable::MergeChangeLog()
{
    // Feeding first lets the stream judge the logged changes before they are dropped;
    // m_changeLogSeen then matches the empty log.
    feedStreamedSave();
    m_changeLog.clear();
    m_changeLogSeen = 0;
}

void MemoryTable::streamSaveTo(const QString& path, std::size_t expectedRows)
{
    // A failed start is ignored and the later save writes every row; counters start at zero, so
    // the first feed hands over all rows present.
    endStreamedSave();
    if (!m_hasContent || partial())
        return;
    try {
        m_stream = std::make_unique<StreamedTableSave>(path, m_structure, expectedRows);
    }
    catch (const TableError&) {
        return; // the save tells why, as usual
    }
    m_streamedOrder = 0;
    m_streamedPhysical = 0;
    m_changeLogSeen = 0;
    // An emptying or reload raises m_generation, which feedStreamedSave treats as a break in the
    // appends.
    m_streamGeneration = m_generation;
}

void MemoryTable::endStreamedSave()
{
    m_stream.reset();
    m_changeLogSeen = 0;
}

void MemoryTable::feedStreamedSave()
{
    if (!m_stream)
        return;
    // Appends only: every row that is new in the order is a new physical row, and every change
    // logged is an insertion or an edit of such a row, so the rows handed over are unchanged.
    bool appendsOnly = m_generation == m_streamGeneration && m_order.size() >= m_streamedOrder &&
                       m_order.size() - m_streamedOrder == m_physicalCount - m_streamedPhysical;
    for (std::size_t i = m_changeLogSeen; appendsOnly && i < m_changeLog.size(); ++i)
        appendsOnly =
            m_changeLog[i].kind != ChangeLogEntry::Kind::Deleted && m_changeLog[i].row >= m_streamedPhysical;
    const std::span<const std::uint32_t> newRows =
        std::span(m_order).subspan(appendsOnly ? m_streamedOrder : 0);
    // Inserting before an older row shifts that old row into the span, so it is caught here.
    appendsOnly = appendsOnly && std::all_of(newRows.begin(), newRows.end(),
                                             [this](std::uint32_t row) { return row >= m_streamedPhysical; });
    if (!appendsOnly) {
        endStreamedSave();
        return;
    }
    try {
        m_stream->add(m_columns, newRows);
    }
    catch (const std::exception&) {
        endStreamedSave(); // short of memory: the save writes every row as usual
        return;
    }
    // The counters advance only after add succeeds.
    m_streamedOrder = m_order.size();
    m_streamedPhysical = m_physicalCount;
    m_changeLogSeen = m_changeLog.size();
}

void MemoryTable::emptyDataSet()
{
    // Unlike installEmptyRows, index definitions stay and are rebuilt empty. The table counts as
    // changed only when it had rows, and the generation moves on to void bookmarks.
    requireWritable();
    cancel();
    const bool hadRows = !m_order.empty();
    for (TableColumn& column : m_columns)
        column.clear();
    m_physicalCount = 0;
    m_deleted.clear();
    m_order.clear();
    for (TableIndex& index : m_indexes)
        index.rebuild(m_columns, m_order);
    if (m_fieldNamesIndex)
        m_fieldNamesIndex->rebuild(m_columns, m_order);
    m_filteredRows.clear();
    m_changeLog.clear();
    m_changed = m_changed || hadRows;
    ++m_generation;
    endStreamedSave();
    first();
    notify(TableChange::Data);
}

// --- Cursor

std::span<const std::uint32_t> MemoryTable::rows() const
{
    // The span borrows the chosen vector and is valid only until the rows change.
    if (m_filter)
        return m_filteredRows;
    return orderedRows();
}

const std::vector<std::uint32_t>& MemoryTable::orderedRows() const
{
    const TableIndex* index = currentIndex();
    return index ? index->rows() : m_order;
}

std::optional<std::uint32_t> MemoryTable::currentRow() const
{
    // nullopt when the table is inactive or the cursor lies past the last visible row, as in an
    // empty table.
    const auto visible = rows();
    if (!active() || m_position >= visible.size())
        return std::nullopt;
    return visible[m_position];
}

void MemoryTable::first()
{
    // Moving the cursor posts any pending edit first. BOF is always set here, and EOF only when no
    // row is visible.
    requireActive();
    checkBrowseMode();
    m_position = 0;
    m_bof = true;
    m_eof = rows().empty();
    notify(TableChange::Scroll);
}

void MemoryTable::last()
{
    requireActive();
    checkBrowseMode();
    const std::size_t count = rows().size();
    // An empty table keeps position 0 with both BOF and EOF set.
    m_position = count > 0 ? count - 1 : 0;
    m_eof = true;
    m_bof = count == 0;
    notify(TableChange::Scroll);
}

void MemoryTable::next()
{
    requireActive();
    checkBrowseMode();
    // At the last row, EOF is set without moving or notifying; prior() does the same at the first
    // row with BOF.
    if (m_position + 1 < rows().size()) {
        ++m_position;
        m_bof = false;
        m_eof = false;
        notify(TableChange::Scroll);
    }
    else {
        m_eof = true;
    }
}

void MemoryTable::prior()
{
    requireActive();
    checkBrowseMode();
    if (m_position > 0 && !rows().empty()) {
        --m_position;
        m_bof = false;
        m_eof = false;
        notify(TableChange::Scroll);
    }
    else {
        m_bof = true;
    }
}

std::size_t MemoryTable::recNo() const
{
    // One-based; 0 when there is no current row.
    return currentRow() ? m_position + 1 : 0;
}

void MemoryTable::setRecNo(std::size_t recNo)
{
    requireActive();
    checkBrowseMode();
    // Valid numbers run from 1 to the visible row count.
    if (recNo < 1 || recNo > rows().size())
        throw TableError(QStringLiteral("Numéro de ligne %1 hors de la table.").arg(recNo));
    m_position = recNo - 1;
    m_bof = false;
    m_eof = false;
    notify(TableChange::Scroll);
}

bool MemoryTable::locate(const QString& fieldName, const QVariant& value, bool caseInsensitive)
{
    requireActive();
    checkBrowseMode();
    const int field = fieldByName(fieldName).index();
    const TableColumn& column = m_columns[static_cast<std::size_t>(field)];
    const QVariant wanted = TableColumn::normalize(value, column.kind(), 0);
    const auto visible = rows();
    std::optional<std::size_t> found;
    const TableIndex* index = currentIndex();
    // With no filter and the current index led by this numeric field, the search is a range lookup
    // with both bounds at the wanted value, and the first index position found is also the rows()
    // position. caseInsensitive plays no part on this path.
    if (!m_filter && !wanted.isNull() && index && index->columns().front() == field &&
        index->numericFirstColumn(m_columns)) {
        const double number =
            wanted.typeId() == QMetaType::Bool ? (wanted.toBool() ? 1.0 : 0.0) : wanted.toDouble();
        const auto [from, to] = index->positionsWithin(m_columns, {number, true, number, true});
        if (from < to)
            found = from;
    }
    else {
        const Qt::CaseSensitivity sensitivity = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        for (std::size_t i = 0; i < visible.size() && !found; ++i) {
            const std::uint32_t row = visible[i];
            // A null matches only a null.
            if (column.isNull(row) || wanted.isNull()) {
                if (column.isNull(row) && wanted.isNull())
                    found = i;
                continue;
            }
            bool equal;
            if (isDoubleKind(column.kind()))
                equal = column.doubleAt(row) == wanted.toDouble();
            else if (isIntegerKind(column.kind()))
                equal = column.integerAt(row) == wanted.toInt();
            else
                equal = QString::compare(column.textAt(row), wanted.toString(), sensitivity) == 0;
            if (equal)
                found = i;
        }
    }
    if (!found)
        return false;
    m_position = *found;
    m_bof = false;
    m_eof = false;
    notify(TableChange::Scroll);
    return true;
}

// --- Editing

void MemoryTable::requireActive() const
{
    if (!active())
        throw TableError(notOpenMessage());
}

void MemoryTable::requireWritable() const
{
    // Active, holding its whole file, and not read-only; each edit entry point checks this.
    requireActive();
    if (partial())
        throw TableError(partialTableMessage());
    if (m_readOnly)
        throw TableError(QStringLiteral("Modification impossible : la table est en lecture seule."));
}

void MemoryTable::requireEditing() const
{
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        throw TableError(QStringLiteral("La table n'est pas en mode modification ou insertion."));
}

void MemoryTable::append()
{
    requireWritable();
    checkBrowseMode();
    // Pending values start null with no column marked changed; the row is added only at post().
    m_pending.assign(m_columns.size(), QVariant());
    m_pendingChanged.assign(m_columns.size(), false);
    m_insertAtEnd = true;
    m_insertBefore.reset();
    m_state = TableState::Insert;
    afterInsert();
    notify(TableChange::Record);
}

void MemoryTable::insert()
{
    requireWritable();
    checkBrowseMode();
    m_pending.assign(m_columns.size(), QVariant());
    m_pendingChanged.assign(m_columns.size(), false);
    // The new row goes before the current row, or at the end when there is none.
    m_insertBefore = currentRow();
    m_insertAtEnd = !m_insertBefore;
    m_state = TableState::Insert;
    afterInsert();
    notify(TableChange::Record);
}

void MemoryTable::edit()
{
    requireWritable();
    // Already editing is a no-op; with no current row, edit starts an append.
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        return;
    const auto row = currentRow();
    if (!row) {
        append();
        return;
    }
    m_pending.clear();
    for (const TableColumn& column : m_columns)
        m_pending.push_back(column.value(*row));
    m_pendingChanged.assign(m_columns.size(), false);
    // The row is fixed now, so later cursor moves cannot change which row post() writes.
    m_editRow = *row;
    m_state = TableState::Edit;
    notify(TableChange::Record);
}

void MemoryTable::checkBrowseMode()
{
    // Called by every cursor move, so moving commits an edit instead of dropping it.
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        post();
}

void MemoryTable::cancel()
{
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    // Values are only written at post(), so cancelling leaves every row as it was.
    beforeCancel();
    m_state = TableState::Browse;
    m_pending.clear();
    m_pendingChanged.clear();
    notify(TableChange::Record);
}

void MemoryTable::removeLastPhysicalRow()
{
    // Undoes countPhysicalRow after appendRow refused a value.
    --m_physicalCount;
    for (TableColumn& column : m_columns)
        column.resize(m_physicalCount);
    m_deleted.pop_back();
}

std::uint32_t MemoryTable::countPhysicalRow()
{
    // Row numbers must fit in uint32; only the count and the deleted flag grow here, not the
    // columns.
    if (m_physicalCount >= std::numeric_limits<std::uint32_t>::max())
        throw TableError(QStringLiteral("La table ne peut pas recevoir plus de lignes."));
    m_deleted.push_back(false);
    return static_cast<std::uint32_t>(m_physicalCount++);
}

std::uint32_t MemoryTable::appendPhysicalRow()
{
    const std::uint32_t row = countPhysicalRow();
    for (TableColumn& column : m_columns) {
        // A column exactly one row short gets a null; any other length is resized to
        // m_physicalCount.
        if (column.rowCount() == row)
            column.appendNull();
        else
            column.resize(m_physicalCount);
    }
    return row;
}

void MemoryTable::writePending(std::uint32_t row)
{
    // Writes every column, changed or not; a null pending value stores a null.
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (m_pending[c].isNull())
            m_columns[c].setNull(row);
        else
            m_columns[c].setValue(row, m_pending[c]);
    }
}

void MemoryTable::post()
{
    requireActive();
    // Outside edit or insert mode nothing happens and no notification is sent.
    if (m_state == TableState::Insert)
        postInsertion();
    else if (m_state == TableState::Edit)
        postEdit();
    else
        return;
    m_pending.clear();
    m_pendingChanged.clear();
    m_changed = true;
    notify(TableChange::Data);
}

void MemoryTable::appendNumbers(std::span<const double> values)
{
    // Appends a row of doubles without pending values. A NaN in a read-only column passes the
    // check.
    requireWritable();
    checkBrowseMode();
    if (values.size() != m_columns.size())
        throw TableError(QStringLiteral("La ligne ajoutée n'a pas le nombre de colonnes de la table."));
    if (m_readOnlyFields > 0)
        requireWritableFields(values);
    // The row is counted before the values are written; on a refused value it is removed again and
    // the message names that value and its column.
    const std::uint32_t row = countPhysicalRow();
    if (const std::optional<std::size_t> refused = TableColumn::appendRow(m_columns, values)) {
        removeLastPhysicalRow();
        throw TableError(QStringLiteral("La valeur %1 ne convient pas à la colonne « %2 ».")
                             .arg(values[*refused])
                             .arg(m_structure[*refused].name));
    }
    afterAppendNumbers(row);
    m_insertAtEnd = true;
    m_insertBefore.reset();
    placeInsertedRow(row);
    m_changed = true;
    notify(TableChange::Data);
}

void MemoryTable::requireWritableFields(std::span<const double> values) const
{
    for (std::size_t c = 0; c < values.size(); ++c) {
        if (!std::isnan(values[c]) && m_fields[c]->readOnly())
            throw TableError(
                QStringLiteral("La colonne « %1 » ne peut pas être modifiée.").arg(m_fields[c]->fieldName()));
    }
}

// Raises capacity only; the row count is unchanged.
void MemoryTable::reserveRows(std::size_t rowCount)
{
    for (TableColumn& column : m_columns)
        column.reserve(rowCount);
    m_deleted.reserve(rowCount);
    m_order.reserve(rowCount);
}

void MemoryTable::setStoredInteger(int field, std::uint32_t row, std::int32_t value)
{
    // Writes straight into the column, bypassing pending values, the change log, the changed flag
    // and notifications.
    m_columns.at(static_cast<std::size_t>(field)).setInteger(row, value);
}

void MemoryTable::postInsertion()
{
    const std::uint32_t row = appendPhysicalRow();
    writePending(row);
    placeInsertedRow(row);
}

void MemoryTable::placeInsertedRow(std::uint32_t row)
{
    // An anchor that is missing from the order leaves the row at the end. Example: order 0, 1, 2
    // with new row 3 inserted before 1 gives 0, 3, 1, 2 and natural position 1.
    auto place = m_order.end();
    if (!m_insertAtEnd && m_insertBefore)
        place = std::find(m_order.begin(), m_order.end(), *m_insertBefore);
    const auto inserted = m_order.insert(place, row);
    const auto naturalPosition = static_cast<std::size_t>(inserted - m_order.begin());
    TableIndex* current = currentIndex();
    for (TableIndex& index : m_indexes) {
        if (&index != current)
            index.markStale();
    }
    std::optional<std::size_t> position;
    // A fresh current index takes the row in place; a stale one is rebuilt, leaving the position
    // unknown so the cursor is found by search.
    if (!current)
        position = naturalPosition;
    else if (!current->stale())
        position = current->insertRow(m_columns, row);
    else
        current->rebuild(m_columns, m_order);
    m_changeLog.push_back({ChangeLogEntry::Kind::Inserted, row});
    m_state = TableState::Browse;
    placeCursorOn(row, position);
}

void MemoryTable::postEdit()
{
    const std::uint32_t row = m_editRow;
    // The old values are logged before they are overwritten.
    m_changeLog.push_back({ChangeLogEntry::Kind::Modified, row, rowValues(row)});
    writePending(row);
    TableIndex* current = currentIndex();
    // The current index reorders the row only when a column it uses changed; otherwise the cursor
    // stays put, unless a filter is on.
    const bool reorder = current && current->usesAnyOf(m_pendingChanged);
    markIndexesStale(m_pendingChanged);
    std::optional<std::size_t> position;
    if (reorder) {
        // The current index follows the row at once; the others are rebuilt when next used.
        current->removeRow(row);
        position = current->insertRow(m_columns, row);
    }
    else if (!m_filter) {
        position = m_position;
    }
    m_state = TableState::Browse;
    placeCursorOn(row, position);
}

void MemoryTable::placeCursorOn(std::uint32_t row, std::optional<std::size_t> orderedPosition)
{
    // The edited or inserted row may no longer match the filter; then the cursor is clamped
    // instead.
    if (m_filter) {
        rebuildFilteredRows();
        if (!positionOn(row))
            clampPosition();
        return;
    }
    if (!orderedPosition) {
        if (!positionOn(row))
            clampPosition();
        return;
    }
    m_position = *orderedPosition;
    m_bof = false;
    m_eof = false;
}

void MemoryTable::markIndexesStale(const std::vector<bool>& changedColumns)
{
    // The current index is skipped because its caller updates it.
    TableIndex* current = currentIndex();
    for (TableIndex& index : m_indexes) {
        if (&index != current && index.usesAnyOf(changedColumns))
            index.markStale();
    }
}

void MemoryTable::deleteRecord()
{
    requireWritable();
    // In insert mode the unposted row is simply dropped.
    if (m_state == TableState::Insert) {
        cancel();
        return;
    }
    cancel();
    const auto row = currentRow();
    if (!row)
        throw TableError(QStringLiteral("Suppression impossible : la table est vide."));
    // The row stays physically: it is flagged, taken out of the order and of fresh indexes, while
    // stale indexes later rebuild from m_order.
    m_deleted[*row] = true;
    m_order.erase(std::find(m_order.begin(), m_order.end(), *row));
    for (TableIndex& index : m_indexes) {
        if (!index.stale())
            index.removeRow(*row);
    }
    if (m_fieldNamesIndex && !m_fieldNamesIndex->stale())
        m_fieldNamesIndex->removeRow(*row);
    // Under a filter m_position indexes m_filteredRows, which rows() returns.
    if (m_filter)
        m_filteredRows.erase(m_filteredRows.begin() + static_cast<std::ptrdiff_t>(m_position));
    // The old values are logged before the row is nulled; the cursor then points at the following
    // row, clamped at the end.
    m_changeLog.push_back({ChangeLogEntry::Kind::Deleted, *row, rowValues(*row)});
    for (TableColumn& column : m_columns)
        column.setNull(*row);
    m_changed = true;
    clampPosition();
    notify(TableChange::Data);
}

void MemoryTable::clampPosition()
{
    // Example: five rows with the cursor at 5 after deleting the last row gives 4. BOF and EOF are
    // set only when nothing is visible.
    const std::size_t count = rows().size();
    if (m_position >= count)
        m_position = count > 0 ? count - 1 : 0;
    m_bof = count == 0;
    m_eof = count == 0;
}

bool MemoryTable::positionOn(std::uint32_t row)
{
    // Linear search over the visible rows; false when the row is filtered out or deleted.
    const auto visible = rows();
    const auto found = std::find(visible.begin(), visible.end(), row);
    if (found == visible.end())
        return false;
    m_position = static_cast<std::size_t>(found - visible.begin());
    m_bof = false;
    m_eof = false;
    return true;
}

// --- Values of the current row

std::vector<QVariant> MemoryTable::rowValues(std::uint32_t row) const
{
    std::vector<QVariant> values;
    values.reserve(m_columns.size());
    for (const TableColumn& column : m_columns)
        values.push_back(column.value(row));
    return values;
}

QVariant MemoryTable::fieldValue(int field) const
{
    requireActive();
    const auto index = static_cast<std::size_t>(field);
    // While editing this is the pending value; in browse mode it is the current row's value, or
    // null when there is none.
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        return m_pending.at(index);
    const auto row = currentRow();
    return row ? m_columns.at(index).value(*row) : QVariant();
}

double MemoryTable::fieldDouble(int field) const
{
    const TableColumn& column = m_columns.at(static_cast<std::size_t>(field));
    // Fast path in browse mode for double columns; other cases convert through Float, and a null
    // gives 0.0.
    if (m_state == TableState::Browse && isDoubleKind(column.kind())) {
        const auto row = currentRow();
        return row && !column.isNull(*row) ? column.doubleAt(*row) : 0.0;
    }
    const QVariant value = fieldValue(field);
    return value.isNull() ? 0.0 : TableColumn::normalize(value, FieldKind::Float, 0).toDouble();
}

void MemoryTable::setFieldValue(int field, const QVariant& value)
{
    requireActive();
    requireEditing();
    const TableField& target = *m_fields.at(static_cast<std::size_t>(field));
    // Read-only fields are refused here; storePendingValue itself does not check.
    if (target.readOnly())
        throw TableError(
            QStringLiteral("La colonne « %1 » ne peut pas être modifiée.").arg(target.fieldName()));
    storePendingValue(field, value);
}

void MemoryTable::storePendingValue(int field, const QVariant& value)
{
    requireEditing();
    const auto index = static_cast<std::size_t>(field);
    const FieldDef& def = m_structure.at(index);
    // The value is normalized to the column's kind and size when stored, and the changed flag
    // decides index reordering at post().
    m_pending.at(index) = TableColumn::normalize(value, def.kind, def.size);
    m_pendingChanged[index] = true;
    notify(TableChange::Record);
}

// --- Indexes and order

std::vector<int> MemoryTable::resolveColumns(const QString& fields) const
{
    // Names are separated by ";", trimmed and looked up ignoring case, with empty parts skipped;
    // for columns Nom, Code and Prix, "Nom; Prix" gives 0, 2.
    std::vector<int> columns;
    for (const QString& name : fields.split(u';', Qt::SkipEmptyParts)) {
        const int column = fieldIndex(name.trimmed());
        if (column < 0)
            throw TableError(QStringLiteral("La colonne « %1 » n'existe pas.").arg(name.trimmed()));
        columns.push_back(column);
    }
    if (columns.empty())
        throw TableError(QStringLiteral("Un index doit porter sur au moins une colonne."));
    return columns;
}

void MemoryTable::addIndex(const QString& name, const QString& fields, bool caseInsensitive)
{
    // Index names must be non-empty and unique ignoring case; relocating covers an m_indexName
    // that names the new index.
    if (name.isEmpty())
        throw TableError(QStringLiteral("Un index doit avoir un nom."));
    for (const TableIndex& index : m_indexes) {
        if (index.def().name.compare(name, Qt::CaseInsensitive) == 0)
            throw TableError(QStringLiteral("L'index « %1 » existe déjà.").arg(name));
    }
    m_indexes.emplace_back(IndexDef{name, fields, caseInsensitive}, resolveColumns(fields));
    locateNamedIndex();
}

void MemoryTable::deleteIndex(const QString& name)
{
    const auto found = std::find_if(m_indexes.begin(), m_indexes.end(), [&](const TableIndex& index) {
        return index.def().name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found == m_indexes.end())
        throw TableError(QStringLiteral("L'index « %1 » n'existe pas.").arg(name));
    // Deleting the index in use returns to natural order first; relocating then follows positions
    // that shift after the erase.
    if (m_indexName.compare(name, Qt::CaseInsensitive) == 0)
        changeOrder({}, {});
    m_indexes.erase(found);
    locateNamedIndex();
}

std::vector<IndexDef> MemoryTable::indexDefs() const
{
    std::vector<IndexDef> defs;
    for (const TableIndex& index : m_indexes)
        defs.push_back(index.def());
    return defs;
}

void MemoryTable::setIndexName(const QString& name)
{
    // An unknown name throws before anything changes; an empty name clears the named order, and
    // ordering by field names is cleared too.
    if (!name.isEmpty() && std::none_of(m_indexes.begin(), m_indexes.end(), [&](const TableIndex& index) {
            return index.def().name.compare(name, Qt::CaseInsensitive) == 0;
        }))
        throw TableError(QStringLiteral("L'index « %1 » n'existe pas.").arg(name));
    changeOrder(name, {});
}

void MemoryTable::setIndexFieldNames(const QString& fields)
{
    // The names are resolved first, so an unknown column throws before anything changes; the index
    // built is unnamed and case-sensitive.
    if (!fields.isEmpty())
        resolveColumns(fields);
    changeOrder({}, fields);
}

void MemoryTable::changeOrder(const QString& indexName, const QString& fieldNames)
{
    if (active())
        checkBrowseMode();
    // The row is taken before the order changes so the cursor can stay on it; when inactive, the
    // settings are only stored.
    const auto row = currentRow();
    m_indexName = indexName;
    locateNamedIndex();
    m_indexFieldNames = fieldNames;
    m_fieldNamesIndex.reset();
    if (!fieldNames.isEmpty())
        m_fieldNamesIndex.emplace(IndexDef{{}, fieldNames, false}, resolveColumns(fieldNames));
    if (!active())
        return;
    refreshCurrentIndex();
    rebuildFilteredRows();
    if (!row || !positionOn(*row))
        clampPosition();
    notify(TableChange::Data);
}

TableIndex* MemoryTable::currentIndex()
{
    return const_cast<TableIndex*>(std::as_const(*this).currentIndex());
}

const TableIndex* MemoryTable::currentIndex() const
{
    // An order by field names takes precedence over a named index.
    if (m_fieldNamesIndex)
        return &*m_fieldNamesIndex;
    return m_namedIndexAt ? &m_indexes[*m_namedIndexAt] : nullptr;
}

void MemoryTable::locateNamedIndex()
{
    m_namedIndexAt.reset();
    if (m_indexName.isEmpty())
        return;
    for (std::size_t i = 0; i < m_indexes.size(); ++i) {
        if (m_indexes[i].def().name.compare(m_indexName, Qt::CaseInsensitive) == 0) {
            m_namedIndexAt = i;
            return;
        }
    }
}

void MemoryTable::refreshCurrentIndex()
{
    TableIndex* index = currentIndex();
    if (index && index->stale())
        index->rebuild(m_columns, m_order);
}

// --- Filter

std::optional<FilterExpression> MemoryTable::parseFilter(const QString& text, bool on) const
{
    // nullopt when filtering is off or the text is blank.
    if (!on || text.trimmed().isEmpty())
        return std::nullopt;
    return FilterExpression::parse(text, m_structure);
}

void MemoryTable::setFilter(const QString& text)
{
    // When inactive the text is only stored; open() parses it.
    if (!active()) {
        m_filterText = text;
        return;
    }
    checkBrowseMode();
    std::optional<FilterExpression> filter = parseFilter(text, m_filtered);
    m_filterText = text;
    m_filter = std::move(filter);
    rebuildFilteredRows();
    first();
    notify(TableChange::Data);
}

void MemoryTable::setFiltered(bool filtered)
{
    if (!active()) {
        m_filtered = filtered;
        return;
    }
    checkBrowseMode();
    std::optional<FilterExpression> filter = parseFilter(m_filterText, filtered);
    m_filtered = filtered;
    m_filter = std::move(filter);
    rebuildFilteredRows();
    first();
    notify(TableChange::Data);
}

void MemoryTable::rebuildFilteredRows()
{
    m_filteredRows.clear();
    if (!m_filter)
        return;
    refreshCurrentIndex();
    const std::vector<std::uint32_t>& ordered = orderedRows();
    std::size_t from = 0;
    std::size_t to = ordered.size();
    // With a numeric first index column and a range from the filter on that column, only index
    // positions inside the range are tested.
    if (const TableIndex* index = currentIndex(); index && index->numericFirstColumn(m_columns)) {
        if (const auto range = m_filter->rangeOn(index->columns().front()))
            std::tie(from, to) = index->positionsWithin(m_columns, *range);
    }
    for (std::size_t i = from; i < to; ++i) {
        if (m_filter->matches(m_columns, ordered[i]))
            m_filteredRows.push_back(ordered[i]);
    }
}

// --- Notifications

void MemoryTable::notify(TableChange change)
{
    // While controls are disabled, changes are only remembered, and one Layout notification
    // follows the last enable.
    if (m_disableCount > 0) {
        m_missedNotification = true;
        return;
    }
    for (TableObserver* observer : m_observers)
        observer->tableChanged(*this, change);
}

void MemoryTable::enableControls()
{
    // Extra enables are ignored; nested disables need as many enables.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_missedNotification) {
        m_missedNotification = false;
        notify(TableChange::Layout);
    }
}

void MemoryTable::addObserver(TableObserver* observer)
{
    // Observers are added once and held only as pointers.
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void MemoryTable::removeObserver(TableObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

// --- Bookmarks

TableBookmark MemoryTable::getBookmark() const
{
    const auto row = currentRow();
    // A bookmark holds the physical row and the generation, so a reload or emptying voids it.
    return row ? TableBookmark{*row, m_generation, true} : TableBookmark{};
}

bool MemoryTable::bookmarkValid(const TableBookmark& bookmark) const
{
    // Deleted rows and rows outside the visible set are also invalid.
    if (!bookmark.valid || bookmark.generation != m_generation || bookmark.row >= m_physicalCount ||
        m_deleted[bookmark.row])
        return false;
    const auto visible = rows();
    return std::find(visible.begin(), visible.end(), bookmark.row) != visible.end();
}

void MemoryTable::gotoBookmark(const TableBookmark& bookmark)
{
    requireActive();
    checkBrowseMode();
    if (!bookmarkValid(bookmark) || !positionOn(bookmark.row))
        throw TableError(QStringLiteral("La ligne marquée n'existe plus."));
    notify(TableChange::Scroll);
}

std::size_t MemoryTable::byteSize() const
{
    // The estimate is built from capacities; m_deleted counts one bit per row.
    std::size_t bytes = m_order.capacity() * sizeof(std::uint32_t) + m_deleted.capacity() / 8 +
                        m_filteredRows.capacity() * sizeof(std::uint32_t);
    for (const TableColumn& column : m_columns)
        bytes += column.byteSize();
    for (const TableIndex& index : m_indexes)
        bytes += index.rows().capacity() * sizeof(std::uint32_t);
    if (m_fieldNamesIndex)
        bytes += m_fieldNamesIndex->rows().capacity() * sizeof(std::uint32_t);
    return bytes;
}
