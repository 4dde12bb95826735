// The five-parameter fit of the one-diode model and the check that an identified model
// reproduces its datasheet.
//
// For every shunt resistance Rsh the four conditions at standard test conditions (short
// circuit, open circuit, current at the maximum power point, dP/dU = 0 there) fix the other
// four parameters (the fit of TModule::fitAtGamma). The fifth condition, as in the five-parameter
// model of De Soto, Klein and Beckman (Solar Energy 80 (2006) 78-88), asks that the
// open-circuit voltage change with temperature as the datasheet says, under their temperature
// laws: IL = IL_Ref + dIsc/dT·(T − Tref), I0 ∝ T³·exp(Q·(Eg_Ref/Tref − Eg/T)) with
// Eg = Eg_Ref·(1 − 0.0002677·(T − Tref)), a ∝ 1/T and constant resistances. Rsh is searched on a
// logarithmic scale among the values that give positive series resistance, positive
// currents and a plausible ideality, the root of the fifth condition bracketed and bisected.

#include "physics/module.h"
#include "physics/module_arithmetic.h"

#include <cmath>
#include <limits>

namespace {

constexpr int ShuntGridPoints = 48;
constexpr double ShuntGridTop = 1e4; // highest shunt resistance tried, in units of Uoc/Isc
constexpr int ShuntBisections = 40;
// Plausible ideality per counted cell: down to 0.45 since half-cell datasheets count twice the
// cells in series.
constexpr double MinCellIdeality = 0.45;
constexpr double MaxCellIdeality = 3.0;
// Band gap at 25 °C [eV] and its relative change [1/K] of the temperature laws above.
constexpr double SiliconBandGap = 1.121;
constexpr double ThinFilmBandGap = 1.5;
constexpr double BandGapSlope = -0.0002677;
constexpr double TemperatureStep = 1.0; // [K]
// An identified model is checked against its datasheet with margins inside the promised 0.1 %
// (values at standard test conditions) and 5 % (temperature coefficients).
constexpr double StcTolerance = 5e-4;
constexpr double CoefficientTolerance = 0.04;

const double NotPhysical = std::numeric_limits<double>::quiet_NaN();

bool within(double model, double sheet, double tolerance)
{
    return std::fabs(model - sheet) <= tolerance * std::fabs(sheet);
}

// Central difference over ±1 K around `T` [°C] of a quantity of temperature.
template <class Quantity>
double slopeAt(double T, Quantity quantity)
{
    return (quantity(T + 1.0) - quantity(T - 1.0)) / 2.0;
}

} // namespace

// Residual of the fifth condition [V/K] at the current shunt resistance; NaN where the four
// conditions have no physical solution.
double TModule::fitShuntResidual()
{
    try {
        fitAtGamma();
    }
    catch (const ArithmeticError&) {
        return NotPhysical;
    }
    const double cellIdeality = GAMMA / NbCell();
    if (!fitConverged() || !(RSerie_Ref > 0.0) || !(IL_Ref > 0.0) || !(I0_Ref > 0.0) ||
        (!FAmorphe && (cellIdeality < MinCellIdeality || cellIdeality > MaxCellIdeality)))
        return NotPhysical;
    const double Tk = TK_Ref + TemperatureStep;
    const double bandGap = FAmorphe ? ThinFilmBandGap : SiliconBandGap;
    const double hotBandGap = bandGap * (1.0 + BandGapSlope * TemperatureStep);
    TDiodeState hot;
    hot.IL = IL_Ref + FDIsc_SDT_Ref * TemperatureStep;
    hot.I0 = I0_Ref * std::pow(Tk / TK_Ref, 3.0) * std::exp(Q * (bandGap / TK_Ref - hotBandGap / Tk));
    hot.a = Q / (GAMMA * Tk);
    hot.Rs = RSerie_Ref;
    hot.Gsh = CondShunt;
    if (!newtonApplies(hot))
        return NotPhysical;
    return (voltageAtCurrentNewton(hot, 0.0) - FUoc_Ref) / TemperatureStep - FDUoc_SDT_Ref;
}

