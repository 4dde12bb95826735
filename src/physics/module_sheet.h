#pragma once

// The module datasheet as the datasheet window shows it: every field in the unit the window
// shows, the conversions to and from the model's datasheet record, and the outcome of a test
// identification in words.

#include "physics/module.h"

#include <QString>

#include <optional>

struct TModuleSheetFields {
    bool thinFilm = false;   // "Couche Mince" checked
    double pmpp = 210.0;     // [W]; 0 stands for U_MPP × I_MPP
    int nbCell = 72;         // cells in series
    double umpp = 0.0;       // [V]
    double impp = 0.0;       // [A]
    double uoc = 0.0;        // [V]
    double isc = 0.0;        // [A]
    double tempP = 0.0;      // power coefficient [%/°C]
    double rShunt = 300.0;   // [ohm]
    double tempUoc = -127.0; // open-circuit voltage coefficient [mV/°C], or [%/°C] with tempUocPercent
    bool tempUocPercent = false;
    double tempIsc = 0.0; // short-circuit current coefficient [mA/°C], or [%/°C] with tempIscPercent
    bool tempIscPercent = false;
    int noct = DefaultNoct; // [°C]
    int longueur = 0;       // [mm]
    int largeur = 0;        // [mm]
};

// The datasheet record of the fields: coefficients in V/K, A/K and W/K and in %/K.
TModuleData DatasheetFromFields(const TModuleSheetFields& fields);

// The fields showing a module model's datasheet, coefficients in %/°C.
TModuleSheetFields FieldsFromModule(const TModule& module);

// A coefficient turned between per-mille units (mV/°C, mA/°C) and %/°C of `reference` (U_CO [V]
// or I_CC [A]).
double CoefficientToPercent(double perMille, double reference);
double CoefficientFromPercent(double percent, double reference);

// Power per module area [W/m²] from the whole values of P_MPP [W], length and width [mm]; none
// with an area of 0.
std::optional<double> PowerPerArea(int pmpp, int longueurMm, int largeurMm);

// Identifies `module` from the datasheet of `fields` and says how it went: success (with the
// raised shunt resistance, the method and the model's parameters) or failure (with the
// inconsistent value). The texts are French.
QString TestIdentification(TModule& module, const TModuleSheetFields& fields);
