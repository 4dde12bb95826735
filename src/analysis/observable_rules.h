#pragma once

// How measured quantities are set beside their theoretical counterparts and scaled when drawn
// or printed: the column of the theoretical table that backs a measured DC quantity, the share
// of the field's current seen by one MPP tracker, and the normalisation by the installed power.

#include <QString>
#include <QStringList>

// Column of the theoretical table (module field at its maximum power point) drawn beside the
// measured DC quantity `name` ("DC Tension", "DC Courant", "DC Puissance", "DC Energie Cumul"
// or "DC Energie Cumul 25"); empty when the quantity has none.
QString TheoreticalDCColumn(const QString& name);

// Whether `name` is a power or an energy, the quantities that normalisation divides.
bool IsNormalisedQuantity(const QString& name);

// Divisor of powers [W] and energies when they are normalised by the installed power
// `installedKWc` [kWc]: its value in watts; 1 without normalisation or without installed power.
double NormalisationDivisor(bool aNormalise, double installedKWc);

// Divisor of the theoretical DC column `column` (as TheoreticalDCColumn names it): the field's
// current is shared among `nbMPP` trackers (one when the number is not positive), voltages are
// never divided, powers and energies by `normalisation`.
double TheoreticalDCDivisor(const QString& column, int nbMPP, double normalisation);

// The units of the quantities `names` (from the field catalogue) joined with ", ", each once:
// a unit already contained in the text is not added again; quantities without unit add nothing.
QString JoinUnits(const QStringList& names);

// The AC power column of an installation of `nbPhase` phases: "AC Puissance" for one phase, else
// "AC Puissance Tot".
QString AcPowerField(int nbPhase);
