#include "cli/cli_commands.h"
#include "cli/cli_output.h"

#include "core/float_text.h"
#include "core/name_value_lines.h"
#include "core/user_feedback.h"
#include "physics/module_file.h"

#include <optional>
#include <vector>

namespace {

// Messages of the module file reader go to standard error.
class ErrorStreamMessages : public UserMessages {
public:
    explicit ErrorStreamMessages(QTextStream& err) : m_err(err) {}
    void showMessage(const QString& text) override { m_err << text << '\n'; }
    bool askYesNo(const QString&) override { return false; }

private:
    QTextStream& m_err;
};

struct ModuleOptions {
    QString file;
    double G = 1000.0; // [W/m²]
    double T = 25.0;   // [°C]
    std::vector<int> strings;
};

// "12,12": the number of modules of each string, each at least 1.
std::optional<std::vector<int>> parseStrings(const QString& text)
{
    std::vector<int> strings;
    for (const QString& item : text.split(u',')) {
        bool ok = false;
        const int count = item.trimmed().toInt(&ok);
        if (!ok || count < 1)
            return std::nullopt;
        strings.push_back(count);
    }
    return strings;
}

std::optional<ModuleOptions> parseOptions(const QStringList& arguments, QTextStream& err)
{
    ModuleOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QStringLiteral("--"))) {
            if (!options.file.isEmpty()) {
                err << "module attend un seul fichier module.\n";
                return std::nullopt;
            }
            options.file = argument;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            err << "L'option " << argument << " attend une valeur.\n";
            return std::nullopt;
        }
        const QString value = arguments[++i];
        if (argument == QStringLiteral("--strings")) {
            const auto strings = parseStrings(value);
            if (!strings) {
                err << "« " << value
                    << " » n'est pas une liste de nombres de modules (par exemple \"12,12\").\n";
                return std::nullopt;
            }
            options.strings = *strings;
        }
        else if (argument == QStringLiteral("--g") || argument == QStringLiteral("--t")) {
            const auto number = parseNumberAnySep(value);
            if (!number) {
                err << "« " << value << " » n'est pas une valeur numérique correcte.\n";
                return std::nullopt;
            }
            (argument == QStringLiteral("--g") ? options.G : options.T) = *number;
        }
        else {
            err << "Option inconnue : " << argument << '\n';
            return std::nullopt;
        }
    }
    if (options.file.isEmpty()) {
        err << "module attend un fichier module (.mpv).\n";
        return std::nullopt;
    }
    return options;
}

} // namespace

int moduleCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    const std::optional<ModuleOptions> options = parseOptions(arguments, err);
    if (!options)
        return 2;
    TModule module(true);
    ErrorStreamMessages messages(err);
    if (!LoadFromFile(module, options->file, false, messages))
        return 1;
    if (!module.Initialize()) {
        err << "Le modèle du module ne peut pas être identifié à partir des données du fichier.\n"
            << ModuleMessage(module.IdentificationError()) << '\n';
        return 1;
    }
    TModuleParameter parameter;
    module.GetModelParameter(parameter);
    const double G = options->G;
    const double T = options->T;
    double Umpp = 0.0, Impp = 0.0, Pmpp = 0.0, Uoc = 0.0, Isc = 0.0;
    if (options->strings.empty()) {
        module.GetmppPoint(G, T, Umpp, Impp, Pmpp);
        Uoc = module.GetUoc(G, T);
        Isc = module.GetIsc(G, T);
    }
    else {
        module.GetmppPoint(options->strings, G, T, Umpp, Impp, Pmpp);
        Uoc = module.GetUoc(options->strings, G, T);
        Isc = module.GetIsc(options->strings, G, T);
    }
    writeRecord({{QStringLiteral("IL_Ref"), parameter.IL_Ref},
                 {QStringLiteral("I0_Ref"), parameter.I0_Ref},
                 {QStringLiteral("GAMMA"), parameter.GAMMA},
                 {QStringLiteral("RSerie_Ref"), parameter.RSerie_Ref},
                 {QStringLiteral("DIL_SDT_Ref"), parameter.DIL_SDT_Ref},
                 {QStringLiteral("DI0_SDT_Ref"), parameter.DI0_SDT_Ref},
                 {QStringLiteral("DRSerie_SDT_Ref"), parameter.DRSerie_SDT_Ref},
                 {QStringLiteral("EG_Ref"), parameter.EG_Ref},
                 {QStringLiteral("DEG_SDT_Ref"), parameter.DEG_SDT_Ref},
                 {QStringLiteral("GAMMAP"), parameter.GAMMAP},
                 {QStringLiteral("BETA"), parameter.BETA},
                 {QStringLiteral("IncShunt"), module.IncShunt()},
                 {QStringLiteral("G"), G},
                 {QStringLiteral("T"), T},
                 {QStringLiteral("Isc"), Isc},
                 {QStringLiteral("Uoc"), Uoc},
                 {QStringLiteral("Umpp"), Umpp},
                 {QStringLiteral("Impp"), Impp},
                 {QStringLiteral("Pmpp"), Pmpp}},
                json, out);
    return 0;
}
