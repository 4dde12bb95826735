#pragma once

// The performance page: per day, month or year of the chosen period, one of the six efficiencies
// of each installation as a line with its mean, or, as stacked bars, the split of the
// temperature-corrected DC energy into delivered energy and losses.

#include "ui/pages/frame_period_chart.h"

class QCheckBox;
class QComboBox;
class QToolButton;
class TMathEdit;

class TFramePerformance : public TFramePeriodChart {
    Q_OBJECT

public:
    explicit TFramePerformance(QWidget* parent = nullptr);

    void InitialisePage(int aIDData) override;

    QComboBox* cbSelectDateStep() const { return m_cbSelectDateStep; }
    QComboBox* cbPerformance() const { return m_cbPerformance; }
    TMathEdit* edIrrFactor() const { return m_edIrrFactor; }
    QCheckBox* cbCumul() const { return m_cbCumul; }
    QToolButton* bInformation() const { return m_bInformation; }
    TFramePlot* FramePlotPerformance() const { return plot(); }

    // Text of the warning about a module surface assumed from the installed power.
    static QString surfaceWarning();

protected:
    void DrawPage() override;

private:
    void cbCumulClick();
    void drawEfficiency();
    void drawEnergySplit();

    QComboBox* m_cbSelectDateStep;
    QComboBox* m_cbPerformance;
    TMathEdit* m_edIrrFactor;
    QCheckBox* m_cbCumul;
    QToolButton* m_bInformation;
};
