#pragma once

// The energy page: the AC energy of each installation per day, month or year as bars, with the
// expected production, the ratio of the two, the monotone curve, and the sum over the
// installations of the workspace. Days without enough records are gaps, never 0 kWh.

#include "ui/pages/energie_weather.h"
#include "ui/pages/frame_period_chart.h"

#include <QStringList>

#include <optional>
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
    QCheckBox* cbMeteoReelle() const { return m_cbMeteoReelle; }
    TFramePlot* FramePlotEnergy() const { return plot(); }
    int StartSeriesCounter() const { return FStartSeriesCounter; }

protected:
    void DrawPage() override;
    // The "Sous-production" runs of the period, or why the weather could not be had.
    QString statusNote() const override { return m_weatherNotes.join(u'\n'); }

private:
    // The points of one installation.
    struct Installation {
        TdtmData* data = nullptr;
        double divisor = 1.0;
        std::vector<ChartPoint> energy;          // [kWh or kWh/kWc]
        std::vector<ChartPoint> expected;        // [kWh or kWh/kWc]
        std::vector<ChartPoint> shown;           // the bars: the energy, or its share [%] stacked to 100 %
        std::vector<ChartPoint> weatherExpected; // under the real weather [kWh or kWh/kWc]
        std::vector<ChartPoint> weatherIndex;    // measured / expected under the real weather [%]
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
    // Draws the bars of the expectation under the real weather beside the measured ones, and its
    // index on the right axis, from series `number`.
    void drawWeather(int number, const Installation& installation);
    // The comparison of `dataset` with the real weather of the period by `step`, its runs of
    // "Sous-production" for the status line; empty when it cannot be had, after unticking
    // "Météo réelle" and putting the reason into the status line.
    std::optional<WeatherComparison> compareWithWeather(TdtmData& dataset, TDateFilter step);
    // The points of `comparison` in `installation`: expected energies and indexes [%].
    void addWeather(Installation& installation, const WeatherComparison& comparison, TDateFilter step) const;
    // The line of series `number` on the right axis, with diamonds and without values.
    void styleRightLine(int number);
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
    QCheckBox* m_cbMeteoReelle;
    QStringList m_weatherNotes;
};
