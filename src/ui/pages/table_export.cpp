/*
 * Writes the columns `columns` of a grid model to a file. For CSV, the header and each row's
 * display texts are joined with ";" and handed to writeTextLines. For XLSX, typed cells go through
 * libxlsxwriter into `path` + ".tmp", which replaces `path` only after the workbook closed without
 * error; on any failure the temporary file is removed and `error` gets a French message.
 */
#include "ui/pages/table_export.h"

#include "core/memory_table.h"
#include "core/text_file.h"
#include "ui/widgets/data_set_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <xlsxwriter.h>

bool exportCsv(const TDataSetModel& model, const QList<int>& columns, const QString& path, QString* error)
{
    QStringList lines;
    // One line for the header plus one per row.
    lines.reserve(model.rowCount() + 1);
    QStringList cells;
    for (const int column : columns)
        cells.append(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    lines.append(cells.join(u';'));
    for (int row = 0; row < model.rowCount(); ++row) {
        cells.clear();
        for (const int column : columns)
            cells.append(model.cellText(row, column));
        lines.append(cells.join(u';'));
    }
    return writeTextLines(path, lines, error);
}

namespace {

// Writes the cells of one row: numbers and dates as numbers, texts as texts.
void writeXlsxRow(lxw_worksheet* sheet, lxw_format* dateFormat, const TDataSetModel& model,
                  const QList<int>& columns, int row)
{
    const MemoryTable& table = *model.table();
    // The view row is mapped to the table's storage row, since the model may show rows in another
    // order. The sheet row is one more, because row 0 holds the header.
    const std::uint32_t physical = model.physicalRow(row);
    const auto sheetRow = static_cast<lxw_row_t>(row + 1);
    for (qsizetype place = 0; place < columns.size(); ++place) {
        const TableColumn& values = table.column(columns[place]);
        const auto sheetColumn = static_cast<lxw_col_t>(place);
        // Null values leave the cell empty rather than writing a zero or empty text.
        if (values.isNull(physical))
            continue;
        switch (values.kind()) {
        case FieldKind::Float:
            worksheet_write_number(sheet, sheetRow, sheetColumn, values.doubleAt(physical), nullptr);
            break;
        case FieldKind::DateTime:
            // Date-times keep their numeric value and are shown through the date format.
            worksheet_write_number(sheet, sheetRow, sheetColumn, values.doubleAt(physical), dateFormat);
            break;
        case FieldKind::AutoInc:
        case FieldKind::Integer:
            worksheet_write_number(sheet, sheetRow, sheetColumn, values.integerAt(physical), nullptr);
            break;
        default:
            // Any other kind falls back to the text the grid displays.
            worksheet_write_string(sheet, sheetRow, sheetColumn,
                                   model.cellText(row, columns[place]).toUtf8().constData(), nullptr);
        }
    }
}

} // namespace

bool exportXlsx(const TDataSetModel& model, const QList<int>& columns, const QString& path, QString* error)
{
    // Writing goes to a temporary file, so a failure never leaves a half-written file at `path`.
    const QString temporary = path + QStringLiteral(".tmp");
    // encodeName gives the file-system encoding of the path for the C library.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(temporary).constData());
    if (workbook == nullptr) {
        if (error != nullptr)
            *error = QStringLiteral("Impossible de créer le fichier %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Données");
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "dd/mm/yyyy hh:mm:ss");
    for (qsizetype place = 0; place < columns.size(); ++place) {
        const QString title = model.headerData(columns[place], Qt::Horizontal, Qt::DisplayRole).toString();
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(place), title.toUtf8().constData(), nullptr);
    }
    // Without a table, only the header row is written.
    if (model.table() != nullptr) {
        for (int row = 0; row < model.rowCount(); ++row)
            writeXlsxRow(sheet, dateFormat, model, columns, row);
    }
    const lxw_error closed = workbook_close(workbook);
    // Order matters: the workbook must be closed, then the old file removed, then the temporary
    // file renamed. A failure at any step removes the temporary file and keeps the old one if it
    // has not yet been removed.
    if (closed != LXW_NO_ERROR || (QFile::exists(path) && !QFile::remove(path)) ||
        !QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        if (error != nullptr)
            *error = QStringLiteral("Impossible d'écrire le fichier %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}
