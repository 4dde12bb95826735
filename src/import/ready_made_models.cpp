#include "import/ready_made_models.h"

#include <QStringList>

namespace {

const QString DateLine = QStringLiteral("Date (+ éventuellement  Heure)=A");

// The settings shared by the text logs: separator ";", no quote, one device, a lifetime
// energy counter in kWh starting each day at zero, the date and time in column A.
TImportSettings textLog(TOnduleurType aType, int aHeaderLines, const QString& aDateFormat, int aTimeStep)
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

// Daily file of the Bluetooth plant software ("Plant-20160615.csv"): seven header lines (file
// information, an empty line, device name, model, serial number, value names, date layout and
// units), then one line per 5 minutes: time, total yield [kWh] (lifetime counter), power [kW].
// The English form writes the time on a 12-hour clock with AM/PM.
TImportSettings sunnyExplorerDailyEnglish()
{
    TImportSettings s = textLog(otSMA_BT, 7, QStringLiteral("DD/MM/YYYY hh:mm(?::..)? tt"), 300);
    s.Power = 1; // kW
    s.MappingLines << QStringLiteral("AC Energie Cumul (kWh)=B") << QStringLiteral("AC Puissance (W)=C");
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
         sunnyExplorerDailyEnglish},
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

void ApplyReadyMadeModel(const TReadyMadeModel& aReadyMade, TImportModel& aModel)
{
    const TImportSettings& current = aModel.Settings();
    TImportSettings s = aReadyMade.Settings();
    s.DirData = current.DirData;
    s.LastFile = current.LastFile;
    s.DataFileName = current.DataFileName;
    aModel.SetSettings(std::move(s));
}
