/*
 * Exposes a MemoryTable to Qt item views. reload copies the physical numbers of the table's
 * visible rows into m_rows, so grid row r shows physical row m_rows[r]. The model registers as the
 * table's observer, and each notification refreshes one row or reloads all of them. cellText
 * formats values by column kind. setData parses typed text, moves the table to the row, then edits
 * and posts it; when the table or the parsing throws, it cancels the edit and emits editFailed.
 */
#include "ui/widgets/data_set_model.h"

#include "core/memory_table.h"
#include "core/routines.h"
#include "core/table_error.h"

#include <QLocale>

namespace {

// The value of a typed correction for a column of kind `kind`: numbers with "," or ".", dates
// in the user's short date format with or without the time of day. Raises ConversionError.
QVariant valueOfText(FieldKind kind, const QString& text)
{
    switch (kind) {
    case FieldKind::Float:
        return StrToFloatAnySep(text);
    case FieldKind::Integer:
        return StrToIntStrict(text);
    case FieldKind::DateTime: {
        const QLocale locale;
        const QString day = locale.dateFormat(QLocale::ShortFormat);
        // Formats are tried from the most precise down: a day with hours and minutes but no
        // seconds fails the first format and matches the second.
        for (const QString& format :
             {day + QStringLiteral(" HH:mm:ss"), day + QStringLiteral(" HH:mm"), day}) {
            const QDateTime moment = locale.toDateTime(text, format);
            if (moment.isValid())
                return fromQDateTime(moment);
        }
        throw ConversionError(QStringLiteral("Date incorrecte : %1").arg(text));
    }
    default:
        // Other kinds keep the text as typed, already trimmed by setData.
        return text;
    }
}

} // namespace

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSetModel::~TDataSetModel()
{
    // Unregisters so the table stops calling back into this model once it is destroyed.
    if (m_table != nullptr)
        m_table->removeObserver(this);
}

void TDataSetModel::setTable(MemoryTable* table)
{
    // Stops observing the old table before observing the new one.
    if (m_table != nullptr)
        m_table->removeObserver(this);
    m_table = table;
    if (m_table != nullptr)
        m_table->addObserver(this);
    reload();
}

void TDataSetModel::reload()
{
    // The reset makes views drop all their indexes. A null or inactive table gives an empty grid
    // with no columns.
    beginResetModel();
    m_rows.clear();
    m_columnCount = 0;
    if (m_table != nullptr && m_table->active()) {
        const auto rows = m_table->rows();
        m_rows.assign(rows.begin(), rows.end());
        m_columnCount = m_table->fieldCount();
    }
    endResetModel();
}

void TDataSetModel::tableChanged(const MemoryTable&, TableChange change)
{
    // Scroll only moves the current row and changes nothing shown.
    if (change == TableChange::Scroll)
        return;
    // A Record change refreshes only the current row when the grid shows it; otherwise, and for
    // any other change, the whole grid is reloaded.
    if (change == TableChange::Record && m_table->currentRow()) {
        const std::uint32_t current = *m_table->currentRow();
        for (std::size_t row = 0; row < m_rows.size(); ++row) {
            if (m_rows[row] == current) {
                Q_EMIT dataChanged(index(static_cast<int>(row), 0),
                                   index(static_cast<int>(row), m_columnCount - 1));
                return;
            }
        }
    }
    reload();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QString TDataSetModel::cellText(int row, int column) const
{
    // Checked against both the column count saved at reload and the table's current field count.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size() || column < 0 || column >= m_columnCount ||
        column >= m_table->fieldCount())
        return {};
    const std::uint32_t physical = m_rows[static_cast<std::size_t>(row)];
    const TableColumn& values = m_table->column(column);
    // Null values, and rows beyond the column's length, show as empty.
    if (physical >= values.rowCount() || values.isNull(physical))
        return {};
    switch (values.kind()) {
    case FieldKind::Float: {
        const QString& format = m_table->field(column).displayFormat();
        // With no display format, a value is written with up to 15 significant digits in the
        // user's locale.
        return format.isEmpty() ? QLocale().toString(values.doubleAt(physical), 'g', 15)
                                : formatFloat(values.doubleAt(physical), format);
    }
    case FieldKind::DateTime:
        return formatLocalDateTime(values.doubleAt(physical));
    case FieldKind::Boolean:
        // Booleans are stored as integers, and any nonzero value shows "Vrai".
        return values.integerAt(physical) != 0 ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    default:
        return values.value(physical).toString();
    }
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    // EditRole returns the shown text, so an editor opens on the formatted value and setData
    // parses it back.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && m_table != nullptr && index.column() < m_table->fieldCount()) {
        const FieldKind kind = m_table->column(index.column()).kind();
        if (kind == FieldKind::Float || kind == FieldKind::Integer || kind == FieldKind::AutoInc)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (m_table == nullptr || section >= m_table->fieldCount())
        return {};
    return m_table->field(section).fieldName();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only when the table, the column kind and the field all allow it, so
    // AutoInc columns never are.
    if (m_table != nullptr && !m_table->readOnly() && index.column() < m_table->fieldCount() &&
        m_table->column(index.column()).kind() != FieldKind::AutoInc &&
        !m_table->field(index.column()).readOnly())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Goes through flags, so edits made without a view follow the same rules.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        // RecNo counts from 1 and grid rows from 0.
        m_table->setRecNo(static_cast<std::size_t>(index.row()) + 1);
        m_table->edit();
        const QString text = value.toString().trimmed();
        TableField& field = m_table->field(index.column());
        // Text that is blank after trimming writes null.
        field.setValue(text.isEmpty() ? QVariant() : valueOfText(field.kind(), text));
        m_table->post();
    }
    catch (const TableError& error) {
        return refuseEdit(error.message());
    }
    catch (const ConversionError& error) {
        return refuseEdit(error.message());
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

bool TDataSetModel::refuseEdit(const QString& message)
{
    // Cancels a pending edit so the table does not stay in an edit state after a failed parse or
    // post.
    if (m_table->state() != TableState::Browse)
        m_table->cancel();
    Q_EMIT editFailed(message);
    return false;
}
