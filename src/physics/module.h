#pragma once

// Electrical model of one photovoltaic module: a one-diode equivalent circuit identified from
// the datasheet values at standard test conditions, with temperature laws for the
// photo-current, the saturation current and the series resistance.
//
// Model (T module temperature [°C], Tk = T + 273.15 [K], G irradiance [W/m²]):
//   IL = (IL_Ref + DIL_SDT_Ref·(T − 25))·G/1000
//   I0 = I0_Ref·(Tk/298.15)^(3/GAMMAP)·exp(Q/(GAMMA/Ns)·(EG_Ref/298.15 − Eg(Tk)/Tk))
//   Rs = RSerie_Ref·(Tk/298.15)^BETA,  Eg(Tk) = GAP0 − GAPA·Tk²/(Tk + GAPB)  (Varshni)
//   I  = IL − I0·(exp(Q·(U + I·Rs)/(GAMMA·Tk)) − 1) − (U + I·Rs)/Rsh
// The identification follows the classic five-parameter fit of the one-diode model to the
// three datasheet points (short circuit, maximum power, open circuit) and the slope condition
// dP/dU = 0 at the maximum power point (De Soto, Klein, Beckman, Solar Energy 80 (2006)).
//
// Operations answer for irradiance first, then temperature. A model whose identification
// failed (or that was never identified) answers 0 to every query.

#include "physics/module_data.h"
#include "physics/single_diode_solver.h"

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class TMultiModule;

// Quantity of a characteristic curve against temperature or irradiance.
enum class TCaractStyle { cs_Umpp, cs_Impp, cs_Pmpp, cs_UImpp, cs_Uoc, cs_Isc, cs_UI };

// Which identification served: the shunt search from the datasheet's shunt resistance, or,
// where that reaches no exact physical model, the five-parameter fit that also chooses the
// shunt resistance from the open-circuit voltage's temperature coefficient.
enum class TIdentificationMethod { None, ShuntSearch, FiveParameterFit };

// How the current, voltage and maximum power point are found: bracketed Newton iterations
// (the default), or the literal step searches and bisections that define the tolerances.
enum class TModuleSolver { Newton, Steps };

// Raised by the string-layout operations for an empty layout; the message is French (UTF-8).
class TModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TModule {
public:
    // Ratio of the elementary charge to Boltzmann's constant [K/V].
    static constexpr double Q = 11601.013758146270818;

    explicit TModule(bool aCalculDTAvecPuissance = true);
    ~TModule();
    TModule(const TModule&) = delete;
    TModule& operator=(const TModule&) = delete;

    // Copies the datasheet, the identified parameters, the shunt-raising state and the
    // band-gap constants of `Source` (not its module array).
    void Assign(const TModule& Source);

    // Identifies the model from the current datasheet values; false when the datasheet cannot
    // be identified or the identified model cannot be evaluated (IdentificationError says why).
    // An identified model has positive series and shunt resistances and reproduces the
    // datasheet's Isc, Uoc, Umpp, Impp and Umpp·Impp within 0.1 % at 1000 W/m² and 25 °C and
    // its given temperature coefficients within 5 %.
    bool Initialize();
    bool Initialize(const TModuleData& aData);

    void GetModelParameter(TModuleParameter& aData) const;

    // Datasheet values.
    const TModuleData& Data() const { return FData; }
    void SetData(const TModuleData& aData);
    bool Amorphe() const { return FAmorphe; }
    void SetAmorphe(bool aAmorphe);
    // Cells in series; 100 when the datasheet gives 0.
    int NbCell() const { return FNbCell == 0 ? 100 : FNbCell; }
    void SetNbCell(int aNbCell);
    double RShunt() const { return Rsh; }
    // Shunt resistance [ohm]; 0 sets 300 ohm.
    void SetRShunt(double aRShunt);
    bool CalculDTAvecPuissance() const { return FCalculDTAvecPuissance; }
    void SetCalculDTAvecPuissance(bool aValue) { FCalculDTAvecPuissance = aValue; }
    bool T_Real() const { return FData.T_Real; }
    bool IncShunt() const { return FIncShunt; }
    int IncShuntCompteur() const { return FIncShuntCompteur; }
    const TMultiModule* MultiModule() const { return FMultiModule.get(); }
    // Indexed datasheet values: 1 Puissance [W], 2 Umpp_Ref [V], 3 Impp_Ref [A], 4 Uoc_Ref [V],
    // 5 Isc_Ref [A], 6 DUoc_SDT_Ref [V/K], 7 DIsc_SDT_Ref [A/K], 8 DPP_SDT_Ref [W/K], 9 UMax [V];
    // other indices read 0 and write nothing.
    double GetByIndex(int aIndex) const;
    void SetByIndex(int aIndex, double aValue);

