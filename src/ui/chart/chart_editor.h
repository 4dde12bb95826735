#pragma once

// The chart editor of the chart frame: the tabs "Général", "Axes", "Séries" and "Données" over
// the live chart. OK applies and closes, "Appliquer" applies and stays, Cancel closes without
// applying what was not yet applied. What is applied shows on the chart at once and is kept in
// the settings file by the frame. "Rétablir l'apparence par défaut" gives the chart its page's
// look again and forgets what was kept.

#include <QDialog>

class QTabWidget;
class TChartAxesTab;
class TChartDataTab;
class TChartGeneralTab;
class TChartSeriesTab;
class TFramePlot;

class TChartEditor : public QDialog {
    Q_OBJECT

public:
    enum Page { pgGeneral, pgAxes, pgSeries, pgData };

    // Opens on `page`, showing series `aSerie` in the series and data tabs.
    TChartEditor(TFramePlot& frame, Page page, int aSerie, QWidget* parent = nullptr);

    // Applies every tab; false when a tab refused what it shows.
    bool apply();
    // Gives the chart its default look and shows it in the tabs.
    void restoreDefaultLook();

    TChartGeneralTab* generalTab() const { return m_general; }
    TChartAxesTab* axesTab() const { return m_axes; }
    TChartSeriesTab* seriesTab() const { return m_series; }
    TChartDataTab* dataTab() const { return m_data; }

private:
    void showCaption(int page);

    TFramePlot& m_frame;
    QTabWidget* m_tabs;
    TChartGeneralTab* m_general;
    TChartAxesTab* m_axes;
    TChartSeriesTab* m_series;
    TChartDataTab* m_data;
};
