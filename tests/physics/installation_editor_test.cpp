// The installation editor's file operations: the configuration file of a data file, the
// section ";Données installation" of an import model and the module's temperature coefficient.

#include "installation_fixture.h"

#include "core/routines.h"
#include "physics/installation_editor.h"

namespace {

using Mapping = std::array<QString, FieldObsCount>;

// A mapping that assigns columns to the given fields only.
Mapping mappingOf(std::initializer_list<std::pair<TFieldObs, const char*>> columns)
{
    Mapping mapping;
    mapping.fill(QStringLiteral("-"));
    for (const auto& [field, column] : columns)
        mapping[field] = QString::fromLatin1(column);
    return mapping;
}

class InstallationEditor : public InstallationFolder {
protected:
    // Fields of a site at 2°15' east, 45°46'12" north, with two strings of ten modules.
    void fillFields()
    {
        TInstallationFields& f = m_editor.Fields();
        f.longitude = QStringLiteral("02°15'00\"");
        f.eastWest = TInstallationFields::East;
        f.latitude = QStringLiteral("45°46'12\"");
        f.northSouth = TInstallationFields::North;
        f.altitude = 170;
        f.orientation = -20;
        f.inclinaison = 30;
        f.bdpvUserId = QStringLiteral("toit-sud");
        f.moduleFile = m_module;
        f.nbString = 2;
        f.nbModule = 10;
        f.puissance = QStringLiteral("0");
        for (int month = 0; month < 12; ++month) {
            f.production[month] = QString::number(100 + month);
            f.temperature[month] = QStringLiteral("%1,5").arg(month);
        }
        f.rendementOnduleur = 95.0;
        f.pNominalOnduleur = 4.6;
        f.nomOnduleur = QStringLiteral("Fronius / IG 30");
        f.commentaire = QStringList{"Toit sud", "Pose 2011"};
    }

    QString dataFile() const { return path(QStringLiteral("Maison.cds")); }
    QString confFile() const { return path(QStringLiteral("Maison.conf")); }

    QString m_module = writeModule(path(QStringLiteral("Module/poly250.mpv")));
    TInstallationEditor m_editor{moduleFolder(), m_messages};
};

TEST_F(InstallationEditor, WritesTheConfigurationLinesInTheirOrder)
{
    fillFields();
    ASSERT_TRUE(m_editor.CreateConfigFile(2, 1, 300, dataFile(),
                                          mappingOf({{fobsAC_P, "C"}, {fobsTempModule, "D"}})));
    const QStringList lines = readLines(confFile());
    const QStringList expected{"Data_UpToDate=FALSE",
                               "Longitude=-2,25000000",
                               "Latitude=45,77000000",
                               "Altitude=170",
                               "Orientation=-20",
                               "Inclinaison=30",
                               "BDPV_User_Id=toit-sud",
                               "ModuleFile=" + m_module,
                               "String=2",
                               "NbModules=10",
                               "Puissance=0",
                               "NbMPP=2",
                               "NbPhase=1",
                               "DataTimeStep=300",
                               "Onduleur_Rendement=95,00000000",
                               "Onduleur_P_Nominal=4,60000000",
                               "Onduleur_Nom=Fronius / IG 30",
                               "Solarlog_Nom=",
                               "PRODUCTION_01=100",
                               "PRODUCTION_02=101",
                               "PRODUCTION_03=102",
                               "PRODUCTION_04=103",
                               "PRODUCTION_05=104",
                               "PRODUCTION_06=105",
                               "PRODUCTION_07=106",
                               "PRODUCTION_08=107",
                               "PRODUCTION_09=108",
                               "PRODUCTION_10=109",
                               "PRODUCTION_11=110",
                               "PRODUCTION_12=111",
                               "TEMPERATURE_01=0,5",
                               "TEMPERATURE_02=1,5",
                               "TEMPERATURE_03=2,5",
                               "TEMPERATURE_04=3,5",
                               "TEMPERATURE_05=4,5",
                               "TEMPERATURE_06=5,5",
                               "TEMPERATURE_07=6,5",
                               "TEMPERATURE_08=7,5",
                               "TEMPERATURE_09=8,5",
                               "TEMPERATURE_10=9,5",
                               "TEMPERATURE_11=10,5",
                               "TEMPERATURE_12=11,5",
                               "COMMENTAIRE=Toit sud\\rPose 2011\\r",
                               "IRRADIANCE_HR=80",
                               "IRRADIANCE_HOUR=60",
                               "IRRADIANCE_FACTOR=1,0",
                               "AC Puissance=TRUE",
                               "Temp Module=FALSE"};
    EXPECT_EQ(lines, expected);
}

TEST_F(InstallationEditor, HemispheresGiveTheSignsOfTheStoredDegrees)
{
    struct Case {
        int eastWest;
        int northSouth;
        const char* longitude;
        const char* latitude;
    };
    const Case cases[] = {
        {TInstallationFields::East, TInstallationFields::North, "Longitude=-2,25000000",
         "Latitude=45,77000000"},
        {TInstallationFields::West, TInstallationFields::South, "Longitude=2,25000000",
         "Latitude=-45,77000000"},
    };
    fillFields();
    for (const Case& c : cases) {
        m_editor.Fields().eastWest = c.eastWest;
        m_editor.Fields().northSouth = c.northSouth;
        ASSERT_TRUE(QFile::remove(confFile()) || !QFile::exists(confFile()));
        ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, dataFile(), mappingOf({})));
        const QStringList lines = readLines(confFile());
        EXPECT_EQ(lines[1], QString::fromUtf8(c.longitude));
        EXPECT_EQ(lines[2], QString::fromUtf8(c.latitude));
        // Read back, the hemispheres and texts come out as they were typed.
        TInstallationEditor reader(moduleFolder(), m_messages);
        ASSERT_TRUE(reader.LoadConfigFile(confFile()));
        EXPECT_EQ(reader.Fields().eastWest, c.eastWest);
        EXPECT_EQ(reader.Fields().northSouth, c.northSouth);
        EXPECT_EQ(reader.Fields().longitude, QStringLiteral("02°15'00\""));
        EXPECT_EQ(reader.Fields().latitude, QStringLiteral("45°46'12\""));
    }
}

