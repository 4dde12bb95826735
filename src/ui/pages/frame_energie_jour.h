#pragma once

// The day-profile page: the energy of each installation produced in each hour of the day,
// summed over the chosen period, with its cumulative share.

#include "ui/pages/frame_period_chart.h"

class QCheckBox;

class TFrameEnergieJour : public TFramePeriodChart {
    Q_OBJECT

public:
    explicit TFrameEnergieJour(QWidget* parent = nullptr);

    QCheckBox* cbCumul() const { return m_cbCumul; }
    TFramePlot* FramePlotEnergieJour() const { return plot(); }

protected:
    void DrawPage() override;

private:
    QCheckBox* m_cbCumul;
};
