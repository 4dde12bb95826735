#pragma once

// One column of values over time read from any CSV file (separator "," or ";"): the times in
// ISO 8601 ("2012-03-05T13:00:00", a space instead of "T", an offset "+02:00" or "Z", or a date
// alone), the values with "." or "," decimals; an empty or "NaN" cell is a record without value.

#include <QString>

#include <optional>
#include <vector>

struct CsvSeries {
    std::vector<double> times;  // [days since 1899-12-30], in time order
    std::vector<double> values; // NaN: no value
    bool universal = false;     // the times carried offsets and were turned into universal time
};

// The series of the columns `timeColumn` and `valueColumn` of `file`; empty, with a French
// message in `error`, when the file cannot be read, a column is missing or a time is not ISO 8601.
std::optional<CsvSeries> readCsvSeries(const QString& file, const QString& timeColumn,
                                       const QString& valueColumn, QString& error);