TEST(PositionError, AcceptsTheLongitudeTo180AndTheLatitudeTo90WithMinutesAndSecondsBelow60)
{
    struct Case {
        const char* longitude;
        const char* latitude;
        const char* error;
    };
    const Case cases[] = {
        {"180°00'00\"", "90°00'00\"", ""},
        {"000°59'59\"", "00°00'00\"", ""},
        {"180°00'01\"", "45°00'00\"", "La longitude doit être comprise entre 0° et 180°."},
        {"004°50'24\"", "90°00'01\"", "La latitude doit être comprise entre 0° et 90°."},
        {"004°60'00\"", "45°00'00\"",
         "Les minutes et les secondes de la longitude doivent être inférieures à 60."},
        {"004°50'24\"", "45°00'60\"",
         "Les minutes et les secondes de la latitude doivent être inférieures à 60."},
        {"004°50'24\"", "  °  '  \"", "Indiquez la latitude en degrés, minutes et secondes."},
    };
    for (const Case& c : cases) {
        TInstallationFields fields;
        fields.longitude = QString::fromUtf8(c.longitude);
        fields.latitude = QString::fromUtf8(c.latitude);
        EXPECT_EQ(PositionError(fields), QString::fromUtf8(c.error)) << c.longitude << ' ' << c.latitude;
    }
}

TEST_F(InstallationEditor, ResavingRewritesTheFirst43LinesOnly)
{
    fillFields();
    ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, dataFile(),
                                          mappingOf({{fobsAC_P, "C"}, {fobsIrradiance, "E"}})));
    // What the installation dataset does afterwards: the cache is up to date, the display
    // choices and irradiance settings are saved.
    QStringList saved = readLines(confFile());
    saved[0] = QStringLiteral("Data_UpToDate=TRUE");
    saved[43] = QStringLiteral("IRRADIANCE_HR=65");
    saved[46] = QStringLiteral("AC Puissance=FALSE,TRUE");
    saved.append(QStringLiteral("Irradiance-th=TRUE,FALSE"));
    writeLines(confFile(), saved);

    m_editor.Fields().altitude = 220;
    m_editor.Fields().commentaire = QStringList{"Une ligne"};
    ASSERT_TRUE(m_editor.CreateConfigFile(2, 3, 600, dataFile(), mappingOf({{fobsDC_U_MPP, "B"}})));
    const QStringList lines = readLines(confFile());
    ASSERT_EQ(lines.size(), saved.size());
    EXPECT_EQ(lines[0], QStringLiteral("Data_UpToDate=FALSE"));
    EXPECT_EQ(lines[3], QStringLiteral("Altitude=220"));
    EXPECT_EQ(lines[11], QStringLiteral("NbMPP=2"));
    EXPECT_EQ(lines[12], QStringLiteral("NbPhase=3"));
    EXPECT_EQ(lines[13], QStringLiteral("DataTimeStep=600"));
    EXPECT_EQ(lines[42], QStringLiteral("COMMENTAIRE=Une ligne\\r"));
    EXPECT_EQ(lines.mid(43), saved.mid(43)); // no field line for the new mapping
}

