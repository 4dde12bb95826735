#pragma once

// The description of one installation, read from the configuration file (".conf") that lies
// beside its data file: site and module plane, module file and module model, string layout,
// installed power, inverter, expected monthly production and temperatures, and the lines of
// the file themselves (irradiance settings and display flags are read from them by name).

#include "core/name_value_lines.h"
#include "physics/gps_position.h"
#include "physics/module.h"

#include <QString>

#include <array>
#include <memory>
#include <span>
#include <vector>

class UserMessages;

// Monthly values: entries 1 to 12 the months January to December, entry 0 their sum.
using TDataEstime = std::array<double, 13>;

// Names of the monthly entries of both the configuration file and the import model:
// "PRODUCTION_01" ... "PRODUCTION_12" and "TEMPERATURE_01" ... "TEMPERATURE_12".
QString ProductionKey(int month);
QString TemperatureKey(int month);

// Where a module file is looked for: `path` itself when it is absolute and a file lies there, else the file
// of the same name in `moduleFolder` (the "Module" folder of the program), else the file of the same name in
// `dataFolder` (beside the installation's data file, where an imported archive puts it), else the empty text.
QString ResolveModuleFile(const QString& path, const QString& moduleFolder, const QString& dataFolder = {});

class TInstallationData {
public:
    // Overall efficiency assumed for modules whose datasheet is unknown (fraction at 1000 W/m²).
    static constexpr double DefaultModuleEfficiency = 0.14;
    // A layout of more strings than this is refused as unreadable.
    static constexpr int MaxStringCount = 1000;

    // `moduleFolder`: the "Module" folder in which module files are looked for again;
    // `messages`: tells the user of a module file that cannot be read. Both outlive the record.
    TInstallationData(QString moduleFolder, UserMessages& messages);
    TInstallationData(const TInstallationData&) = delete;
    TInstallationData& operator=(const TInstallationData&) = delete;

    // Reads the configuration file aName into the record. False, with nothing changed, when no
    // readable file lies there. A module file that cannot be read is reported through the
    // messages; the record then has no module and the rest is still read. A module whose model
    // cannot be identified is reported too, but its datasheet still gives the installed power,
    // the area, the string layout and the module efficiency; only its model is not usable.
    bool LoadInstallation(const QString& aName);

    // The value of the entry aName read as a number ("," or "."); 0 when missing or no number.
    double GetData(const QString& aName) const;
    // The text of the entry aName; empty when missing.
    QString GetValue(const QString& aName) const;

    // The lines of the configuration file as last read.
    const NameValueLines& RawDataFile() const { return FInstallationData; }
    NameValueLines& RawDataFile() { return FInstallationData; }

    double Longitude() const { return FLongitude; } // [degrees], positive west
    void SetLongitude(double aValue) { FLongitude = aValue; }
    double Latitude() const { return FLatitude; } // [degrees], positive north
    void SetLatitude(double aValue) { FLatitude = aValue; }
    int Orientation() const { return FOrientation; } // [degrees], 0 south, -90 east, 90 west
    void SetOrientation(int aValue) { FOrientation = aValue; }
    int Inclinaison() const { return FInclinaison; } // tilt from horizontal [degrees]
    void SetInclinaison(int aValue) { FInclinaison = aValue; }
    int Altitude() const { return FAltitude; } // [m]
    void SetAltitude(int aValue) { FAltitude = aValue; }
    // Path of the module file found by ResolveModuleFile (beside the configuration last read
    // too); empty when none was found.
    const QString& ModuleFile() const { return FModuleFile; }
    void SetModuleFile(const QString& Value);
    int NbMPP() const { return FNbMPP; }
    void SetNbMPP(int aValue) { FNbMPP = aValue; }
    int NbPhase() const { return FNbPhase; }
    void SetNbPhase(int aValue) { FNbPhase = aValue; }
    int NbString() const { return FNbString; }
    void SetNbString(int aValue) { FNbString = aValue; }
    int NbModule() const { return FNbModule; } // modules in each string
    void SetNbModule(int aValue) { FNbModule = aValue; }
    double Puissance() const { return FPuissance; } // installed peak power [kWc]
    void SetPuissance(double aValue) { FPuissance = aValue; }
    double RendementOnduleur() const { return FRendementOnduleur; } // maximum inverter efficiency [%]
    void SetRendementOnduleur(double aValue) { FRendementOnduleur = aValue; }
    double PNominalOnduleur() const { return FPNominalOnduleur; } // nominal AC power of the inverter [kW]
    void SetPNominalOnduleur(double aValue) { FPNominalOnduleur = aValue; }
    const QString& NomOnduleur() const { return FNomOnduleur; }
    void SetNomOnduleur(const QString& aValue) { FNomOnduleur = aValue; }
    const QString& Solarlog() const { return FSolarlog; } // web address of the Solarlog page
    void SetSolarlog(const QString& aValue) { FSolarlog = aValue; }
    const QString& BDPV_User_Id() const { return FBDPV_User_Id; }
    void SetBDPV_User_Id(const QString& aValue) { FBDPV_User_Id = aValue; }
    const TDataEstime& ProductionEstime() const { return FProductionEstime; } // [kWh]
    void SetProductionEstime(const TDataEstime& aValue) { FProductionEstime = aValue; }
    const TDataEstime& TemperatureMoyenne() const { return FTemperatureMoyenne; } // [°C]
    void SetTemperatureMoyenne(const TDataEstime& aValue) { FTemperatureMoyenne = aValue; }
    int DataTimeStep() const { return FDataTimeStep; } // [s] between two records
    void SetDataTimeStep(int aValue) { FDataTimeStep = aValue; }

