#include "import/ready_made_models.h"

#include "import/data_logger_layout.h"
#include "import/file_loader.h"
#include "import/import_preview.h"
#include "import/log_fit_check.h"
#include "import/log_row_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace {

const QString DateLine = QStringLiteral("Date (+ éventuellement  Heure)=A");
constexpr int DailyStep = 86400; // [s] one record a day

} // namespace

TImportSettings TextLogSettings(TOnduleurType aType, int aHeaderLines, const QString& aDateFormat,
                                int aTimeStep)
{
    TImportSettings s;
    s.OnduleurType = aType;
    s.Format = ifCsv;
    s.SortFile = sfName;
    s.Separator = QStringLiteral(";");
    s.Quoted.clear();
    s.FirstLine = aHeaderLines;
    s.LastLine = 0;
    s.DateFormat = aDateFormat;
    s.HourFormat = QStringLiteral("hh:mm:ss");
    s.Current = 1; // A
    s.Power = 0;   // W
    s.Energy = 0;  // kWh
    s.UsePower = false;
    s.UseCumul = false;
    s.ZeroEnergy = true;
    s.TimeStep = aTimeStep;
    s.SkipData = 1;
    s.NbOnduleur = 1;
    s.SameDir = true;
    s.NbMPP = 1;
    s.NbPhase = 1;
    s.MappingLines = QStringList{DateLine, QStringLiteral("Heure=-")};
    return s;
}

