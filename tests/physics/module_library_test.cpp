// The module library: a table in the public module-library CSV format read into a module
// database table, searched by maker and name, and a found record read as a datasheet.

#include "message_recorder.h"

#include "core/memory_table.h"
#include "core/text_file.h"
#include "physics/module_database.h"
#include "physics/module_library.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Fixture = QStringLiteral(HELIONYX_TEST_DATA "/module_library.csv");

TEST(ModuleLibrary, ReadsTheLibraryIntoTheModuleDatabaseColumns)
{
    MemoryTable table;
    QString error;
    int skipped = -1;
    ASSERT_TRUE(ImportModuleLibrary(Fixture, table, error, &skipped)) << error.toStdString();
    EXPECT_EQ(table.recordCount(), 4U);
    EXPECT_EQ(skipped, 1); // the line whose power is no number
    ASSERT_TRUE(table.locate(LibraryNameColumn, QStringLiteral("Soleil Alpin SA-250P")));
    EXPECT_EQ(table.fieldByName(LibraryMakerColumn).asString(), QStringLiteral("Soleil Alpin, SA"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Type Cellule")).asString(), QStringLiteral("POLY"));
    EXPECT_EQ(table.fieldByName(QStringLiteral("Nombre Cellule")).asInteger(), 60);
    // Coefficients per kelvin become percentages; lengths in metres become millimetres.
    EXPECT_NEAR(table.fieldByName(QStringLiteral("Chute Tension (%)")).asFloat(), -0.34, 1e-12);
    EXPECT_NEAR(table.fieldByName(QStringLiteral("Chute Courant (%)")).asFloat(), 0.065, 1e-4);
    EXPECT_DOUBLE_EQ(table.fieldByName(QStringLiteral("Chute Puissance (%)")).asFloat(), -0.43);
    EXPECT_DOUBLE_EQ(table.fieldByName(QStringLiteral("Longueur_HT")).asFloat(), 1640.0);
    EXPECT_EQ(table.fieldByName(QStringLiteral("NOCT")).asInteger(), 45);

    // The found record is a datasheet the model identifies.
    MessageRecorder messages;
    TModule module;
    ASSERT_TRUE(LoadFromDB(module, table, true, messages));
    EXPECT_NEAR(module.GetPmpp(1000.0, 25.0), 30.1 * 8.3, 1e-3 * 30.1 * 8.3);
    ASSERT_TRUE(table.locate(LibraryNameColumn, QStringLiteral("Tellur T-112")));
    ASSERT_TRUE(LoadFromDB(module, table, true, messages)) << module.IdentificationError();
    EXPECT_TRUE(module.Amorphe());
}

TEST(ModuleLibrary, SearchesByMakerAndName)
{
    MemoryTable table;
    QString error;
    ASSERT_TRUE(ImportModuleLibrary(Fixture, table, error));
    TModuleLibrarySearch search;
    search.build(table);
    EXPECT_EQ(search.size(), 4);
    EXPECT_EQ(search.find(QStringLiteral("soleil"), 10), (std::vector<int>{1, 2}));
    EXPECT_EQ(search.find(QStringLiteral("NORDLICHT 330"), 10), (std::vector<int>{3}));
    EXPECT_EQ(search.find(QStringLiteral("alpin 400m"), 10), (std::vector<int>{2}));
    EXPECT_EQ(search.find(QString(), 3).size(), 3U);
    EXPECT_TRUE(search.find(QStringLiteral("tellur 250"), 10).empty());
    EXPECT_EQ(search.caption(4), QStringLiteral("Tellur Films - Tellur T-112"));
}

TEST(ModuleLibrary, AFileWithoutAColumnOrWithoutModulesIsRefused)
{
    QTemporaryDir folder;
    const QString renamed = folder.filePath(QStringLiteral("renamed.csv"));
    QStringList lines = *readTextLines(Fixture);
    lines[0].replace(QStringLiteral("V_oc_ref"), QStringLiteral("Voc"));
    ASSERT_TRUE(writeTextLines(renamed, lines));
    MemoryTable table;
    QString error;
    EXPECT_FALSE(ImportModuleLibrary(renamed, table, error));
    EXPECT_EQ(error,
              QStringLiteral("La colonne « V_oc_ref » manque dans le fichier de bibliothèque de modules."));
    EXPECT_TRUE(table.isEmpty());

    const QString headerOnly = folder.filePath(QStringLiteral("empty.csv"));
    ASSERT_TRUE(writeTextLines(headerOnly, readTextLines(Fixture)->mid(0, 3)));
    EXPECT_FALSE(ImportModuleLibrary(headerOnly, table, error));
    EXPECT_EQ(error,
              QStringLiteral("Le fichier de bibliothèque de modules ne contient aucun module lisible."));
    EXPECT_FALSE(ImportModuleLibrary(folder.filePath(QStringLiteral("absent.csv")), table, error));
}

} // namespace