    // Whether the last identification succeeded, which method served, and otherwise a French
    // sentence naming the inconsistent datasheet value (UTF-8).
    bool Identified() const { return m_identified; }
    TIdentificationMethod IdentificationMethod() const { return m_method; }
    const std::string& IdentificationError() const { return m_error; }
    TModuleSolver Solver() const { return m_solver; }
    void SetSolver(TModuleSolver aSolver) { m_solver = aSolver; }

    // Current [A] at the voltage aU [V], and aP = aU·aI [W].
    void I_F_U(double aG, double aT, double aU, double& aI, double& aP) const;
    // Voltage [V] giving the current aI [A], and aP = aI·aU [W]; negative above the
    // short-circuit current. The step search (TModuleSolver::Steps) stops at the first negative
    // voltage it reaches, so there a current whose voltage lies between 0 V and its last whole
    // volt step reads negative too.
    void U_F_I(double aG, double aT, double aI, double& aU, double& aP) const;
    double GetUoc(double aG, double aT) const;
    double GetIsc(double aG, double aT) const;
    double GetUmpp(double aG, double aT) const;
    double GetImpp(double aG, double aT) const;
    double GetPmpp(double aG, double aT) const;
    void GetmppPoint(double aG, double aT, double& aU, double& aI, double& aP) const;
    // The datasheet with U_MPP, I_MPP, Puissance, U_CO and I_CC replaced by the model's values.
    TModuleData DataAtNoSTCCondition(double aG, double aT) const;

    // Current-voltage curve of one module at voltages k·Uoc/n (n the last index of aU) with
    // their currents; returns the largest product U·I [W] and its voltage in aUPmax [V].
    double GetCaracteristique(double aG, double aT, std::span<double> aU, std::span<double> aI,
                              double& aUPmax) const;
    // The same at currents k·Isc/n with the voltages that give them.
    double GetCaracteristique2(double aG, double aT, std::span<double> aU, std::span<double> aI,
                               double& aUPmax) const;

    // String layouts: aStrings gives the number of modules of each string (strings in
    // parallel). An empty layout raises TModuleError "Nombre de string ne peut être nul".
    void I_F_U(const std::vector<int>& aStrings, double aG, double aT, double aU, double& aI, double& aP);
    double GetUoc(const std::vector<int>& aStrings, double aG, double aT);
    double GetIsc(const std::vector<int>& aStrings, double aG, double aT);
    double GetUmpp(const std::vector<int>& aStrings, double aG, double aT);
    double GetImpp(const std::vector<int>& aStrings, double aG, double aT);
    double GetPmpp(const std::vector<int>& aStrings, double aG, double aT);
    void GetmppPoint(const std::vector<int>& aStrings, double aG, double aT, double& aU, double& aI,
                     double& aP);
    // The field's current-voltage curve into aU, aI; its maximum power point in aUmpp, aImpp.
    void MultiStringCaracteristique(const std::vector<int>& aStrings, double aG, double aT,
                                    std::span<double> aU, std::span<double> aI, double& aUmpp, double& aImpp);
    // The curve of one string of aStrings[0] modules tabulated by current: currents k·Isc/n
    // (n the last index of aI), voltages the string's voltage at each current. It stops at the
    // first negative voltage, which becomes 0 V with the mean of the last two currents; the
    // points after it are left as they were. aUmpp, aImpp: the point of the largest product.
    void MultiStringCaracteristique_V2(const std::vector<int>& aStrings, double aG, double aT,
                                       std::span<double> aU, std::span<double> aI, double& aUmpp,
                                       double& aImpp);
    // Curves of the quantity aStyle of the field against temperature (aTStart to aTEnd [°C] at
    // aG) or irradiance (aGStart to aGEnd [W/m²] at aT), n + 1 points (n the last index of aX).
    void GetTempCaracteristique(TCaractStyle aStyle, const std::vector<int>& aStrings, double aG,
                                double aTStart, double aTEnd, std::span<double> aX, std::span<double> aY);
    void GetIrradiationCaracteristique(TCaractStyle aStyle, const std::vector<int>& aStrings, double aGStart,
                                       double aGEnd, double aT, std::span<double> aX, std::span<double> aY);

