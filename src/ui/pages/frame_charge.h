#pragma once

// The load page: the AC energy produced per class of load (AC power in percent of the installed
// power) over the chosen period, with its cumulative share.

#include "ui/pages/frame_ac_power_page.h"

class QCheckBox;
class QComboBox;

class TFrameCharge : public TFrameAcPowerPage {
    Q_OBJECT

public:
    explicit TFrameCharge(QWidget* parent = nullptr);

    QComboBox* cbPrecision() const { return m_cbPrecision; }
    QCheckBox* cbCumul() const { return m_cbCumul; }
    TFramePlot* FramePlotCharge() const { return plot(); }

protected:
    void DrawData(bool aCompare) override;

private:
    QComboBox* m_cbPrecision;
    QCheckBox* m_cbCumul;
};

// The class width [%] typed in the precision list: its text less the last character ("5%" gives
// 5); 0 for a text that does not read so.
int ChargePrecisionOfText(const QString& aText);
