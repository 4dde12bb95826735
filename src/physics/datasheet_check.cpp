#include "physics/datasheet_check.h"

#include <cmath>
#include <cstdio>

namespace {

// Bounds of plausible datasheets.
constexpr double MaxPowerMismatch = 0.05;      // |Pmpp − Umpp·Impp| / (Umpp·Impp)
constexpr double MinFillFactor = 0.25;         // Umpp·Impp / (Uoc·Isc)
constexpr double MaxFillFactor = 0.9;          // above the ideal-diode limit of real cells
constexpr double MinCellVoltage = 0.2;         // open-circuit voltage per cell [V]
constexpr double MaxCellVoltage = 2.5;         // (half cells counted twice, thin-film cells)
constexpr double MaxVoltageCoefficient = 1.0;  // |dUoc/dT| [%/K]
constexpr double MaxCurrentCoefficient = 0.5;  // |dIsc/dT| [%/K]
constexpr double MaxPowerCoefficient = 1.5;    // |dPmpp/dT| [%/K]
constexpr double MinCurrentCoefficient = -0.1; // slightly negative values occur on thin films

std::string format(const char* pattern, double a, double b = 0.0)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

// Percent per kelvin of an absolute coefficient.
double percent(double coefficient, double reference)
{
    return coefficient / reference * 100.0;
}

std::string positiveValues(const TModuleData& d)
{
    const struct {
        const char* name;
        double value;
    } values[] = {{"U_MPP", d.U_MPP}, {"I_MPP", d.I_MPP}, {"U_CO", d.U_CO}, {"I_CC", d.I_CC}};
    for (const auto& [name, value] : values) {
        if (!std::isfinite(value) || value <= 0.0)
            return std::string("La valeur ") + name + " doit être un nombre positif.";
    }
    // A power of 0 stands for Umpp·Impp.
    if (!std::isfinite(d.Puissance) || d.Puissance < 0.0)
        return "La valeur P_MPP doit être un nombre positif.";
    return {};
}

std::string orderAndShape(const TModuleData& d)
{
    if (d.U_MPP >= d.U_CO)
        return format("U_MPP (%g V) doit être inférieure à U_CO (%g V).", d.U_MPP, d.U_CO);
    if (d.I_MPP >= d.I_CC)
        return format("I_MPP (%g A) doit être inférieur à I_CC (%g A).", d.I_MPP, d.I_CC);
    const double product = d.U_MPP * d.I_MPP;
    if (d.Puissance != 0.0 && std::fabs(d.Puissance - product) > MaxPowerMismatch * product)
        return format("P_MPP (%g W) ne correspond pas à U_MPP × I_MPP (%g W).", d.Puissance, product);
    const double fillFactor = product / (d.U_CO * d.I_CC);
    if (fillFactor > MaxFillFactor)
        return format("Le facteur de forme U_MPP × I_MPP / (U_CO × I_CC) = %.3f est trop élevé : "
                      "vérifiez U_MPP, I_MPP, U_CO et I_CC.",
                      fillFactor);
    if (fillFactor < MinFillFactor)
        return format("Le facteur de forme U_MPP × I_MPP / (U_CO × I_CC) = %.3f est trop faible : "
                      "vérifiez U_MPP, I_MPP, U_CO et I_CC.",
                      fillFactor);
    return {};
}

std::string cellsAndShunt(const TModuleData& d)
{
    if (d.NbCell < 0)
        return "Le nombre de cellules NbCell ne peut pas être négatif.";
    const double cells = d.NbCell == 0 ? 100.0 : d.NbCell;
    const double cellVoltage = d.U_CO / cells;
    if (!d.Amorphe && (cellVoltage < MinCellVoltage || cellVoltage > MaxCellVoltage))
        return format(
            "NbCell (%g cellules) ne correspond pas à U_CO (%g V) : vérifiez le nombre de cellules.", cells,
            d.U_CO);
    if (!std::isfinite(d.R_Shunt) || d.R_Shunt < 0.0)
        return "La résistance de shunt RShunt ne peut pas être négative.";
    return {};
}

std::string coefficients(const TModuleData& d)
{
    const double values[] = {d.T_U_CO, d.T_I_CC, d.T_P, d.T_RSerie};
    for (double value : values) {
        if (!std::isfinite(value))
            return "Un coefficient de température n'est pas un nombre.";
    }
    const double uoc = percent(d.T_U_CO, d.U_CO);
    if (uoc > 0.0)
        return format("T_U_CO (%.4g %%/°C) doit être négatif : signe moins oublié ?", uoc);
    if (-uoc > MaxVoltageCoefficient)
        return format("T_U_CO (%.4g %%/°C) est hors limites : unité mV/°C et %%/°C confondues ?", uoc);
    const double isc = percent(d.T_I_CC, d.I_CC);
    if (isc < MinCurrentCoefficient)
        return format("T_I_CC (%.4g %%/°C) doit être positif : signe moins en trop ?", isc);
    if (isc > MaxCurrentCoefficient)
        return format("T_I_CC (%.4g %%/°C) est hors limites : unité mA/°C et %%/°C confondues ?", isc);
    const double pmpp = percent(d.T_P, d.U_MPP * d.I_MPP);
    if (pmpp > 0.0)
        return format("T_P (%.4g %%/°C) doit être négatif : signe moins oublié ?", pmpp);
    if (-pmpp > MaxPowerCoefficient)
        return format("T_P (%.4g %%/°C) est hors limites : vérifiez son unité (%%/°C).", pmpp);
    return {};
}

} // namespace

std::string CheckDatasheet(const TModuleData& data)
{
    for (auto check : {positiveValues, orderAndShape, cellsAndShunt, coefficients}) {
        std::string error = check(data);
        if (!error.empty())
            return error;
    }
    return {};
}
