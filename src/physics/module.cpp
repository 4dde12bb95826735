#include "physics/module.h"

#include "physics/datasheet_check.h"
#include "physics/linear_system.h"
#include "physics/module_arithmetic.h"
#include "physics/multi_module.h"

#include <cmath>

namespace {

// Pass limits of the nested bisections of the identification.
constexpr int MaxGammaPasses = 1001;
constexpr int MaxSeriesResistancePasses = 101;
// Automatic raises of the shunt resistance [ohm]: by 100 ohm while the cell ideality factor
// lies outside [1, 3] (at most 50 times), and while the series resistance's temperature
// exponent exceeds 10 (as long as fewer than 10 raises were made).
constexpr double ShuntRaise = 100.0;
constexpr int MaxIdealityShuntRaises = 50;
constexpr int MaxBetaShuntRaises = 10;
constexpr double MaxBeta = 10.0;
// A model must evaluate over the temperatures modules meet in operation [°C].
constexpr double OperatingTemperatureMin = -40.0;
constexpr double OperatingTemperatureMax = 90.0;
constexpr double OperatingTemperatureStep = 10.0;
constexpr double MaxSeriesResistanceFactor = 10.0;
// The fit must leave the current at the maximum power point within this share of Impp
// (the bisection aims at 1e-8; rounding may stop it a little above).
constexpr double MaxCurrentResidualShare = 1e-6;
constexpr double SlopeToleranceShare = 1e-4;
constexpr double CurrentToleranceShare = 1e-8;

const char* const NoStringMessage = "Nombre de string ne peut être nul";

void requireStrings(const std::vector<int>& aStrings)
{
    if (aStrings.empty())
        throw TModuleError(NoStringMessage);
}

} // namespace

TModule::TModule(bool aCalculDTAvecPuissance) : FCalculDTAvecPuissance(aCalculDTAvecPuissance) {}

TModule::~TModule() = default;

void TModule::Assign(const TModule& Source)
{
    releaseMultiModule();
    FData = Source.FData;
    FAmorphe = Source.FAmorphe;
    FNbCell = Source.FNbCell;
    FPuissance = Source.FPuissance;
    FUmpp_Ref = Source.FUmpp_Ref;
    FImpp_Ref = Source.FImpp_Ref;
    FUoc_Ref = Source.FUoc_Ref;
    FIsc_Ref = Source.FIsc_Ref;
    FDUoc_SDT_Ref = Source.FDUoc_SDT_Ref;
    FDIsc_SDT_Ref = Source.FDIsc_SDT_Ref;
    FDPP_SDT_Ref = Source.FDPP_SDT_Ref;
    FUMax = Source.FUMax;
    Rsh = Source.Rsh;
    CondShunt = Source.CondShunt;
    EXPO0 = Source.EXPO0;
    EXPOP = Source.EXPOP;
    EXPOCC = Source.EXPOCC;
    GAP0 = Source.GAP0;
    GAPA = Source.GAPA;
    GAPB = Source.GAPB;
    FIncShunt = Source.FIncShunt;
    FIncShuntCompteur = Source.FIncShuntCompteur;
    IL_Ref = Source.IL_Ref;
    I0_Ref = Source.I0_Ref;
    GAMMA = Source.GAMMA;
    RSerie_Ref = Source.RSerie_Ref;
    DIL_SDT_Ref = Source.DIL_SDT_Ref;
    DI0_SDT_Ref = Source.DI0_SDT_Ref;
    EG_Ref = Source.EG_Ref;
    DEG_SDT_Ref = Source.DEG_SDT_Ref;
    GAMMAP = Source.GAMMAP;
    BETA = Source.BETA;
    DRSerie_SDT_Ref = Source.DRSerie_SDT_Ref;
    m_currentResidual = Source.m_currentResidual;
    m_slopeResidual = Source.m_slopeResidual;
    m_identified = Source.m_identified;
    m_method = Source.m_method;
    m_error = Source.m_error;
}