TEST_F(InstallationEditor, AConfigurationSavedUnchangedStaysAsItWas)
{
    // Values written otherwise than the editor writes them, and values it does not show.
    QStringList original{"Data_UpToDate=TRUE",
                         "Longitude=-4,84",
                         "Latitude=45,7612345",
                         "Altitude=170",
                         "Orientation=0",
                         "Inclinaison=30",
                         "BDPV_User_Id=",
                         "ModuleFile=" + m_module,
                         "String=2",
                         "NbModules=10",
                         "Puissance=0",
                         "NbMPP=2",
                         "NbPhase=1",
                         "DataTimeStep=300",
                         "Onduleur_Rendement=96",
                         "Onduleur_P_Nominal=3",
                         "Onduleur_Nom=Onduleur",
                         "Solarlog_Nom=http://solar.example.org/maison"};
    for (int month = 1; month <= 12; ++month)
        original.append(ProductionKey(month) + QStringLiteral("=300,4"));
    for (int month = 1; month <= 12; ++month)
        original.append(TemperatureKey(month) + QStringLiteral("=12,25"));
    original += QStringList{"COMMENTAIRE=Toit sud\\r", "IRRADIANCE_HR=80"};
    writeLines(confFile(), original);
    const auto bytes = [this] {
        QFile file(confFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_TRUE(m_editor.LoadConfigFile(confFile()));

    ASSERT_TRUE(m_editor.CreateConfigFile(2, 1, 300, dataFile(), mappingOf({})));
    EXPECT_EQ(bytes(), before);

    // A changed value rewrites its line only.
    m_editor.Fields().altitude = 220;
    m_editor.Fields().production[0] = QStringLiteral("310");
    ASSERT_TRUE(m_editor.CreateConfigFile(2, 1, 300, dataFile(), mappingOf({})));
    QStringList expected = original;
    expected[3] = QStringLiteral("Altitude=220");
    expected[18] = QStringLiteral("PRODUCTION_01=310");
    EXPECT_EQ(readLines(confFile()), expected);
}

TEST_F(InstallationEditor, AModuleFileNotFoundHereKeepsItsName)
{
    // An installation copied from another computer.
    const QString elsewhere = QStringLiteral("/ailleurs/Module/mono300.mpv");
    writeLines(confFile(), {"Longitude=-2,25", "Latitude=45,77", "Altitude=170", "Orientation=0",
                            "Inclinaison=30", "BDPV_User_Id=", "ModuleFile=" + elsewhere});
    ASSERT_TRUE(m_editor.LoadConfigFile(confFile()));
    EXPECT_EQ(m_editor.Fields().moduleFile, elsewhere);
    EXPECT_TRUE(m_messages.messages.isEmpty());
    m_editor.Fields().altitude = 220;
    ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, dataFile(), mappingOf({})));
    const QStringList lines = readLines(confFile());
    EXPECT_EQ(lines[3], QStringLiteral("Altitude=220"));
    EXPECT_EQ(lines[7], "ModuleFile=" + elsewhere);
}

TEST_F(InstallationEditor, ResavingOverAShortFileAppendsTheMissingLines)
{
    writeLines(confFile(), {"Data_UpToDate=TRUE", "Longitude=9"});
    fillFields();
    ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, dataFile(), mappingOf({{fobsAC_P, "C"}})));
    const QStringList lines = readLines(confFile());
    ASSERT_EQ(lines.size(), 43); // an existing file gets no irradiance settings or field lines
    EXPECT_EQ(lines[1], QStringLiteral("Longitude=-2,25000000"));
    EXPECT_EQ(lines[42], QStringLiteral("COMMENTAIRE=Toit sud\\rPose 2011\\r"));
}