    bool UpToDate() const { return FUpToDate; }
    // The module model, shared with the installation dataset; null after a failed module load.
    const std::shared_ptr<TModule>& Module() const { return FModule; }
    double RendementInstallation() const { return FRendementInstallation; } // overall efficiency [%]
    double Surface() const { return FSurface; }                             // total module area [m²]
    bool DataModuleOk() const { return FDataModuleOk; }
    // Modules of each string, one entry per string.
    const std::vector<int>& Strings() const { return FString; }

    // Fills the position, altitude and module plane of aPosition; its name and sky class stay.
    void GetGPSPosition(TGPSPosition& aPosition) const;
    TGPSPosition GPSPosition() const;

    // One quantity of the whole module field at irradiance aG [W/m²] and module temperature
    // aT [°C]: Umpp [V], Impp [A], Pmpp [W], Uoc [V] or Isc [A]; 0 for the curve styles and
    // while no module model is usable.
    double GetParameter(double aG, double aT, TCaractStyle aParam);
    // The current-voltage curve of the module field (see TModule::MultiStringCaracteristique);
    // does nothing while no module model is usable.
    void Caracteristique(double aG, double aT, std::span<double> aU, std::span<double> aI, double& aUmpp,
                         double& aImpp);
    // The quantity aStyle of the field against the module temperature from aMin to aMax [°C] at
    // aFixedValue [W/m²] (aInTemperature), or against the irradiance from aMin to aMax [W/m²] at
    // aFixedValue [°C]; does nothing while no module model is usable.
    void FitCalcul(bool aInTemperature, TCaractStyle aStyle, double aFixedValue, double aMin, double aMax,
                   std::span<double> aX, std::span<double> aY);

private:
    void readMonthlyValues();
    void loadModule();
    void deriveFromModule();
    double moduleEfficiency() const;
    bool modelUsable() const { return FDataModuleOk && FModule; }

    QString m_moduleFolder;
    QString m_dataFolder; // folder of the configuration last read
    UserMessages& m_messages;

    NameValueLines FInstallationData;
    double FLongitude = 0.0;
    double FLatitude = 0.0;
    int FOrientation = 0;
    int FInclinaison = 0;
    int FAltitude = 0;
    QString FModuleFile;
    int FNbMPP = 0;
    int FNbPhase = 0;
    int FNbString = 0;
    int FNbModule = 0;
    double FPuissance = 0.0;
    double FRendementOnduleur = 0.0;
    TDataEstime FProductionEstime{};
    TDataEstime FTemperatureMoyenne{};
    std::shared_ptr<TModule> FModule;
    std::vector<int> FString;
    double FSurface = 0.0;
    bool FDataModuleOk = false;
    double FRendementInstallation = 0.0;
    bool FUpToDate = false;
    QString FNomOnduleur;
    QString FSolarlog;
    int FDataTimeStep = 0;
    double FPNominalOnduleur = 0.0;
    QString FBDPV_User_Id;
};
