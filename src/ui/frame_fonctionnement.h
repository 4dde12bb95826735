#pragma once

// The operating page: the inverter's operating time and the energy per class of AC power, in
// steps of watts or in the European classes, over the chosen period.

#include "ui/frame_custom_analyse.h"

class QCheckBox;
class QPushButton;
class TFramePlot;
class TMathEdit;

class TFrameFonctionnement : public TFrameCustomAnalyse {
    Q_OBJECT

public:
    explicit TFrameFonctionnement(QWidget* parent = nullptr);

    void InitialisePage(int aIDData) override;
    // Clears the chart and its title.
    void ClearPage() override;
    // Draws every installation of the workspace.
    void Redraw();

    TMathEdit* edTranche() const { return m_edTranche; }
    QPushButton* bActualise() const { return m_bActualise; }
    QCheckBox* cbNominal() const { return m_cbNominal; }
    QCheckBox* cbEuro() const { return m_cbEuro; }
    TFramePlot* FramePlotProd() const { return m_plot; }

protected:
    void DoDateChange() override;
    void DoDateChoiceChange() override;
    void DoActiveChange(bool aActive) override;

private:
    void cbPrecisionChange();
    void DrawFonctionnement();

    bool FCompare = false;
    bool FFirst = true;
    TMathEdit* m_edTranche;
    QPushButton* m_bActualise;
    QCheckBox* m_cbNominal;
    QCheckBox* m_cbEuro;
    TFramePlot* m_plot;
};
