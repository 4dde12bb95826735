#pragma once

// Exports of the rows a grid shows: as text with ";" between the fields (Windows-1252, CR LF),
// or as an Excel workbook (".xlsx") with numbers and dates kept as such. Both write a header
// line of column names, then one line per row, and never leave a half-written file.

#include <QList>
#include <QString>

class TDataSetModel;

// Returns false with a French reason in `error` when the file cannot be written.
bool exportCsv(const TDataSetModel& model, const QList<int>& columns, const QString& path, QString* error);
bool exportXlsx(const TDataSetModel& model, const QList<int>& columns, const QString& path, QString* error);
