#include "physics/installation_data.h"

#include "core/routines.h"
#include "core/user_feedback.h"
#include "physics/module_file.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

const QString ModuleReadError = QStringLiteral("Erreur lors de la lecture des données du module");

bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

QString ProductionKey(int month)
{
    return QString::asprintf("PRODUCTION_%.2d", month);
}

QString TemperatureKey(int month)
{
    return QString::asprintf("TEMPERATURE_%.2d", month);
}

QString ResolveModuleFile(const QString& path, const QString& moduleFolder, const QString& dataFolder)
{
    // A name without folder (as an imported archive stores it) means nothing in the working folder.
    if (QFileInfo(path).isAbsolute() && isFile(path))
        return path;
    const QString name = ExtractFileName(path);
    if (name.isEmpty())
        return {};
    for (const QString& folder : {moduleFolder, dataFolder}) {
        const QString candidate = folder.isEmpty() ? QString() : QDir(folder).filePath(name);
        if (isFile(candidate))
            return candidate;
    }
    return {};
}

TInstallationData::TInstallationData(QString moduleFolder, UserMessages& messages)
    : m_moduleFolder(std::move(moduleFolder)), m_messages(messages), FModule(std::make_shared<TModule>())
{
}

bool TInstallationData::LoadInstallation(const QString& aName)
{
    if (!isFile(aName))
        return false;
    std::optional<NameValueLines> lines = NameValueLines::load(aName);
    if (!lines)
        return false;
    FInstallationData = std::move(*lines);
    m_dataFolder = QFileInfo(aName).absolutePath();
    const NameValueLines& conf = FInstallationData;
    FUpToDate = conf.value(QStringLiteral("Data_UpToDate")) == QStringLiteral("TRUE");
    FLongitude = conf.number(QStringLiteral("Longitude"));
    FLatitude = conf.number(QStringLiteral("Latitude"));
    FPuissance = conf.number(QStringLiteral("Puissance"));
    FAltitude = conf.integer(QStringLiteral("Altitude"));
    FOrientation = conf.integer(QStringLiteral("Orientation"));
    FInclinaison = conf.integer(QStringLiteral("Inclinaison"));
    FNbMPP = conf.integer(QStringLiteral("NbMPP"));
    FNbPhase = conf.integer(QStringLiteral("NbPhase"));
    FNbString = conf.integer(QStringLiteral("String"));
    FNbModule = conf.integer(QStringLiteral("NbModules"));
    FDataTimeStep = conf.integer(QStringLiteral("DataTimeStep"));
    FBDPV_User_Id = conf.value(QStringLiteral("BDPV_User_Id"));
    readMonthlyValues();
    loadModule();
    FRendementOnduleur = conf.number(QStringLiteral("Onduleur_Rendement"));
    FPNominalOnduleur = conf.number(QStringLiteral("Onduleur_P_Nominal"));
    FNomOnduleur = conf.value(QStringLiteral("Onduleur_Nom"));
    FSolarlog = conf.value(QStringLiteral("Solarlog_Nom"));
    FRendementInstallation = moduleEfficiency() * FRendementOnduleur;
    return true;
}

void TInstallationData::readMonthlyValues()
{
    FProductionEstime[0] = 0.0;
    FTemperatureMoyenne[0] = 0.0;
    for (int month = 1; month <= 12; ++month) {
        FProductionEstime[month] = FInstallationData.number(ProductionKey(month));
        FTemperatureMoyenne[month] = FInstallationData.number(TemperatureKey(month));
        FProductionEstime[0] += FProductionEstime[month];
        FTemperatureMoyenne[0] += FTemperatureMoyenne[month];
    }
}

