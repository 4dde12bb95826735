#pragma once

// The load page: the AC energy produced per class of load (AC power in percent of the installed
// power) over the chosen period, with its cumulative share.

#include "ui/frame_custom_analyse.h"

class QCheckBox;
class QComboBox;
class TFramePlot;

class TFrameCharge : public TFrameCustomAnalyse {
    Q_OBJECT

public:
    explicit TFrameCharge(QWidget* parent = nullptr);

    void InitialisePage(int aIDData) override;
    // Clears the chart and its title.
    void ClearPage() override;
    // Draws every installation of the workspace.
    void Redraw();

    QComboBox* cbPrecision() const { return m_cbPrecision; }
    QCheckBox* cbCumul() const { return m_cbCumul; }
    TFramePlot* FramePlotCharge() const { return m_plot; }

protected:
    void DoDateChange() override;
    void DoDateChoiceChange() override;
    void DoActiveChange(bool aActive) override;

private:
    void DrawCharge();

    bool FCompare = false;
    bool FFirst = true;
    QComboBox* m_cbPrecision;
    QCheckBox* m_cbCumul;
    TFramePlot* m_plot;
};

// The class width [%] typed in the precision list: its text less the last character ("5%" gives
// 5); 0 for a text that does not read so.
int ChargePrecisionOfText(const QString& aText);
