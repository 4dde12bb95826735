#pragma once

// The "--name value" options of a subcommand, checked against the names it knows.

#include <QHash>
#include <QStringList>
#include <QTextStream>

#include <optional>

class CliOptions {
public:
    // `command` names the subcommand in messages; `known`: the option names it takes.
    CliOptions(QString command, QStringList known) : m_command(std::move(command)), m_known(std::move(known))
    {
    }

    // False, with a message on `err`, when an argument is not a known option with its value.
    bool parse(const QStringList& arguments, QTextStream& err);

    bool has(const QString& name) const { return m_values.contains(name); }
    QString text(const QString& name) const { return m_values.value(name); }

    // The value as a number within [low, high] ("," or "."); empty, with a message, otherwise.
    std::optional<double> number(const QString& name, double low, double high, QTextStream& err) const;
    // The value as a whole number within [low, high]; empty, with a message, otherwise.
    std::optional<int> integer(const QString& name, int low, int high, QTextStream& err) const;

private:
    QString m_command;
    QStringList m_known;
    QHash<QString, QString> m_values;
};
