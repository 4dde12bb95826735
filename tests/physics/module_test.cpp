// The one-diode module model: identification from real datasheets, bad datasheets, the
// Newton solver against the step searches, and the string-layout operations.

#include "module_datasheets.h"

#include "physics/module.h"
#include "physics/multi_module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Tolerances of the model at the datasheet point. The short-circuit and open-circuit
// equations are solved exactly; the fit meets the current at the maximum power point to
// 1e-8·Impp and the slope condition dP/dU = 0 to 1e-4·Impp/Umpp, which leaves the maximum
// power voltage within about 1e-4·Impp/|d²P/dU²| (below 1e-3 V for these modules).
constexpr double IscTolerance = 1e-6;  // [A]
constexpr double UocTolerance = 1e-6;  // [V]
constexpr double UmppTolerance = 1e-3; // [V]
constexpr double ImppTolerance = 2e-4; // [A]

const std::vector<double> Irradiances{50.0, 200.0, 600.0, 1000.0, 1200.0}; // [W/m²]
const std::vector<double> Temperatures{-10.0, 25.0, 60.0};                 // [°C]

TModule& identified(TModule& module, const TModuleData& data)
{
    EXPECT_TRUE(module.Initialize(data));
    return module;
}

// Central difference of a quantity of the model over ±1 K around 25 °C at 1000 W/m².
template <class Quantity>
double temperatureSlope(Quantity quantity)
{
    return (quantity(26.0) - quantity(24.0)) / 2.0;
}

TEST(ModuleIdentification, ReproducesPublishedDatasheets)
{
    for (const PublishedModule& published : publishedModules()) {
        SCOPED_TRACE(published.description);
        const TModuleData& sheet = published.data;
        TModule module(true);
        ASSERT_TRUE(module.Initialize(sheet));
        EXPECT_NEAR(module.GetIsc(1000.0, 25.0), sheet.I_CC, IscTolerance);
        EXPECT_NEAR(module.GetUoc(1000.0, 25.0), sheet.U_CO, UocTolerance);
        double U = 0.0, I = 0.0, P = 0.0;
        module.GetmppPoint(1000.0, 25.0, U, I, P);
        EXPECT_NEAR(U, sheet.U_MPP, UmppTolerance);
        EXPECT_NEAR(I, sheet.I_MPP, ImppTolerance);
        EXPECT_NEAR(P, sheet.U_MPP * sheet.I_MPP, 1e-7 * P);
        // The nameplate power is Umpp·Impp up to the rounding of the published values.
        EXPECT_NEAR(P, sheet.Puissance, 5e-3 * sheet.Puissance);

        // Temperature coefficients: the laws reproduce the datasheet's derivatives at 25 °C
        // (central differences, second-order error well below 0.1 %).
        const double uocSlope = temperatureSlope([&](double T) { return module.GetUoc(1000.0, T); });
        const double iscSlope = temperatureSlope([&](double T) { return module.GetIsc(1000.0, T); });
        const double pmppSlope = temperatureSlope([&](double T) { return module.GetPmpp(1000.0, T); });
        EXPECT_NEAR(uocSlope, sheet.T_U_CO, 1e-3 * std::fabs(sheet.T_U_CO));
        EXPECT_NEAR(iscSlope, sheet.T_I_CC, 1e-3 * std::fabs(sheet.T_I_CC));
        EXPECT_NEAR(pmppSlope, sheet.T_P, 1e-3 * std::fabs(sheet.T_P));

        TModuleParameter parameter;
        module.GetModelParameter(parameter);
        EXPECT_GT(parameter.IL_Ref, 0.0);
        EXPECT_GT(parameter.I0_Ref, 0.0);
        EXPECT_GT(parameter.RSerie_Ref, 0.0);
    }
}

