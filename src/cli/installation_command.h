#pragma once

// What the analysis subcommands (energy, performance, distribution, fit) share: their command
// line (a data file, flags, options with a value, the period --date/--period), the installation
// they open, and the printing of a result table.

#include "analysis/installation_dataset.h"
#include "cli/cli_progress.h"
#include "cli/cli_user_messages.h"
#include "core/date_filter.h"
#include "core/user_feedback.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

struct CommandLine {
    QStringList positional; // the data file first
    QSet<QString> flags;
    QMap<QString, QString> values;

    bool has(const QString& name) const { return flags.contains(name) || values.contains(name); }
};

// Reads `arguments`: words, the flags `flags` and the options `valueOptions` each followed by
// a value ("--date" and "--period" always). Empty, with a French message on `err`, for anything
// else or when no data file is given.
std::optional<CommandLine> parseCommandLine(const QStringList& arguments, const QStringList& flags,
                                            QStringList valueOptions, QTextStream& err);

// The value of the option `name` as a number (or a whole number); `value` keeps its default
// when the option is absent. False, with a message, when it is not one.
bool readNumber(const CommandLine& line, const QString& name, double& value, QTextStream& err);
bool readInteger(const CommandLine& line, const QString& name, int& value, QTextStream& err);

// The period of the computation: the whole record without --date; else the period of
// --period (day, month, year, all; `defaultKind` when absent) holding --date.
struct Period {
    TDateFilter kind = dfAll;
    TDateTime day = 0.0; // [days since 1899-12-30]
};
std::optional<Period> readPeriod(const CommandLine& line, TDateFilter defaultKind, QTextStream& err);

// The grouping named by --by ("day", "month", "year"; `allowed` lists the names accepted).
std::optional<QString> readChoice(const CommandLine& line, const QString& name, const QStringList& allowed,
                                  QTextStream& err);

// An installation opened for a command: messages and the days of the cache of maxima on
// standard error.
class OpenedInstallation {
public:
    explicit OpenedInstallation(QTextStream& err);
    // Opens the data file, reading of its measurements only the columns `columns` and "Date"
    // when given (see TdtmData::LoadData); false, with a French message, when it cannot be opened.
    bool open(const QString& file, const std::optional<QStringList>& columns = std::nullopt);
    TdtmData& data() { return m_data; }

private:
    QTextStream& m_err;
    CliUserMessages m_messages;
    CliDaysProgress m_progress;
    TdtmData m_data;
};

// Prints the rows of `table`, a result table of `data`, from the first, the columns `columns` in
// that order (all when empty), date-times in ISO 8601, energies and percentages rounded to the
// decimals they are shown with.
void writeTable(const TdtmData& data, TMyClientDataSet& table, const QStringList& columns, bool json,
                QTextStream& out);

// Runs `compute`, turning the errors of tables and of the module model into a message on `err`
// and the exit code 1.
int runReportingErrors(QTextStream& err, const std::function<int()>& compute);
