#pragma once

// The theoretical characteristics of an installation's module field that can be set beside a
// measured curve: which quantity of the model each choice computes, against module temperature
// or irradiance, with how many points, under which title and axis titles, and which intervals
// are refused or need a confirmation.

#include "physics/module.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct FitChoice {
    TCaractStyle style;
    bool inTemperature; // the module temperature varies at constant irradiance, else the reverse
};

// The choices offered, in their order, and their captions.
const std::vector<FitChoice>& FitChoices();
const QStringList& FitChoiceCaptions();

// Points computed: 200 when the temperature varies, 1000 when the irradiance varies.
int FitPointCount(bool aInTemperature);

// Title of a characteristic at the constant `aConstant` (W/m² when the temperature varies,
// else °C), as "Impp = F(T, Irr=1000W/m²)".
QString FitSeriesTitle(const FitChoice& aChoice, int aConstant);

// Bottom and left axis titles of a characteristic.
struct FitAxisTitles {
    QString bottom;
    QString left;
};
FitAxisTitles FitAxes(const FitChoice& aChoice);

// Checks the interval [aMin, aMax] of the varying quantity: the French message that refuses it
// (empty interval, Min above Max), else nothing.
std::optional<QString> FitIntervalError(double aMin, double aMax);
// The French question asked before an interval reaching implausible values (above 100 °C when
// the temperature varies, above 1400 W/m² when the irradiance varies), else nothing.
std::optional<QString> FitIntervalQuestion(bool aInTemperature, double aMax);

// The operating window of the maximum power point: the (Umpp, Impp) curves over the
// temperature interval [aTMin, aTMax] °C at aIrrMin and at aIrrMax W/m², then over the
// irradiance interval [aIrrMin, aIrrMax] W/m² at aTMin and at aTMax °C.
struct FitWindowCurve {
    bool inTemperature;
    int constant; // [W/m²] or [°C]
    double min;
    double max;
};
std::vector<FitWindowCurve> OperatingWindowCurves(int aTMin, int aTMax, int aIrrMin, int aIrrMax);
