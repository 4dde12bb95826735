/*
 * A dialog that lists chosen columns of a table view, each with a check box that mirrors whether
 * the column is hidden, plus a hook on the header that opens it on a right-click. List row i
 * stands for m_columns[i], so Apply maps each row back to its logical column by position.
 */
#include "ui/widgets/column_chooser.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <numeric>

TColumnChooser::TColumnChooser(QTableView* grid, QList<int> columns, QWidget* parent)
    : QDialog(parent), list(new QListWidget(this)), m_grid(grid), m_columns(std::move(columns))
{
    setWindowTitle(QStringLiteral("Sélection des colonnes"));
    // An empty list means every column, so it is filled with 0..columnCount-1.
    if (m_columns.isEmpty()) {
        m_columns.resize(grid->model()->columnCount());
        std::iota(m_columns.begin(), m_columns.end(), 0);
    }
    for (const int column : m_columns) {
        auto* item = new QListWidgetItem(
            grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Checked means the column is shown.
        item->setCheckState(grid->isColumnHidden(column) ? Qt::Unchecked : Qt::Checked);
    }
    auto* buttons = new QDialogButtonBox(this);
    bOk = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // Only accepted is connected: Apply decides whether to close, so a refused choice leaves the
    // dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &TColumnChooser::Apply);
}

void TColumnChooser::Apply()
{
    bool anyShown = false;
    // Every row is checked before anything changes, so a refused choice hides nothing.
    for (int row = 0; row < list->count(); ++row)
        anyShown = anyShown || list->item(row)->checkState() == Qt::Checked;
    if (!anyShown) {
        QMessageBox::warning(this, QStringLiteral("Helionyx"),
                             QStringLiteral("Au moins une colonne doit être visible !"));
        return;
    }
    for (int row = 0; row < list->count(); ++row)
        m_grid->setColumnHidden(m_columns[row], list->item(row)->checkState() != Qt::Checked);
    accept();
}

void InstallColumnChooser(QTableView* grid, QList<int> columns)
{
    QHeaderView* header = grid->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // columns is captured by value. Each right-click builds a new modal chooser on the stack, so
    // its checks show the current hidden state.
    QObject::connect(header, &QHeaderView::customContextMenuRequested, grid, [grid, columns] {
        TColumnChooser chooser(grid, columns, grid);
        chooser.exec();
    });
}
