// The installation record: reading a configuration file, the module file rule and the figures
// derived from the module.

#include "installation_fixture.h"

#include "physics/installation_data.h"

#include <cmath>

namespace {

class InstallationData : public InstallationFolder {
protected:
    // Loads a configuration made of `lines` into the record.
    bool load(const QStringList& lines)
    {
        const QString file = path(QStringLiteral("site.conf"));
        writeLines(file, lines);
        return m_data.LoadInstallation(file);
    }

    TInstallationData m_data{moduleFolder(), m_messages};
};

TEST_F(InstallationData, ReadsNumbersWrittenWithEitherDecimalSeparator)
{
    const QStringList french{"Data_UpToDate=TRUE",
                             "Longitude=-2,25000000",
                             "Latitude=45,50000000",
                             "Altitude=250,5",
                             "Orientation=-12",
                             "Inclinaison=30",
                             "Puissance=3,6",
                             "DataTimeStep=300",
                             "NbMPP=2",
                             "NbPhase=1",
                             "String=1",
                             "NbModules=12",
                             "Onduleur_Rendement=95,5",
                             "Onduleur_P_Nominal=3,00000000"};
    QStringList points = french;
    for (QString& line : points)
        line.replace(u',', u'.');
    for (const QStringList& lines : {french, points}) {
        SCOPED_TRACE(lines[1].toStdString());
        ASSERT_TRUE(load(lines));
        EXPECT_DOUBLE_EQ(m_data.Longitude(), -2.25);
        EXPECT_DOUBLE_EQ(m_data.Latitude(), 45.5);
        EXPECT_EQ(m_data.Altitude(), 250); // 250.5 to the nearest even integer
        EXPECT_EQ(m_data.Orientation(), -12);
        EXPECT_EQ(m_data.Inclinaison(), 30);
        EXPECT_DOUBLE_EQ(m_data.Puissance(), 3.6);
        EXPECT_EQ(m_data.DataTimeStep(), 300);
        EXPECT_EQ(m_data.NbMPP(), 2);
        EXPECT_EQ(m_data.NbPhase(), 1);
        EXPECT_EQ(m_data.NbString(), 1);
        EXPECT_EQ(m_data.NbModule(), 12);
        EXPECT_DOUBLE_EQ(m_data.RendementOnduleur(), 95.5);
        EXPECT_DOUBLE_EQ(m_data.PNominalOnduleur(), 3.0);
        EXPECT_TRUE(m_data.UpToDate());
    }
}

TEST_F(InstallationData, NamesMatchWithoutCaseAndTheFirstLineWins)
{
    ASSERT_TRUE(load({";Section", "data_uptodate=TRUE", "longitude=1,5", "LONGITUDE=7",
                      "Onduleur_Nom=Premier", "ONDULEUR_NOM=Second", "Vide=", "Altitude=douze"}));
    EXPECT_TRUE(m_data.UpToDate());
    EXPECT_DOUBLE_EQ(m_data.Longitude(), 1.5);
    EXPECT_EQ(m_data.NomOnduleur(), QStringLiteral("Premier"));
    EXPECT_EQ(m_data.GetValue(QStringLiteral("onduleur_nom")), QStringLiteral("Premier"));
    EXPECT_DOUBLE_EQ(m_data.GetData(QStringLiteral("LONGITUDE")), 1.5);
    EXPECT_EQ(m_data.GetValue(QStringLiteral(";Section")), QString());
    EXPECT_EQ(m_data.GetData(QStringLiteral("Vide")), 0.0);
    EXPECT_EQ(m_data.GetData(QStringLiteral("Absent")), 0.0);
    EXPECT_EQ(m_data.Altitude(), 0); // no number
    EXPECT_EQ(m_data.RawDataFile().lines().size(), 8);
}

TEST_F(InstallationData, UpToDateOnlyForTheExactTextTRUE)
{
    for (const auto& [value, expected] :
         {std::pair{"TRUE", true}, {"true", false}, {"FALSE", false}, {"", false}}) {
        ASSERT_TRUE(load({QStringLiteral("Data_UpToDate=") + value}));
        EXPECT_EQ(m_data.UpToDate(), expected) << value;
    }
}

TEST_F(InstallationData, MonthlyValuesAndTheirSums)
{
    QStringList lines;
    for (int month = 1; month <= 12; ++month) {
        lines << QString::asprintf("PRODUCTION_%.2d=%d", month, 100 * month)
              << QString::asprintf("TEMPERATURE_%.2d=%d,5", month, month);
    }
    ASSERT_TRUE(load(lines));
    EXPECT_DOUBLE_EQ(m_data.ProductionEstime()[3], 300.0);
    EXPECT_DOUBLE_EQ(m_data.ProductionEstime()[0], 7800.0);
    EXPECT_DOUBLE_EQ(m_data.TemperatureMoyenne()[12], 12.5);
    EXPECT_DOUBLE_EQ(m_data.TemperatureMoyenne()[0], 84.0);
}

TEST_F(InstallationData, AMissingFileChangesNothingAndAReloadReplacesTheValues)
{
    ASSERT_TRUE(load({"Longitude=3", "Onduleur_Nom=Ond", "PRODUCTION_01=50"}));
    EXPECT_FALSE(m_data.LoadInstallation(path(QStringLiteral("absent.conf"))));
    EXPECT_DOUBLE_EQ(m_data.Longitude(), 3.0);
    EXPECT_EQ(m_data.RawDataFile().lines().size(), 3);
    ASSERT_TRUE(load({"Latitude=4"}));
    EXPECT_DOUBLE_EQ(m_data.Longitude(), 0.0);
    EXPECT_EQ(m_data.NomOnduleur(), QString());
    EXPECT_DOUBLE_EQ(m_data.ProductionEstime()[0], 0.0);
    EXPECT_EQ(m_data.RawDataFile().lines(), QStringList{"Latitude=4"});
}

TEST_F(InstallationData, PowerAreaAndEfficiencyFromTheModule)
{
    const QString module = writeModule(path(QStringLiteral("Module/poly250.mpv")));
    ASSERT_TRUE(
        load({"ModuleFile=" + module, "String=2", "NbModules=10", "Puissance=0", "Onduleur_Rendement=95"}));
    EXPECT_TRUE(m_messages.messages.isEmpty()) << m_messages.messages.join(u'|').toStdString();
    ASSERT_TRUE(m_data.DataModuleOk());
    ASSERT_NE(m_data.Module(), nullptr);
    EXPECT_EQ(m_data.ModuleFile(), module);
    // 2 × 10 modules of 250 W; 20 × 1.640 m × 0.990 m; 250 W / 1.6236 m² / 1000 W/m² × 95 %.
    EXPECT_DOUBLE_EQ(m_data.Puissance(), 5.0);
    EXPECT_NEAR(m_data.Surface(), 32.472, 1e-9);
    EXPECT_NEAR(m_data.RendementInstallation(), 250.0 / 1.6236 / 1000.0 * 95.0, 1e-9);
    EXPECT_NEAR(m_data.RendementInstallation(), 14.628, 5e-4);
    EXPECT_EQ(m_data.Strings(), (std::vector<int>{10, 10}));
    // The identified model reproduces the datasheet's maximum power: 20 × 250 W at STC.
    EXPECT_NEAR(m_data.GetParameter(1000.0, 25.0, TCaractStyle::cs_Pmpp), 5000.0, 5.0);
    EXPECT_NEAR(m_data.GetParameter(1000.0, 25.0, TCaractStyle::cs_Uoc), 10 * 37.2, 0.4);
    EXPECT_NEAR(m_data.GetParameter(1000.0, 25.0, TCaractStyle::cs_Isc), 2 * 8.87, 0.02);
    EXPECT_EQ(m_data.GetParameter(1000.0, 25.0, TCaractStyle::cs_UI), 0.0);

    ASSERT_TRUE(load({"ModuleFile=" + module, "String=2", "NbModules=10", "Puissance=4,2"}));
    EXPECT_DOUBLE_EQ(m_data.Puissance(), 4.2); // a given power is kept
}

TEST_F(InstallationData, WithoutModuleFileTheDefaultModuleEfficiencyApplies)
{
    for (const QString& moduleLine :
         {QStringLiteral("ModuleFile="),
          QStringLiteral("ModuleFile=") + path(QStringLiteral("nowhere/absent.mpv"))}) {
        SCOPED_TRACE(moduleLine.toStdString());
        ASSERT_TRUE(load({moduleLine, "String=2", "NbModules=10", "Puissance=0", "Onduleur_Rendement=95"}));
        EXPECT_TRUE(m_messages.messages.isEmpty());
        EXPECT_FALSE(m_data.DataModuleOk());
        EXPECT_EQ(m_data.ModuleFile(), QString());
        EXPECT_NEAR(m_data.RendementInstallation(), 13.3, 1e-12);
        EXPECT_EQ(m_data.Puissance(), 0.0);
        EXPECT_EQ(m_data.Surface(), 0.0);
        EXPECT_TRUE(m_data.Strings().empty());
        EXPECT_EQ(m_data.GetParameter(1000.0, 25.0, TCaractStyle::cs_Pmpp), 0.0);
    }
}

TEST_F(InstallationData, AModuleFileIsFoundAgainInTheModuleFolder)
{
    writeModule(path(QStringLiteral("Module/poly250.mpv")));
    for (const QString& stale : {path(QStringLiteral("gone/folder/poly250.mpv")),
                                 QStringLiteral("C:\\Programme\\Module\\poly250.mpv")}) {
        SCOPED_TRACE(stale.toStdString());
        ASSERT_TRUE(load({"ModuleFile=" + stale, "String=1", "NbModules=4"}));
        EXPECT_EQ(m_data.ModuleFile(), path(QStringLiteral("Module/poly250.mpv")));
        EXPECT_TRUE(m_data.DataModuleOk());
        EXPECT_DOUBLE_EQ(m_data.Puissance(), 1.0);
    }
    m_data.SetModuleFile(path(QStringLiteral("elsewhere/poly250.mpv")));
    EXPECT_EQ(m_data.ModuleFile(), path(QStringLiteral("Module/poly250.mpv")));
    m_data.SetModuleFile(path(QStringLiteral("elsewhere/other.mpv")));
    EXPECT_EQ(m_data.ModuleFile(), QString());
    EXPECT_EQ(ResolveModuleFile(QString(), moduleFolder()), QString());
}

TEST_F(InstallationData, AModuleFileIsFoundBesideTheConfiguration)
{
    // An installation unpacked on another computer: its module lies beside its configuration.
    const QString beside = writeModule(path(QStringLiteral("beside.mpv")));
    for (const QString& recorded :
         {path(QStringLiteral("gone/folder/beside.mpv")), QStringLiteral("C:\\Programme\\Module\\beside.mpv"),
          QStringLiteral("beside.mpv")}) {
        SCOPED_TRACE(recorded.toStdString());
        ASSERT_TRUE(load({"ModuleFile=" + recorded, "String=1", "NbModules=4"}));
        EXPECT_EQ(m_data.ModuleFile(), beside);
        EXPECT_TRUE(m_data.DataModuleOk());
    }
    m_data.SetModuleFile(QStringLiteral("beside.mpv"));
    EXPECT_EQ(m_data.ModuleFile(), beside);
    // The Module folder comes first; a name without folder is never looked for in the working folder.
    const QString shared = writeModule(path(QStringLiteral("Module/beside.mpv")));
    ASSERT_TRUE(load({"ModuleFile=beside.mpv", "String=1", "NbModules=4"}));
    EXPECT_EQ(m_data.ModuleFile(), shared);
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("Module"))));
    EXPECT_EQ(ResolveModuleFile(QStringLiteral("beside.mpv"), {}, {}), QString());
    EXPECT_TRUE(QDir::setCurrent(working));
}