TEST(ModuleIdentification, RaisesTheShuntWhileTheCellIdealityIsOutOfRange)
{
    // Entered with its 144 half cells, the half-cell module's fitted ideality per "cell" stays
    // near 0.75: the shunt is raised by 100 ohm fifty times, and the model still fits.
    const TModuleData sheet = publishedModules()[5].data;
    ASSERT_EQ(sheet.NbCell, 144);
    TModule module(true);
    ASSERT_TRUE(module.Initialize(sheet));
    EXPECT_TRUE(module.IncShunt());
    EXPECT_EQ(module.IncShuntCompteur(), 50);
    EXPECT_DOUBLE_EQ(module.RShunt(), 300.0 + 50 * 100.0);
    EXPECT_DOUBLE_EQ(module.Data().R_Shunt, module.RShunt());
    TModuleParameter parameter;
    module.GetModelParameter(parameter);
    EXPECT_TRUE(parameter.RShuntInc);
    EXPECT_LT(parameter.GAMMA, 1.0);
}

TEST(ModuleIdentification, RaisesTheShuntWhileTheSeriesResistanceLawIsTooSteep)
{
    // Without a voltage coefficient the series resistance exponent BETA exceeds 10: the shunt
    // is raised and the model identified again, ten times.
    TModuleData sheet = publishedModules()[1].data;
    sheet.T_U_CO = 0.0;
    TModule module(true);
    ASSERT_TRUE(module.Initialize(sheet));
    EXPECT_TRUE(module.IncShunt());
    EXPECT_EQ(module.IncShuntCompteur(), 10);
    EXPECT_DOUBLE_EQ(module.RShunt(), 300.0 + 10 * 100.0);
    // The parameters belong to the final shunt: the datasheet point is still met.
    EXPECT_NEAR(module.GetUoc(1000.0, 25.0), sheet.U_CO, UocTolerance);
    EXPECT_NEAR(module.GetUmpp(1000.0, 25.0), sheet.U_MPP, UmppTolerance);
}

TEST(ModuleIdentification, ZeroCellsAndZeroShuntTakeTheirDefaults)
{
    TModuleData sheet = publishedModules()[1].data;
    sheet.NbCell = 100;
    sheet.R_Shunt = 300.0;
    TModule reference(true);
    identified(reference, sheet);
    sheet.NbCell = 0;
    sheet.R_Shunt = 0.0;
    TModule module(true);
    module.SetData(sheet);
    EXPECT_EQ(module.NbCell(), 100);
    EXPECT_DOUBLE_EQ(module.RShunt(), 300.0);
    identified(module, sheet);
    EXPECT_DOUBLE_EQ(module.RShunt(), reference.RShunt());
    TModuleParameter expected, actual;
    reference.GetModelParameter(expected);
    module.GetModelParameter(actual);
    EXPECT_DOUBLE_EQ(actual.GAMMA, expected.GAMMA);
    EXPECT_DOUBLE_EQ(actual.I0_Ref, expected.I0_Ref);
    EXPECT_DOUBLE_EQ(actual.GAMMAP, expected.GAMMAP);
    EXPECT_DOUBLE_EQ(module.GetPmpp(800.0, 40.0), reference.GetPmpp(800.0, 40.0));
}

TEST(ModuleIdentification, ThinFilmBandGapIsConstant)
{
    const TModuleData sheet = publishedModules().back().data;
    TModule module(true);
    identified(module, sheet);
    TModuleParameter parameter;
    module.GetModelParameter(parameter);
    EXPECT_DOUBLE_EQ(parameter.EG_Ref, 1.7);
    EXPECT_DOUBLE_EQ(parameter.DEG_SDT_Ref, 0.0);
    EXPECT_FALSE(module.IncShunt()); // thin-film modules have no ideality range
}

TEST(ModuleIdentification, WithoutPowerCoefficientKeepsTheSeriesResistanceCoefficient)
{
    TModuleData sheet = publishedModules()[1].data;
    sheet.T_RSerie = 0.002;
    TModule module(false);
    identified(module, sheet);
    TModuleParameter parameter;
    module.GetModelParameter(parameter);
    EXPECT_DOUBLE_EQ(parameter.DRSerie_SDT_Ref, 0.002);
    EXPECT_NEAR(temperatureSlope([&](double T) { return module.GetIsc(1000.0, T); }), sheet.T_I_CC, 1e-4);
}

struct BadDatasheet {
    const char* description;
    void (*spoil)(TModuleData&);
};

