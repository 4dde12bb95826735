/*
 * A QDateEdit with three views. The day view keeps Qt's calendar popup. In month and year views, a
 * click on the arrow, F4 or Alt+Down opens a frame of twelve buttons instead, showing the months
 * of one year or twelve years around a decade; the frame is built on first use. eventFilter
 * watches both popups, and hiding either one queues closeUp. A pick sets the date, keeping the day
 * of the month where it can, and emits OnSelChange, OnSelect and OnViewChange in that order.
 */
#include "ui/widgets/date_time_picker_ex.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

constexpr int LevelChoices = 12; // months of a year, or the years around a decade

// The first year of the decade holding `year`, as the year drop-down shows it.
int decadeStart(int year)
{
    // The double modulo keeps the remainder in 0..9 for negative years as well: year 57 gives 50,
    // and year -3 gives -10.
    return year - ((year % 10) + 10) % 10;
}

} // namespace

TDateTimePickerEx::TDateTimePickerEx(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    applyDisplayFormat();
    QCalendarWidget* calendar = calendarWidget();
    // The filter sits on the popup window, not the calendar, so it sees the Hide when the calendar
    // closes.
    calendar->window()->installEventFilter(this);
    connect(calendar, &QCalendarWidget::selectionChanged, this,
            [this, calendar] { emit OnSelChange(calendar->selectedDate()); });
    connect(calendar, &QCalendarWidget::clicked, this, &TDateTimePickerEx::OnSelect);
    connect(calendar, &QCalendarWidget::activated, this, &TDateTimePickerEx::OnSelect);
    // Finishing typed input also calls closeUp, the same as closing a popup.
    connect(this, &QAbstractSpinBox::editingFinished, this, &TDateTimePickerEx::closeUp);
    markToday();
}

void TDateTimePickerEx::setDateTimeView(TDateTimeView view)
{
    FDateTimeView = view;
    applyDisplayFormat();
}

void TDateTimePickerEx::setShowToday(bool show)
{
    FShowToday = show;
    markToday();
}

void TDateTimePickerEx::setLongDateFormat(bool longFormat)
{
    m_longDateFormat = longFormat;
    applyDisplayFormat();
}

void TDateTimePickerEx::applyDisplayFormat()
{
    switch (FDateTimeView) {
    case dtvDay:
        setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        return;
    case dtvMonth:
        setDisplayFormat(m_longDateFormat ? QStringLiteral("MMMM yyyy") : QStringLiteral("MMM yyyy"));
        return;
    case dtvYear:
        setDisplayFormat(QStringLiteral("'An.' yyyy"));
        return;
    }
}

void TDateTimePickerEx::markToday()
{
    QTextCharFormat today;
    if (FShowToday) {
        today.setFontWeight(QFont::Bold);
        today.setFontUnderline(true);
    }
    // A default QTextCharFormat clears the mark when FShowToday is off. Only the current date at
    // the time of the call is marked.
    calendarWidget()->setDateTextFormat(QDate::currentDate(), today);
}

QRect TDateTimePickerEx::arrowRect() const
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    // The style's combo-box arrow area serves as the drop-down button for clicks and for the faked
    // press.
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

