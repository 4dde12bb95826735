#include "physics/module_database.h"

#include "core/memory_table.h"
#include "core/user_feedback.h"

#include <cmath>
#include <cstdlib>
#include <exception>

namespace {

// Temperature coefficients of a technology [%/K], used where the record gives 0.
struct TechnologyCoefficients {
    double voltage;
    double current;
    double power;
};

TechnologyCoefficients defaultCoefficients(const QString& technology)
{
    if (technology == QStringLiteral("MONO"))
        return {-0.36, 0.03, -0.47};
    if (technology == QStringLiteral("POLY"))
        return {-0.33, 0.07, -0.42};
    return {-0.32, 0.25, -0.25};
}

// The record's coefficient, or the default when it is 0; clears `real` when the default serves.
double coefficientOr(double value, double fallback, bool& real)
{
    if (value != 0.0)
        return value;
    real = false;
    return fallback;
}

TModuleData readRecord(MemoryTable& table)
{
    const auto number = [&table](const char* column) {
        return table.fieldByName(QString::fromUtf8(column)).asFloat();
    };
    const auto integer = [&table](const char* column) {
        return static_cast<int>(table.fieldByName(QString::fromUtf8(column)).asInteger());
    };

    TModuleData data;
    const QString typeSI = table.fieldByName(QStringLiteral("Type Cellule")).asString();
    const QString technology = typeSI.toUpper();
    data.Amorphe = technology != QStringLiteral("MONO") && technology != QStringLiteral("POLY") &&
                   technology != QStringLiteral("HIT");
    data.TypeSI = typeSI.toStdString();
    data.NbCell = integer("Nombre Cellule");
    data.Puissance = number("Puissance");
    data.U_MPP = number("Tension MPP");
    data.I_MPP = number("Courant MPP");
    data.U_CO = number("Tension CO");
    data.I_CC = number("Courant CC");

    const TechnologyCoefficients defaults = defaultCoefficients(technology);
    data.T_Real = true;
    data.T_U_CO_P = coefficientOr(number("Chute Tension (%)"), defaults.voltage, data.T_Real);
    data.T_I_CC_P = coefficientOr(number("Chute Courant (%)"), defaults.current, data.T_Real);
    data.T_P_P = coefficientOr(number("Chute Puissance (%)"), defaults.power, data.T_Real);
    data.T_U_CO = data.T_U_CO_P * data.U_CO / 100.0;
    data.T_I_CC = data.T_I_CC_P * data.I_CC / 100.0;
    data.T_P = data.T_P_P * data.U_MPP * data.I_MPP / 100.0;

    data.R_Shunt = number("Résistance Shunt");
    data.UMax = number("Tension Max");
    data.NOCT = integer("NOCT");
    if (data.NOCT == 0)
        data.NOCT = DefaultNoct;
    data.Longueur = number("Longueur_HT");
    data.Largeur = number("Largeur_HT");
    data.Epaisseur = number("Epaisseur");
    data.Poids = number("Poids");
    if (data.NbCell == 0 && !data.Amorphe)
        data.NbCell = EstimatedCellCount(data.U_CO);
    return data;
}

} // namespace

int EstimatedCellCount(double openCircuitVoltage)
{
    // The default rounding mode rounds ties to even.
    const int cells = static_cast<int>(std::nearbyint(openCircuitVoltage / 0.6));
    int found = 0;
    for (int factor = 4; factor <= 6 && found == 0; ++factor) {
        for (int multiple = 2; multiple <= 30; ++multiple) {
            if (std::abs(cells - factor * multiple) < 2)
                found = factor * multiple;
        }
    }
    return found != 0 ? found : cells;
}

bool LoadFromDB(TModule& module, MemoryTable& aDataBase, bool aInitialize, UserMessages& messages)
{
    if (!aDataBase.active() || aDataBase.isEmpty())
        return false;
    try {
        module.SetData(readRecord(aDataBase));
        return !aInitialize || module.Initialize();
    }
    catch (const std::exception&) {
        messages.showMessage(QStringLiteral("Erreur lors de la lecture de la base"));
        return false;
    }
}
