#pragma once

// The base of every page of a workspace: the page works on the workspace's list of installation
// datasets (not owned) and shows, in a bar along its top, the date choice control followed by
// the page's own controls (pAction); the bar wraps onto more rows when the page is narrow. The workspace
// initialises, clears, activates and deactivates its pages through the virtual operations below.

#include "core/date_filter.h"
#include "ui/widgets/flow_layout.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;
class TSelectDate;
class TdtmData;

// The datasets of a workspace, owned by it; entry i is the i-th data file opened in it.
using TDataList = std::vector<std::unique_ptr<TdtmData>>;

class TFrameCustomAnalyse : public QFrame {
    Q_OBJECT

public:
    explicit TFrameCustomAnalyse(QWidget* parent = nullptr);

    TDataList* DataList() const { return FDataList; }
    void setDataList(TDataList* list) { FDataList = list; }
    const QString& HelpFile() const { return FHelpFile; }
    void setHelpFile(const QString& file) { FHelpFile = file; }
    bool MultiUser() const { return FMultiUser; }
    bool IsActive() const { return FIsActive; }
    bool IsInitialised() const { return FIsInitialised; }
    // Stores the active state and reports it to the page, every time.
    void SetIsActive(bool Value);

    // Takes the date range of dataset `aIDData` of the list (the chosen date becomes its last
    // day); the page is then initialised. Pages call the base first.
    virtual void InitialisePage(int aIDData);
    // Removes what the page shows.
    virtual void ClearPage();
    // After the datasets were read again: initialises the page with each of the first
    // `aDatasets` of the list and brings back the date chosen before, `aDate` [days since
    // 1899-12-30], or without one the newest date. On the same period the charts keep their
    // zoom. An active page draws again.
    void ReloadPage(int aDatasets, std::optional<TDateTime> aDate);

    // A series title: `aSeries` with the chosen month ("%s - mars 2012") or year
    // ("%s - année 2012"), and with `aDataName` on a page of several datasets the name of the
    // current installation in brackets.
    QString MakeSeriesTitle(const QString& aSeries, bool aDataName) const;

    TSelectDate* SelectDate() const { return m_selectDate; }
    TdtmData* CurrentData() const { return FCurrentData; }

protected:
    // The date of the date choice changed (only while initialised and active).
    virtual void DoDateChange();
    // The kind of date choice changed (only while initialised and active).
    virtual void DoDateChoiceChange();
    // The page became active or inactive.
    virtual void DoActiveChange(bool aActive);
    // Around a reload of the datasets: the page keeps what the user chose in its controls and
    // its initialisation would replace with the stored choices.
    virtual void RememberChoices() {}
    virtual void RestoreChoices() {}

    // The bar of the page's own controls, right of the date choice.
    TFlowLayout* pAction() const { return m_pAction; }
    // The area under the bar, where the page puts its chart or grid.
    QVBoxLayout* body() const { return m_body; }
    TdtmData* dataAt(int index) const;
    // Makes each dataset of the list current in turn (CurrentData), restricted to the chosen
    // period (its measurement table too with `aNeedAll`), and calls `draw` with whether it is not
    // the first; with `aSkipEmpty` a dataset without rows in the period is passed over. An error
    // while drawing one dataset is logged and the next is drawn.
    void ForEachData(bool aNeedAll, bool aSkipEmpty, const std::function<void(bool aCompare)>& draw);

    TdtmData* FCurrentData = nullptr;

private:
    void SelectDateDateChange();
    void SelectDateDateChoiceChange();
    void resetChartZoom();

    TDataList* FDataList = nullptr;
    bool FIsInitialised = false;
    QString FHelpFile;
    bool FMultiUser = false;
    bool FIsActive = false;
    TSelectDate* m_selectDate;
    TFlowLayout* m_pAction;
    QVBoxLayout* m_body;
};