void TDateTimePickerEx::dropDown()
{
    if (FDateTimeView != dtvDay) {
        showLevelPopup();
        return;
    }
    const QPoint centre = arrowRect().center();
    // The day view opens QDateEdit's own calendar popup through a left press faked at the centre
    // of the arrow.
    QMouseEvent press(QEvent::MouseButtonPress, centre, mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

QWidget* TDateTimePickerEx::dropDownWindow() const
{
    // The level popup is checked first. Returns null when neither popup is showing.
    if (m_levelPopup != nullptr && m_levelPopup->isVisible())
        return m_levelPopup;
    QWidget* calendar = calendarWidget()->window();
    return calendar->isVisible() ? calendar : nullptr;
}

void TDateTimePickerEx::mousePressEvent(QMouseEvent* event)
{
    // Outside the day view, a left click on the arrow opens the level popup. Other presses keep
    // QDateEdit's usual handling.
    if (FDateTimeView != dtvDay && isEnabled() && event->button() == Qt::LeftButton &&
        arrowRect().contains(event->position().toPoint())) {
        showLevelPopup();
        return;
    }
    QDateEdit::mousePressEvent(event);
}

void TDateTimePickerEx::keyPressEvent(QKeyEvent* event)
{
    const bool openKey = event->key() == Qt::Key_F4 ||
                         (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (openKey && FDateTimeView != dtvDay) {
        showLevelPopup();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void TDateTimePickerEx::stepBy(int steps)
{
    const QDate before = date();
    QDateEdit::stepBy(steps);
    // stepped is emitted only when the date really moved, not when a step is stopped by the date
    // range.
    if (date() != before)
        emit stepped();
}

bool TDateTimePickerEx::eventFilter(QObject* watched, QEvent* event)
{
    // Either popup hiding, whether by a pick, a click outside or Escape, leads to closeUp.
    if (event->type() == QEvent::Hide &&
        (watched == calendarWidget()->window() || (m_levelPopup != nullptr && watched == m_levelPopup)))
        emitCloseUpLater();
    return QDateEdit::eventFilter(watched, event);
}

// The day calendar sets the picked date after it hides: the close is reported once it is set.
void TDateTimePickerEx::emitCloseUpLater()
{
    QMetaObject::invokeMethod(this, &TDateTimePickerEx::closeUp, Qt::QueuedConnection);
}

void TDateTimePickerEx::createLevelPopup()
{
    m_levelPopup = new QFrame(this, Qt::Popup);
    m_levelPopup->setFrameShape(QFrame::StyledPanel);
    // The filter sees this frame's Hide in the same way as the calendar's.
    m_levelPopup->installEventFilter(this);
    auto* grid = new QGridLayout(m_levelPopup);
    auto* previous = new QToolButton(m_levelPopup);
    previous->setArrowType(Qt::LeftArrow);
    previous->setAutoRaise(true);
    auto* next = new QToolButton(m_levelPopup);
    next->setArrowType(Qt::RightArrow);
    next->setAutoRaise(true);
    m_levelTitle = new QLabel(m_levelPopup);
    m_levelTitle->setAlignment(Qt::AlignCenter);
    grid->addWidget(previous, 0, 0);
    // The title spans the two middle columns of the four-column grid.
    grid->addWidget(m_levelTitle, 0, 1, 1, 2);
    grid->addWidget(next, 0, 3);
    connect(previous, &QToolButton::clicked, this, [this] { browseLevel(-1); });
    connect(next, &QToolButton::clicked, this, [this] { browseLevel(1); });
    for (int index = 0; index < LevelChoices; ++index) {
        auto* choice = new QToolButton(m_levelPopup);
        choice->setAutoRaise(true);
        choice->setCheckable(true);
        choice->setMinimumWidth(48);
        // Button i sits at row 1 + i/4 and column i%4; e.g. button 5 is at row 2, column 1.
        grid->addWidget(choice, 1 + index / 4, index % 4);
        connect(choice, &QToolButton::clicked, this, [this, index] { pickLevel(index); });
        m_levelButtons.append(choice);
    }
}

void TDateTimePickerEx::showLevelPopup()
{
    if (m_levelPopup == nullptr)
        createLevelPopup();
    // The month view starts at the date's year. The year view starts one year before the decade,
    // so for year 57 the buttons run from 49 to 60.
    m_levelFirstYear = FDateTimeView == dtvMonth ? date().year() : decadeStart(date().year()) - 1;
    fillLevelPopup();
    m_levelPopup->adjustSize();
    m_levelPopup->move(mapToGlobal(rect().bottomLeft()));
    m_levelPopup->show();
}

void TDateTimePickerEx::browseLevel(int direction)
{
    // The arrows move by one year in the month view and by ten years in the year view.
    m_levelFirstYear += direction * (FDateTimeView == dtvMonth ? 1 : 10);
    fillLevelPopup();
}

QDate TDateTimePickerEx::levelDate(int index) const
{
    const QDate current = date();
    const int year = FDateTimeView == dtvMonth ? m_levelFirstYear : m_levelFirstYear + index;
    const int month = FDateTimeView == dtvMonth ? index + 1 : current.month();
    const QDate first(year, month, 1);
    // The day of the month is kept but capped at the target month's length; e.g. day 31 becomes
    // day 30 in a 30-day month.
    return first.addDays(std::min(current.day(), first.daysInMonth()) - 1);
}

void TDateTimePickerEx::fillLevelPopup()
{
    const QLocale locale;
    if (FDateTimeView == dtvMonth)
        m_levelTitle->setText(QString::number(m_levelFirstYear));
    else
        m_levelTitle->setText(QStringLiteral("%1 - %2").arg(m_levelFirstYear + 1).arg(m_levelFirstYear + 10));
    for (int index = 0; index < LevelChoices; ++index) {
        const QDate choice = levelDate(index);
        QToolButton* button = m_levelButtons[index];
        button->setText(FDateTimeView == dtvMonth
                            ? locale.standaloneMonthName(index + 1, QLocale::ShortFormat)
                            : QString::number(choice.year()));
        // In the year view only the year is compared.
        const bool sameMonth = choice.month() == date().month() || FDateTimeView == dtvYear;
        button->setChecked(choice.year() == date().year() && sameMonth);
        const QDate firstDay(choice.year(), FDateTimeView == dtvMonth ? choice.month() : 1, 1);
        const QDate lastDay =
            FDateTimeView == dtvMonth ? firstDay.addMonths(1).addDays(-1) : QDate(choice.year(), 12, 31);
        // A choice is enabled when any of its days lies between minimumDate and maximumDate.
        button->setEnabled(lastDay >= minimumDate() && firstDay <= maximumDate());
    }
}

void TDateTimePickerEx::pickLevel(int index)
{
    const QDate picked = levelDate(index);
    // OnSelChange carries the computed choice; OnSelect carries date() as read after setDate.
    emit OnSelChange(picked);
    setDate(picked);
    emit OnSelect(date());
    m_levelPopup->hide();
    // 0 is reported for the month view and 1 for the year view.
    emit OnViewChange(FDateTimeView == dtvMonth ? 0U : 1U);
}
