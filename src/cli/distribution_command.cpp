#include "cli/cli_commands.h"
#include "cli/installation_command.h"

namespace {

const QStringList Kinds{QStringLiteral("irradiance"), QStringLiteral("load"), QStringLiteral("power")};

struct DistributionOptions {
    int precision = 5; // load class width [%]
    int tranche = 200; // power class width [W]
};

std::optional<DistributionOptions> readOptions(const CommandLine& line, QTextStream& err)
{
    DistributionOptions options;
    if (!readInteger(line, QStringLiteral("--precision"), options.precision, err) ||
        !readInteger(line, QStringLiteral("--tranche"), options.tranche, err))
        return std::nullopt;
    if (options.precision < 1 || options.tranche < 1) {
        err << "--precision et --tranche attendent un nombre entier positif.\n";
        return std::nullopt;
    }
    return options;
}

} // namespace

int distributionCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    const auto line = parseCommandLine(
        arguments, {QStringLiteral("--dc"), QStringLiteral("--euro"), QStringLiteral("--jours")},
        {QStringLiteral("--precision"), QStringLiteral("--tranche")}, err);
    if (!line)
        return 2;
    if (line->positional.size() != 2 || !Kinds.contains(line->positional[1])) {
        err << "distribution attend un fichier de données puis irradiance, load ou power.\n";
        return 2;
    }
    const auto options = readOptions(*line, err);
    const auto period = readPeriod(*line, dfMonth, err);
    if (!options || !period)
        return 2;
    return runReportingErrors(err, [&] {
        OpenedInstallation installation(err);
        if (!installation.open(line->positional.front()))
            return 1;
        TdtmData& data = installation.data();
        data.SetFilterDate(period->kind, period->day, true);
        const QString& kind = line->positional[1];
        if (kind == QStringLiteral("irradiance")) {
            data.ComputeEnergyIrradiation(line->has(QStringLiteral("--dc")));
            writeTable(data, data.cdsEnergyIrradiation, {}, json, out);
        }
        else if (kind == QStringLiteral("load")) {
            data.ComputeEnergyCharge(options->precision);
            writeTable(data, data.cdsEnergyCharge, {}, json, out);
        }
        else {
            data.ComputePowerFonc(options->tranche, line->has(QStringLiteral("--jours")),
                                  line->has(QStringLiteral("--euro")));
            writeTable(data, data.cdsPowerFonc, {}, json, out);
        }
        return 0;
    });
}
