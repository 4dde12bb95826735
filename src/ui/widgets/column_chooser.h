#pragma once

// The column chooser of a grid, "Sélection des colonnes": the titles of the columns offered,
// each with a check box for whether it is shown. "&OK" applies the choice, but refuses one that
// hides every column ("Au moins une colonne doit être visible !").

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;
class QTableView;

class TColumnChooser : public QDialog {
    Q_OBJECT

public:
    // Offers `columns` of `grid` (logical column numbers), in this order; none: every column of
    // its model.
    TColumnChooser(QTableView* grid, QList<int> columns, QWidget* parent = nullptr);

    QListWidget* list;
    QPushButton* bOk;

private:
    void Apply();

    QTableView* m_grid;
    QList<int> m_columns;
};

// Opens the chooser of `columns` (none: every column) when the user right-clicks the titles
// of `grid`.
void InstallColumnChooser(QTableView* grid, QList<int> columns = {});
