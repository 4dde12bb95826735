#pragma once

// The Observable page: any measured quantity of the workspace's installations, and the
// theoretical quantities computed for them, drawn over the chosen day, month, year or the
// whole record; with the theoretical DC curves of the module field beside the measured DC
// values.

#include "analysis/installation_dataset.h"
#include "ui/pages/frame_custom_analyse.h"
#include "ui/pages/list_choices.h"

#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QCPAbstractPlottable;
class QWidget;
class TCheckListCombo;
class TEllipsisLabel;
class TFramePlot;
class TMathEdit;

class TFrameObservable : public TFrameCustomAnalyse {
    Q_OBJECT

public:
    explicit TFrameObservable(QWidget* parent = nullptr);

    void InitialisePage(int aIDData) override;
    // Clears the chart and its title.
    void ClearPage() override;
    // Stores the irradiance settings and the display choices of the quantities in the
    // configuration of every dataset.
    void SaveCombo();

    // The quantities offered, each with its display choice, in list order.
    TSelectYAxisList entries() const;
    // How many theoretical quantities head the list.
    int NbMaxFieldTh() const { return FNbMaxFieldTh; }

    TCheckListCombo* observables() const { return m_cbObservable; }
    QCheckBox* cbByDay() const { return m_cbByDay; }
    QCheckBox* cbNormelize() const { return m_cbNormelize; }
    QCheckBox* cbAnalytic() const { return m_cbAnalytic; }
    QComboBox* cbLieu() const { return m_cbLieu; }
    TMathEdit* edHR() const { return m_edHR; }
    TMathEdit* edShiftHour() const { return m_edShiftHour; }
    TMathEdit* edIrrFactor() const { return m_edIrrFactor; }
    QWidget* pIrradiance() const { return m_pIrradiance; }
    QWidget* pAnalytic() const { return m_pAnalytic; }
    TFramePlot* FramePlotObs() const { return m_plot; }
    TEllipsisLabel* maxLabel() const { return m_lMax; }

protected:
    void DoDateChange() override;
    void DoDateChoiceChange() override;
    void RememberChoices() override;
    void RestoreChoices() override;

private:
    void createControls();
    void addEntry(const QString& name, const TdtmData& data);
    void clearEntries();
    bool anyChecked() const;
    void followSummerTime();
    void Redraw();
    void DrawObservables();
    // First series number of the current dataset's drawing.
    int firstSeries();
    // The measured quantities from series `q` on; returns the next free series number.
    int drawMeasured(int q, double divisor);
    int drawTheoretical(int q, double divisor);
    void drawTheoreticalDC(int q, double divisor);
    void styleSeries(int number, const TSelectYAxis& choice);
    void finishSeries(int number, const QString& title, const TSelectYAxis& choice);
    const TSelectYAxis& choiceOf(const QString& name) const;
    void UpdateAxisTitles();
    // A series moved to the other axis or drawn as the other kind: the choice of its quantity is
    // kept, and written to the configuration at once.
    void axisChanged(QCPAbstractPlottable* series);
    void lineBarChanged(QCPAbstractPlottable* series);
    // Writes the display choices of the quantities to the configuration of every dataset.
    void saveAxisChoices();
    void autoClearChanged();

    bool FCompare = false;
    int FIDSerie = 0;
    QStringList FListField;
    bool FTheoricDC = false;
    bool FTheoricField = false;
    int FNbMaxFieldTh = 5;
    int FNbMPP = 0;
    KeptListChoices m_keptChoices;       // over a reload of the datasets
    std::vector<TSelectYAxis> m_choices; // display choice of each entry of the list
    bool m_updatingControls = false;

    TCheckListCombo* m_cbObservable;
    QCheckBox* m_cbByDay;
    QCheckBox* m_cbNormelize;
    QWidget* m_pIrradiance;
    QComboBox* m_cbLieu;
    TMathEdit* m_edHR;
    TMathEdit* m_edShiftHour;
    QWidget* m_pAnalytic;
    QCheckBox* m_cbAnalytic;
    TMathEdit* m_edIrrFactor;
    TFramePlot* m_plot;
    TEllipsisLabel* m_lMax;
};
