#include "physics/module_sheet.h"

#include "core/name_value_lines.h"
#include "physics/module_file.h"

namespace {

constexpr double PerMille = 1000.0;
constexpr double Percent = 100.0;

// A coefficient in %/K and in units per kelvin of `reference`, from a field in `percent` or in
// per-mille units.
void splitCoefficient(double field, bool percent, double reference, double& perKelvin,
                      double& percentPerKelvin)
{
    if (percent) {
        percentPerKelvin = field;
        perKelvin = field / Percent * reference;
    }
    else {
        perKelvin = field / PerMille;
        percentPerKelvin = perKelvin / reference * Percent;
    }
}

QString methodName(TIdentificationMethod method)
{
    return method == TIdentificationMethod::FiveParameterFit
               ? QStringLiteral("ajustement à cinq paramètres")
               : QStringLiteral("recherche de la résistance de shunt");
}

QString parameterLines(const TModule& module)
{
    TModuleParameter p;
    module.GetModelParameter(p);
    return QStringLiteral("Méthode : %1\nIL = %2 A ; I0 = %3 A ; facteur d'idéalité = %4\n"
                          "RSérie = %5 ohm ; RShunt = %6 ohm")
        .arg(methodName(module.IdentificationMethod()), formatGeneralNumber(p.IL_Ref),
             formatGeneralNumber(p.I0_Ref, 4), formatGeneralNumber(p.GAMMA, 4),
             formatGeneralNumber(p.RSerie_Ref, 4), formatGeneralNumber(module.RShunt()));
}

} // namespace

TModuleData DatasheetFromFields(const TModuleSheetFields& f)
{
    TModuleData data;
    data.Amorphe = f.thinFilm;
    data.NbCell = f.nbCell;
    data.Puissance = f.pmpp == 0.0 ? f.umpp * f.impp : f.pmpp;
    data.U_MPP = f.umpp;
    data.I_MPP = f.impp;
    data.U_CO = f.uoc;
    data.I_CC = f.isc;
    splitCoefficient(f.tempUoc, f.tempUocPercent, f.uoc, data.T_U_CO, data.T_U_CO_P);
    splitCoefficient(f.tempIsc, f.tempIscPercent, f.isc, data.T_I_CC, data.T_I_CC_P);
    data.T_P_P = f.tempP;
    data.T_P = f.tempP / Percent * data.Puissance;
    data.R_Shunt = f.rShunt;
    data.Longueur = f.longueur;
    data.Largeur = f.largeur;
    data.NOCT = f.noct;
    return data;
}

TModuleSheetFields FieldsFromModule(const TModule& module)
{
    const TModuleData& data = module.Data();
    TModuleSheetFields f;
    f.thinFilm = module.Amorphe();
    f.nbCell = module.NbCell();
    f.pmpp = module.GetByIndex(1);
    f.umpp = module.GetByIndex(2);
    f.impp = module.GetByIndex(3);
    f.uoc = module.GetByIndex(4);
    f.isc = module.GetByIndex(5);
    f.tempUocPercent = true;
    f.tempIscPercent = true;
    f.tempUoc = data.T_U_CO_P;
    f.tempIsc = data.T_I_CC_P;
    f.tempP = data.T_P_P;
    f.rShunt = module.RShunt();
    f.longueur = static_cast<int>(data.Longueur);
    f.largeur = static_cast<int>(data.Largeur);
    f.noct = data.NOCT;
    return f;
}

double CoefficientToPercent(double perMille, double reference)
{
    return perMille / PerMille / reference * Percent;
}

double CoefficientFromPercent(double percent, double reference)
{
    return reference * (percent / Percent) * PerMille;
}

std::optional<double> PowerPerArea(int pmpp, int longueurMm, int largeurMm)
{
    const double area = static_cast<double>(longueurMm) * largeurMm / 1'000'000.0; // [m²]
    if (area == 0.0)
        return std::nullopt;
    return pmpp / area;
}

QString TestIdentification(TModule& module, const TModuleSheetFields& fields)
{
    if (!module.Initialize(DatasheetFromFields(fields))) {
        QString text =
            QStringLiteral("Erreur de calcul lors de l'initialisation\n"
                           "Vérifiez vos valeurs et éventuellement essayez une autre valeur pour RShunt");
        if (!module.IdentificationError().empty())
            text += u'\n' + ModuleMessage(module.IdentificationError());
        return text;
    }
    const QString outcome =
        module.IncShunt() ? QStringLiteral("Initialisation réussie, mais avec une valeur de RShunt = %1 ohms")
                                .arg(formatNumber(module.RShunt(), 0))
                          : QStringLiteral("Initialisation réussie");
    return outcome + u'\n' + parameterLines(module);
}