TEST(ModuleIdentification, BadDatasheetsFailWithoutNonFiniteAnswers)
{
    const BadDatasheet cases[] = {
        {"all zeros", [](TModuleData& d) { d = TModuleData(); }},
        {"Umpp above Uoc", [](TModuleData& d) { d.U_MPP = 40.0; }},
        {"Impp above Isc", [](TModuleData& d) { d.I_MPP = 9.0; }},
        {"negative Uoc", [](TModuleData& d) { d.U_CO = -37.2; }},
        {"negative cell count", [](TModuleData& d) { d.NbCell = -60; }},
        {"negative shunt", [](TModuleData& d) { d.R_Shunt = -5.0; }},
        {"one cell for 37 V", [](TModuleData& d) { d.NbCell = 1; }},
        {"Uoc of a megavolt", [](TModuleData& d) { d.U_CO = 1e6; }},
        {"Isc of a gigaampere", [](TModuleData& d) { d.I_CC = 1e9; }},
        {"fill factor 0.997", [](TModuleData& d) { d.U_MPP = 37.1, d.I_MPP = 8.86; }},
        {"Uoc rising by 10 V/K", [](TModuleData& d) { d.T_U_CO = 10.0; }},
        {"Uoc falling by 10 V/K", [](TModuleData& d) { d.T_U_CO = -10.0; }},
        {"Isc falling by 5 A/K", [](TModuleData& d) { d.T_I_CC = -5.0; }},
        {"Pmpp rising by 100 W/K", [](TModuleData& d) { d.T_P = 100.0; }},
        {"not-a-number coefficient", [](TModuleData& d) { d.T_P = std::nan(""); }},
    };
    for (const BadDatasheet& bad : cases) {
        SCOPED_TRACE(bad.description);
        TModuleData sheet = publishedModules()[1].data;
        bad.spoil(sheet);
        for (TModuleSolver solver : {TModuleSolver::Newton, TModuleSolver::Steps}) {
            TModule module(true);
            module.SetSolver(solver);
            EXPECT_FALSE(module.Initialize(sheet));
            EXPECT_FALSE(module.Identified());
            for (double G : {0.0, 1000.0, 1400.0}) {
                for (double T : {-40.0, 25.0, 90.0}) {
                    double U = 1.0, I = 1.0, P = 1.0;
                    module.GetmppPoint(G, T, U, I, P);
                    double current = 1.0, power = 1.0, voltage = 1.0, power2 = 1.0;
                    module.I_F_U(G, T, 10.0, current, power);
                    module.U_F_I(G, T, 1.0, voltage, power2);
                    const std::vector<int> strings{12, 12};
                    for (double value :
                         {U, I, P, current, power, voltage, power2, module.GetUoc(G, T), module.GetIsc(G, T),
                          module.GetPmpp(strings, G, T), module.GetUoc(strings, G, T)})
                        EXPECT_EQ(value, 0.0);
                }
            }
        }
    }
}

