/*
 * Lets the user pick a kind of period and a date inside [FDateMin, FDateMax], and reports changes
 * through OnDateChange and OnDateChoiceChange. The picker holds the shown date, while FOldDate
 * holds the last date recorded. setDate and calendarClosed compare against FOldDate before
 * signalling. Each change this file makes to the picker or to the list is made with that widget's
 * signals blocked, so only user actions reach calendarClosed and the activated handler.
 * updateButtons runs after each change of date, range or filter to keep the step buttons and the
 * picker enabled correctly.
 */
#include "ui/widgets/select_date.h"

#include "ui/widgets/date_time_picker_ex.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int InitialRangeMonths = 24; // the range before any data is known, either side of today

QDate toQDate(TDateTime value)
{
    const DateParts parts = DecodeDate(value);
    return QDate(parts.year, parts.month, parts.day);
}

// Takes the value of TryEncodeDate directly, so the QDate passed in must be one that TryEncodeDate
// can encode.
TDateTime fromQDate(const QDate& date)
{
    return *TryEncodeDate(date.year(), date.month(), date.day());
}

// Builds a flat 22×24 tool button whose arrow icon comes from the parent's style.
QToolButton* makeStepButton(QWidget* parent, QStyle::StandardPixmap picture, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(hint);
    button->setFixedSize(22, 24);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TSelectDate::TSelectDate(QWidget* parent)
    : QFrame(parent), FText(new QLabel(QStringLiteral("Choix des données :"), this)),
      FcbDateChoice(new QComboBox(this)), FpSelectDate(new QWidget(this)),
      FsbPrevious(
          makeStepButton(FpSelectDate, QStyle::SP_ArrowLeft, QStringLiteral("Précédent. Shift = Premier"))),
      FsbNext(
          makeStepButton(FpSelectDate, QStyle::SP_ArrowRight, QStringLiteral("Suivant. Shift = Dernier"))),
      FDatePickerEdit(new TDateTimePickerEx(FpSelectDate)),
      FDateMin(fromQDate(QDate::currentDate().addMonths(-InitialRangeMonths))),
      FDateMax(fromQDate(QDate::currentDate().addMonths(InitialRangeMonths))),
      FOldDate(fromQDate(QDate::currentDate()))
{
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(32);
    resize(364, 32);
    FcbDateChoice->addItems(
        {QStringLiteral("Jour"), QStringLiteral("Mois"), QStringLiteral("Année"), QStringLiteral("Toutes")});
    FcbDateChoice->setMinimumWidth(70);
    FDatePickerEdit->setMinimumWidth(112);
    auto* periodLayout = new QHBoxLayout(FpSelectDate);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    periodLayout->setSpacing(2);
    periodLayout->addWidget(FsbPrevious);
    periodLayout->addWidget(FDatePickerEdit, 1);
    periodLayout->addWidget(FsbNext);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(FText, 0, Qt::AlignVCenter);
    layout->addWidget(FcbDateChoice, 0, Qt::AlignVCenter);
    layout->addWidget(FpSelectDate, 1, Qt::AlignVCenter);

    // The range is set before the date, so today is placed within the limits already in force.
    setPickerRange();
    setPickerDate(FOldDate);
    // Presses are caught in eventFilter rather than through the clicked signal, so the Shift state
    // of the press can be read there.
    FsbPrevious->installEventFilter(this);
    FsbNext->installEventFilter(this);
    // The item index is cast to TDateFilter, and setDateFilter writes a filter back as an index,
    // so the items must stay in the enum's order. activated fires only on a user choice.
    connect(FcbDateChoice, &QComboBox::activated, this, [this](int index) {
        if (index != FDateFilter)
            applyDateFilter(static_cast<TDateFilter>(index));
    });
    // Closing the calendar and stepping inside the picker both go through calendarClosed, which
    // decides whether a new period was reached.
    connect(FDatePickerEdit, &TDateTimePickerEx::closeUp, this, &TSelectDate::calendarClosed);
    connect(FDatePickerEdit, &TDateTimePickerEx::stepped, this, &TSelectDate::calendarClosed);
    updateButtons();
}

TDateTime TSelectDate::Date() const
{
    return fromQDate(FDatePickerEdit->date());
}

// Signals are blocked so that moving the picker from code never runs calendarClosed;
// setPickerRange does the same.
void TSelectDate::setPickerDate(TDateTime date)
{
    const QSignalBlocker quiet(FDatePickerEdit);
    FDatePickerEdit->setDate(toQDate(date));
}

void TSelectDate::setPickerRange()
{
    const QSignalBlocker quiet(FDatePickerEdit);
    FDatePickerEdit->setDateRange(toQDate(FDateMin), toQDate(FDateMax));
}

void TSelectDate::setDate(TDateTime date)
{
    // Example: with a range of 2024-01-01 to 2024-12-31, a date of 2025-03-05 shows 2024-12-31.
    // Nothing is emitted if that is already FOldDate.
    const TDateTime clamped = std::clamp(dateOf(date), FDateMin, FDateMax);
    if (clamped == FOldDate)
        return;
    FOldDate = clamped;
    setPickerDate(clamped);
    updateButtons();
    emit OnDateChange(clamped);
}

void TSelectDate::setDateMax(TDateTime date)
{
    // Read before the range changes, so the check below uses the date that was shown under the old
    // range.
    const TDateTime shown = Date();
    FDateMax = dateOf(date);
    // Keeps FDateMin ≤ FDateMax: setting the maximum to 2024-03-01 while the minimum is 2024-06-01
    // moves the minimum to 2024-03-01 as well.
    FDateMin = std::min(FDateMin, FDateMax);
    setPickerRange();
    // setDate runs only when the shown date has left the range, and it emits only if the clamped
    // date differs from FOldDate.
    if (shown > FDateMax)
        setDate(FDateMax);
    updateButtons();
}

void TSelectDate::setDateMin(TDateTime date)
{
    const TDateTime shown = Date();
    FDateMin = dateOf(date);
    FDateMax = std::max(FDateMax, FDateMin);
    setPickerRange();
    if (shown < FDateMin)
        setDate(FDateMin);
    updateButtons();
}

// The index is set with the list silent. applyDateFilter then emits OnDateChoiceChange even when
// filter equals FDateFilter.
void TSelectDate::setDateFilter(TDateFilter filter)
{
    const QSignalBlocker quiet(FcbDateChoice);
    FcbDateChoice->setCurrentIndex(filter);
    applyDateFilter(filter);
}

void TSelectDate::applyDateFilter(TDateFilter filter)
{
    FDateFilter = filter;
    // Under dfAll the period panel is hidden and the picker's view is left as it was. Any other
    // filter is cast to TDateTimeView, so the two enums must share values.
    FpSelectDate->setVisible(filter != dfAll);
    if (filter != dfAll)
        FDatePickerEdit->setDateTimeView(static_cast<TDateTimeView>(filter));
    updateButtons();
    emit OnDateChoiceChange(filter);
}

void TSelectDate::updateButtons()
{
    const TDateTime shown = Date();
    const bool all = FDateFilter == dfAll;
    // A button is enabled while the neighbouring period still touches the range. Example with the
    // month filter: the shown date is 2024-03-15 and FDateMin is 2024-02-10. The last day before
    // March, 2024-02-29, is ≥ FDateMin, so Previous stays enabled.
    FsbPrevious->setEnabled(all || lastDayBeforePeriod(shown, FDateFilter) >= FDateMin);
    FsbNext->setEnabled(all || firstDayAfterPeriod(shown, FDateFilter) <= FDateMax);
    // The picker is disabled only when neither neighbouring period is reachable, that is, when the
    // whole range lies inside the shown period.
    FDatePickerEdit->setEnabled(FsbPrevious->isEnabled() || FsbNext->isEnabled());
}

bool TSelectDate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == FsbPrevious || watched == FsbNext)) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const auto* button = static_cast<QToolButton*>(watched);
        // Only a left press on an enabled button steps. The event is still passed on through the
        // base class, so the button reacts as usual.
        if (press->button() == Qt::LeftButton && button->isEnabled())
            stepButton(watched == FsbNext, press->modifiers() & Qt::ShiftModifier);
    }
    return QFrame::eventFilter(watched, event);
}

