#pragma once

// The energy page: the AC energy of each installation per day, month or year as bars, with the
// expected production, the ratio of the two, the monotone curve, and the sum over the
// installations of the workspace. Days without enough records are gaps, never 0 kWh.

#include "ui/pages/frame_period_chart.h"

#include <vector>

class QCheckBox;
class QComboBox;

class TFrameEnergie : public TFramePeriodChart {
    Q_OBJECT

public:
    explicit TFrameEnergie(QWidget* parent = nullptr);

    void InitialisePage(int aIDData) override;

    QComboBox* cbSelectDateStep() const { return m_cbSelectDateStep; }
    QComboBox* cbStackedBarStyle() const { return m_cbStackedBarStyle; }
    QCheckBox* cbNormelize() const { return m_cbNormelize; }
    QCheckBox* cbEstimation() const { return m_cbEstimation; }
    QCheckBox* cbRapport() const { return m_cbRapport; }
    QCheckBox* cbCumul() const { return m_cbCumul; }
    QCheckBox* cbMonotone() const { return m_cbMonotone; }
    TFramePlot* FramePlotEnergy() const { return plot(); }
    int StartSeriesCounter() const { return FStartSeriesCounter; }

protected:
    void DrawPage() override;

private:
    // The points of one installation.
    struct Installation {
        TdtmData* data = nullptr;
        double divisor = 1.0;
        std::vector<ChartPoint> energy;   // [kWh or kWh/kWc]
        std::vector<ChartPoint> expected; // [kWh or kWh/kWc]
        std::vector<ChartPoint> shown;    // the bars: the energy, or its share [%] stacked to 100 %
    };

    void ActionRedraw();
    // Enables the check boxes the other choices allow, and unticks the ratio when disabled.
    void applyChoiceRules();
    // Whether `box` is ticked and offered (enabled and shown): what the chart draws.
    bool chosen(const QCheckBox* box) const;
    void drawBars(const Installation& installation);
    void drawMonotone(const Installation& installation);
    void drawSum(const std::vector<Installation>& installations);
    // A line of the expected production as flat marks, at series `number`.
    void drawExpected(int number, const std::vector<ChartPoint>& points, const QString& title);
    // The ratio series of the energy and expected points at series `number`.
    void drawRatio(int number, const std::vector<ChartPoint>& energy, const std::vector<ChartPoint>& expected,
                   bool dataName);
    void setTitles(bool divided);

    bool FEstimationExist = false;
    int FStartSeriesCounter = 0;

    QComboBox* m_cbSelectDateStep;
    QComboBox* m_cbStackedBarStyle;
    QCheckBox* m_cbNormelize;
    QCheckBox* m_cbEstimation;
    QCheckBox* m_cbRapport;
    QCheckBox* m_cbCumul;
    QCheckBox* m_cbMonotone;
};
