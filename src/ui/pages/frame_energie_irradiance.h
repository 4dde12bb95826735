#pragma once

// The energy-irradiance page: the energy of each installation produced per class of irradiance,
// or of DC current where the installation has no irradiance sensor, with its cumulative share.

#include "ui/pages/frame_period_chart.h"

class QCheckBox;

class TFrameEnergieIrradiance : public TFramePeriodChart {
    Q_OBJECT

public:
    explicit TFrameEnergieIrradiance(QWidget* parent = nullptr);

    void InitialisePage(int aIDData) override;

    QCheckBox* cbUseDCCurrent() const { return m_cbUseDCCurrent; }
    QCheckBox* cbCumul() const { return m_cbCumul; }
    TFramePlot* FramePlotEnergy() const { return plot(); }

protected:
    void DrawPage() override;

private:
    void ActionRedraw();

    QCheckBox* m_cbUseDCCurrent;
    QCheckBox* m_cbCumul;
};
