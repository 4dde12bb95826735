#include "core/save_path.h"

#include <gtest/gtest.h>

namespace {

struct SavedPathCase {
    QString chosen;
    QString filter;
    QString written;
};

TEST(SavedFilePath, ANameWithoutExtensionGetsTheChosenFiltersOne)
{
    const std::vector<SavedPathCase> cases{
        {QStringLiteral("/export/graphe"), QStringLiteral("Image PNG (*.png)"),
         QStringLiteral("/export/graphe.png")},
        {QStringLiteral("/export/graphe.png"), QStringLiteral("Image PNG (*.png)"),
         QStringLiteral("/export/graphe.png")},
        // A name that has its own extension is written as typed, whatever the filter.
        {QStringLiteral("/export/graphe.svg"), QStringLiteral("Image PNG (*.png)"),
         QStringLiteral("/export/graphe.svg")},
        // A name ending with a dot gets the extension after it, the dot not doubled.
        {QStringLiteral("/export/graphe."), QStringLiteral("Image PNG (*.png)"),
         QStringLiteral("/export/graphe.png")},
        {QStringLiteral("/export/graphe."), QStringLiteral("Tous (*.*)"), QStringLiteral("/export/graphe.")},
        // A dot in a folder's name is no extension of the file.
        {QStringLiteral("/export/v1.2/graphe"), QStringLiteral("Document PDF (*.pdf)"),
         QStringLiteral("/export/v1.2/graphe.pdf")},
        {QStringLiteral("/export/serie"), QStringLiteral("Fichier data (*.dat)"),
         QStringLiteral("/export/serie.dat")},
        // A filter without an extension adds none.
        {QStringLiteral("/export/serie"), QStringLiteral("Tous (*.*)"), QStringLiteral("/export/serie")},
        {QStringLiteral("/export/serie"), QString(), QStringLiteral("/export/serie")},
    };
    for (const SavedPathCase& c : cases)
        EXPECT_EQ(savedFilePath(c.chosen, c.filter), c.written)
            << c.chosen.toStdString() << " / " << c.filter.toStdString();
}

TEST(FilterExtension, FirstExtensionOfTheFilterWithItsDot)
{
    EXPECT_EQ(filterExtension(QStringLiteral("Classeur (*.xlsx *.xls)")), QStringLiteral(".xlsx"));
    EXPECT_EQ(filterExtension(QStringLiteral("Fichier data (*.dat)")), QStringLiteral(".dat"));
    EXPECT_EQ(filterExtension(QStringLiteral("Tous (*.*)")), QString());
}

} // namespace
