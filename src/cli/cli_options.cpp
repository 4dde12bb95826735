#include "cli/cli_options.h"

#include "core/float_text.h"

bool CliOptions::parse(const QStringList& arguments, QTextStream& err)
{
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        if (!m_known.contains(name)) {
            err << m_command << " : option inconnue « " << name << " ».\n";
            return false;
        }
        if (i + 1 >= arguments.size()) {
            err << m_command << " : l'option " << name << " attend une valeur.\n";
            return false;
        }
        m_values.insert(name, arguments[i + 1]);
    }
    return true;
}

std::optional<double> CliOptions::number(const QString& name, double low, double high, QTextStream& err) const
{
    const std::optional<double> value = parseNumberAnySep(text(name));
    if (!value || *value < low || *value > high) {
        err << m_command << " : " << name << " attend un nombre entre " << low << " et " << high
            << " (lu : « " << text(name) << " »).\n";
        return std::nullopt;
    }
    return value;
}

std::optional<int> CliOptions::integer(const QString& name, int low, int high, QTextStream& err) const
{
    bool ok = false;
    const int value = text(name).toInt(&ok);
    if (!ok || value < low || value > high) {
        err << m_command << " : " << name << " attend un nombre entier entre " << low << " et " << high
            << " (lu : « " << text(name) << " »).\n";
        return std::nullopt;
    }
    return value;
}
