#pragma once

// The performance page: per day, month or year of the chosen period, one of the six efficiencies
// of each installation as a line with its mean, or, as stacked bars, the split of the
// temperature-corrected DC energy into delivered energy and losses. "Sans les jours signalés"
// leaves the days touched by a quality flag out of the figures (the data stay as they are).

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
    QCheckBox* cbSansSignales() const { return m_cbSansSignales; }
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
    // The chart title `title`, telling when flagged days are left out.
    void setTitle(const QString& title);

    QComboBox* m_cbSelectDateStep;
    QComboBox* m_cbPerformance;
    TMathEdit* m_edIrrFactor;
    QCheckBox* m_cbCumul;
    QCheckBox* m_cbSansSignales;
    QToolButton* m_bInformation;
};
