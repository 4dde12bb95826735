#include "analysis/result_table.h"

#include "analysis/table_builder.h"
#include "core/table_error.h"

#include <cmath>
#include <cstdint>
#include <utility>

ResultTable::ResultTable(const MemoryTable& table) : m_content(EmptyContent(table.structure(), 0)) {}

int ResultTable::column(const QString& name) const
{
    for (std::size_t i = 0; i < m_content.fields.size(); ++i) {
        if (m_content.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    throw TableError(QStringLiteral("La colonne « %1 » n'existe pas.").arg(name));
}

std::size_t ResultTable::appendRow()
{
    const std::size_t row = m_content.rowCount;
    truncate(row + 1);
    return row;
}

void ResultTable::truncate(std::size_t rowCount)
{
    m_content.rowCount = rowCount;
    for (TableColumn& values : m_content.columns)
        values.resize(rowCount);
}

void ResultTable::setDouble(int column, std::size_t row, double value)
{
    TableColumn& values = m_content.columns[static_cast<std::size_t>(column)];
    if (isIntegerKind(values.kind()))
        values.setInteger(row, static_cast<std::int32_t>(std::lround(value)));
    else
        values.setDouble(row, value);
}

void ResultTable::setText(int column, std::size_t row, const QString& value)
{
    m_content.columns[static_cast<std::size_t>(column)].setText(row, value);
}

bool ResultTable::isNull(int column, std::size_t row) const
{
    return m_content.columns[static_cast<std::size_t>(column)].isNull(row);
}

double ResultTable::doubleAt(int column, std::size_t row) const
{
    if (isNull(column, row))
        return 0.0;
    const TableColumn& values = m_content.columns[static_cast<std::size_t>(column)];
    return isIntegerKind(values.kind()) ? values.integerAt(row) : values.doubleAt(row);
}

void ResultTable::storeInto(TMyClientDataSet& table)
{
    // Display formats stay with the columns when the structure does not change.
    std::vector<QString> formats;
    for (int i = 0; table.structure() == m_content.fields && i < table.fieldCount(); ++i)
        formats.push_back(table.field(i).displayFormat());
    table.close();
    table.setFiltered(false);
    table.setFilter({});
    table.setIndexName({});
    table.setIndexFieldNames({});
    for (std::size_t c = 0; c < m_content.fields.size(); ++c) {
        if (m_content.fields[c].kind != FieldKind::AutoInc || !table.AutoInc)
            continue;
        for (std::size_t row = 0; row < m_content.rowCount; ++row)
            m_content.columns[c].setInteger(row, table.AutoIncMin + static_cast<std::int32_t>(row));
        break;
    }
    table.loadContent(std::exchange(m_content, EmptyContent(m_content.fields, 0)));
    for (std::size_t i = 0; i < formats.size(); ++i)
        table.field(static_cast<int>(i)).setDisplayFormat(formats[i]);
}

bool hasColumns(const MemoryTable& table)
{
    return !table.structure().empty();
}