TEST_F(InstallationEditor, FieldLinesFollowTheMappingInCatalogueOrder)
{
    Mapping mapping =
        mappingOf({{fobsAC_ECumul, "F"}, {fobsDC_U_MPP, "B"}, {fobsDC_ECumul, "+"}, {fobsVent, "?"}});
    mapping[fobsHeure] = QStringLiteral("B"); // time parts never get a display line
    ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, dataFile(), mapping));
    const QStringList lines = readLines(confFile());
    EXPECT_EQ(lines.mid(46), (QStringList{"DC Tension=FALSE", "DC Energie Cumul=TRUE",
                                          "AC Energie Cumul=TRUE", "Vitesse Vent=FALSE"}));
}

TEST_F(InstallationEditor, TheTargetIsTheDataFileWithTheExtensionConf)
{
    EXPECT_FALSE(m_editor.CreateConfigFile(1, 1, 300, QString(), mappingOf({})));
    ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, path(QStringLiteral("site.2012.cds")), mappingOf({})));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("site.2012.conf"))));
    ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, path(QStringLiteral("sans_extension")), mappingOf({})));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("sans_extension.conf"))));
    EXPECT_EQ(QDir(path(QString())).entryList({"*.conf"}, QDir::Files).size(), 2);
}

TEST_F(InstallationEditor, AConfigurationThatCannotBeReadIsReportedAndLeftAlone)
{
    ASSERT_TRUE(QDir(path(QString())).mkpath(QStringLiteral("Maison.conf"))); // a folder in the way
    EXPECT_FALSE(m_editor.CreateConfigFile(1, 1, 300, dataFile(), mappingOf({})));
    EXPECT_EQ(m_messages.messages, QStringList{"Impossible de lire le fichier " + confFile()});
    EXPECT_TRUE(QFileInfo(confFile()).isDir());
}

TEST_F(InstallationEditor, LoadingAConfigurationShowsTheRecord)
{
    fillFields();
    m_editor.Fields().puissance = QStringLiteral("0");
    ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, dataFile(), mappingOf({})));
    TInstallationEditor reader(moduleFolder(), m_messages);
    EXPECT_EQ(reader.Caption(), QStringLiteral("Installation"));
    EXPECT_FALSE(reader.RecordShown());
    ASSERT_TRUE(reader.LoadConfigFile(confFile()));
    EXPECT_TRUE(m_messages.messages.isEmpty());
    EXPECT_EQ(reader.InstallName(), QStringLiteral("Maison"));
    EXPECT_EQ(reader.Caption(), QStringLiteral("Installation : Maison"));
    EXPECT_TRUE(reader.RecordShown());
    const TInstallationFields& f = reader.Fields();
    EXPECT_EQ(f.altitude, 170);
    EXPECT_EQ(f.orientation, -20);
    EXPECT_EQ(f.inclinaison, 30);
    EXPECT_EQ(f.bdpvUserId, QStringLiteral("toit-sud"));
    EXPECT_EQ(f.moduleFile, m_module);
    EXPECT_EQ(f.nbString, 2);
    EXPECT_EQ(f.nbModule, 10);
    EXPECT_EQ(f.puissance, QStringLiteral("5")); // derived from the module
    EXPECT_EQ(f.production[0], QStringLiteral("100"));
    EXPECT_EQ(f.temperature[11], QStringLiteral("11,5"));
    EXPECT_EQ(reader.ProductionTotalText(), QStringLiteral("1266"));
    EXPECT_EQ(reader.TemperatureTotalText(), QStringLiteral("6,0"));
    EXPECT_DOUBLE_EQ(f.rendementOnduleur, 95.0);
    EXPECT_DOUBLE_EQ(f.pNominalOnduleur, 4.6);
    EXPECT_EQ(f.nomOnduleur, QStringLiteral("Fronius / IG 30"));
    EXPECT_EQ(f.commentaire, (QStringList{"Toit sud", "Pose 2011"}));
    EXPECT_EQ(reader.RendementGlobalText(), QStringLiteral("Rend. global : 14,63%"));
    EXPECT_FALSE(reader.HasSolarlogPage());

    EXPECT_FALSE(reader.LoadConfigFile(path(QStringLiteral("Autre.conf"))));
    EXPECT_EQ(reader.Fields().altitude, 170); // the fields stay
}

