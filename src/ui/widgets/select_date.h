#pragma once

// The date choice control at the top of the analysis pages: the kind of period (day, month,
// year, all) and the period itself, with previous and next buttons, always within the range
// [DateMin, DateMax].

#include "core/date_filter.h"

#include <QFrame>

class QComboBox;
class QLabel;
class QToolButton;
class TDateTimePickerEx;

class TSelectDate : public QFrame {
    Q_OBJECT

public:
    explicit TSelectDate(QWidget* parent = nullptr);

    TDateFilter DateFilter() const { return FDateFilter; }
    // Sets the kind of period as a choice in the list would, and always reports it.
    void setDateFilter(TDateFilter filter);
    // The shown date [days since 1899-12-30, time 0].
    TDateTime Date() const;
    // Shows `date` clamped into the range; reports a change of date.
    void setDate(TDateTime date);
    TDateTime DateMin() const { return FDateMin; }
    void setDateMin(TDateTime date);
    TDateTime DateMax() const { return FDateMax; }
    void setDateMax(TDateTime date);

    // The shown month, "MMM yyyy" with `aYear`, else "MMM".
    QString GetMonth(bool aYear) const;
    // The shown month, 1 to 12.
    int GetMonth() const;
    int GetYear() const;

    QComboBox* dateChoice() const { return FcbDateChoice; }
    QWidget* periodPanel() const { return FpSelectDate; }
    QToolButton* previousButton() const { return FsbPrevious; }
    QToolButton* nextButton() const { return FsbNext; }
    TDateTimePickerEx* datePicker() const { return FDatePickerEdit; }

Q_SIGNALS:
    void OnDateChange(TDateTime aDate);
    void OnDateChoiceChange(TDateFilter aDateFilter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyDateFilter(TDateFilter filter);
    void updateButtons();
    void stepButton(bool next, bool toEnd);
    void calendarClosed();
    void setPickerDate(TDateTime date);
    void setPickerRange();

    QLabel* FText;
    QComboBox* FcbDateChoice;
    QWidget* FpSelectDate;
    QToolButton* FsbPrevious;
    QToolButton* FsbNext;
    TDateTimePickerEx* FDatePickerEdit;
    TDateTime FDateMin;
    TDateTime FDateMax;
    TDateTime FOldDate;
    TDateFilter FDateFilter = dfDay;
};