TEST_F(InstallationData, AnUnreadableModuleIsReportedAndTheRestIsRead)
{
    const QString broken = path(QStringLiteral("Module/broken.mpv"));
    const QString absurd = writeModule(path(QStringLiteral("Module/poly250.mpv")));
    writeLines(broken, {"NbCell=soixante", "Pmpp(W)=250"});
    const QStringList cases[] = {
        {"ModuleFile=" + broken, "String=2", "NbModules=10"},
        {"ModuleFile=" + absurd, "String=5000", "NbModules=10"},
        {"ModuleFile=" + absurd, "String=2", "NbModules=-10"},
    };
    for (const QStringList& lines : cases) {
        SCOPED_TRACE(lines.join(u' ').toStdString());
        m_messages.messages.clear();
        ASSERT_TRUE(load(lines + QStringList{"Onduleur_Rendement=95", "Onduleur_Nom=Ond", "Puissance=0"}));
        EXPECT_EQ(m_messages.messages, QStringList{"Erreur lors de la lecture des données du module"});
        EXPECT_FALSE(m_data.DataModuleOk());
        EXPECT_EQ(m_data.Module(), nullptr);
        EXPECT_EQ(m_data.Puissance(), 0.0);
        EXPECT_NEAR(m_data.RendementInstallation(), 13.3, 1e-12);
        EXPECT_EQ(m_data.NomOnduleur(), QStringLiteral("Ond"));
        EXPECT_EQ(m_data.GetParameter(1000.0, 25.0, TCaractStyle::cs_Pmpp), 0.0);
    }
    // A later configuration with a readable module gets a model again; a count beyond the
    // range of int reads as 0 strings.
    m_messages.messages.clear();
    ASSERT_TRUE(load({"ModuleFile=" + absurd, "String=1e12", "NbModules=10", "Puissance=0"}));
    EXPECT_TRUE(m_messages.messages.isEmpty());
    EXPECT_TRUE(m_data.DataModuleOk());
    ASSERT_NE(m_data.Module(), nullptr);
    EXPECT_EQ(m_data.NbString(), 0);
    EXPECT_EQ(m_data.Puissance(), 0.0);
    EXPECT_TRUE(m_data.Strings().empty());
}