TEST(ModuleSolver, NewtonMatchesTheStepSearches)
{
    // The step searches define the answers: a current from a bisection of the junction voltage
    // to 1e-8 V (the current then within |dI/dV|·1e-8 A), a voltage where the current is within
    // 1e-8 A of its target, and a maximum power point where two successive powers differ by
    // 1e-8 W. Voltages are therefore compared through the current they give, and the maximum
    // power point through its power: the power is so flat there that the step search settles
    // its voltage only to about 1e-4 of itself.
    for (const PublishedModule& published : publishedModules()) {
        SCOPED_TRACE(published.description);
        TModule fast(true);
        TModule literal(true);
        identified(fast, published.data);
        identified(literal, published.data);
        literal.SetSolver(TModuleSolver::Steps);
        const auto current = [&literal](double G, double T, double U) {
            double I = 0.0, P = 0.0;
            literal.I_F_U(G, T, U, I, P);
            return I;
        };
        for (double G : Irradiances) {
            for (double T : Temperatures) {
                SCOPED_TRACE(testing::Message() << "G=" << G << " T=" << T);
                const double uoc = literal.GetUoc(G, T);
                EXPECT_NEAR(current(G, T, fast.GetUoc(G, T)), 0.0, 1e-7);
                for (double U : {-1.0, 0.0, 0.5 * uoc, 0.8 * uoc, 0.95 * uoc, uoc}) {
                    double fastI = 0.0, P = 0.0;
                    fast.I_F_U(G, T, U, fastI, P);
                    EXPECT_NEAR(fastI, current(G, T, U), 1e-6) << "U=" << U;
                }
                const double isc = literal.GetIsc(G, T);
                for (double I : {0.0, 0.5 * isc, 0.9 * isc}) {
                    double fastU = 0.0, literalU = 0.0, P = 0.0;
                    fast.U_F_I(G, T, I, fastU, P);
                    literal.U_F_I(G, T, I, literalU, P);
                    EXPECT_NEAR(current(G, T, fastU), I, 1e-7) << "I=" << I;
                    EXPECT_NEAR(current(G, T, literalU), I, 1e-7) << "I=" << I;
                }
                double fastU = 0.0, fastI = 0.0, fastP = 0.0, literalU = 0.0, literalI = 0.0, literalP = 0.0;
                fast.GetmppPoint(G, T, fastU, fastI, fastP);
                literal.GetmppPoint(G, T, literalU, literalI, literalP);
                EXPECT_NEAR(fastP, literalP, 1e-6);
                EXPECT_NEAR(fastU, literalU, 1e-4 * literalU);
                EXPECT_NEAR(fastI, literalI, 1e-4 * literalI);
            }
        }
    }
}

TEST(ModuleSolver, AnswersAtNightAndBeyondTheCurve)
{
    TModule module(true);
    identified(module, publishedModules()[1].data);
    for (TModuleSolver solver : {TModuleSolver::Newton, TModuleSolver::Steps}) {
        module.SetSolver(solver);
        EXPECT_NEAR(module.GetUoc(0.0, 25.0), 0.0, 1e-6);
        EXPECT_NEAR(module.GetIsc(0.0, 25.0), 0.0, 1e-9);
        EXPECT_NEAR(module.GetPmpp(0.0, 25.0), 0.0, 1e-6);
        // A current above Isc has no positive voltage.
        double U = 0.0, P = 0.0;
        module.U_F_I(1000.0, 25.0, 20.0, U, P);
        EXPECT_LT(U, 0.0);
        EXPECT_TRUE(std::isfinite(U));
    }
}

TEST(ModuleDatasheet, IndexedValuesAndDataAtOtherConditions)
{
    const TModuleData sheet = publishedModules()[1].data;
    TModule module(true);
    module.SetData(sheet);
    const double expected[] = {sheet.Puissance, sheet.U_MPP,  sheet.I_MPP,  sheet.U_CO,
                               sheet.I_CC,      sheet.T_U_CO, sheet.T_I_CC, sheet.T_P};
    for (int index = 1; index <= 8; ++index)
        EXPECT_DOUBLE_EQ(module.GetByIndex(index), expected[index - 1]) << index;
    EXPECT_DOUBLE_EQ(module.GetByIndex(10), 0.0);
    module.SetByIndex(9, 1000.0);
    EXPECT_DOUBLE_EQ(module.Data().UMax, 1000.0);
    module.SetByIndex(4, 37.5);
    EXPECT_DOUBLE_EQ(module.Data().U_CO, 37.5);
    module.SetByIndex(4, sheet.U_CO);
    module.SetByIndex(0, 5.0); // no such value: nothing changes
    EXPECT_DOUBLE_EQ(module.Data().Puissance, sheet.Puissance);

    ASSERT_TRUE(module.Initialize());
    const TModuleData hot = module.DataAtNoSTCCondition(600.0, 50.0);
    EXPECT_DOUBLE_EQ(hot.U_CO, module.GetUoc(600.0, 50.0));
    EXPECT_DOUBLE_EQ(hot.I_CC, module.GetIsc(600.0, 50.0));
    EXPECT_DOUBLE_EQ(hot.Puissance, module.GetPmpp(600.0, 50.0));
    EXPECT_DOUBLE_EQ(hot.U_MPP, module.GetUmpp(600.0, 50.0));
    EXPECT_DOUBLE_EQ(hot.NOCT, sheet.NOCT);
    EXPECT_LT(hot.Puissance, 0.6 * sheet.Puissance);
}