    // The model's photo-current, saturation current, thermal factor, series resistance and
    // shunt conductance at (aG [W/m²], aT [°C]).
    TDiodeState StateAt(double aG, double aT) const;

private:
    void releaseMultiModule();
    bool modelIsUsable() const;
    bool identifyBySearch();
    bool identifyByFiveParameterFit();
    bool fitConverged() const;
    double fitShuntResidual();
    bool reproducesDatasheet();
    void raiseShunt();
    void identifyReferenceParameters();
    void fitAtGamma();
    void identifyTemperatureDerivatives();
    void identifyTemperatureLaws();
    double bandGap(double aTk) const;
    double stepsStartVoltage() const;
    TPowerPoint maximumPowerPoint(double aG, double aT) const;
    TMultiModule& multiModuleFor(const std::vector<int>& aStrings);
    void fieldPoint(TCaractStyle aStyle, const std::vector<int>& aStrings, double aG, double aT, double& aX,
                    double& aY, double aSweep);

    double TC_Ref = 25.0;           // [°C]
    double TK_Ref = 298.15;         // [K]
    double G_Ref = 1000.0;          // [W/m²]
    double Rsh = 300.0;             // [ohm]
    double CondShunt = 1.0 / 300.0; // [1/ohm]
    double EXPO0 = 0.0;
    double EXPOP = 0.0;
    double EXPOCC = 0.0;
    bool FCalculDTAvecPuissance = true;
    double GAP0 = 1.16;     // [eV]
    double GAPA = 0.000702; // [eV/K]
    double GAPB = 1108.0;   // [K]
    TModuleData FData;
    bool FAmorphe = false;
    int FNbCell = 0;
    double FPuissance = 0.0;    // [W]
    double FUmpp_Ref = 0.0;     // [V]
    double FImpp_Ref = 0.0;     // [A]
    double FUoc_Ref = 0.0;      // [V]
    double FIsc_Ref = 0.0;      // [A]
    double FDUoc_SDT_Ref = 0.0; // [V/K]
    double FDIsc_SDT_Ref = 0.0; // [A/K]
    double FDPP_SDT_Ref = 0.0;  // [W/K]
    double FUMax = 0.0;         // [V]
    bool FIncShunt = false;
    int FIncShuntCompteur = 0;
    std::unique_ptr<TMultiModule> FMultiModule;
    double IL_Ref = 0.0;      // [A]
    double I0_Ref = 0.0;      // [A]
    double GAMMA = 0.0;       // ideality factor of the whole module (cell factor × cells)
    double RSerie_Ref = 0.0;  // [ohm]
    double DIL_SDT_Ref = 0.0; // [A/K]
    double DI0_SDT_Ref = 0.0; // [A/K]
    double EG_Ref = 0.0;      // [eV]
    double DEG_SDT_Ref = 0.0; // [eV/K]
    double GAMMAP = 0.0;
    double BETA = 0.0;
    double DRSerie_SDT_Ref = 0.0; // [ohm/K]

    // Residuals left by the last fit: current at the maximum power point [A] and slope dI/dU
    // against −Impp/Umpp [A/V].
    double m_currentResidual = 0.0;
    double m_slopeResidual = 0.0;
    bool m_identified = false;
    TIdentificationMethod m_method = TIdentificationMethod::None;
    std::string m_error;
    TModuleSolver m_solver = TModuleSolver::Newton;
};