TEST_F(InstallationData, AnUnidentifiableModuleStillGivesPowerAreaAndLayout)
{
    // A datasheet whose maximum power voltage lies above its open-circuit voltage has no model,
    // but its rated power and dimensions still describe the installation.
    const QString file = path(QStringLiteral("Module/swapped.mpv"));
    TModuleData sheet = publishedModules()[1].data;
    sheet.U_MPP = sheet.U_CO + 1.0;
    sheet.Longueur = 1640.0;
    sheet.Largeur = 990.0;
    TModule module;
    module.SetData(sheet);
    ASSERT_TRUE(SaveToFile(module, file, false));

    ASSERT_TRUE(
        load({"ModuleFile=" + file, "String=2", "NbModules=10", "Puissance=0", "Onduleur_Rendement=95"}));
    ASSERT_EQ(m_messages.messages.size(), 1);
    EXPECT_EQ(m_messages.messages[0],
              "Erreur lors de la lecture des données du module\nU_MPP (38,2 V) doit être "
              "inférieure à U_CO (37,2 V).");
    EXPECT_FALSE(m_data.DataModuleOk());
    EXPECT_DOUBLE_EQ(m_data.Puissance(), 5.0);
    EXPECT_NEAR(m_data.Surface(), 32.472, 1e-9);
    EXPECT_NEAR(m_data.RendementInstallation(), 14.628, 5e-4);
    EXPECT_EQ(m_data.Strings(), (std::vector<int>{10, 10}));
    EXPECT_EQ(m_data.GetParameter(1000.0, 25.0, TCaractStyle::cs_Pmpp), 0.0);
}