void TSelectDate::stepButton(bool next, bool toEnd)
{
    // Shift jumps to FDateMin or FDateMax. Otherwise the date moves one period back or forward,
    // which does nothing under dfAll.
    if (toEnd)
        setDate(next ? FDateMax : FDateMin);
    else if (FDateFilter != dfAll)
        setDate(stepPeriod(Date(), FDateFilter, next ? 1 : -1));
}

void TSelectDate::calendarClosed()
{
    const TDateTime picked = Date();
    if (picked == FOldDate)
        return;
    updateButtons();
    // A date inside the same period is recorded without a signal. With the month filter,
    // 2024-03-01 to 2024-03-20 emits nothing, while 2024-03-20 to 2024-04-02 emits OnDateChange.
    const bool changed = periodDiffers(FOldDate, picked, FDateFilter);
    FOldDate = picked;
    if (changed)
        emit OnDateChange(picked);
}

// Formats with the default QLocale, so the abbreviated month name follows the system language.
QString TSelectDate::GetMonth(bool aYear) const
{
    return QLocale().toString(FDatePickerEdit->date(),
                              aYear ? QStringLiteral("MMM yyyy") : QStringLiteral("MMM"));
}

int TSelectDate::GetMonth() const
{
    return FDatePickerEdit->date().month();
}

int TSelectDate::GetYear() const
{
    return FDatePickerEdit->date().year();
}
