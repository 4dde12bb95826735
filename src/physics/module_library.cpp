#include "physics/module_library.h"

#include "core/float_text.h"
#include "core/memory_table.h"
#include "core/routines.h"
#include "core/text_file.h"

#include <cmath>
#include <optional>

namespace {

// A library column and the database column it fills; `scale` turns its unit into the
// database's, `percentOf` (when set) makes a coefficient per kelvin a percentage of that column.
struct ColumnMap {
    const char* library;
    const char* database;
    double scale;
    const char* percentOf;
};

const ColumnMap NumberColumns[] = {
    {"STC", "Puissance", 1.0, nullptr},
    {"V_mp_ref", "Tension MPP", 1.0, nullptr},
    {"I_mp_ref", "Courant MPP", 1.0, nullptr},
    {"V_oc_ref", "Tension CO", 1.0, nullptr},
    {"I_sc_ref", "Courant CC", 1.0, nullptr},
    {"beta_oc", "Chute Tension (%)", 100.0, "V_oc_ref"},
    {"alpha_sc", "Chute Courant (%)", 100.0, "I_sc_ref"},
    {"gamma_r", "Chute Puissance (%)", 1.0, nullptr},
    {"R_sh_ref", "Résistance Shunt", 1.0, nullptr},
    {"Length", "Longueur_HT", 1000.0, nullptr}, // [m] → [mm]
    {"Width", "Largeur_HT", 1000.0, nullptr},
};

const char* const TextColumns[] = {"Name", "Manufacturer", "Technology", "N_s", "T_NOCT"};

// Technology labels of the library and the database's cell types; others are thin films.
QString cellType(const QString& technology)
{
    const QString label = technology.trimmed().toLower();
    if (label.startsWith(QStringLiteral("mono")))
        return QStringLiteral("MONO");
    if (label.startsWith(QStringLiteral("multi")) || label.startsWith(QStringLiteral("poly")))
        return QStringLiteral("POLY");
    if (label.startsWith(QStringLiteral("hit")) || label.contains(QStringLiteral("heterojunction")))
        return QStringLiteral("HIT");
    return technology.trimmed().toUpper();
}

void createLibraryTable(MemoryTable& table)
{
    table.close();
    table.fieldDefs().clear();
    table.addFieldDef(LibraryMakerColumn, FieldKind::String, 80);
    table.addFieldDef(LibraryNameColumn, FieldKind::String, 120);
    table.addFieldDef(QStringLiteral("Type Cellule"), FieldKind::String, 30);
    table.addFieldDef(QStringLiteral("Nombre Cellule"), FieldKind::Integer);
    for (const ColumnMap& column : NumberColumns)
        table.addFieldDef(QString::fromUtf8(column.database), FieldKind::Float);
    for (const char* column : {"Tension Max", "Epaisseur", "Poids"})
        table.addFieldDef(QString::fromUtf8(column), FieldKind::Float);
    table.addFieldDef(QStringLiteral("NOCT"), FieldKind::Integer);
    table.createDataSet();
}

std::optional<double> number(const QStringList& cells, int index)
{
    if (index >= cells.size())
        return std::nullopt;
    return parseNumberAnySep(cells[index]);
}

QString text(const QStringList& cells, int index)
{
    return index < cells.size() ? cells[index].trimmed() : QString();
}

} // namespace

bool ImportModuleLibrary(const QString& csvPath, MemoryTable& table, QString& error, int* skipped)
{
    createLibraryTable(table);
    const std::optional<QStringList> lines = readTextLines(csvPath);
    if (!lines || lines->isEmpty()) {
        error = QStringLiteral("Le fichier de bibliothèque de modules ne peut pas être lu.");
        return false;
    }
    QStringList header;
    SplitText(lines->front(), u',', u'"', header);
    QHash<QString, int> index;
    for (int i = 0; i < header.size(); ++i)
        index.insert(header[i].trimmed(), i);
    std::vector<const char*> required(std::begin(TextColumns), std::end(TextColumns));
    for (const ColumnMap& column : NumberColumns)
        required.push_back(column.library);
    for (const char* column : required) {
        if (!index.contains(QString::fromLatin1(column))) {
            error = QStringLiteral("La colonne « %1 » manque dans le fichier de bibliothèque de modules.")
                        .arg(QString::fromLatin1(column));
            return false;
        }
    }
    const auto at = [&](const char* column) { return index.value(QString::fromLatin1(column)); };
    int rejected = 0;
    QStringList cells;
    for (qsizetype line = 1; line < lines->size(); ++line) {
        SplitText(lines->at(line), u',', u'"', cells);
        std::vector<double> values;
        for (const ColumnMap& column : NumberColumns) {
            const std::optional<double> value = number(cells, at(column.library));
            const std::optional<double> reference =
                column.percentOf ? number(cells, at(column.percentOf)) : 1.0;
            if (!value || !reference || *reference == 0.0)
                break;
            values.push_back(*value * column.scale / *reference);
        }
        const std::optional<double> cellCount = number(cells, at("N_s"));
        const std::optional<double> noct = number(cells, at("T_NOCT"));
        if (values.size() != std::size(NumberColumns) || !cellCount || !noct) {
            // The lines of units and internal names under the header are no modules.
            rejected += line > 2 ? 1 : 0;
            continue;
        }
        table.append();
        table.fieldByName(LibraryMakerColumn).setAsString(text(cells, at("Manufacturer")));
        table.fieldByName(LibraryNameColumn).setAsString(text(cells, at("Name")));
        table.fieldByName(QStringLiteral("Type Cellule"))
            .setAsString(cellType(text(cells, at("Technology"))));
        table.fieldByName(QStringLiteral("Nombre Cellule"))
            .setAsInteger(static_cast<int>(std::lround(*cellCount)));
        table.fieldByName(QStringLiteral("NOCT")).setAsInteger(static_cast<int>(std::lround(*noct)));
        for (std::size_t k = 0; k < values.size(); ++k)
            table.fieldByName(QString::fromUtf8(NumberColumns[k].database)).setAsFloat(values[k]);
        table.post();
    }
    if (skipped != nullptr)
        *skipped = rejected;
    if (table.isEmpty()) {
        error = QStringLiteral("Le fichier de bibliothèque de modules ne contient aucun module lisible.");
        return false;
    }
    table.first();
    return true;
}

void TModuleLibrarySearch::build(MemoryTable& table)
{
    m_keys.clear();
    m_captions.clear();
    const std::size_t current = table.isEmpty() ? 0 : table.recNo();
    for (table.first(); !table.eof(); table.next()) {
        const QString maker = table.fieldByName(LibraryMakerColumn).asString();
        const QString name = table.fieldByName(LibraryNameColumn).asString();
        m_keys.push_back((maker + u' ' + name).toLower());
        m_captions.push_back(maker + QStringLiteral(" - ") + name);
    }
    if (current != 0)
        table.setRecNo(current);
}

std::vector<int> TModuleLibrarySearch::find(const QString& query, int limit) const
{
    const QStringList words = query.toLower().split(u' ', Qt::SkipEmptyParts);
    std::vector<int> found;
    for (std::size_t k = 0; k < m_keys.size() && static_cast<int>(found.size()) < limit; ++k) {
        bool all = true;
        for (const QString& word : words)
            all = all && m_keys[k].contains(word);
        if (all)
            found.push_back(static_cast<int>(k) + 1);
    }
    return found;
}

QString TModuleLibrarySearch::caption(int recNo) const
{
    return m_captions.at(static_cast<std::size_t>(recNo - 1));
}