TEST(ModuleDatasheet, AssignCopiesTheIdentifiedModel)
{
    TModule source(true);
    identified(source, publishedModules()[5].data);
    TModule copy(true);
    copy.Assign(source);
    EXPECT_TRUE(copy.Identified());
    EXPECT_EQ(copy.IncShuntCompteur(), source.IncShuntCompteur());
    EXPECT_DOUBLE_EQ(copy.RShunt(), source.RShunt());
    EXPECT_DOUBLE_EQ(copy.GetPmpp(700.0, 45.0), source.GetPmpp(700.0, 45.0));
    EXPECT_DOUBLE_EQ(copy.GetUoc(700.0, 45.0), source.GetUoc(700.0, 45.0));
}

TEST(ModuleCurves, OneModuleCurvesByVoltageAndByCurrent)
{
    TModule module(true);
    identified(module, publishedModules()[1].data);
    std::vector<double> U(201), I(201);
    double uAtMax = 0.0;
    const double best = module.GetCaracteristique(1000.0, 25.0, U, I, uAtMax);
    EXPECT_DOUBLE_EQ(U.front(), 0.0);
    EXPECT_NEAR(U.back(), module.GetUoc(1000.0, 25.0), 1e-12);
    EXPECT_NEAR(I.front(), module.GetIsc(1000.0, 25.0), 1e-12);
    EXPECT_NEAR(I.back(), 0.0, 1e-6);
    // 200 steps of 0.19 V: the best tabulated point lies within one step of the maximum.
    EXPECT_NEAR(uAtMax, module.GetUmpp(1000.0, 25.0), U[1]);
    EXPECT_LE(best, module.GetPmpp(1000.0, 25.0));
    EXPECT_GT(best, 0.999 * module.GetPmpp(1000.0, 25.0));

    const double best2 = module.GetCaracteristique2(1000.0, 25.0, U, I, uAtMax);
    EXPECT_NEAR(I.back(), module.GetIsc(1000.0, 25.0), 1e-12);
    EXPECT_NEAR(U.back(), 0.0, 1e-6);
    EXPECT_NEAR(U.front(), module.GetUoc(1000.0, 25.0), 1e-6);
    EXPECT_GT(best2, 0.999 * module.GetPmpp(1000.0, 25.0));
}

TEST(ModuleStrings, LayoutsScaleTheModule)
{
    TModule module(true);
    identified(module, publishedModules()[2].data);
    const double G = 850.0, T = 41.0;
    EXPECT_DOUBLE_EQ(module.GetIsc({12, 12, 12}, G, T), 3.0 * module.GetIsc(G, T));
    EXPECT_DOUBLE_EQ(module.GetUoc({12}, G, T), 12.0 * module.GetUoc(G, T));
    EXPECT_DOUBLE_EQ(module.GetImpp({12}, G, T), module.GetImpp(G, T));
    EXPECT_DOUBLE_EQ(module.GetUmpp({12}, G, T), 12.0 * module.GetUmpp(G, T));
    EXPECT_DOUBLE_EQ(module.GetPmpp({12}, G, T), 12.0 * module.GetPmpp(G, T));
    EXPECT_EQ(module.MultiModule(), nullptr);

    // Two strings: the field's table of 1000 points; its maximum lies within one table step
    // (Uoc/999 per module) of the module's.
    const double step = 12.0 * module.GetUoc(G, T) / 999.0;
    EXPECT_NEAR(module.GetUmpp({12, 12}, G, T), 12.0 * module.GetUmpp(G, T), step);
    EXPECT_NEAR(module.GetImpp({12, 12}, G, T), 2.0 * module.GetImpp(G, T), 0.01);
    EXPECT_DOUBLE_EQ(module.GetUoc({12, 12}, G, T), 12.0 * module.GetUoc(G, T));
    const TMultiModule* field = module.MultiModule();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->NbModule(), 24);
    module.GetPmpp({12, 12}, 900.0, T);
    EXPECT_EQ(module.MultiModule(), field); // the same layout reuses its array
    module.GetPmpp({10, 10}, 900.0, T);
    EXPECT_EQ(module.MultiModule()->NbModule(), 20);

    double I = 0.0, P = 0.0;
    module.I_F_U({12, 12}, G, T, 12.0 * module.GetUmpp(G, T), I, P);
    EXPECT_NEAR(I, 2.0 * module.GetImpp(G, T), 1e-3);
}

