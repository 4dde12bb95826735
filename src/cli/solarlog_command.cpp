#include "cli/cli_commands.h"
#include "cli/cli_dates.h"
#include "cli/cli_output.h"
#include "cli/cli_proxy.h"
#include "cli/cli_user_messages.h"

#include "core/app_folders.h"
#include "core/table_error.h"
#include "online/solarlog_internet.h"

#include <QDir>

#include <optional>

namespace {

const char* const Usage =
    "Utilisation : helionyx-cli solarlog config URL [NOM]\n"
    "              helionyx-cli solarlog fetch URL NOM --from DATE [--to DATE] [--dir DOSSIER]\n"
    "              helionyx-cli solarlog list PAYS [REGION] [--url ADRESSE] [--dir DOSSIER]\n";

struct SolarlogOptions {
    QString action;
    QStringList positionals;
    QDate from;
    QDate to;
    QString dir;
    QString portal;
};

std::optional<QDate> dateOption(const QString& text, QTextStream& err)
{
    const std::optional<TDateTime> value = parseIsoDate(text);
    if (!value) {
        err << "Date incorrecte : « " << text << " » (AAAA-MM-JJ attendu).\n";
        return std::nullopt;
    }
    return toQDateTime(*value).date();
}

std::optional<SolarlogOptions> parseOptions(const QStringList& arguments, QTextStream& err)
{
    SolarlogOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if ((argument == u"--from" || argument == u"--to") && hasValue) {
            const std::optional<QDate> date = dateOption(arguments[++i], err);
            if (!date)
                return std::nullopt;
            (argument == u"--from" ? options.from : options.to) = *date;
        }
        else if (argument == u"--dir" && hasValue) {
            options.dir = arguments[++i];
        }
        else if (argument == u"--url" && hasValue) {
            options.portal = arguments[++i];
        }
        else if (argument.startsWith(u"--")) {
            err << "Option inattendue : « " << argument << " ».\n" << Usage;
            return std::nullopt;
        }
        else if (options.action.isEmpty()) {
            options.action = argument;
        }
        else {
            options.positionals.append(argument);
        }
    }
    const qsizetype count = options.positionals.size();
    const bool fits = (options.action == u"config" && count >= 1 && count <= 2) ||
                      (options.action == u"fetch" && count == 2 && options.from.isValid()) ||
                      (options.action == u"list" && count >= 1 && count <= 2);
    if (!fits) {
        err << Usage;
        return std::nullopt;
    }
    return options;
}

int configAction(const SolarlogOptions& options, bool json, QTextStream& out, QTextStream& err)
{
    CliUserMessages messages(err);
    TdtmSolarlogInternet client(messages);
    if (!useConfiguredProxy(client, err))
        return 1;
    TSolarlogConfig c;
    try {
        c = client.FetchConfig(options.positionals[0], options.positionals.value(1));
    }
    catch (const SolarlogError& e) {
        messages.showMessage(e.message());
        return 1;
    }
    writeRecord(
        {{QStringLiteral("Solarlog"), c.SLTyp},
         {QStringLiteral("Lieu"), c.Lieu},
         {QStringLiteral("Puissance"), c.Puissance},
         {QStringLiteral("Production"), c.Production},
         {QStringLiteral("Prod mensuel"), c.ProdMensuel},
         {QStringLiteral("Situation"), c.Situation},
         {QStringLiteral("Date"), c.Date},
         {QStringLiteral("Module"), c.Module},
         {QStringLiteral("Onduleur"), c.Onduleur},
         {QStringLiteral("Nb onduleur"), c.NbOnduleur()},
         {QStringLiteral("Intervalle"), c.Intervalle},
         {QStringLiteral("Temperature"), c.Temperature},
         {QStringLiteral("Sensor"), c.Sensor()},
         {QStringLiteral("SensorPos"), c.SensorPos},
         {QStringLiteral("Liste Onduleur"), c.Devices.join(u';')},
         {QStringLiteral("Titre"), SolarlogTitleLine(c.Devices, c.SensorPos, c.SLTyp, c.Temperature)}},
        json, out);
    return 0;
}

// The data root given by --dir, or the program's.
QString rootFolder(const SolarlogOptions& options)
{
    return options.dir.isEmpty() ? AppFolders::forRunningProgram().dataRoot()
                                 : QDir(options.dir).absolutePath();
}

