// Identification over a library of published datasheets and of datasheets computed from
// one-diode models: every datasheet that a one-diode model can describe is reproduced at
// 1000 W/m² and 25 °C, its temperature coefficients follow, and a datasheet that cannot be
// described is refused with the inconsistent value named.

#include "module_datasheets.h"

#include "physics/module.h"
#include "physics/single_diode_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// Relative deviations of the identified model from its datasheet.
struct Reproduction {
    double isc = 0.0, uoc = 0.0, umpp = 0.0, impp = 0.0, pmpp = 0.0; // at 1000 W/m², 25 °C
    double dUoc = 0.0, dIsc = 0.0, dPmpp = 0.0;                      // temperature coefficients
};

double deviation(double model, double sheet)
{
    return std::fabs(model - sheet) / std::fabs(sheet);
}

// Central difference of a quantity of the model over ±1 K around 25 °C [unit/K].
template <class Quantity>
double temperatureSlope(Quantity quantity)
{
    return (quantity(26.0) - quantity(24.0)) / 2.0;
}

Reproduction reproduction(const TModule& module, const TModuleData& sheet)
{
    Reproduction r;
    double U = 0.0, I = 0.0, P = 0.0;
    module.GetmppPoint(1000.0, 25.0, U, I, P);
    r.isc = deviation(module.GetIsc(1000.0, 25.0), sheet.I_CC);
    r.uoc = deviation(module.GetUoc(1000.0, 25.0), sheet.U_CO);
    r.umpp = deviation(U, sheet.U_MPP);
    r.impp = deviation(I, sheet.I_MPP);
    r.pmpp = deviation(P, sheet.U_MPP * sheet.I_MPP);
    r.dUoc = deviation(temperatureSlope([&](double T) { return module.GetUoc(1000.0, T); }), sheet.T_U_CO);
    r.dIsc = deviation(temperatureSlope([&](double T) { return module.GetIsc(1000.0, T); }), sheet.T_I_CC);
    r.dPmpp = deviation(temperatureSlope([&](double T) { return module.GetPmpp(1000.0, T); }), sheet.T_P);
    return r;
}

constexpr double StcTolerance = 1e-3;         // 0.1 % of each datasheet value
constexpr double CoefficientTolerance = 0.05; // 5 % of each temperature coefficient

const char* methodName(TIdentificationMethod method)
{
    switch (method) {
    case TIdentificationMethod::ShuntSearch:
        return "shunt";
    case TIdentificationMethod::FiveParameterFit:
        return "5-param";
    case TIdentificationMethod::None:
        break;
    }
    return "none";
}

void expectReproduced(const TModule& module, const TModuleData& sheet)
{
    const Reproduction r = reproduction(module, sheet);
    for (double stc : {r.isc, r.uoc, r.umpp, r.impp, r.pmpp})
        EXPECT_LT(stc, StcTolerance);
    for (double coefficient : {r.dUoc, r.dIsc, r.dPmpp})
        EXPECT_LT(coefficient, CoefficientTolerance);
}

// Prints, for each datasheet of the library, the method that served and the relative deviations
// of the model from the datasheet.
TEST(ModuleIdentificationLibrary, ReproducesEveryDatasheetOfTheLibrary)
{
    const std::vector<PublishedModule> library = datasheetLibrary();
    ASSERT_GE(library.size(), 30U);
    std::printf("%-70s %-8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "module", "method", "Isc", "Uoc", "Umpp",
                "Impp", "Pmpp", "dUoc", "dIsc", "dPmpp");
    for (const PublishedModule& published : library) {
        SCOPED_TRACE(published.description);
        TModule module(true);
        ASSERT_TRUE(module.Initialize(published.data)) << module.IdentificationError();
        EXPECT_NE(module.IdentificationMethod(), TIdentificationMethod::None);
        EXPECT_TRUE(module.IdentificationError().empty());
        const Reproduction r = reproduction(module, published.data);
        std::printf("%-70s %-8s %8.1e %8.1e %8.1e %8.1e %8.1e %8.1e %8.1e %8.1e\n",
                    published.description.c_str(), methodName(module.IdentificationMethod()), r.isc, r.uoc,
                    r.umpp, r.impp, r.pmpp, r.dUoc, r.dIsc, r.dPmpp);
        expectReproduced(module, published.data);
        TModuleParameter parameter;
        module.GetModelParameter(parameter);
        EXPECT_GT(parameter.RSerie_Ref, 0.0);
        EXPECT_GT(module.RShunt(), 0.0);
    }
}