TEST(ModuleStrings, StringCurveByCurrentStopsAtZeroVolt)
{
    TModule module(true);
    identified(module, publishedModules()[1].data);
    // Currents up to Isc: the last voltage falls to 0 V (or just below, and then becomes 0 V).
    std::vector<double> U(101, -7.0), I(101, -7.0);
    double Umpp = 0.0, Impp = 0.0;
    module.MultiStringCaracteristique_V2({10}, 1000.0, 25.0, U, I, Umpp, Impp);
    EXPECT_NEAR(U.front(), 10.0 * module.GetUoc(1000.0, 25.0), 1e-6);
    EXPECT_NEAR(U.back(), 0.0, 1e-6);
    EXPECT_GE(U.back(), 0.0);
    // Within one current step (Isc/100) of the maximum: 10·(Umpp/Impp)·Isc/100 ≈ 3.2 V.
    EXPECT_NEAR(Umpp, 10.0 * module.GetUmpp(1000.0, 25.0), 3.5);
    EXPECT_GT(Umpp * Impp, 0.999 * 10.0 * module.GetPmpp(1000.0, 25.0));
    for (std::size_t k = 1; k < U.size(); ++k)
        EXPECT_LT(U[k], U[k - 1]);
}

TEST(ModuleStrings, EmptyLayoutIsRefused)
{
    TModule module(true);
    identified(module, publishedModules()[1].data);
    try {
        module.GetUoc(std::vector<int>{}, 1000.0, 25.0);
        FAIL() << "no error raised";
    }
    catch (const TModuleError& error) {
        EXPECT_STREQ(error.what(), "Nombre de string ne peut être nul");
    }
    std::vector<double> X(5), Y(5);
    EXPECT_THROW(module.GetTempCaracteristique(TCaractStyle::cs_Isc, {}, 1000.0, 0.0, 50.0, X, Y),
                 TModuleError);
}

TEST(ModuleStrings, CurvesAgainstTemperatureAndIrradiance)
{
    TModule module(true);
    identified(module, publishedModules()[1].data);
    const std::vector<int> strings{10, 10};
    std::vector<double> X(5), Y(5);
    module.GetTempCaracteristique(TCaractStyle::cs_Isc, strings, 800.0, -20.0, 60.0, X, Y);
    for (std::size_t k = 0; k < X.size(); ++k) {
        EXPECT_DOUBLE_EQ(X[k], -20.0 + 20.0 * static_cast<double>(k));
        EXPECT_DOUBLE_EQ(Y[k], 2.0 * module.GetIsc(800.0, X[k]));
    }
    module.GetIrradiationCaracteristique(TCaractStyle::cs_UI, strings, 0.0, 1000.0, 30.0, X, Y);
    for (std::size_t k = 0; k < X.size(); ++k) {
        const double G = 250.0 * static_cast<double>(k);
        EXPECT_DOUBLE_EQ(X[k], module.GetUoc(strings, G, 30.0));
        EXPECT_DOUBLE_EQ(Y[k], module.GetIsc(strings, G, 30.0));
    }
    module.GetIrradiationCaracteristique(TCaractStyle::cs_Pmpp, {10}, 200.0, 1000.0, 30.0, X, Y);
    EXPECT_DOUBLE_EQ(X[2], 600.0);
    EXPECT_DOUBLE_EQ(Y[2], 10.0 * module.GetPmpp(600.0, 30.0));
    for (std::size_t k = 1; k < X.size(); ++k)
        EXPECT_GT(Y[k], Y[k - 1]);
}

} // namespace
