// The datasheet as the datasheet window holds it: unit conversions both ways, the power per
// area, and the words of a test identification.

#include "module_datasheets.h"

#include "physics/module_sheet.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(ModuleSheet, FieldsBecomeADatasheetInModelUnits)
{
    TModuleSheetFields f;
    f.pmpp = 0.0; // stands for U_MPP × I_MPP
    f.umpp = 30.0;
    f.impp = 8.0;
    f.uoc = 40.0;
    f.isc = 8.5;
    f.tempP = -0.45;
    f.tempUoc = -127.0; // mV/°C
    f.tempIsc = 0.05;   // %/°C
    f.tempIscPercent = true;
    f.longueur = 1600;
    f.largeur = 1000;
    const TModuleData d = DatasheetFromFields(f);
    EXPECT_DOUBLE_EQ(d.Puissance, 240.0);
    EXPECT_DOUBLE_EQ(d.T_P, -0.45 / 100.0 * 240.0);
    EXPECT_DOUBLE_EQ(d.T_U_CO, -0.127);
    EXPECT_DOUBLE_EQ(d.T_U_CO_P, -0.3175);
    EXPECT_DOUBLE_EQ(d.T_I_CC, 0.05 / 100.0 * 8.5);
    EXPECT_DOUBLE_EQ(d.T_I_CC_P, 0.05);
    EXPECT_DOUBLE_EQ(d.Longueur, 1600.0);
    EXPECT_EQ(d.NOCT, DefaultNoct);

    // Shown again from a model, every coefficient is in %/°C.
    TModule module;
    module.SetData(d);
    const TModuleSheetFields shown = FieldsFromModule(module);
    EXPECT_TRUE(shown.tempUocPercent);
    EXPECT_TRUE(shown.tempIscPercent);
    EXPECT_DOUBLE_EQ(shown.tempUoc, -0.3175);
    EXPECT_DOUBLE_EQ(shown.pmpp, 240.0);
    EXPECT_DOUBLE_EQ(shown.rShunt, 300.0); // 0 in the datasheet
}

TEST(ModuleSheet, CoefficientsAndPowerPerArea)
{
    EXPECT_DOUBLE_EQ(CoefficientToPercent(-127.0, 40.0), -0.3175);
    EXPECT_DOUBLE_EQ(CoefficientFromPercent(-0.3175, 40.0), -127.0);
    EXPECT_DOUBLE_EQ(CoefficientFromPercent(-0.3175, 50.0), -158.75);
    EXPECT_DOUBLE_EQ(PowerPerArea(250, 1600, 1000).value(), 156.25);
    EXPECT_FALSE(PowerPerArea(250, 0, 1000).has_value());
}

TEST(ModuleSheet, ATestNamesTheOutcome)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    TModule module;
    module.SetData(publishedModules()[1].data);
    TModuleSheetFields f = FieldsFromModule(module);
    EXPECT_TRUE(TestIdentification(module, f).startsWith(
        QStringLiteral("Initialisation réussie\nMéthode : recherche de la résistance de shunt\nIL = ")));

    // A CdTe module without shunt resistance: the fit chooses a higher one.
    for (const PublishedModule& published : datasheetLibrary()) {
        if (published.description == "a 154-cell 112.5 W CdTe thin-film module")
            module.SetData(published.data);
    }
    ASSERT_EQ(module.NbCell(), 154);
    f = FieldsFromModule(module);
    f.rShunt = 0.0;
    const QString raised = TestIdentification(module, f);
    EXPECT_TRUE(
        raised.startsWith(QStringLiteral("Initialisation réussie, mais avec une valeur de RShunt = ")))
        << raised.toStdString();
    EXPECT_TRUE(raised.contains(QStringLiteral("Méthode : ajustement à cinq paramètres")));

    f.umpp = f.uoc + 1.0;
    EXPECT_TRUE(TestIdentification(module, f).startsWith(QStringLiteral(
        "Erreur de calcul lors de l'initialisation\nVérifiez vos valeurs et éventuellement essayez "
        "une autre valeur pour RShunt\nU_MPP (")));
}

} // namespace