bool TModule::identifyByFiveParameterFit()
{
    const double datasheetShunt = Rsh;
    // Below Umpp/(Isc − Impp) the shunt alone would carry more than the current lost at the
    // maximum power point.
    const double lowest = FUmpp_Ref / (FIsc_Ref - FImpp_Ref);
    const double highest = ShuntGridTop * FUoc_Ref / FIsc_Ref;
    if (!(highest > lowest))
        return false;
    const auto residualAt = [&](double t) {
        SetRShunt(lowest * std::pow(highest / lowest, t));
        return fitShuntResidual();
    };
    double best = NotPhysical, bestResidual = std::numeric_limits<double>::infinity();
    double lo = NotPhysical, hi = NotPhysical, loResidual = NotPhysical;
    double previous = NotPhysical, previousResidual = NotPhysical;
    for (int k = 1; k <= ShuntGridPoints; ++k) {
        const double t = static_cast<double>(k) / ShuntGridPoints;
        const double r = residualAt(t);
        if (std::isfinite(r)) {
            if (std::fabs(r) < bestResidual) {
                bestResidual = std::fabs(r);
                best = t;
            }
            if (std::isnan(lo) && std::isfinite(previousResidual) && (r > 0.0) != (previousResidual > 0.0)) {
                lo = previous;
                hi = t;
                loResidual = previousResidual;
            }
        }
        previous = t;
        previousResidual = r;
    }
    for (int pass = 0; std::isfinite(lo) && pass < ShuntBisections; ++pass) {
        const double middle = 0.5 * (lo + hi);
        const double r = residualAt(middle);
        if (!std::isfinite(r))
            break;
        if ((r > 0.0) == (loResidual > 0.0)) {
            lo = middle;
            loResidual = r;
        }
        else {
            hi = middle;
        }
        if (std::fabs(r) < bestResidual) {
            bestResidual = std::fabs(r);
            best = middle;
        }
    }
    if (std::isnan(best))
        return false;
    SetRShunt(lowest * std::pow(highest / lowest, best));
    FIncShunt = Rsh != datasheetShunt;
    FIncShuntCompteur = 0;
    try {
        fitAtGamma();
        identifyTemperatureDerivatives();
        identifyTemperatureLaws();
    }
    catch (const ArithmeticError&) {
        return false;
    }
    return RSerie_Ref > 0.0 && modelIsUsable();
}

// Whether the identified parameters reproduce the datasheet at 1000 W/m² and 25 °C and its
// temperature coefficients (those given, not 0; the power coefficient only where the
// derivatives were identified with it); the model counts as identified only then.
bool TModule::reproducesDatasheet()
{
    m_identified = true;
    TPowerPoint mpp;
    GetmppPoint(G_Ref, TC_Ref, mpp.U, mpp.I, mpp.P);
    bool sound = RSerie_Ref > 0.0 && within(GetIsc(G_Ref, TC_Ref), FIsc_Ref, StcTolerance) &&
                 within(GetUoc(G_Ref, TC_Ref), FUoc_Ref, StcTolerance) &&
                 within(mpp.U, FUmpp_Ref, StcTolerance) && within(mpp.I, FImpp_Ref, StcTolerance) &&
                 within(mpp.P, FUmpp_Ref * FImpp_Ref, StcTolerance);
    const auto coefficientHolds = [&](double sheet, auto quantity) {
        return sheet == 0.0 || within(slopeAt(TC_Ref, quantity), sheet, CoefficientTolerance);
    };
    sound = sound && coefficientHolds(FDUoc_SDT_Ref, [&](double T) { return GetUoc(G_Ref, T); }) &&
            coefficientHolds(FDIsc_SDT_Ref, [&](double T) { return GetIsc(G_Ref, T); }) &&
            (!FCalculDTAvecPuissance ||
             coefficientHolds(FDPP_SDT_Ref, [&](double T) { return GetPmpp(G_Ref, T); }));
    m_identified = sound;
    return sound;
}