TEST_F(InstallationData, PositionKeepsTheNameAndSkyOfTheCaller)
{
    ASSERT_TRUE(
        load({"Longitude=-4,8", "Latitude=45,76", "Altitude=170", "Orientation=-20", "Inclinaison=30"}));
    TGPSPosition position;
    position.Name = "Lyon";
    position.Angstrom = acBleuLaiteux;
    m_data.GetGPSPosition(position);
    EXPECT_EQ(position.Name, "Lyon");
    EXPECT_EQ(position.Angstrom, acBleuLaiteux);
    EXPECT_DOUBLE_EQ(position.Longitude, -4.8);
    EXPECT_DOUBLE_EQ(position.Latitude, 45.76);
    EXPECT_EQ(position.Altitude, 170);
    EXPECT_EQ(position.Orientation, -20);
    EXPECT_EQ(position.Inclinaison, 30);
}

TEST_F(InstallationData, FieldCurvesNeedAUsableModule)
{
    std::vector<double> x(11, -1.0);
    std::vector<double> y(11, -1.0);
    m_data.FitCalcul(true, TCaractStyle::cs_Pmpp, 1000.0, 20.0, 70.0, x, y);
    EXPECT_EQ(x.front(), -1.0); // left as they were
    const QString module = writeModule(path(QStringLiteral("Module/poly250.mpv")));
    ASSERT_TRUE(load({"ModuleFile=" + module, "String=2", "NbModules=10"}));
    m_data.FitCalcul(true, TCaractStyle::cs_Pmpp, 1000.0, 20.0, 70.0, x, y);
    EXPECT_DOUBLE_EQ(x.front(), 20.0);
    EXPECT_DOUBLE_EQ(x.back(), 70.0);
    // Power falls with temperature by about the datasheet's −0.43 %/K from 25 °C.
    EXPECT_NEAR(y.back() / y.front(), (1.0 - 0.0043 * 45.0) / (1.0 + 0.0043 * 5.0), 0.02);
    double umpp = 0.0;
    double impp = 0.0;
    std::vector<double> u(200);
    std::vector<double> i(200);
    m_data.Caracteristique(1000.0, 25.0, u, i, umpp, impp);
    EXPECT_NEAR(umpp * impp, 5000.0, 25.0);
}

} // namespace