// The module model of the file named by "ModuleFile", and what follows from its datasheet: the
// installed power when none is given, the module area and the string layout. These come from
// the datasheet even when the model cannot be identified from it (the model is then not
// usable). A previous model stays when no module file is found, but is no longer usable.
void TInstallationData::loadModule()
{
    FDataModuleOk = false;
    FSurface = 0.0;
    FString.clear();
    FModuleFile = ResolveModuleFile(FInstallationData.value(QStringLiteral("ModuleFile")), m_moduleFolder,
                                    m_dataFolder);
    if (FModuleFile.isEmpty())
        return;
    TModuleData data;
    const bool layoutSound = FNbString >= 0 && FNbModule >= 0 && FNbString <= MaxStringCount;
    if (!layoutSound || ReadModuleFile(FModuleFile, data) != TModuleFileRead::Read) {
        m_messages.showMessage(ModuleReadError);
        FModule.reset();
        return;
    }
    if (!FModule)
        FModule = std::make_shared<TModule>();
    FModule->SetData(data);
    deriveFromModule();
    FDataModuleOk = FModule->Initialize();
    if (!FDataModuleOk)
        m_messages.showMessage(ModuleReadError + u'\n' + ModuleMessage(FModule->IdentificationError()));
}

void TInstallationData::deriveFromModule()
{
    const TModuleData& data = FModule->Data();
    const double modules = static_cast<double>(FNbString) * FNbModule;
    if (FPuissance == 0.0)
        FPuissance = data.Puissance * modules / 1000.0;
    FSurface = modules * data.Longueur * data.Largeur / 1'000'000.0;
    FString.assign(static_cast<std::size_t>(FNbString), FNbModule);
}

// Efficiency of the modules at 1000 W/m² as a fraction: rated power [W] over area [m²] over
// 1000 W/m²; DefaultModuleEfficiency without a datasheet or without module dimensions.
double TInstallationData::moduleEfficiency() const
{
    if (!FModule || FModuleFile.isEmpty())
        return DefaultModuleEfficiency;
    const TModuleData& data = FModule->Data();
    const double area = data.Longueur * data.Largeur / 1'000'000.0;
    const double efficiency = data.Puissance / area / 1000.0;
    return area != 0.0 && std::isfinite(efficiency) ? efficiency : DefaultModuleEfficiency;
}

double TInstallationData::GetData(const QString& aName) const
{
    return FInstallationData.number(aName);
}

QString TInstallationData::GetValue(const QString& aName) const
{
    return FInstallationData.value(aName);
}

void TInstallationData::SetModuleFile(const QString& Value)
{
    FModuleFile = ResolveModuleFile(Value, m_moduleFolder, m_dataFolder);
}

void TInstallationData::GetGPSPosition(TGPSPosition& aPosition) const
{
    aPosition.Latitude = FLatitude;
    aPosition.Longitude = FLongitude;
    aPosition.Altitude = FAltitude;
    aPosition.Orientation = FOrientation;
    aPosition.Inclinaison = FInclinaison;
}

TGPSPosition TInstallationData::GPSPosition() const
{
    TGPSPosition position;
    GetGPSPosition(position);
    return position;
}

double TInstallationData::GetParameter(double aG, double aT, TCaractStyle aParam)
{
    if (!modelUsable())
        return 0.0;
    switch (aParam) {
    case TCaractStyle::cs_Umpp:
        return FModule->GetUmpp(FString, aG, aT);
    case TCaractStyle::cs_Impp:
        return FModule->GetImpp(FString, aG, aT);
    case TCaractStyle::cs_Pmpp:
        return FModule->GetPmpp(FString, aG, aT);
    case TCaractStyle::cs_Uoc:
        return FModule->GetUoc(FString, aG, aT);
    case TCaractStyle::cs_Isc:
        return FModule->GetIsc(FString, aG, aT);
    case TCaractStyle::cs_UImpp:
    case TCaractStyle::cs_UI:
        break;
    }
    return 0.0;
}

void TInstallationData::Caracteristique(double aG, double aT, std::span<double> aU, std::span<double> aI,
                                        double& aUmpp, double& aImpp)
{
    if (modelUsable())
        FModule->MultiStringCaracteristique(FString, aG, aT, aU, aI, aUmpp, aImpp);
}

void TInstallationData::FitCalcul(bool aInTemperature, TCaractStyle aStyle, double aFixedValue, double aMin,
                                  double aMax, std::span<double> aX, std::span<double> aY)
{
    if (!modelUsable())
        return;
    if (aInTemperature)
        FModule->GetTempCaracteristique(aStyle, FString, aFixedValue, aMin, aMax, aX, aY);
    else
        FModule->GetIrradiationCaracteristique(aStyle, FString, aMin, aMax, aFixedValue, aX, aY);
}