TEST_F(InstallationEditor, TheCommentIsOneLineInBothFiles)
{
    m_editor.Fields().commentaire = QStringList{"Première ligne", "Seconde ligne"};
    NameValueLines model;
    m_editor.SaveData(model);
    EXPECT_EQ(model.value(QStringLiteral("COMMENTAIRE")),
              QStringLiteral("Première ligne\\rSeconde ligne\\r"));
    m_editor.Fields().commentaire.clear();
    m_editor.LoadData(model);
    EXPECT_EQ(m_editor.Fields().commentaire, (QStringList{"Première ligne", "Seconde ligne"}));
    m_editor.Fields().commentaire.clear();
    m_editor.SaveData(model);
    EXPECT_EQ(model.lines().last(), QStringLiteral("COMMENTAIRE="));
}

TEST_F(InstallationEditor, TheImportModelSectionRoundTrips)
{
    fillFields();
    m_editor.Fields().puissance = QStringLiteral("4,5");
    NameValueLines model({";Paramètre", "DATA_TIMESTEP=300"});
    m_editor.SaveData(model);
    const QStringList& lines = model.lines();
    ASSERT_EQ(lines.size(), 2 + 1 + 12 + 24 + 5);
    EXPECT_EQ(lines.mid(2, 13),
              (QStringList{";Données installation", "LONGITUDE=02°15'00\"", "LONG_ESTOUEST=0",
                           "LATITUDE=45°46'12\"", "LAT_NORDSUD=0", "ALTITUDE=170", "ORIENTATION=-20",
                           "INCLINAISON=30", "BDPV_USER_ID=toit-sud", "MODULE_DATA=" + m_module,
                           "MODULE_STRING=2", "MODULE_STRINGMODULE=10", "MODULE_PUISSANCE=4,5"}));
    EXPECT_EQ(lines[15], QStringLiteral("PRODUCTION_01=100"));
    EXPECT_EQ(lines[38], QStringLiteral("TEMPERATURE_12=11,5"));
    EXPECT_EQ(lines.mid(39),
              (QStringList{"ONDULEUR_RENDEMENT=95", "ONDULEUR_P_NOMINAL=4,6", "ONDULEUR_NOM=Fronius / IG 30",
                           "SOLARLOG_NOM=", "COMMENTAIRE=Toit sud\\rPose 2011\\r"}));

    model.appendLine(QStringLiteral(";Import Solarlog"));
    model.append(QStringLiteral("SL_USER"), QStringLiteral("maison"));
    model.append(QStringLiteral("SL_URL"), QStringLiteral("solar.example.org"));
    TInstallationEditor reader(moduleFolder(), m_messages);
    reader.LoadData(model);
    const TInstallationFields& f = reader.Fields();
    const TInstallationFields& g = m_editor.Fields();
    EXPECT_EQ(f.longitude, g.longitude);
    EXPECT_EQ(f.latitude, g.latitude);
    EXPECT_EQ(f.eastWest, g.eastWest);
    EXPECT_EQ(f.altitude, g.altitude);
    EXPECT_EQ(f.orientation, g.orientation);
    EXPECT_EQ(f.moduleFile, g.moduleFile);
    EXPECT_EQ(f.nbString, g.nbString);
    EXPECT_EQ(f.puissance, g.puissance);
    EXPECT_EQ(f.production, g.production);
    EXPECT_EQ(f.temperature, g.temperature);
    EXPECT_EQ(f.rendementOnduleur, g.rendementOnduleur);
    EXPECT_EQ(f.pNominalOnduleur, g.pNominalOnduleur);
    EXPECT_EQ(f.nomOnduleur, g.nomOnduleur);
    EXPECT_EQ(f.commentaire, g.commentaire);
    EXPECT_EQ(reader.SolarlogName(), QStringLiteral("http://solar.example.org/maison"));
}

