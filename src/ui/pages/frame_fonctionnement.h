#pragma once

// The operating page: the inverter's operating time and the energy per class of AC power, in
// steps of watts or in the European classes, over the chosen period.

#include "ui/pages/frame_ac_power_page.h"

class QCheckBox;
class QPushButton;
class TMathEdit;

class TFrameFonctionnement : public TFrameAcPowerPage {
    Q_OBJECT

public:
    explicit TFrameFonctionnement(QWidget* parent = nullptr);

    TMathEdit* edTranche() const { return m_edTranche; }
    QPushButton* bActualise() const { return m_bActualise; }
    QCheckBox* cbNominal() const { return m_cbNominal; }
    QCheckBox* cbEuro() const { return m_cbEuro; }
    TFramePlot* FramePlotProd() const { return plot(); }

protected:
    void PrepareDraw() override;
    void DrawData(bool aCompare) override;
    void FinishDraw() override;

private:
    void cbPrecisionChange();

    TMathEdit* m_edTranche;
    QPushButton* m_bActualise;
    QCheckBox* m_cbNominal;
    QCheckBox* m_cbEuro;
};
