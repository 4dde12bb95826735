#pragma once

// The daily-maximum page: chosen quantities of the installations' tables of daily maxima drawn
// day by day over the chosen month, year or the whole record, each with its mean.

#include "analysis/installation_dataset.h"
#include "ui/pages/frame_custom_analyse.h"
#include "ui/pages/list_choices.h"

#include <QStringList>

#include <vector>

class QCheckBox;
class QCPAbstractPlottable;
class QLabel;
class TCheckListCombo;
class TFramePlot;

class TFrameObservableMax : public TFrameCustomAnalyse {
    Q_OBJECT

public:
    explicit TFrameObservableMax(QWidget* parent = nullptr);

    void InitialisePage(int aIDData) override;
    // Clears the chart and its title.
    void ClearPage() override;

    // The quantities offered, each with its display choice, in list order.
    TSelectYAxisList entries() const;
    TCheckListCombo* observables() const { return m_list; }
    QCheckBox* cbTendance() const { return m_cbTendance; }
    // Why the year-on-year rate of an installation cannot be given; hidden when it can.
    QLabel* lDegradation() const { return m_lDegradation; }
    TFramePlot* FramePlotObsMax() const { return m_plot; }

protected:
    void DoDateChange() override;
    void DoDateChoiceChange() override;
    void RememberChoices() override;
    void RestoreChoices() override;

private:
    void Redraw();
    void DrawObservables();
    // The degradation trends of the current installation over the days of the period, from
    // series `first` on.
    void drawTrend(int first);
    // The line of the year-on-year rate of the current installation through `days`, as series
    // `series` when there is a rate; otherwise its reason beside the "Tendance" box.
    void drawYearOnYear(int series, const std::vector<TDateTime>& days);
    void UpdateAxisTitles();
    void axisChanged(QCPAbstractPlottable* series);
    void lineBarChanged(QCPAbstractPlottable* series);
    const TSelectYAxis& choiceOf(const QString& name) const;
    bool anyChecked() const;

    bool FCompare = false;
    QStringList FListField;        // ticked quantities the installation being drawn has, in list order
    KeptListChoices m_keptChoices; // over a reload of the datasets
    std::vector<TSelectYAxis> m_choices;
    TCheckListCombo* m_list;
    QCheckBox* m_cbTendance;
    QLabel* m_lDegradation;
    TFramePlot* m_plot;
};
