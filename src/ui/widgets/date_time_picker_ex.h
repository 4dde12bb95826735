#pragma once

// The date field of the date choice control: a date edit whose drop-down opens at the level
// of its view (days, months of a year, years of a decade) and closes as soon as the user picks
// at that level.

#include <QDateEdit>

#include <QList>

class QFrame;
class QLabel;
class QToolButton;

enum TDateTimeView { dtvDay, dtvMonth, dtvYear };

class TDateTimePickerEx : public QDateEdit {
    Q_OBJECT

public:
    explicit TDateTimePickerEx(QWidget* parent = nullptr);

    TDateTimeView DateTimeView() const { return FDateTimeView; }
    // Changes the shown format: the locale's short date, "MMM yyyy" ("MMMM yyyy" with the long
    // format) or "An. yyyy".
    void setDateTimeView(TDateTimeView view);
    bool ShowToday() const { return FShowToday; }
    // Whether the day calendar marks today's date.
    void setShowToday(bool show);
    bool LongDateFormat() const { return m_longDateFormat; }
    void setLongDateFormat(bool longFormat);

    // Opens the drop-down on the current date at the level of the view, as a click on the arrow.
    void dropDown();
    // The open drop-down window, or null.
    QWidget* dropDownWindow() const;
    // The choice buttons of the month or year drop-down (twelve months, or twelve years around
    // a decade), in reading order.
    const QList<QToolButton*>& levelButtons() const { return m_levelButtons; }

Q_SIGNALS:
    // The drop-down closed (with or without a pick) or the date typed in the field was confirmed.
    void closeUp();
    // A date picked in the drop-down.
    void OnSelect(const QDate& date);
    // The highlighted date of the drop-down changed.
    void OnSelChange(const QDate& date);
    // The drop-down closed on a pick at its level; `aNewView` is the level the calendar would
    // have opened next (0 days, 1 months, 2 years).
    void OnViewChange(unsigned aNewView);
    // The date moved by a step of the wheel or of the arrow and page keys.
    void stepped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void stepBy(int steps) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect arrowRect() const;
    void applyDisplayFormat();
    void markToday();
    void createLevelPopup();
    void showLevelPopup();
    void fillLevelPopup();
    void browseLevel(int direction);
    void pickLevel(int index);
    QDate levelDate(int index) const;
    void emitCloseUpLater();

    bool FShowToday = true;
    TDateTimeView FDateTimeView = dtvDay;
    bool m_longDateFormat = false;
    QFrame* m_levelPopup = nullptr;
    QLabel* m_levelTitle = nullptr;
    QList<QToolButton*> m_levelButtons;
    int m_levelFirstYear = 0; // year shown by the month drop-down, or first year of the year drop-down
};
