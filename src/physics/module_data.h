#pragma once

// The datasheet of a photovoltaic module at standard test conditions (1000 W/m², 25 °C,
// AM 1.5) and the parameters of its one-diode model.

#include <string>

// Nominal operating cell temperature of a module whose datasheet gives none [°C].
inline constexpr int DefaultNoct = 48;

// One module datasheet, as module files and the module windows hold it.
struct TModuleData {
    bool Amorphe = false;   // thin-film (amorphous) module; false for crystalline silicon
    std::string TypeSI;     // cell technology label ("MONO", "POLY", "HIT", ...)
    bool T_Real = false;    // the absolute coefficients below come from percentage coefficients
    int NbCell = 0;         // cells in series in the module
    double Puissance = 0.0; // power at the maximum power point [W]
    double U_MPP = 0.0;     // voltage at the maximum power point [V]
    double I_MPP = 0.0;     // current at the maximum power point [A]
    double U_CO = 0.0;      // open-circuit voltage [V]
    double I_CC = 0.0;      // short-circuit current [A]
    double T_U_CO = 0.0;    // temperature coefficient of the open-circuit voltage [V/K]
    double T_I_CC = 0.0;    // temperature coefficient of the short-circuit current [A/K]
    double T_P = 0.0;       // temperature coefficient of the maximum power [W/K]
    double T_U_CO_P = 0.0;  // the same as T_U_CO [%/K]
    double T_I_CC_P = 0.0;  // the same as T_I_CC [%/K]
    double T_P_P = 0.0;     // the same as T_P [%/K]
    double T_RSerie = 0.0;  // temperature coefficient of the series resistance [ohm/K]
    double R_Shunt = 0.0;   // shunt resistance [ohm]; 0 when not given
    double UMax = 0.0;      // maximum system voltage [V]
    int NOCT = 0;           // nominal operating cell temperature [°C]
    double Longueur = 0.0;  // length [mm]
    double Largeur = 0.0;   // width [mm]
    double Epaisseur = 0.0; // thickness [mm]
    double Poids = 0.0;     // weight [kg]
};

// The identified parameters of the one-diode model at the reference conditions.
struct TModuleParameter {
    double IL_Ref = 0.0;          // photo-current [A]
    double I0_Ref = 0.0;          // diode saturation current [A]
    double GAMMA = 0.0;           // diode ideality factor of one cell
    double RSerie_Ref = 0.0;      // series resistance [ohm]
    double DIL_SDT_Ref = 0.0;     // dIL/dT [A/K]
    double DI0_SDT_Ref = 0.0;     // dI0/dT [A/K]
    double DRSerie_SDT_Ref = 0.0; // dRs/dT [ohm/K]
    double EG_Ref = 0.0;          // band gap [eV]
    double DEG_SDT_Ref = 0.0;     // dEg/dT [eV/K]
    double GAMMAP = 0.0;          // exponent parameter of the saturation current's temperature law
    double BETA = 0.0;            // exponent of the series resistance's temperature law
    bool RShuntInc = false;       // the shunt resistance was raised during identification
};
