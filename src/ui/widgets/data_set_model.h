#pragma once

// A grid model over a data table: one grid row per visible row of the table (its period and
// order), one grid column per table column, values written as the table's fields show them.
// Cells can be edited while the table is writable; each change is posted to the table at once.
// The model follows the table's notifications; while they are suspended it keeps what it
// showed last.

#include "core/table_observer.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

class MemoryTable;

class TDataSetModel : public QAbstractTableModel, public TableObserver {
    Q_OBJECT

public:
    explicit TDataSetModel(QObject* parent = nullptr);
    ~TDataSetModel() override;

    // Shows `table` (null: nothing).
    void setTable(MemoryTable* table);
    MemoryTable* table() const { return m_table; }
    // Physical number in the table of grid row `row`.
    std::uint32_t physicalRow(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    // The text of a cell as the grid shows it.
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void tableChanged(const MemoryTable& table, TableChange change) override;

Q_SIGNALS:
    // A correction the table refused, with its French reason.
    void editFailed(const QString& message);

private:
    void reload();
    bool refuseEdit(const QString& message);

    MemoryTable* m_table = nullptr;
    std::vector<std::uint32_t> m_rows; // physical numbers of the rows shown
    int m_columnCount = 0;
};
