#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/installation_command.h"

#include <array>
#include <vector>

namespace {

// The characteristics by their command-line name, with the names of their two columns.
struct StyleEntry {
    const char* name;
    TCaractStyle style;
    const char* x; // empty: the varying quantity
    const char* y;
};
const std::array Styles{StyleEntry{"umpp", TCaractStyle::cs_Umpp, "", "Umpp"},
                        StyleEntry{"impp", TCaractStyle::cs_Impp, "", "Impp"},
                        StyleEntry{"pmpp", TCaractStyle::cs_Pmpp, "", "Pmpp"},
                        StyleEntry{"uimpp", TCaractStyle::cs_UImpp, "Umpp", "Impp"},
                        StyleEntry{"uoc", TCaractStyle::cs_Uoc, "", "Uoc"},
                        StyleEntry{"isc", TCaractStyle::cs_Isc, "", "Isc"},
                        StyleEntry{"ui", TCaractStyle::cs_UI, "Uoc", "Isc"}};

const StyleEntry* findStyle(const QString& name)
{
    for (const StyleEntry& entry : Styles) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

// The measured curve: the mean of --function for each value of --obs.
int measuredCurve(TdtmData& data, const CommandLine& line, bool json, QTextStream& out, QTextStream& err)
{
    const QString observable = line.values.value(QStringLiteral("--obs"));
    const QString function = line.values.value(QStringLiteral("--function"));
    const QString constant = line.values.value(QStringLiteral("--constant"));
    double value = 0.0;
    double delta = 0.0;
    if (!readNumber(line, QStringLiteral("--value"), value, err) ||
        !readNumber(line, QStringLiteral("--delta"), delta, err))
        return 2;
    data.ComputeFunctionF_ObservableConstant(function, observable, constant, value, delta,
                                             line.has(QStringLiteral("--low-precision")));
    writeTable(data, data.cdsFunctionObs, {observable, function}, json, out);
    return 0;
}

// The model's curve: --style against module temperature (--temperature) or irradiance.
int modelCurve(TdtmData& data, const CommandLine& line, bool json, QTextStream& out, QTextStream& err)
{
    const StyleEntry* style = findStyle(line.values.value(QStringLiteral("--style")));
    int fixed = 0;
    int points = 200;
    double from = 0.0;
    double to = 0.0;
    if (!style) {
        err << "--style attend umpp, impp, pmpp, uimpp, uoc, isc ou ui.\n";
        return 2;
    }
    if (!readInteger(line, QStringLiteral("--fixed"), fixed, err) ||
        !readInteger(line, QStringLiteral("--points"), points, err) ||
        !readNumber(line, QStringLiteral("--min"), from, err) ||
        !readNumber(line, QStringLiteral("--max"), to, err))
        return 2;
    if (points < 2) {
        err << "--points attend au moins 2 points.\n";
        return 2;
    }
    if (!data.DataModuleOk()) {
        err << "L'installation n'a pas de modèle de module utilisable.\n";
        return 1;
    }
    const bool inTemperature = line.has(QStringLiteral("--temperature"));
    std::vector<double> x(static_cast<std::size_t>(points));
    std::vector<double> y(x.size());
    data.FitCalcul(inTemperature, style->style, fixed, from, to, x, y);
    const QString xName = *style->x       ? QString::fromLatin1(style->x)
                          : inTemperature ? QStringLiteral("Temp Module")
                                          : QStringLiteral("Irradiance");
    QList<QVariantList> rows;
    for (std::size_t i = 0; i < x.size(); ++i)
        rows.append({x[i], y[i]});
    writeRows({xName, QString::fromLatin1(style->y)}, rows, json, out);
    return 0;
}

} // namespace

int fitCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    const auto line =
        parseCommandLine(arguments, {QStringLiteral("--low-precision"), QStringLiteral("--temperature")},
                         {QStringLiteral("--obs"), QStringLiteral("--function"), QStringLiteral("--constant"),
                          QStringLiteral("--value"), QStringLiteral("--delta"), QStringLiteral("--style"),
                          QStringLiteral("--fixed"), QStringLiteral("--min"), QStringLiteral("--max"),
                          QStringLiteral("--points")},
                         err);
    if (!line)
        return 2;
    const bool model = line->has(QStringLiteral("--style"));
    if (!model && (!line->has(QStringLiteral("--obs")) || !line->has(QStringLiteral("--function")))) {
        err << "fit attend --obs et --function (courbe mesurée) ou --style (courbe du modèle).\n";
        return 2;
    }
    const auto period = readPeriod(*line, dfMonth, err);
    if (!period)
        return 2;
    return runReportingErrors(err, [&] {
        OpenedInstallation installation(err);
        if (!installation.open(line->positional.front()))
            return 1;
        TdtmData& data = installation.data();
        if (model)
            return modelCurve(data, *line, json, out, err);
        data.SetFilterDate(period->kind, period->day, true);
        return measuredCurve(data, *line, json, out, err);
    });
}