TEST_F(InstallationEditor, LoadingASectionReadsEmptyValuesAsZero)
{
    m_editor.LoadData(NameValueLines({";Données installation", "ALTITUDE=", "MODULE_PUISSANCE=2.5",
                                      "ONDULEUR_RENDEMENT=96,5", "MODULE_DATA=/ancien/dossier/poly250.mpv"}));
    const TInstallationFields& f = m_editor.Fields();
    EXPECT_EQ(f.longitude, QString());
    EXPECT_EQ(f.altitude, 0);
    EXPECT_EQ(f.nbString, 0);
    EXPECT_EQ(f.puissance, QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(f.rendementOnduleur, 96.5);
    EXPECT_EQ(f.pNominalOnduleur, 0.0);
    EXPECT_EQ(f.production[5], QString()); // an estimate left empty stays empty
    EXPECT_EQ(f.moduleFile, m_module);     // found again in the Module folder
    EXPECT_EQ(m_editor.SolarlogName(), QString());

    // Written to a .conf, no Solarlog page and estimates that read as 0.
    ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, dataFile(), mappingOf({})));
    TInstallationEditor reader(moduleFolder(), m_messages);
    ASSERT_TRUE(reader.LoadConfigFile(confFile()));
    EXPECT_EQ(reader.Data().Solarlog(), QString());
    EXPECT_FALSE(reader.HasSolarlogPage());
    EXPECT_EQ(reader.Data().ProductionEstime()[6], 0.0);
}

TEST_F(InstallationEditor, ASolarlogAddressIsCarriedToTheConfiguration)
{
    m_editor.LoadData(NameValueLines({"SL_URL=solar.example.org", "SL_USER=maison"}));
    ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, dataFile(), mappingOf({})));
    TInstallationEditor reader(moduleFolder(), m_messages);
    ASSERT_TRUE(reader.LoadConfigFile(confFile()));
    EXPECT_EQ(reader.Data().Solarlog(), QStringLiteral("http://solar.example.org/maison"));
    EXPECT_TRUE(reader.HasSolarlogPage());
}

TEST_F(InstallationEditor, AValueThatIsNoWholeNumberStopsTheLoading)
{
    fillFields();
    const QStringList bad[] = {{"ALTITUDE=12,5"},   {"LONG_ESTOUEST=E"},        {"MODULE_STRING=deux"},
                               {"INCLINAISON=30°"}, {"MODULE_PUISSANCE=3 kWc"}, {"ONDULEUR_RENDEMENT=abc"}};
    for (const QStringList& lines : bad) {
        SCOPED_TRACE(lines[0].toStdString());
        try {
            m_editor.LoadData(NameValueLines(QStringList{"LONGITUDE=10°00'00\""} + lines));
            ADD_FAILURE() << "no error";
        }
        catch (const ConversionError& error) {
            EXPECT_TRUE(error.message().contains(lines[0].section(u'=', 1))) << error.what();
        }
        EXPECT_EQ(m_editor.Fields().longitude, QStringLiteral("02°15'00\"")); // unchanged
        EXPECT_EQ(m_editor.Fields().altitude, 170);
    }
}

TEST_F(InstallationEditor, TotalsOfTheEstimateGrid)
{
    TInstallationFields& f = m_editor.Fields();
    f.production = {"100", "200,6", "abc", "", "1.4"};
    f.temperature = {"3", "4,5", "-1"};
    EXPECT_EQ(m_editor.ProductionTotalText(), QStringLiteral("302"));
    EXPECT_EQ(m_editor.TemperatureTotalText(), QStringLiteral("0,5"));
}

TEST_F(InstallationEditor, TheTemperatureCoefficientOfTheModule)
{
    m_editor.Fields().moduleFile = m_module;
    EXPECT_DOUBLE_EQ(m_editor.GetCoeffTemp(), -0.43);
    m_editor.Fields().moduleFile = writeModule(path(QStringLiteral("Module/sans_coefficient.mpv")), 0.0);
    EXPECT_DOUBLE_EQ(m_editor.GetCoeffTemp(), -0.45);
    m_editor.Fields().moduleFile.clear();
    EXPECT_DOUBLE_EQ(m_editor.GetCoeffTemp(), -0.45);
    EXPECT_TRUE(m_messages.messages.isEmpty());
    m_editor.Fields().moduleFile = path(QStringLiteral("Module/absent.mpv"));
    EXPECT_DOUBLE_EQ(m_editor.GetCoeffTemp(), -0.45);
    EXPECT_EQ(m_messages.messages, QStringList{"Le fichier module est introuvable"});
}