int fetchAction(const SolarlogOptions& options, bool json, QTextStream& out, QTextStream& err)
{
    CliUserMessages messages(err);
    const QDir root(rootFolder(options));
    const QString solarlogFolder = root.filePath(QStringLiteral("Solarlog"));
    const QString& url = options.positionals[0];
    const QString& name = options.positionals[1];
    const QDate to = options.to.isValid() ? options.to : QDate::currentDate();
    const qint64 days = options.from.daysTo(to) + 1;
    TdtmSolarlogInternet client(messages);
    if (!useConfiguredProxy(client, err))
        return 1;
    client.OnDownloadProgress = [&err, &options, days](int done) {
        err << "Jour " << options.from.addDays(done - 1).toString(Qt::ISODate) << " (" << done << "/"
            << std::max<qint64>(days, 1) << ")\n";
        err.flush();
    };
    try {
        QDir().mkpath(solarlogFolder);
        client.LoadDBData(solarlogFolder);
        const bool known = client.LocateProducteur(name);
        const int country =
            known ? std::max<qsizetype>(
                        0, TdtmSolarlogInternet::CountryCodes.indexOf(
                               client.cdsSolarlog().fieldByName(QStringLiteral("Pays")).asString()))
                  : 0;
        const int region = known ? client.cdsSolarlog().fieldByName(QStringLiteral("Region")).asInteger() : 1;
        if (!client.AddProducteur(country, region, name, url) || !client.GetConfigProducteur() ||
            !client.MakeImportFile(root.path() + u'/', TdtmSolarlogInternet::ExistingModel::Keep))
            return 1;
        client.GetUserDataForward(solarlogFolder, options.from, to);
    }
    catch (const TableError& e) {
        messages.showMessage(e.message());
        return 1;
    }
    writeRecord(
        {{QStringLiteral("jours_demandes"), std::max<qint64>(days, 1)},
         {QStringLiteral("jours_ecrits"), static_cast<int>(client.WrittenFiles().size())},
         {QStringLiteral("dossier_jours"), QDir(solarlogFolder).filePath(QStringLiteral("Import/") + name)},
         {QStringLiteral("modeles"), client.WrittenModels().join(u',')},
         {QStringLiteral("modeles_conserves"), client.KeptModels().join(u',')}},
        json, out);
    return 0;
}

int listAction(const SolarlogOptions& options, bool json, QTextStream& out, QTextStream& err)
{
    CliUserMessages messages(err);
    const int country = static_cast<int>(TdtmSolarlogInternet::CountryCodes.indexOf(options.positionals[0]));
    bool regionOk = true;
    const int region = options.positionals.size() > 1 ? options.positionals[1].toInt(&regionOk) : 1;
    if (country < 0 || !regionOk || region < 1) {
        err << "Pays (fr, de, be, ch, it, es, nl, at) ou région incorrects.\n";
        return 2;
    }
    const QDir root(rootFolder(options));
    TSolarlogPortal portal = TSolarlogPortal::FromSettings(AppFolders::forRunningProgram().settingsFile());
    if (!options.portal.isEmpty())
        portal = {options.portal, options.portal};
    TdtmSolarlogInternet client(messages, portal);
    if (!useConfiguredProxy(client, err))
        return 1;
    QList<QVariantList> rows;
    try {
        const QString solarlogFolder = root.filePath(QStringLiteral("Solarlog"));
        QDir().mkpath(solarlogFolder);
        client.LoadDBData(solarlogFolder);
        if (!client.GetListUser(country, region))
            return 1;
        client.SetFilterPays(TdtmSolarlogInternet::CountryCodes[country]);
        client.SetFilterRegion(region);
        TMyClientDataSet& table = client.cdsSolarlog();
        for (table.first(); !table.eof(); table.next())
            rows.append({table.fieldByName(QStringLiteral("Nom")).asString(),
                         table.fieldByName(QStringLiteral("URL")).asString(),
                         table.fieldByName(QStringLiteral("Code")).asString()});
    }
    catch (const TableError& e) {
        messages.showMessage(e.message());
        return 1;
    }
    writeRows({QStringLiteral("Nom"), QStringLiteral("URL"), QStringLiteral("Code")}, rows, json, out);
    return 0;
}

} // namespace

int solarlogCommand(const QStringList& arguments, bool json, QTextStream& out, QTextStream& err)
{
    const std::optional<SolarlogOptions> options = parseOptions(arguments, err);
    if (!options)
        return 2;
    if (options->action == u"config")
        return configAction(*options, json, out, err);
    if (options->action == u"fetch")
        return fetchAction(*options, json, out, err);
    return listAction(*options, json, out, err);
}
