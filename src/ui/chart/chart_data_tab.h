#pragma once

// The "Données" tab of the chart editor: the points of one series in a grid that the user can
// correct, extend or shorten, with their total, smallest, largest and mean values.

#include <QWidget>

class QComboBox;
class QLabel;
class QTableWidget;
class QCPAbstractPlottable;
class TFramePlot;

class TChartDataTab : public QWidget {
    Q_OBJECT

public:
    explicit TChartDataTab(TFramePlot& frame, QWidget* parent = nullptr);

    int currentSeries() const { return m_number; }
    // Shows series `aSerie`; what was not applied to the previous one is dropped.
    void setCurrentSeries(int aSerie);
    void load();
    // Writes the grid back into the series when it was changed.
    void apply();

    // Inserts an empty row after the current one.
    void addRow();
    // Removes the current row.
    void removeRow();
    // Puts the grid, its header included, on the clipboard: tab-separated cells, a line per row.
    void copyGrid() const;

    QTableWidget* grid() const { return m_grid; }
    QTableWidget* summary() const { return m_summary; }

private:
    QCPAbstractPlottable* TheSeries() const;
    void fillSeriesList();
    void renumber(int fromRow);
    void updateSummary();

    TFramePlot& m_frame;
    int m_number = -1;
    bool m_changed = false;
    bool m_loading = false;
    QComboBox* m_seriesList;
    QLabel* m_title;
    QTableWidget* m_grid;
    QTableWidget* m_summary;
};