namespace {

// Files of the Bluetooth plant software: a header (file information, an empty line, device
// name, model, serial number, value names, date layout and units; later versions add a first
// line "sep=;" and a line of value kinds), then the records of one device. The daily file
// ("Installation-20160615.csv") gives every 5 minutes the total yield [kWh] (lifetime counter) and the power
// [kW]; the monthly file ("Installation-201606.csv") gives each day the total yield and the day's yield
// [kWh]. The English form writes the time on a 12-hour clock with AM/PM and a decimal point, the German form
// day-first dates with dots, a 24-hour clock and a decimal comma (both read alike).
TImportSettings sunnyExplorer(const QString& aDateFormat, bool aMonthly)
{
    TImportSettings s = TextLogSettings(otSMA_BT, 0, aDateFormat, aMonthly ? DailyStep : 300);
    s.FindFirstLine = true; // the header has 7 to 9 lines
    s.Power = 1;            // kW
    if (aMonthly)
        s.MappingLines << QStringLiteral("AC Energie Cumul (kWh)=C");
    else
        s.MappingLines << QStringLiteral("AC Energie Cumul (kWh)=B") << QStringLiteral("AC Puissance (W)=C");
    return s;
}

TImportSettings sunnyExplorerDailyEnglish()
{
    return sunnyExplorer(QStringLiteral("DD/MM/YYYY hh:mm(?::..)? tt"), false);
}

TImportSettings sunnyExplorerDailyGerman()
{
    return sunnyExplorer(QStringLiteral("DD.MM.YYYY hh:mm"), false);
}

TImportSettings sunnyExplorerMonthlyEnglish()
{
    return sunnyExplorer(QStringLiteral("DD/MM/YYYY"), true);
}

TImportSettings sunnyExplorerMonthlyGerman()
{
    return sunnyExplorer(QStringLiteral("DD.MM.YYYY"), true);
}

// The first log of the model's folder; empty, with the reason in `aProblems`, when there is none.
QString firstLog(const TImportSettings& aSettings, QStringList& aProblems)
{
    const QString log = FirstLogFile(aSettings);
    if (log.isEmpty())
        aProblems << QStringLiteral("Aucun fichier « %1 » dans le dossier %2")
                         .arg(aSettings.FileMask.isEmpty() ? ImportFormatMask(aSettings.Format)
                                                           : aSettings.FileMask,
                              QDir::toNativeSeparators(aSettings.DirData));
    return log;
}

// The value names of the header of a Bluetooth plant software file (";Total yield;Power", one
// per column, the date column's empty); empty when the first lines name none.
QStringList sunnyExplorerValueNames(const QString& aLog)
{
    static const QStringList known{QStringLiteral("total yield"), QStringLiteral("gesamtertrag"),
                                   QStringLiteral("power"),       QStringLiteral("leistung"),
                                   QStringLiteral("day yield"),   QStringLiteral("tagesertrag")};
    QFile file(aLog);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextStream in(&file);
    for (int line = 0; line < MaxHeaderLines && !in.atEnd(); ++line) {
        const QStringList cells = in.readLine().split(u';');
        if (cells.size() > 1 && known.contains(cells[1].trimmed().toLower()))
            return cells;
    }
    return {};
}

// The mapping value adding up the columns named one of `aNames` (letter case ignored): "B+D".
QString namedColumns(const QStringList& aValueNames, const QStringList& aNames)
{
    QStringList columns;
    for (qsizetype k = 1; k < aValueNames.size(); ++k) {
        if (aNames.contains(aValueNames[k].trimmed().toLower()))
            columns << ColumnLetters(static_cast<int>(k));
    }
    return columns.join(u'+');
}

// Fits a Bluetooth plant software model to the devices its first log lists: the energies (and,
// in a daily file, the powers) of every device add up.
QStringList fitSunnyExplorer(TImportSettings& aSettings, bool aMonthly)
{
    QStringList problems;
    const QString log = firstLog(aSettings, problems);
    if (log.isEmpty())
        return problems;
    const QStringList names = sunnyExplorerValueNames(log);
    const QString energy = namedColumns(
        names, aMonthly ? QStringList{QStringLiteral("day yield"), QStringLiteral("tagesertrag")}
                        : QStringList{QStringLiteral("total yield"), QStringLiteral("gesamtertrag")});
    const QString power = namedColumns(names, {QStringLiteral("power"), QStringLiteral("leistung")});
    if (energy.isEmpty() || (!aMonthly && power.isEmpty())) {
        problems << QStringLiteral("L'en-tête de %1 ne nomme pas les valeurs attendues (%2)")
                        .arg(QFileInfo(log).fileName(),
                             aMonthly ? QStringLiteral("« Day yield » ou « Tagesertrag »")
                                      : QStringLiteral("« Total yield » et « Power », ou "
                                                       "« Gesamtertrag » et « Leistung »"));
        return problems;
    }
    aSettings.MappingLines =
        QStringList{DateLine, QStringLiteral("Heure=-"), QStringLiteral("AC Energie Cumul (kWh)=") + energy};
    if (!aMonthly)
        aSettings.MappingLines << QStringLiteral("AC Puissance (W)=") + power;
    return problems;
}

QStringList fitSunnyExplorerDaily(TImportSettings& aSettings)
{
    return fitSunnyExplorer(aSettings, false);
}

QStringList fitSunnyExplorerMonthly(TImportSettings& aSettings)
{
    return fitSunnyExplorer(aSettings, true);
}

// Daily file of an inverter's web interface ("2012-03-05.csv", the day in its name): one
// title line, then every 5 minutes the time, DC voltage [V] and current [A], AC power [W],
// the lifetime counter [kWh] and the inverter's temperature [°C].
TImportSettings webInterfaceFiveMinutes()
{
    TImportSettings s = TextLogSettings(otSMA_WB, 1, QStringLiteral("DD.MM.YYYY hh:mm:ss"), 300);
    s.MappingLines << QStringLiteral("DC Tension (V)=B") << QStringLiteral("DC Courant (A)=C")
                   << QStringLiteral("DC Puissance (W)=+") << QStringLiteral("AC Puissance (W)=D")
                   << QStringLiteral("AC Energie Cumul (kWh)=E") << QStringLiteral("Temp Onduleur (°C)=F");
    return s;
}

// Data logger minute files (min_day.js, or a day's copy such as min160615.js): one JavaScript
// line per 5 minutes, newest first, m[mi++]="15.06.16 13:05:00|block|block": a block per
// inverter (see data_logger_layout.h). Fitted to the folder's logs, the model adds up the AC
// powers, the DC powers and the day's energies [Wh] of every inverter; the DC voltage is read
// for a single inverter of one string.
TImportSettings dataLoggerMinutes()
{
    TImportSettings s = TextLogSettings(otSolarlog, 0, QStringLiteral("DD.MM.YY hh:mm:ss"), 300);
    s.Format = ifAll;
    s.FileMask = QStringLiteral("min*.js");
    s.Separator = QStringLiteral("|");
    s.Separator2 = QStringLiteral(";");
    s.Energy = 1; // Wh
    s.MappingLines << QStringLiteral("AC Puissance (W)=B") << QStringLiteral("DC Puissance (W)=C")
                   << QStringLiteral("AC Energie Cumul (kWh)=D") << QStringLiteral("DC Tension (V)=E");
    return s;
}

QStringList fitMinutesToLogs(TImportSettings& aSettings)
{
    QStringList problems;
    const QString log = firstLog(aSettings, problems);
    if (log.isEmpty())
        return problems;
    const TLoggerLayout layout = MinuteLoggerLayout(aSettings.DirData, log);
    if (!layout.problems.isEmpty())
        return layout.problems;
    const auto sum = [&layout](const std::function<std::vector<int>(const TLoggerDevice&)>& aValues) {
        return LoggerSumColumns(layout, aValues);
    };
    const auto stringValues = [](int aFirst, int aCount) {
        std::vector<int> values;
        for (int k = 0; k < aCount; ++k)
            values.push_back(aFirst + k);
        return values;
    };
    aSettings.MappingLines = QStringList{DateLine, QStringLiteral("Heure=-")};
    aSettings.MappingLines
        << QStringLiteral("AC Puissance (W)=") + sum([](const TLoggerDevice&) { return std::vector<int>{0}; })
        << QStringLiteral("DC Puissance (W)=") +
               sum([&](const TLoggerDevice& aDevice) { return stringValues(1, aDevice.strings); })
        << QStringLiteral("AC Energie Cumul (kWh)=") +
               sum([](const TLoggerDevice& aDevice) { return std::vector<int>{1 + aDevice.strings}; });
    if (layout.devices.size() == 1 && layout.devices.front().strings == 1)
        aSettings.MappingLines << QStringLiteral("DC Tension (V)=E");
    return problems;
}

// Data logger daily history (days_hist.js): one JavaScript line per day, newest first,
// da[dx++]="14.02.09|8940;1644|4471;820": for each inverter the day's energy [Wh] and its
// highest power [W]. Fitted to the folder's logs, the model adds up the inverters' energies.
TImportSettings dataLoggerDays()
{
    // Escaped dots: the date is found after the JavaScript text, which a "." would match.
    TImportSettings s = TextLogSettings(otSolarlog, 0, QStringLiteral("DD\\.MM\\.YY"), DailyStep);
    s.Format = ifAll;
    s.FileMask = QStringLiteral("days_hist*.js");
    s.Separator = QStringLiteral("|");
    s.Separator2 = QStringLiteral(";");
    s.Energy = 1; // Wh
    s.MappingLines << QStringLiteral("AC Energie Cumul (kWh)=B");
    return s;
}

QStringList fitDaysToLogs(TImportSettings& aSettings)
{
    QStringList problems;
    const QString log = firstLog(aSettings, problems);
    if (log.isEmpty())
        return problems;
    const TLoggerLayout layout = DayLoggerLayout(log);
    if (!layout.problems.isEmpty())
        return layout.problems;
    aSettings.MappingLines = QStringList{DateLine, QStringLiteral("Heure=-")};
    aSettings.MappingLines << QStringLiteral("AC Energie Cumul (kWh)=") +
                                  LoggerSumColumns(layout,
                                                   [](const TLoggerDevice&) { return std::vector<int>{0}; });
    return problems;
}

// Hourly report of a monitoring portal: a title line, then one line per hour, comma-separated,
// the time month first on a 12-hour clock ("06/15/2016 01:00 PM") or, as other accounts write
// it, on a 24-hour clock ("06/15/2016 13:00"), and the hour's energy in the unit its title names
// ("Energy Produced (kWh)", or Wh).
TImportSettings portalHourly()
{
    TImportSettings s = TextLogSettings(otAutre, 1, QStringLiteral("MM/DD/YYYY hh:mm(?: tt)?"), 3600);
    s.Separator = QStringLiteral(",");
    s.Quoted = QStringLiteral("\"");
    s.UseCumul = true;
    s.ZeroEnergy = true;
    s.MappingLines << QStringLiteral("AC Energie Cumul (kWh)=B");
    return s;
}

// Reads the energy unit of a portal report from its title line: Wh when the energy column's
// title names "(Wh)".
QStringList fitPortalHourly(TImportSettings& aSettings)
{
    QStringList problems;
    const QString log = firstLog(aSettings, problems);
    if (log.isEmpty())
        return problems;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return problems; // told by the check of the log that follows
    const QStringList titles = QString::fromUtf8(file.readLine()).split(u',');
    if (titles.value(1).contains(QStringLiteral("(Wh)"), Qt::CaseInsensitive))
        aSettings.Energy = 1; // Wh
    return problems;
}

// Daily export of a monitoring portal as a workbook (".xls" or ".xlsx"): on the first sheet a
// title line, or a title block (installation, period, blank lines) above the table's titles,
// then one line per day: the date and the day's energy [kWh]. The records start at the first
// line whose date can be read.
TImportSettings portalDailyWorkbook()
{
    TImportSettings s = TextLogSettings(otAutre, 1, QStringLiteral("DD/MM/YYYY"), DailyStep);
    s.Format = ifXls;
    s.Separator = QStringLiteral("1");
    s.FindFirstLine = true;
    s.MappingLines << QStringLiteral("AC Energie Cumul (kWh)=B");
    return s;
}

// Counter log of an energy meter: a title line, then one reading a day, the date and the
// meter's index [kWh]; each day's energy is the increase of the index since the day before.
TImportSettings meterCounterLog()
{
    TImportSettings s = TextLogSettings(otAutre, 1, QStringLiteral("DD/MM/YYYY"), DailyStep);
    s.DailyCounter = true;
    s.MappingLines << QStringLiteral("AC Energie Cumul (kWh)=B");
    return s;
}

// File that the "Pro" web server of three-phase TLX string inverters pushes to an FTP server
// ("garage-140615213000": the FTP user, "-" and the push time YYMMDDhhmmss, no extension). A
// header (push date and time, the inverter's definition between "[wr_def_start]" and
// "[wr_def_end]", "[wr]" and the column titles), then one line per record until "[wr_ende]":
// INTERVAL [s], TIMESTAMP ("2014-06-15 13:00:00"), SERIAL, P_AC [W], E_DAY (energy of the day
// so far [kWh], from 0 each morning), T_WR [°C], U_AC, U_AC_1 to U_AC_3 [V], I_AC, F_AC [Hz],
// U_DC_n [V] and I_DC_n [A] of the three inputs, S, E_WR, M_WR, I_AC_1 to I_AC_3 [A], P_AC_1 to
// P_AC_3 [W], then frequencies, insulation and power-control values. A day may be spread over
// several files; the cumulated energy is E_DAY as it stands, so each day's highest value is its
// energy whatever file its records came from.
TImportSettings tlxFtpPush()
{
    // INTERVAL 60: one record a minute.
    TImportSettings s = TextLogSettings(otDanfoss_TLX, 0, QStringLiteral("YYYY-MM-DD hh:mm:ss"), 60);
    s.Format = ifAll;
    s.FindFirstLine = true; // the header lines hold no date in column B
    s.ZeroEnergy = false;   // E_DAY already starts each day at 0: kept as it stands
    s.NbMPP = 3;
    s.NbPhase = 3;
    s.MappingLines = QStringList{QStringLiteral("Date (+ éventuellement  Heure)=B"),
                                 QStringLiteral("Heure=-"),
                                 QStringLiteral("DC1 Tension (V)=M"),
                                 QStringLiteral("DC1 Courant (A)=N"),
                                 QStringLiteral("DC1 Puissance (W)=+"),
                                 QStringLiteral("DC2 Tension (V)=O"),
                                 QStringLiteral("DC2 Courant (A)=P"),
                                 QStringLiteral("DC2 Puissance (W)=+"),
                                 QStringLiteral("DC3 Tension (V)=Q"),
                                 QStringLiteral("DC3 Courant (A)=R"),
                                 QStringLiteral("DC3 Puissance (W)=+"),
                                 QStringLiteral("DC Puissance Tot (W)=+"),
                                 QStringLiteral("AC1 Tension (V)=H"),
                                 QStringLiteral("AC1 Courant (A)=V"),
                                 QStringLiteral("AC1 Puissance (W)=Y"),
                                 QStringLiteral("AC2 Tension (V)=I"),
                                 QStringLiteral("AC2 Courant (A)=W"),
                                 QStringLiteral("AC2 Puissance (W)=Z"),
                                 QStringLiteral("AC3 Tension (V)=J"),
                                 QStringLiteral("AC3 Courant (A)=X"),
                                 QStringLiteral("AC3 Puissance (W)=AA"),
                                 QStringLiteral("AC Puissance Tot (W)=D"),
                                 QStringLiteral("AC Energie Cumul (kWh)=E"),
                                 QStringLiteral("Fréquence (Hz)=L"),
                                 QStringLiteral("Temp Onduleur (°C)=F")};
    return s;
}

} // namespace

