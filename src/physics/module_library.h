#pragma once

// A module library: the module table that photovoltaic simulation tools publish as a CSV file
// (one module a line; columns "Name", "Manufacturer", "Technology", "STC", "Length", "Width",
// "N_s", "I_sc_ref", "V_oc_ref", "I_mp_ref", "V_mp_ref", "alpha_sc" [A/K], "beta_oc" [V/K],
// "T_NOCT" [°C], "R_sh_ref" [ohm], "gamma_r" [%/K]; lines of units or internal names under the
// header are skipped), turned into a module database table (see module_database.h) with the
// columns "Fabricant" and "Nom" besides, and searched by maker and name.

#include <QString>

#include <vector>

class MemoryTable;

inline const QString LibraryMakerColumn = QStringLiteral("Fabricant");
inline const QString LibraryNameColumn = QStringLiteral("Nom");

// Creates `table` with the module database columns and "Fabricant", "Nom", and fills it from the
// library file `csvPath`. False, with a French message in `error` naming the missing column or
// the problem, when the file cannot be read, lacks a column or holds no module; `table` is then
// left empty. Lines whose values are no numbers are skipped; `skipped` counts those after the
// header lines.
bool ImportModuleLibrary(const QString& csvPath, MemoryTable& table, QString& error, int* skipped = nullptr);

// Search of a library table by maker and name: a record matches when every word of the query
// occurs in its maker or name, letter case ignored.
class TModuleLibrarySearch {
public:
    // Reads the maker and name of every record of `table` (its current record is kept).
    void build(MemoryTable& table);
    // Record numbers (from 1) of the matching records in table order, at most `limit`.
    std::vector<int> find(const QString& query, int limit) const;
    // "maker - name" of record `recNo`.
    QString caption(int recNo) const;
    int size() const { return static_cast<int>(m_keys.size()); }

private:
    std::vector<QString> m_keys;     // lower-case "maker name"
    std::vector<QString> m_captions; // "maker - name"
};