void TModule::releaseMultiModule()
{
    FMultiModule.reset();
}

// ---------------------------------------------------------------------------------------
// Datasheet values

void TModule::SetData(const TModuleData& aData)
{
    FData = aData;
    FAmorphe = aData.Amorphe;
    FNbCell = aData.NbCell;
    FPuissance = aData.Puissance;
    FUMax = aData.UMax;
    FUmpp_Ref = aData.U_MPP;
    FImpp_Ref = aData.I_MPP;
    FUoc_Ref = aData.U_CO;
    FIsc_Ref = aData.I_CC;
    FDUoc_SDT_Ref = aData.T_U_CO;
    FDIsc_SDT_Ref = aData.T_I_CC;
    FDPP_SDT_Ref = aData.T_P;
    DRSerie_SDT_Ref = aData.T_RSerie;
    SetRShunt(aData.R_Shunt);
}

void TModule::SetAmorphe(bool aAmorphe)
{
    FAmorphe = aAmorphe;
    FData.Amorphe = aAmorphe;
}

void TModule::SetNbCell(int aNbCell)
{
    FNbCell = aNbCell;
    FData.NbCell = aNbCell;
}

void TModule::SetRShunt(double aRShunt)
{
    Rsh = aRShunt == 0.0 ? 300.0 : aRShunt;
    FData.R_Shunt = Rsh;
    CondShunt = 1.0 / Rsh;
}

double TModule::GetByIndex(int aIndex) const
{
    switch (aIndex) {
    case 1:
        return FPuissance;
    case 2:
        return FUmpp_Ref;
    case 3:
        return FImpp_Ref;
    case 4:
        return FUoc_Ref;
    case 5:
        return FIsc_Ref;
    case 6:
        return FDUoc_SDT_Ref;
    case 7:
        return FDIsc_SDT_Ref;
    case 8:
        return FDPP_SDT_Ref;
    case 9:
        return FUMax;
    default:
        return 0.0;
    }
}