const std::vector<TReadyMadeModel>& ReadyMadeModels()
{
    static const std::vector<TReadyMadeModel> models{
        {QStringLiteral("Sunny Explorer, fichier journalier (anglais, AM/PM)"),
         QStringLiteral("Fichiers « Installation-AAAAMMJJ.csv » exportés en anglais : une ligne toutes "
                        "les 5 minutes, heure sur 12 heures avec AM/PM, compteur d'énergie totale (kWh) "
                        "et puissance (kW)."),
         sunnyExplorerDailyEnglish, fitSunnyExplorerDaily},
        {QStringLiteral("Sunny Explorer, fichier journalier (allemand)"),
         QStringLiteral("Fichiers « Installation-AAAAMMJJ.csv » exportés en allemand : une ligne toutes "
                        "les 5 minutes, date JJ.MM.AAAA, virgule décimale, compteur d'énergie totale "
                        "(kWh) et puissance (kW)."),
         sunnyExplorerDailyGerman, fitSunnyExplorerDaily},
        {QStringLiteral("Sunny Explorer, fichier mensuel (anglais)"),
         QStringLiteral("Fichiers « Installation-AAAAMM.csv » exportés en anglais : une ligne par jour, "
                        "compteur d'énergie totale et énergie du jour (kWh)."),
         sunnyExplorerMonthlyEnglish, fitSunnyExplorerMonthly},
        {QStringLiteral("Sunny Explorer, fichier mensuel (allemand)"),
         QStringLiteral("Fichiers « Installation-AAAAMM.csv » exportés en allemand : une ligne par jour, "
                        "date JJ.MM.AAAA, compteur d'énergie totale et énergie du jour (kWh)."),
         sunnyExplorerMonthlyGerman, fitSunnyExplorerMonthly},
        {QStringLiteral("Interface web d'onduleur, fichier de 5 minutes"),
         QStringLiteral("Un fichier « AAAA-MM-JJ.csv » par jour : une ligne de titres puis toutes les "
                        "5 minutes tension et courant DC, puissance AC, compteur d'énergie (kWh) et "
                        "température."),
         webInterfaceFiveMinutes},
        {QStringLiteral("Onduleur TLX, fichier envoyé par FTP"),
         QStringLiteral("Fichiers sans extension « utilisateur-AAMMJJhhmmss » que le serveur web « Pro » "
                        "des onduleurs triphasés TLX dépose sur un serveur FTP : un en-tête entre "
                        "crochets, puis une ligne par mesure, date AAAA-MM-JJ hh:mm:ss, puissances (W), "
                        "tensions et courants des trois entrées DC et des trois phases, énergie du jour "
                        "(kWh). Le dossier ne doit contenir que ces fichiers."),
         tlxFtpPush},
        {QStringLiteral("Enregistreur, fichier des minutes (min_day.js)"),
         QStringLiteral("Fichiers JavaScript « min*.js » de l'enregistreur, les plus récents en tête : "
                        "« m[mi++]=\"JJ.MM.AA hh:mm:ss|bloc|bloc\" », un bloc par onduleur (puissance AC, "
                        "puissance DC de chaque string, énergie du jour en Wh, tensions DC). Les blocs "
                        "sont lus dans base_vars.js quand il est dans le dossier, sinon d'après la forme "
                        "des relevés ; les onduleurs sont additionnés."),
         dataLoggerMinutes, fitMinutesToLogs},
        {QStringLiteral("Enregistreur, historique journalier (days_hist.js)"),
         QStringLiteral("Fichiers JavaScript « days_hist*.js » « da[dx++]=\"JJ.MM.AA|Ejour;Pmax|...\" », "
                        "les jours les plus récents en tête : l'énergie du jour (Wh) de chaque onduleur, "
                        "additionnée."),
         dataLoggerDays, fitDaysToLogs},
        {QStringLiteral("Portail, rapport horaire (mois en premier)"),
         QStringLiteral("Fichiers « .csv » séparés par des virgules : une ligne de titres puis une ligne "
                        "par heure, date MM/JJ/AAAA avec heure sur 12 heures (AM/PM) ou sur 24 heures et "
                        "énergie de l'heure (kWh, ou Wh quand le titre de la colonne le dit)."),
         portalHourly, fitPortalHourly},
        {QStringLiteral("Portail, export journalier (.xls/.xlsx)"),
         QStringLiteral("Classeurs « .xls » ou « .xlsx » : sur la première feuille une ligne ou un bloc "
                        "de titres puis une ligne par jour, date et énergie du jour (kWh)."),
         portalDailyWorkbook},
        {QStringLiteral("Compteur d'énergie, relevé d'index"),
         QStringLiteral("Fichiers « .csv » : une ligne de titres puis un relevé par jour, date JJ/MM/AAAA "
                        "et index du compteur (kWh) ; l'énergie d'un jour est l'écart avec la veille."),
         meterCounterLog},
    };
    return models;
}

const TReadyMadeModel* FindReadyMadeModel(const QString& aName)
{
    for (const TReadyMadeModel& model : ReadyMadeModels()) {
        if (model.Name.compare(aName, Qt::CaseInsensitive) == 0)
            return &model;
    }
    return nullptr;
}

QStringList ApplyReadyMadeModel(const TReadyMadeModel& aReadyMade, TImportModel& aModel)
{
    const TImportSettings& current = aModel.Settings();
    TImportSettings s = aReadyMade.Settings();
    s.DirData = current.DirData;
    s.LastFile = current.LastFile;
    s.DataFileName = current.DataFileName;
    QStringList problems;
    if (aReadyMade.FitToLogs && !s.DirData.isEmpty())
        problems = aReadyMade.FitToLogs(s);
    aModel.SetSettings(std::move(s));
    if (problems.isEmpty() && !aModel.Settings().DirData.isEmpty())
        problems = CheckModelOnLogs(aModel.Settings(), aModel.GetMapping());
    return problems;
}
