// The import model file, its older forms, the mapping and the rules of the import window.

#include "core/routines.h"
#include "import/default_import_model.h"
#include "import_support.h"

#include <QFileInfo>

namespace {

// The default model with some lines replaced or removed ("KEY=" + value; an empty value
// removes the key's line).
QString writeModel(ImportBench& bench, const QStringList& changes, const QStringList& mapping = {})
{
    QStringList lines;
    GetDefaultImportModel(lines);
    for (const QString& change : changes) {
        const QString key = change.section(u'=', 0, 0) + u'=';
        qsizetype at = 0;
        while (at < lines.size() && !lines[at].startsWith(key))
            ++at;
        if (at == lines.size())
            at = -1;
        if (at >= 0)
            lines.removeAt(at);
        if (!change.endsWith(u'='))
            lines.insert(at < 0 ? 1 : at, change);
    }
    lines += mapping;
    const QString file = bench.path(QStringLiteral("Maison.imp"));
    writeTextLines(file, lines);
    return file;
}

TEST(ImportModel, SavesTheLinesItLoaded)
{
    ImportBench bench;
    QStringList lines;
    GetDefaultImportModel(lines);
    const QString file = writeModel(bench, {});
    bench.model.LoadMapping(file);
    EXPECT_EQ(bench.model.Settings().OnduleurType, otSolarlog);
    EXPECT_EQ(bench.model.Settings().FirstLine, 2);
    EXPECT_EQ(bench.model.Settings().Energy, 1);
    EXPECT_EQ(bench.model.Controls().FetchButton, QStringLiteral("Solarlog"));
    EXPECT_EQ(bench.model.Title(), QStringLiteral("Gestion de l'importation des données (Maison.imp)"));
    // Outside the installation section (the installation editor's own), every line comes back.
    const auto outsideInstallation = [](QStringList all) {
        const qsizetype from = all.indexOf(QStringLiteral(";Données installation"));
        const qsizetype to = all.indexOf(QStringLiteral(";Import BT"));
        all.remove(from, to - from);
        return all;
    };
    EXPECT_EQ(outsideInstallation(bench.model.ModelLines().lines()), outsideInstallation(lines));
}

TEST(ImportModel, EmptyInstallationValuesStayEmptyWhenSavedAgain)
{
    // The default model leaves the estimates, the Solarlog keys and the names empty; two months
    // are filled in here. Saved again, every key keeps its value. Only the installed power,
    // which the installation window needs as a number, is written as the 0 it reads as, and the
    // section's one absent key, BDPV_USER_ID, is written empty.
    ImportBench bench;
    const QString file = writeModel(bench, {"PRODUCTION_03=120,5", "TEMPERATURE_07=21"});
    const std::optional<QStringList> written = readTextLines(file);
    ASSERT_TRUE(written);
    bench.model.LoadMapping(file);
    ASSERT_TRUE(bench.model.SaveMapping());
    const std::optional<QStringList> saved = readTextLines(file);
    ASSERT_TRUE(saved);
    QStringList expected = *written;
    expected.replace(expected.indexOf(QStringLiteral("MODULE_PUISSANCE=")),
                     QStringLiteral("MODULE_PUISSANCE=0"));
    expected.insert(expected.indexOf(QStringLiteral("MODULE_DATA=")), QStringLiteral("BDPV_USER_ID="));
    EXPECT_EQ(saved->join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_TRUE(saved->contains(QStringLiteral("SOLARLOG_NOM=")));
    EXPECT_TRUE(saved->contains(QStringLiteral("PRODUCTION_04=")));
    EXPECT_TRUE(saved->contains(QStringLiteral("PRODUCTION_03=120,5")));
}

TEST(ImportModel, OlderVersionsAndUnknownCodes)
{
    ImportBench bench;
    bench.model.LoadMapping(writeModel(bench, {"VERSION=2", "DATA_TYPE=6"}));
    EXPECT_EQ(bench.model.GetOnduleurType(), otAutre);
    bench.model.LoadMapping(writeModel(bench, {"VERSION=2", "DATA_TYPE=1"}));
    EXPECT_EQ(bench.model.GetOnduleurType(), otSMA_BT);
    bench.model.LoadMapping(writeModel(bench, {"DATA_ONDULEUR=Inconnu"}));
    EXPECT_EQ(bench.model.GetOnduleurType(), otAutre);

    // Without VERSION one tracker and one phase, and the two lines after ";Mappage" still go.
    bench.model.LoadMapping(writeModel(bench, {"VERSION=", "NB_MPP=3", "NB_PHASE=3"}));
    EXPECT_EQ(bench.model.Settings().NbMPP, 1);
    EXPECT_EQ(bench.model.Settings().NbPhase, 1);
    EXPECT_EQ(bench.model.Settings().MappingLines,
              QStringList({"NB_PHASE=3", "Date (+ éventuellement  Heure)=A", "Heure=-"}).mid(1));
}

TEST(ImportModel, CheckBoxesReadInOrderAfterTheirRules)
{
    ImportBench bench;
    // The interval-energy box checks the zero start; the zero start read afterwards decides.
    bench.model.LoadMapping(
        writeModel(bench, {"DATA_USECUMUL=1", "DATA_ZEROENERGY=0", "DATA_SHIFTHOUR=0",
                           "DATA_SHIFTHOURVAL=3600", "DATA_FORMAT=2", "DATA_SEPARATOR=2"}));
    const TImportSettings& s = bench.model.Settings();
    EXPECT_TRUE(s.UseCumul);
    EXPECT_FALSE(s.ZeroEnergy);
    EXPECT_FALSE(bench.model.Controls().ZeroEnergyEnabled);
    EXPECT_FALSE(bench.model.Controls().UsePowerEnabled);
    EXPECT_FALSE(bench.model.Controls().ShiftHourValEnabled);
    EXPECT_EQ(s.Separator, QStringLiteral("2"));
    EXPECT_EQ(bench.model.Controls().SeparatorLabel, QStringLiteral("N° Page : "));

    bench.model.Settings().SortFile = sfDate;
    bench.model.FormatChanged();
    EXPECT_EQ(s.Separator, QStringLiteral("1"));
    bench.model.Settings().Format = ifCsv;
    bench.model.FormatChanged();
    EXPECT_EQ(s.Separator, QStringLiteral(";"));
    bench.model.Settings().UseCumul = false;
    bench.model.UseCumulClicked();
    EXPECT_FALSE(s.ZeroEnergy);
    EXPECT_TRUE(bench.model.Controls().ZeroEnergyEnabled);
    bench.model.Settings().ShiftHourVal = 60;
    bench.model.ShiftHourClicked();
    EXPECT_EQ(s.ShiftHourVal, 0);
    bench.model.Settings().DirData = QStringLiteral("/ailleurs");
    bench.model.Settings().LastFile = QStringLiteral("/ici/a.csv");
    bench.model.DirDataChanged();
    EXPECT_TRUE(s.LastFile.isEmpty());
}

TEST(ImportModel, FailedLoadsLeaveTheModelAsItWas)
{
    ImportBench bench;
    bench.model.LoadMapping(writeModel(bench, {"DATA_FIRSTLINE=7"}));
    EXPECT_THROW(bench.model.LoadMapping(writeModel(bench, {"DATA_FIRSTLINE=1", "DATA_TIMESTEP=3,5"})),
                 ConversionError);
    QStringList noMapping;
    GetDefaultImportModel(noMapping);
    noMapping = noMapping.mid(0, noMapping.indexOf(QStringLiteral(";Mappage")));
    writeTextLines(bench.path(QStringLiteral("sans.imp")), noMapping);
    EXPECT_THROW(bench.model.LoadMapping(bench.path(QStringLiteral("sans.imp"))), ImportError);
    EXPECT_THROW(bench.model.LoadMapping(bench.path(QStringLiteral("absent.imp"))), ImportError);
    EXPECT_EQ(bench.model.Settings().FirstLine, 7);
}

TEST(ImportModel, MappingByTitleLaterLinesWinUnknownTitlesPlayNoPart)
{
    ImportBench bench;
    bench.model.LoadMapping(
        writeModel(bench, {}, {"AC Puissance (W)=C", "Colonne libre=D", "AC Puissance (W)=E"}));
    bench.model.SetMappingValue(1, QStringLiteral("b"));
    const TMapping mapping = bench.model.GetMapping();
    EXPECT_EQ(mapping[fobsDate], QStringLiteral("A"));
    EXPECT_EQ(mapping[fobsHeure], QStringLiteral("B"));
    EXPECT_EQ(mapping[fobsAC_P], QStringLiteral("E"));
    EXPECT_EQ(mapping[fobsID], QStringLiteral("D"));
    EXPECT_EQ(mapping[fobsDC_P_MPP], QStringLiteral("-"));
    EXPECT_TRUE(bench.model.Settings().MappingLines.contains(QStringLiteral("Colonne libre=D")));

    bench.model.Settings().OnduleurType = otLegrand;
    const TMapping counter = bench.model.GetMapping();
    EXPECT_EQ(QStringList({counter[fobsJour], counter[fobsMois], counter[fobsAnnee], counter[fobsHH],
                           counter[fobsMM]}),
              QStringList({"A", "B", "C", "D", "E"}));

    bench.model.AddObsGroup(4); // "AC Bi"
    EXPECT_EQ(bench.model.Settings().NbPhase, 2);
    EXPECT_EQ(bench.model.Settings().MappingLines.last(), QStringLiteral("AC Energie Cumul (kWh)=?"));
    EXPECT_TRUE(bench.model.Settings().MappingLines.contains(QStringLiteral("AC Puissance Tot (W)=?")));
}

TEST(ImportModel, TemplateModelsAreSavedUnderTheDataFileName)
{
    ImportBench bench;
    QStringList lines;
    GetDefaultImportModel(lines);
    lines.replaceInStrings(QStringLiteral("DATA_FILENAME="),
                           QStringLiteral("DATA_FILENAME=") + bench.path("Toit.cds"));
    writeTextLines(bench.path(QStringLiteral("Template Solarlog.imp")), lines);
    bench.model.LoadMapping(bench.path(QStringLiteral("Template Solarlog.imp")));
    EXPECT_TRUE(bench.model.FileName().isEmpty());
    ASSERT_TRUE(bench.model.SaveMapping());
    EXPECT_TRUE(
        bench.messages.messages.contains(QStringLiteral("Donnez un nom à votre modèle d'importation.")));
    EXPECT_EQ(bench.model.FileName(), bench.path(QStringLiteral("Toit.imp")));
    EXPECT_TRUE(QFileInfo::exists(bench.path(QStringLiteral("Toit.conf"))));
    const std::optional<QStringList> saved = readTextLines(bench.path(QStringLiteral("Toit.imp")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), lines.size() + 1); // with BDPV_USER_ID
}

} // namespace
