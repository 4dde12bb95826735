#pragma once

// Small installations written for tests: data files of records and a module datasheet.

#include "core/date_time.h"
#include "core/table_file.h"
#include "physics/module_data.h"

#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// One record: its time stamp and one value (or none) per double column.
struct Record {
    TDateTime date;
    std::vector<std::optional<double>> values;
};

inline TDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *TryEncodeDateTime(year, month, day, hour, minute, 0);
}

// Writes the table file `file` of "ID", "Date" and the columns `columns` holding `records`: double
// columns, except those named in `integerColumns`.
inline void writeRecordTable(const QString& file, const QStringList& columns,
                             const std::vector<Record>& records, const QStringList& integerColumns = {})
{
    std::vector<FieldDef> fields{{QStringLiteral("ID"), FieldKind::AutoInc},
                                 {QStringLiteral("Date"), FieldKind::DateTime}};
    for (const QString& column : columns)
        fields.push_back({column, integerColumns.contains(column) ? FieldKind::Integer : FieldKind::Float});
    std::vector<TableColumn> content;
    for (const FieldDef& field : fields)
        content.emplace_back(field.kind).resize(records.size());
    std::vector<std::uint32_t> order;
    for (std::size_t r = 0; r < records.size(); ++r) {
        content[0].setInteger(r, static_cast<std::int32_t>(r + 1));
        content[1].setDouble(r, records[r].date);
        for (std::size_t c = 0; c < records[r].values.size(); ++c) {
            if (records[r].values[c])
                content[c + 2].setValue(r, *records[r].values[c]);
        }
        order.push_back(static_cast<std::uint32_t>(r));
    }
    writeTableFile(file, fields, content, order);
}

// The 60-cell 250 W module of 1640 mm × 990 mm (NOCT 45 °C, −0.43 %/K).
inline TModuleData poly250Datasheet()
{
    TModuleData sheet;
    sheet.NbCell = 60;
    sheet.Puissance = 250.0;
    sheet.U_MPP = 30.1;
    sheet.I_MPP = 8.30;
    sheet.U_CO = 37.2;
    sheet.I_CC = 8.87;
    sheet.T_U_CO_P = -0.34;
    sheet.T_I_CC_P = 0.065;
    sheet.T_P_P = -0.43;
    sheet.T_U_CO = -0.34 * 37.2 / 100.0;
    sheet.T_I_CC = 0.065 * 8.87 / 100.0;
    sheet.T_P = -0.43 * 30.1 * 8.30 / 100.0;
    sheet.NOCT = 45;
    sheet.Longueur = 1640.0;
    sheet.Largeur = 990.0;
    return sheet;
}