// A datasheet computed from a one-diode model with positive resistances and a physical
// ideality: Isc, Uoc and the maximum power point of the model at 25 °C, realistic coefficients.
TModuleData datasheetOfModel(std::mt19937& random)
{
    const auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    const auto logUniform = [&](double lo, double hi) {
        return std::exp(uniform(std::log(lo), std::log(hi)));
    };
    const int counts[] = {36, 48, 60, 72, 96, 128, 108, 120, 132, 144};
    const int cells = counts[std::uniform_int_distribution<int>(0, 9)(random)];
    const int series = cells >= 108 && cells != 128 ? cells / 2 : cells; // half cells: two in parallel
    const double thermalVoltage = 298.15 / TModule::Q;                   // [V]
    const double isc = uniform(3.0, 18.0);
    TDiodeState state;
    state.a = 1.0 / (uniform(1.0, 1.6) * series * thermalVoltage);
    state.Rs = logUniform(0.002, 0.02) * series * 9.0 / isc;
    state.Gsh = 1.0 / logUniform(150.0, 20000.0);
    state.IL = isc * (1.0 + state.Rs * state.Gsh);
    const double uoc = uniform(0.6, 0.72) * series;
    state.I0 = (state.IL - uoc * state.Gsh) / std::expm1(state.a * uoc);
    const TPowerPoint mpp = maximumPowerPointNewton(state);
    return datasheet(false, cells, mpp.P, mpp.U, mpp.I, voltageAtCurrentNewton(state, 0.0),
                     currentAtVoltageNewton(state, 0.0), uniform(-0.4, -0.24), uniform(0.02, 0.07),
                     uniform(-0.5, -0.26));
}

TEST(ModuleIdentificationLibrary, ReproducesDatasheetsOfOneDiodeModels)
{
    std::mt19937 random(20261213);
    for (int k = 0; k < 300; ++k) {
        const TModuleData sheet = datasheetOfModel(random);
        SCOPED_TRACE(testing::Message()
                     << "model " << k << ": " << sheet.NbCell << " cells, Uoc " << sheet.U_CO << " V, Isc "
                     << sheet.I_CC << " A, Umpp " << sheet.U_MPP << " V, Impp " << sheet.I_MPP << " A");
        TModule module(true);
        ASSERT_TRUE(module.Initialize(sheet)) << module.IdentificationError();
        expectReproduced(module, sheet);
    }
}

TEST(ModuleIdentificationLibrary, AThinFilmWithoutShuntIsFoundByTheFiveParameterFit)
{
    // The default 300 ohm would carry more than the current lost at the maximum power point of
    // this CdTe module; the fit chooses the shunt resistance.
    TModuleData sheet = publishedModules()[7].data;
    sheet.R_Shunt = 0.0;
    TModule module(true);
    ASSERT_TRUE(module.Initialize(sheet)) << module.IdentificationError();
    EXPECT_EQ(module.IdentificationMethod(), TIdentificationMethod::FiveParameterFit);
    EXPECT_TRUE(module.IncShunt());
    EXPECT_GT(module.RShunt(), 300.0);
    expectReproduced(module, sheet);
}

TEST(ModuleIdentificationLibrary, BadDatasheetsNameTheInconsistentValue)
{
    const struct {
        const char* description;
        void (*spoil)(TModuleData&);
        const char* named;
    } cases[] = {
        {"zero Uoc", [](TModuleData& d) { d.U_CO = 0.0; }, "U_CO doit être un nombre positif"},
        {"negative Impp", [](TModuleData& d) { d.I_MPP = -8.3; }, "I_MPP doit être un nombre positif"},
        {"Umpp above Uoc", [](TModuleData& d) { d.U_MPP = 40.0; },
         "U_MPP (40 V) doit être inférieure à U_CO"},
        {"Impp above Isc", [](TModuleData& d) { d.I_MPP = 9.0; }, "I_MPP (9 A) doit être inférieur à I_CC"},
        {"power of another module", [](TModuleData& d) { d.Puissance = 300.0; },
         "P_MPP (300 W) ne correspond pas"},
        {"fill factor 0.997", [](TModuleData& d) { d.U_MPP = 37.1, d.I_MPP = 8.86, d.Puissance = 0.0; },
         "trop élevé"},
        {"fill factor 0.2", [](TModuleData& d) { d.U_MPP = 15.0, d.I_MPP = 4.0, d.Puissance = 60.0; },
         "trop faible"},
        {"one cell for 37 V", [](TModuleData& d) { d.NbCell = 1; }, "NbCell (1 cellules) ne correspond pas"},
        {"Uoc coefficient without its minus", [](TModuleData& d) { d.T_U_CO = 0.126; },
         "T_U_CO (0.3387 %/°C)"},
        {"Uoc coefficient in mV/K taken for %/K", [](TModuleData& d) { d.T_U_CO = -126.0 / 100.0 * 37.2; },
         "unité mV/°C et %/°C confondues"},
        {"Isc coefficient in mA/K taken for %/K", [](TModuleData& d) { d.T_I_CC = 5.8 / 100.0 * 8.87; },
         "unité mA/°C et %/°C confondues"},
        {"Pmpp coefficient without its minus", [](TModuleData& d) { d.T_P = 1.07; },
         "T_P (0.4283 %/°C) doit"},
        {"negative shunt", [](TModuleData& d) { d.R_Shunt = -5.0; }, "RShunt ne peut pas être négative"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.description);
        TModuleData sheet = publishedModules()[1].data;
        bad.spoil(sheet);
        TModule module(true);
        EXPECT_FALSE(module.Initialize(sheet));
        EXPECT_EQ(module.IdentificationMethod(), TIdentificationMethod::None);
        EXPECT_NE(module.IdentificationError().find(bad.named), std::string::npos)
            << module.IdentificationError();
    }
}

} // namespace