// The summary takes the site, strings, module and inverter from the fields as typed, the yearly
// production and overall efficiency from the configuration as loaded.
TEST_F(InstallationEditor, TheSummaryListsTheFieldsAndTheLoadedRecord)
{
    fillFields();
    m_editor.Fields().puissance = QStringLiteral("5");
    ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, dataFile(), mappingOf({})));
    TInstallationEditor reader(moduleFolder(), m_messages);
    ASSERT_TRUE(reader.LoadConfigFile(confFile()));
    TInstallationFields& f = reader.Fields();
    f.production[0] = QStringLiteral("9999"); // typed, not saved
    f.eastWest = TInstallationFields::West;
    f.latitude = QStringLiteral("12°30'00\"");
    f.northSouth = TInstallationFields::South;
    f.puissance = QStringLiteral("5,25");
    f.nomOnduleur = QStringLiteral("Onduleur %1 & co");
    EXPECT_EQ(
        reader.SummaryText(),
        QStringLiteral("Installation : Maison\r\n"
                       "Situation : Longitude = 02°15'00\"O; Latitude = 12°30'00\"S; Altitude = 170m\r\n"
                       "Orientation = -20°; Inclinaison = 30°\r\n"
                       "Champ PV de 2 string de 10 modules. Puissance totale de 5,25kWc\r\n"
                       "Type de module : poly250\r\n"
                       "Type d'onduleur : Onduleur %1 & co, PAC nominal : 4,60kW, Rendement : 95,00%\r\n"
                       "Production annuelle estimée (PVGis) : 1266kWh\r\n"
                       "Rendement Global : 14,63%\r\n"
                       "Commentaires :\r\n"
                       "Toit sud\r\n"
                       "Pose 2011\r\n"));
}

// West and south are negative in the placemark, decimal degrees are written with "." in their
// shortest form, and the name is XML text even when it looks like a marker or markup.
TEST_F(InstallationEditor, ThePlacemarkReplacesItsMarkers)
{
    fillFields();
    const QString placemark = QStringLiteral("<name>#NAME</name><c>#LONGITUDE,#LATITUDE,0</c>");
    m_editor.Fields().latitude = QStringLiteral("45°45'00\"");
    EXPECT_EQ(m_editor.PlacemarkText(placemark), QStringLiteral("<name></name><c>2.25,45.75,0</c>"));

    // The name of an installation comes from its configuration file's name.
    const QString strange = path(QStringLiteral("R&D <#LATITUDE>.conf"));
    ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, strange, mappingOf({})));
    ASSERT_TRUE(m_editor.LoadConfigFile(strange));
    m_editor.Fields().eastWest = TInstallationFields::West;
    m_editor.Fields().longitude = QStringLiteral("149°30'00\"");
    m_editor.Fields().northSouth = TInstallationFields::South;
    m_editor.Fields().latitude = QStringLiteral("33°30'00\"");
    EXPECT_EQ(m_editor.PlacemarkText(placemark),
              QStringLiteral("<name>R&amp;D &lt;#LATITUDE&gt;</name><c>-149.5,-33.5,0</c>"));
}

TEST_F(InstallationEditor, ThePlacemarkFileIsWrittenInUtf8FromTheTemplate)
{
    fillFields();
    const QString templateFile = path(QStringLiteral("Template.kml"));
    const QString folder = path(QStringLiteral("Tmp"));
    EXPECT_TRUE(m_editor.CreatePlacemarkFile(templateFile, folder).isEmpty());
    ASSERT_EQ(m_messages.messages.size(), 1);
    EXPECT_TRUE(m_messages.messages[0].startsWith("Impossible de lire le modèle de repère " + templateFile));
    EXPECT_FALSE(QDir(folder).exists());

    writeLines(templateFile, {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                              QStringLiteral("<name>Été #NAME</name><c>#LONGITUDE,#LATITUDE</c>")});
    const QString conf = path(QStringLiteral("Bâtiment.conf"));
    ASSERT_TRUE(m_editor.CreateConfigFile(1, 1, 300, conf, mappingOf({})));
    ASSERT_TRUE(m_editor.LoadConfigFile(conf));
    m_editor.Fields().latitude = QStringLiteral("45°45'00\"");
    const QString written = m_editor.CreatePlacemarkFile(templateFile, folder);
    EXPECT_EQ(written, path(QStringLiteral("Tmp/Bâtiment.kml")));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<name>Été Bâtiment</name><c>2.25,45.75</c>\r\n"));
    EXPECT_EQ(m_messages.messages.size(), 1);
}

} // namespace