void TModule::SetByIndex(int aIndex, double aValue)
{
    switch (aIndex) {
    case 1:
        FPuissance = FData.Puissance = aValue;
        break;
    case 2:
        FUmpp_Ref = FData.U_MPP = aValue;
        break;
    case 3:
        FImpp_Ref = FData.I_MPP = aValue;
        break;
    case 4:
        FUoc_Ref = FData.U_CO = aValue;
        break;
    case 5:
        FIsc_Ref = FData.I_CC = aValue;
        break;
    case 6:
        FDUoc_SDT_Ref = FData.T_U_CO = aValue;
        break;
    case 7:
        FDIsc_SDT_Ref = FData.T_I_CC = aValue;
        break;
    case 8:
        FDPP_SDT_Ref = FData.T_P = aValue;
        break;
    case 9:
        FUMax = FData.UMax = aValue;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Identification

bool TModule::Initialize(const TModuleData& aData)
{
    SetData(aData);
    return Initialize();
}

bool TModule::Initialize()
{
    releaseMultiModule();
    m_identified = false;
    m_method = TIdentificationMethod::None;
    m_error = CheckDatasheet(FData);
    if (!m_error.empty())
        return false;
    const double datasheetShunt = Rsh;
    if (identifyBySearch() && reproducesDatasheet()) {
        m_method = TIdentificationMethod::ShuntSearch;
        return true;
    }
    SetRShunt(datasheetShunt);
    if (identifyByFiveParameterFit() && reproducesDatasheet()) {
        m_method = TIdentificationMethod::FiveParameterFit;
        return true;
    }
    m_identified = false;
    m_error = "Aucun modèle à une diode ne reproduit ensemble U_MPP, I_MPP, U_CO et I_CC avec des "
              "résistances série et shunt positives : vérifiez ces valeurs.";
    return false;
}

// The shunt search: the datasheet's shunt resistance, raised while the fitted cell ideality is
// out of range or the series resistance law too steep.
bool TModule::identifyBySearch()
{
    for (;;) {
        if (BETA < MaxBeta) {
            FIncShunt = false;
            FIncShuntCompteur = 0;
        }
        try {
            identifyReferenceParameters();
            identifyTemperatureDerivatives();
            identifyTemperatureLaws();
        }
        catch (const ArithmeticError&) {
            return false;
        }
        // A steep series resistance law comes with a shunt resistance too low for the
        // datasheet: raise it and identify again. The shunt is only raised when an
        // identification with it follows, so that the parameters always belong to it.
        if (!(BETA > MaxBeta) || FIncShuntCompteur >= MaxBetaShuntRaises)
            break;
        raiseShunt();
    }
    return modelIsUsable();
}

bool TModule::modelIsUsable() const
{
    const double parameters[] = {IL_Ref,          I0_Ref, GAMMA,       RSerie_Ref, DIL_SDT_Ref, DI0_SDT_Ref,
                                 DRSerie_SDT_Ref, EG_Ref, DEG_SDT_Ref, GAMMAP,     BETA};
    for (double value : parameters) {
        if (!std::isfinite(value))
            return false;
    }
    if (IL_Ref <= 0.0 || I0_Ref <= 0.0 || GAMMA <= 0.0 || !fitConverged())
        return false;
    // Over the operating temperatures the laws must keep the saturation current positive and
    // finite, the photo-current positive and the series resistance below ten times Uoc/Isc
    // (the bound of the fit), and the maximum power point must be found.
    const double maxSeriesResistance = MaxSeriesResistanceFactor * FUoc_Ref / FIsc_Ref;
    for (double T = OperatingTemperatureMin; T <= OperatingTemperatureMax; T += OperatingTemperatureStep) {
        const TDiodeState state = StateAt(G_Ref, T);
        if (!(std::fabs(state.Rs) <= maxSeriesResistance) ||
            !newtonApplies({state.IL, state.I0, state.a, 0.0, state.Gsh}))
            return false;
        const double uoc = voltageAtCurrentNewton(state, 0.0);
        const TPowerPoint mpp =
            newtonApplies(state) ? maximumPowerPointNewton(state) : maximumPowerPointSteps(state, uoc);
        if (!std::isfinite(uoc) || uoc <= 0.0 || !std::isfinite(mpp.P) || mpp.P <= 0.0)
            return false;
    }
    return true;
}

// Whether the last fit met the current at the maximum power point and the slope condition.
bool TModule::fitConverged() const
{
    return std::fabs(m_currentResidual) <= MaxCurrentResidualShare * FImpp_Ref &&
           std::fabs(m_slopeResidual) < SlopeToleranceShare * FImpp_Ref / FUmpp_Ref;
}

void TModule::raiseShunt()
{
    SetRShunt(Rsh + ShuntRaise);
    FIncShunt = true;
    ++FIncShuntCompteur;
}

void TModule::identifyReferenceParameters()
{
    for (;;) {
        fitAtGamma();
        // The cell ideality factor of crystalline silicon lies between 1 and 3; outside,
        // the shunt resistance is too low for the datasheet.
        const double cellGamma = GAMMA / NbCell();
        if (FAmorphe || (cellGamma >= 1.0 && cellGamma <= 3.0) || FIncShuntCompteur >= MaxIdealityShuntRaises)
            return;
        raiseShunt();
    }
}

// Two nested bisections: on the module ideality factor GAMMA for the slope condition
// dP/dU = 0 at the maximum power point, and inside, on the series resistance for the current
// at the maximum power point, IL and I0 following from the open-circuit and short-circuit
// equations.
void TModule::fitAtGamma()
{
    const double Ns = NbCell();
    const double Uoc = FUoc_Ref;
    const double Isc = FIsc_Ref;
    const double Umpp = FUmpp_Ref;
    const double Impp = FImpp_Ref;
    const double Gsh = CondShunt;
    double gammaLo = 0.1 * Ns;
    double gammaHi = 15.0 * Ns;
    for (int outer = 0; outer < MaxGammaPasses; ++outer) {
        GAMMA = 0.5 * (gammaLo + gammaHi);
        const double a = Q / (GAMMA * TK_Ref);
        double rsLo = -Uoc / Isc;
        double rsHi = Uoc / Isc;
        for (int inner = 0; inner < MaxSeriesResistancePasses; ++inner) {
            RSerie_Ref = 0.5 * (rsLo + rsHi);
            EXPO0 = checked(std::exp(a * Uoc));
            EXPOCC = checked(std::exp(a * Isc * RSerie_Ref));
            I0_Ref = checked((Uoc * Gsh - Isc * (1.0 + RSerie_Ref * Gsh)) / (EXPOCC - EXPO0));
            IL_Ref = checked(Uoc * Gsh + (EXPO0 - 1.0) * I0_Ref);
            const double junction = Umpp + Impp * RSerie_Ref;
            EXPOP = checked(std::exp(a * junction));
            m_currentResidual = IL_Ref - (EXPOP - 1.0) * I0_Ref - junction * Gsh - Impp;
            if (m_currentResidual >= 0.0)
                rsLo = RSerie_Ref;
            else
                rsHi = RSerie_Ref;
            // Once the bracket no longer moves its midpoint, every further pass would repeat this one.
            if (std::fabs(m_currentResidual) < CurrentToleranceShare * Impp ||
                0.5 * (rsLo + rsHi) == RSerie_Ref)
                break;
        }
        const double g = I0_Ref * EXPOP * a + Gsh;
        m_slopeResidual = checked(Impp / Umpp - g / (g * RSerie_Ref + 1.0));
        if (m_slopeResidual > 0.0)
            gammaHi = GAMMA;
        else
            gammaLo = GAMMA;
        if (std::fabs(m_slopeResidual) < SlopeToleranceShare * Impp / Umpp ||
            0.5 * (gammaLo + gammaHi) == GAMMA)
            break;
    }
}

// Temperature derivatives of the open-circuit, short-circuit and maximum-power-point
// equations, of the slope condition and of Pmpp = Umpp·Impp, solved for
// (dIL/dT, dI0/dT, dRs/dT, dUmpp/dT, dImpp/dT).
void TModule::identifyTemperatureDerivatives()
{
    const double Tref = TK_Ref;
    const double Uoc = FUoc_Ref;
    const double Isc = FIsc_Ref;
    const double Umpp = FUmpp_Ref;
    const double Impp = FImpp_Ref;
    const double dUoc = FDUoc_SDT_Ref;
    const double dIsc = FDIsc_SDT_Ref;
    const double Rs = RSerie_Ref;
    const double Gsh = CondShunt;
    const double a = Q / (GAMMA * Tref);
    const double p = I0_Ref * a;
    const double g = p * EXPOP + Gsh;
    const double w = Umpp - Impp * Rs;
    TLinearSystem A{};
    if (FCalculDTAvecPuissance) {
        const double junction = Umpp + Impp * Rs;
        const double k = (a * w - 1.0) * p * EXPOP - Gsh;
        A[0] = {1.0, 1.0 - EXPO0, 0.0, 0.0, 0.0, dUoc * Gsh + (dUoc - Uoc / Tref) * p * EXPO0};
        A[1] = {1.0, 1.0 - EXPOCC, -Isc * (p * EXPOCC + Gsh),
                0.0, 0.0,          dIsc + p * EXPOCC * Rs * (dIsc - Isc / Tref) + dIsc * Gsh * Rs};
        A[2] = {1.0, 1.0 - EXPOP, -Impp * g, -g, -g * Rs - 1.0, -p * EXPOP * junction / Tref};
        A[3] = {0.0,          a * w * EXPOP,
                Impp * k,     (a * w + 1.0) * p * EXPOP + Gsh,
                k * Rs - 1.0, w * p * EXPOP * (1.0 + a * junction) / Tref};
        A[4] = {0.0, 0.0, 0.0, Impp, Umpp, FDPP_SDT_Ref};
        solveGaussJordan(A, 5);
        DIL_SDT_Ref = checked(A[0][5]);
        DI0_SDT_Ref = checked(A[1][5]);
        DRSerie_SDT_Ref = checked(A[2][5]);
    }
    else {
        A[0] = {1.0, 1.0 - EXPO0, (dUoc - Uoc / Tref) * (p * EXPO0 + Gsh)};
        A[1] = {1.0, 1.0 - EXPOCC,
                dIsc + (p * EXPOCC + Gsh) * (dIsc * Rs + Isc * DRSerie_SDT_Ref - Isc * Rs / Tref)};
        solveGaussJordan(A, 2);
        DIL_SDT_Ref = checked(A[0][2]);
        DI0_SDT_Ref = checked(A[1][2]);
    }
}

// Band gap (Varshni law) and the exponents of the saturation current's and series
// resistance's temperature laws, chosen so that the laws reproduce the identified
// derivatives at the reference temperature.
void TModule::identifyTemperatureLaws()
{
    const double Tref = TK_Ref;
    if (FAmorphe) {
        GAP0 = 1.7;
        GAPA = 0.0;
        GAPB = 0.0;
    }
    else {
        GAP0 = 1.16;
        GAPA = 0.000702;
        GAPB = 1108.0;
    }
    const double a1 = Q / (GAMMA / NbCell()) / Tref;
    EG_Ref = checked(bandGap(Tref));
    DEG_SDT_Ref = checked(-GAPA * Tref * (Tref + 2.0 * GAPB) / ((Tref + GAPB) * (Tref + GAPB)));
    GAMMAP = checked(3.0 * I0_Ref / (Tref * DI0_SDT_Ref - (EG_Ref - Tref * DEG_SDT_Ref) * I0_Ref * a1));
    BETA = checked(DRSerie_SDT_Ref * Tref / RSerie_Ref);
}

double TModule::bandGap(double aTk) const
{
    return GAP0 - GAPA * aTk * aTk / (aTk + GAPB);
}

void TModule::GetModelParameter(TModuleParameter& aData) const
{
    aData.IL_Ref = IL_Ref;
    aData.I0_Ref = I0_Ref;
    aData.GAMMA = GAMMA / NbCell();
    aData.RSerie_Ref = RSerie_Ref;
    aData.DIL_SDT_Ref = DIL_SDT_Ref;
    aData.DI0_SDT_Ref = DI0_SDT_Ref;
    aData.DRSerie_SDT_Ref = DRSerie_SDT_Ref;
    aData.EG_Ref = EG_Ref;
    aData.DEG_SDT_Ref = DEG_SDT_Ref;
    aData.GAMMAP = GAMMAP;
    aData.BETA = BETA;
    aData.RShuntInc = FIncShunt;
}

// ---------------------------------------------------------------------------------------
// One module at (G, T)

TDiodeState TModule::StateAt(double aG, double aT) const
{
    const double Tk = aT + 273.15;
    TDiodeState state;
    state.IL = (IL_Ref + DIL_SDT_Ref * (aT - TC_Ref)) * aG / G_Ref;
    state.I0 = I0_Ref * std::pow(Tk / TK_Ref, 3.0 / GAMMAP) *
               std::exp(Q / (GAMMA / NbCell()) * (EG_Ref / TK_Ref - bandGap(Tk) / Tk));
    state.Rs = RSerie_Ref * std::pow(Tk / TK_Ref, BETA);
    state.a = Q / (GAMMA * Tk);
    state.Gsh = CondShunt;
    return state;
}

// The step searches start from the datasheet's open-circuit voltage.
double TModule::stepsStartVoltage() const
{
    return FUoc_Ref;
}

void TModule::I_F_U(double aG, double aT, double aU, double& aI, double& aP) const
{
    aI = 0.0;
    if (m_identified) {
        const TDiodeState state = StateAt(aG, aT);
        aI = m_solver == TModuleSolver::Newton && newtonApplies(state) ? currentAtVoltageNewton(state, aU)
                                                                       : currentAtVoltageBisection(state, aU);
    }
    aP = aU * aI;
}

void TModule::U_F_I(double aG, double aT, double aI, double& aU, double& aP) const
{
    aU = 0.0;
    if (m_identified) {
        const TDiodeState state = StateAt(aG, aT);
        aU = m_solver == TModuleSolver::Newton && newtonApplies(state)
                 ? voltageAtCurrentNewton(state, aI)
                 : voltageAtCurrentSteps(state, aI, stepsStartVoltage(), true);
    }
    aP = aI * aU;
}

double TModule::GetUoc(double aG, double aT) const
{
    if (!m_identified)
        return 0.0;
    const TDiodeState state = StateAt(aG, aT);
    if (m_solver == TModuleSolver::Newton && newtonApplies(state))
        return voltageAtCurrentNewton(state, 0.0);
    return voltageAtCurrentSteps(state, 0.0, stepsStartVoltage(), false);
}

double TModule::GetIsc(double aG, double aT) const
{
    double I = 0.0;
    double P = 0.0;
    I_F_U(aG, aT, 0.0, I, P);
    return I;
}

TPowerPoint TModule::maximumPowerPoint(double aG, double aT) const
{
    if (!m_identified)
        return {};
    const TDiodeState state = StateAt(aG, aT);
    if (m_solver == TModuleSolver::Newton && newtonApplies(state) && state.IL > 0.0)
        return maximumPowerPointNewton(state);
    return maximumPowerPointSteps(state, GetUoc(aG, aT));
}

double TModule::GetUmpp(double aG, double aT) const
{
    return maximumPowerPoint(aG, aT).U;
}

double TModule::GetImpp(double aG, double aT) const
{
    return maximumPowerPoint(aG, aT).I;
}

double TModule::GetPmpp(double aG, double aT) const
{
    return maximumPowerPoint(aG, aT).P;
}

void TModule::GetmppPoint(double aG, double aT, double& aU, double& aI, double& aP) const
{
    const TPowerPoint point = maximumPowerPoint(aG, aT);
    aU = point.U;
    aI = point.I;
    aP = point.P;
}

TModuleData TModule::DataAtNoSTCCondition(double aG, double aT) const
{
    TModuleData data = FData;
    GetmppPoint(aG, aT, data.U_MPP, data.I_MPP, data.Puissance);
    data.U_CO = GetUoc(aG, aT);
    data.I_CC = GetIsc(aG, aT);
    return data;
}

namespace {

// Sweeps `swept` evenly from 0 to `end` in its size's steps, letting `solve` give the other
// quantity and the power at each point; returns the largest power, with in `aUPmax` the
// voltage (taken from `voltages`) where it lies.
template <typename Solve>
double sweepCurve(std::span<double> swept, double end, std::span<const double> voltages, double& aUPmax,
                  Solve solve)
{
    const std::size_t n = swept.size() - 1;
    double best = 0.0;
    for (std::size_t k = 0; k <= n; ++k) {
        swept[k] = n == 0 ? 0.0 : static_cast<double>(k) * end / static_cast<double>(n);
        const double P = solve(k);
        if (P > best) {
            best = P;
            aUPmax = voltages[k];
        }
    }
    return best;
}

} // namespace

double TModule::GetCaracteristique(double aG, double aT, std::span<double> aU, std::span<double> aI,
                                   double& aUPmax) const
{
    aUPmax = 0.0;
    if (aU.empty() || aI.size() < aU.size())
        return 0.0;
    return sweepCurve(aU, GetUoc(aG, aT), aU, aUPmax, [&](std::size_t k) {
        double P = 0.0;
        I_F_U(aG, aT, aU[k], aI[k], P);
        return P;
    });
}

double TModule::GetCaracteristique2(double aG, double aT, std::span<double> aU, std::span<double> aI,
                                    double& aUPmax) const
{
    aUPmax = 0.0;
    if (aU.empty() || aI.size() < aU.size())
        return 0.0;
    return sweepCurve(aI.first(aU.size()), GetIsc(aG, aT), aU, aUPmax, [&](std::size_t k) {
        double P = 0.0;
        U_F_I(aG, aT, aI[k], aU[k], P);
        return P;
    });
}

// ---------------------------------------------------------------------------------------
// String layouts

TMultiModule& TModule::multiModuleFor(const std::vector<int>& aStrings)
{
    bool same = FMultiModule && FMultiModule->NbString() == static_cast<int>(aStrings.size());
    for (std::size_t i = 0; same && i < aStrings.size(); ++i)
        same = FMultiModule->GetStringProperty(static_cast<int>(i)).NbModule == aStrings[i];
    if (!same) {
        FMultiModule = std::make_unique<TMultiModule>(aStrings, true);
        FMultiModule->SetSolver(m_solver);
        FMultiModule->Initialize(FData);
    }
    return *FMultiModule;
}

void TModule::I_F_U(const std::vector<int>& aStrings, double aG, double aT, double aU, double& aI, double& aP)
{
    requireStrings(aStrings);
    if (aStrings.size() == 1 && aStrings[0] == 1)
        I_F_U(aG, aT, aU, aI, aP);
    else
        multiModuleFor(aStrings).I_F_U(aG, aT, aU, aI, aP);
}

double TModule::GetUoc(const std::vector<int>& aStrings, double aG, double aT)
{
    requireStrings(aStrings);
    if (aStrings.size() == 1)
        return aStrings[0] * GetUoc(aG, aT);
    return multiModuleFor(aStrings).GetUoc(aG, aT);
}

double TModule::GetIsc(const std::vector<int>& aStrings, double aG, double aT)
{
    requireStrings(aStrings);
    return static_cast<double>(aStrings.size()) * GetIsc(aG, aT);
}

void TModule::GetmppPoint(const std::vector<int>& aStrings, double aG, double aT, double& aU, double& aI,
                          double& aP)
{
    requireStrings(aStrings);
    if (aStrings.size() == 1) {
        GetmppPoint(aG, aT, aU, aI, aP);
        aU *= aStrings[0];
        aP *= aStrings[0];
        return;
    }
    TMultiModule& field = multiModuleFor(aStrings);
    aU = field.GetUmpp(aG, aT);
    aI = field.GetImpp(aG, aT);
    aP = aU * aI;
}

double TModule::GetUmpp(const std::vector<int>& aStrings, double aG, double aT)
{
    double U = 0.0, I = 0.0, P = 0.0;
    GetmppPoint(aStrings, aG, aT, U, I, P);
    return U;
}

double TModule::GetImpp(const std::vector<int>& aStrings, double aG, double aT)
{
    double U = 0.0, I = 0.0, P = 0.0;
    GetmppPoint(aStrings, aG, aT, U, I, P);
    return I;
}

double TModule::GetPmpp(const std::vector<int>& aStrings, double aG, double aT)
{
    double U = 0.0, I = 0.0, P = 0.0;
    GetmppPoint(aStrings, aG, aT, U, I, P);
    return P;
}

void TModule::MultiStringCaracteristique(const std::vector<int>& aStrings, double aG, double aT,
                                         std::span<double> aU, std::span<double> aI, double& aUmpp,
                                         double& aImpp)
{
    requireStrings(aStrings);
    TMultiModule& field = multiModuleFor(aStrings);
    field.GetCaracteristique(aU, aI, aG, aT);
    const TStringsProperty whole = field.GetStringProperty(field.NbString());
    aUmpp = whole.Umpp;
    aImpp = whole.Impp;
}

void TModule::MultiStringCaracteristique_V2(const std::vector<int>& aStrings, double aG, double aT,
                                            std::span<double> aU, std::span<double> aI, double& aUmpp,
                                            double& aImpp)
{
    requireStrings(aStrings);
    aUmpp = 0.0;
    aImpp = 0.0;
    if (aI.empty() || aU.size() < aI.size())
        return;
    const std::size_t n = aI.size() - 1;
    const double isc = GetIsc(aG, aT);
    double best = 0.0;
    for (std::size_t k = 0; k <= n; ++k) {
        double P = 0.0;
        aI[k] = n == 0 ? 0.0 : static_cast<double>(k) * isc / static_cast<double>(n);
        U_F_I(aG, aT, aI[k], aU[k], P);
        aU[k] *= aStrings[0];
        const bool negative = aU[k] < 0.0;
        if (negative) {
            aU[k] = 0.0;
            aI[k] = k == 0 ? aI[k] : 0.5 * (aI[k - 1] + aI[k]);
        }
        if (aU[k] * aI[k] > best) {
            best = aU[k] * aI[k];
            aUmpp = aU[k];
            aImpp = aI[k];
        }
        if (negative)
            break;
    }
}

void TModule::fieldPoint(TCaractStyle aStyle, const std::vector<int>& aStrings, double aG, double aT,
                         double& aX, double& aY, double aSweep)
{
    aX = aSweep;
    switch (aStyle) {
    case TCaractStyle::cs_Umpp:
        aY = GetUmpp(aStrings, aG, aT);
        break;
    case TCaractStyle::cs_Impp:
        aY = GetImpp(aStrings, aG, aT);
        break;
    case TCaractStyle::cs_Pmpp:
        aY = GetPmpp(aStrings, aG, aT);
        break;
    case TCaractStyle::cs_UImpp: {
        double P = 0.0;
        GetmppPoint(aStrings, aG, aT, aX, aY, P);
        break;
    }
    case TCaractStyle::cs_Uoc:
        aY = GetUoc(aStrings, aG, aT);
        break;
    case TCaractStyle::cs_Isc:
        aY = GetIsc(aStrings, aG, aT);
        break;
    case TCaractStyle::cs_UI:
        aX = GetUoc(aStrings, aG, aT);
        aY = GetIsc(aStrings, aG, aT);
        break;
    }
}

namespace {

// Point k of n + 1 evenly spaced values from start to end.
double sweepValue(double start, double end, std::size_t k, std::size_t n)
{
    return n == 0 ? start : start + static_cast<double>(k) * (end - start) / static_cast<double>(n);
}

} // namespace

void TModule::GetTempCaracteristique(TCaractStyle aStyle, const std::vector<int>& aStrings, double aG,
                                     double aTStart, double aTEnd, std::span<double> aX, std::span<double> aY)
{
    requireStrings(aStrings);
    const std::size_t count = std::min(aX.size(), aY.size());
    for (std::size_t k = 0; k < count; ++k) {
        const double T = sweepValue(aTStart, aTEnd, k, aX.size() - 1);
        fieldPoint(aStyle, aStrings, aG, T, aX[k], aY[k], T);
    }
}

void TModule::GetIrradiationCaracteristique(TCaractStyle aStyle, const std::vector<int>& aStrings,
                                            double aGStart, double aGEnd, double aT, std::span<double> aX,
                                            std::span<double> aY)
{
    requireStrings(aStrings);
    const std::size_t count = std::min(aX.size(), aY.size());
    for (std::size_t k = 0; k < count; ++k) {
        const double G = sweepValue(aGStart, aGEnd, k, aX.size() - 1);
        fieldPoint(aStyle, aStrings, G, aT, aX[k], aY[k], G);
    }
}
