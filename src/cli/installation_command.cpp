#include "cli/installation_command.h"

#include "analysis/energy_chart.h"
#include "cli/cli_dates.h"
#include "cli/cli_output.h"
#include "core/app_folders.h"
#include "core/float_text.h"
#include "core/name_value_lines.h"
#include "core/table_error.h"
#include "physics/module.h"

#include <QFileInfo>

std::optional<CommandLine> parseCommandLine(const QStringList& arguments, const QStringList& flags,
                                            QStringList valueOptions, QTextStream& err)
{
    valueOptions << QStringLiteral("--date") << QStringLiteral("--period");
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QStringLiteral("--"))) {
            line.positional << argument;
        }
        else if (flags.contains(argument)) {
            line.flags.insert(argument);
        }
        else if (valueOptions.contains(argument) && i + 1 < arguments.size()) {
            line.values.insert(argument, arguments[++i]);
        }
        else if (valueOptions.contains(argument)) {
            err << "L'option " << argument << " attend une valeur.\n";
            return std::nullopt;
        }
        else {
            err << "Argument inattendu : « " << argument << " ».\n";
            return std::nullopt;
        }
    }
    if (line.positional.isEmpty()) {
        err << "Il manque le nom du fichier de données (.cds).\n";
        return std::nullopt;
    }
    return line;
}

bool readNumber(const CommandLine& line, const QString& name, double& value, QTextStream& err)
{
    if (!line.values.contains(name))
        return true;
    const auto number = parseNumberAnySep(line.values.value(name));
    if (!number) {
        err << "« " << line.values.value(name) << " » n'est pas une valeur numérique correcte (" << name
            << ").\n";
        return false;
    }
    value = *number;
    return true;
}

bool readInteger(const CommandLine& line, const QString& name, int& value, QTextStream& err)
{
    if (!line.values.contains(name))
        return true;
    bool ok = false;
    const int number = line.values.value(name).toInt(&ok);
    if (!ok) {
        err << "« " << line.values.value(name) << " » n'est pas un nombre entier (" << name << ").\n";
        return false;
    }
    value = number;
    return true;
}

std::optional<QString> readChoice(const CommandLine& line, const QString& name, const QStringList& allowed,
                                  QTextStream& err)
{
    const QString choice = line.values.value(name);
    if (!allowed.contains(choice)) {
        err << name << " attend l'une des valeurs " << allowed.join(QStringLiteral(", ")) << ".\n";
        return std::nullopt;
    }
    return choice;
}

std::optional<Period> readPeriod(const CommandLine& line, TDateFilter defaultKind, QTextStream& err)
{
    if (!line.values.contains(QStringLiteral("--date"))) {
        if (line.values.contains(QStringLiteral("--period"))) {
            err << "--period ne s'emploie qu'avec --date.\n";
            return std::nullopt;
        }
        return Period{};
    }
    const auto day = parseIsoDate(line.values.value(QStringLiteral("--date")));
    if (!day) {
        err << "Date incorrecte : « " << line.values.value(QStringLiteral("--date"))
            << " » (attendu AAAA-MM-JJ ou AAAA-MM-JJThh:mm:ss).\n";
        return std::nullopt;
    }
    Period period{defaultKind, *day};
    if (!line.values.contains(QStringLiteral("--period")))
        return period;
    static const QStringList Kinds{QStringLiteral("day"), QStringLiteral("month"), QStringLiteral("year"),
                                   QStringLiteral("all")};
    const auto kind = readChoice(line, QStringLiteral("--period"), Kinds, err);
    if (!kind)
        return std::nullopt;
    period.kind = static_cast<TDateFilter>(Kinds.indexOf(*kind));
    return period;
}

OpenedInstallation::OpenedInstallation(QTextStream& err)
    : m_err(err), m_messages(err), m_progress(err),
      m_data(m_messages, m_progress, AppFolders::forRunningProgram().moduleFolder())
{
}

bool OpenedInstallation::open(const QString& file, const std::optional<QStringList>& columns)
{
    if (m_data.LoadData(file, columns))
        return true;
    m_err << "Impossible d'ouvrir l'installation « " << QFileInfo(file).fileName() << " ».\n";
    return false;
}

void writeTable(const TdtmData& data, TMyClientDataSet& table, const QStringList& columns, bool json,
                QTextStream& out)
{
    std::vector<TableField*> fields;
    if (columns.isEmpty()) {
        for (int i = 0; i < table.fieldCount(); ++i)
            fields.push_back(&table.field(i));
    }
    for (const QString& name : columns)
        fields.push_back(&table.fieldByName(name));
    QStringList header;
    for (const TableField* field : fields)
        header << field->fieldName();
    QList<QVariantList> rows;
    for (table.first(); !table.eof(); table.next()) {
        QVariantList row;
        for (const TableField* field : fields) {
            const QVariant value = field->value();
            if (value.isNull())
                row << value;
            else if (field->kind() == FieldKind::DateTime)
                row << isoText(value.toDouble());
            else if (field->kind() == FieldKind::Float)
                row << RoundToDecimals(value.toDouble(), ResultDecimals(data, table, field->fieldName()));
            else
                row << value;
        }
        rows.append(row);
    }
    writeRows(header, rows, json, out);
}

int runReportingErrors(QTextStream& err, const std::function<int()>& compute)
{
    try {
        return compute();
    }
    catch (const TableError& error) {
        err << CliUserMessages::forTerminal(error.message()) << '\n';
    }
    catch (const TModuleError& error) {
        err << QString::fromUtf8(error.what()) << '\n';
    }
    return 1;
}
