#pragma once

// The Analyse page: one measured quantity as a function of another (Y = F(X)), optionally while
// a third stays near a value, for every installation of the workspace, beside the theoretical
// characteristics of the installation's modules (Umpp, Impp, Pmpp, Uoc, Isc against module
// temperature or irradiance) and the operating window of the maximum power point. Computed on
// the buttons only, not on a change of date.

#include "analysis/fit_characteristic.h"
#include "analysis/installation_dataset.h"
#include "ui/pages/frame_custom_analyse.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class TFramePlot;
class TMathEdit;

class TFrameAnalyse : public TFrameCustomAnalyse {
    Q_OBJECT

public:
    explicit TFrameAnalyse(QWidget* parent = nullptr);

    void InitialisePage(int aIDData) override;
    // Clears the chart and its title.
    void ClearPage() override;

    bool FitInTemperature() const { return m_fitInTemperature; }
    // The display choice of the quantity of cbFunction's entry `index`.
    const TSelectYAxis& functionChoice(int index) const
    {
        return m_functionChoices[static_cast<std::size_t>(index)];
    }

    QComboBox* cbFunction() const { return m_cbFunction; }
    QComboBox* cbObservable() const { return m_cbObservable; }
    QComboBox* cbConstant() const { return m_cbConstant; }
    TMathEdit* edConstantValue() const { return m_edConstantValue; }
    TMathEdit* edConstantPlusMoins() const { return m_edConstantPlusMoins; }
    QPushButton* bCalculAnalyse() const { return m_bCalculAnalyse; }
    QCheckBox* cbNuage() const { return m_cbNuage; }
    QCheckBox* cbPrecision() const { return m_cbPrecision; }
    QWidget* pFit() const { return m_pFit; }
    QComboBox* cbCalculF() const { return m_cbCalculF; }
    TMathEdit* edFitConstant() const { return m_edFitConstant; }
    TMathEdit* edFitMin() const { return m_edFitMin; }
    TMathEdit* edFitMax() const { return m_edFitMax; }
    QPushButton* bFit() const { return m_bFit; }
    QCheckBox* cbClearFit() const { return m_cbClearFit; }
    QPushButton* bWindows() const { return m_bWindows; }
    TFramePlot* FramePlotAnalyse() const { return m_plot; }

private:
    void createCurveRow();
    void createFitPanel();
    void resetLists();
    void bCalculAnalyseClick();
    void bFitClick();
    void bWindowsClick();
    void cbCalculFChange(int index);
    void cbNuageClick();
    // Makes each installation of the list current in turn, restricted to the chosen period, and
    // calls `draw` for it.
    void forEachInstallation(const std::function<void()>& draw);
    void drawMeasuredCurve();
    void drawCharacteristic(const FitChoice& aChoice, int aConstant, double aMin, double aMax, bool aClear);

    bool FCompare = false;
    bool m_fitInTemperature = true;
    std::vector<TSelectYAxis> m_functionChoices; // display choice of each entry of cbFunction

    QComboBox* m_cbFunction;
    QComboBox* m_cbObservable;
    QComboBox* m_cbConstant;
    TMathEdit* m_edConstantValue;
    TMathEdit* m_edConstantPlusMoins;
    QPushButton* m_bCalculAnalyse;
    QCheckBox* m_cbNuage;
    QCheckBox* m_cbPrecision;
    QWidget* m_pFit;
    QComboBox* m_cbCalculF;
    TMathEdit* m_edFitConstant;
    TMathEdit* m_edFitMin;
    TMathEdit* m_edFitMax;
    QPushButton* m_bFit;
    QCheckBox* m_cbClearFit;
    QPushButton* m_bWindows;
    TFramePlot* m_plot;
};
