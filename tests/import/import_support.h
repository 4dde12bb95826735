#pragma once

// Shared helpers of the import tests: an import model with its installation editor in a
// temporary folder, fixture cases copied there, and a data file written out as text.

#include "core/data_table.h"
#include "core/date_time.h"
#include "core/text_file.h"
#include "import/data_import.h"
#include "import/import_model.h"
#include "message_recorder.h"
#include "physics/installation_editor.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

inline QString fixturePath(const QString& relative)
{
    return QStringLiteral(HELIONYX_TEST_DATA "/") + relative;
}

// A model, its editor and a message recorder working in a temporary folder.
struct ImportBench {
    QTemporaryDir dir;
    MessageRecorder messages;
    TInstallationEditor editor{dir.path(), messages};
    TImportModel model{editor, messages};

    QString path(const QString& name) const { return dir.filePath(name); }

    // Copies the logs and the model of fixture `aCase` here, the model's folder and data file
    // pointing here; returns the model's path.
    QString copyCase(const QString& aCase)
    {
        const QDir source(fixturePath(aCase + QStringLiteral("/logs")));
        QDir(dir.path()).mkpath(QStringLiteral("logs"));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), path(QStringLiteral("logs/") + name));
        QStringList lines = *readTextLines(fixturePath(aCase + QStringLiteral("/model.imp")));
        lines.replaceInStrings(QStringLiteral("@DIR@"), dir.path());
        const QString modelFile = path(QStringLiteral("model.imp"));
        writeTextLines(modelFile, lines);
        return modelFile;
    }

    // Writes the lines of a log file under "logs".
    void writeLog(const QString& name, const QStringList& lines)
    {
        QDir(dir.path()).mkpath(QStringLiteral("logs"));
        writeTextLines(path(QStringLiteral("logs/") + name), lines);
    }

    TImportSummary import(bool append = true)
    {
        TdtmDataImport engine(model, messages);
        return engine.ImportData(model.Settings().DirData, model.Settings().DataFileName, append);
    }
};

// A data file as text: the column names, then one line per row in stored order; dates as
// "yyyy-MM-dd hh:mm:ss", numbers with 12 significant digits, nulls empty, cells joined by ";".
inline QStringList tableText(const QString& aFile)
{
    TMyClientDataSet table;
    table.LoadFromFile(true, aFile);
    QStringList lines;
    QStringList names;
    for (const FieldDef& def : table.structure())
        names.append(def.name);
    lines.append(names.join(u';'));
    for (std::uint32_t row : table.naturalRows()) {
        QStringList cells;
        for (int c = 0; c < table.fieldCount(); ++c) {
            const TableColumn& column = table.column(c);
            if (column.isNull(row))
                cells.append(QString());
            else if (column.kind() == FieldKind::DateTime)
                cells.append(
                    toQDateTime(column.doubleAt(row)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            else if (isDoubleKind(column.kind()))
                cells.append(QString::number(column.doubleAt(row), 'g', 12));
            else
                cells.append(QString::number(column.integerAt(row)));
        }
        lines.append(cells.join(u';'));
    }
    return lines;
}

// The values of one column of a data file, in stored order ("" for null).
inline QStringList columnText(const QString& aFile, const QString& aColumn)
{
    const QStringList lines = tableText(aFile);
    const qsizetype index = lines.first().split(u';').indexOf(aColumn);
    QStringList values;
    if (index < 0)
        return values;
    for (qsizetype i = 1; i < lines.size(); ++i)
        values.append(lines[i].split(u';').value(index));
    return values;
}

// The values of one column of a data file in date order ("" for null).
inline QStringList columnByDate(const QString& aFile, const QString& aColumn)
{
    const QStringList dates = columnText(aFile, QStringLiteral("Date"));
    const QStringList values = columnText(aFile, aColumn);
    QList<qsizetype> order(dates.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return dates[a] < dates[b]; });
    QStringList sorted;
    for (qsizetype i : order)
        sorted.append(values.value(i));
    return sorted;
}

// The sum of "AC Energie" of each day of a data file [kWh], rounded to 1e-6.
inline QMap<QString, double> dailyEnergy(const QString& aFile)
{
    const QStringList dates = columnText(aFile, QStringLiteral("Date"));
    const QStringList energies = columnText(aFile, QStringLiteral("AC Energie"));
    QMap<QString, double> sums;
    for (qsizetype i = 0; i < dates.size(); ++i)
        sums[dates[i].left(10)] += energies[i].toDouble();
    for (double& sum : sums)
        sum = std::round(sum * 1e6) / 1e6;
    return sums;
}

// The largest "AC Energie Cumul" of each day of data file `aFile` [kWh], as the daily maxima
// that the energy page shows.
inline QMap<QString, double> dailyMaximum(const QString& aFile)
{
    const QStringList dates = columnText(aFile, QStringLiteral("Date"));
    const QStringList cumul = columnText(aFile, QStringLiteral("AC Energie Cumul"));
    QMap<QString, double> highest;
    for (qsizetype i = 0; i < dates.size(); ++i)
        highest[dates[i].left(10)] = std::max(highest.value(dates[i].left(10)), cumul.value(i).toDouble());
    return highest;
}
