/*
 * Drives the date selector through its buttons, keys, wheel and drop-downs, under a French locale,
 * and checks the dates it reports. Most tests call prepare first, which fixes the range to 1 March
 * 2011 – 20 June 2012 before setting the date, so every clamped date expected below follows from
 * that range. Changes are observed with a QSignalSpy on OnDateChange. Its first argument is read
 * back as a double by dates and compared with TDateTime values built by day.
 */
#include "widget_test_registry.h"

#include "ui/widgets/date_time_picker_ex.h"
#include "ui/widgets/select_date.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Registers the filter type with the meta-type system, so that the spied OnDateChoiceChange
// argument can be read back with value<TDateFilter>().
Q_DECLARE_METATYPE(TDateFilter)

class SelectDateTest : public QObject {
    Q_OBJECT

private:
    static TDateTime day(int year, int month, int dayOfMonth)
    {
        // The optional returned by TryEncodeDate is dereferenced without a check, so callers must
        // pass a real calendar date.
        return *TryEncodeDate(year, month, dayOfMonth);
    }

    // The control on the range 1 March 2011 to 20 June 2012, showing `date` by months.
    static void prepare(TSelectDate& select, TDateTime date, TDateFilter filter = dfMonth)
    {
        // The range is set before the filter and the date, so setDate is clamped against this
        // range and not against the default one of today ± 24 months.
        select.setDateMin(day(2011, 3, 1));
        select.setDateMax(day(2012, 6, 20));
        select.setDateFilter(filter);
        select.setDate(date);
        select.show();
        // Waits until the widget is exposed, so that the clicks and key presses sent by the tests
        // reach a visible control.
        QVERIFY(QTest::qWaitForWindowExposed(&select));
    }

    static QList<TDateTime> dates(const QSignalSpy& spy)
    {
        QList<TDateTime> result;
        // Each recorded emission is a list of arguments. Only the first one, the new date, is
        // kept, through its double value.
        for (const QList<QVariant>& call : spy)
            result.append(call.first().toDouble());
        return result;
    }

private Q_SLOTS:
    // Sets a French locale because tooltips, month names such as "juin 2012" and the year text are
    // compared as French strings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void offersTheFourKindsOfPeriod()
    {
        TSelectDate select;
        QCOMPARE(select.height(), 32);
        // The four kinds are listed in combo order: day, month, year, all. Later tests rely on End
        // reaching "Toutes" and Home reaching "Jour".
        QCOMPARE(select.dateChoice()->count(), 4);
        const QStringList kinds{QStringLiteral("Jour"), QStringLiteral("Mois"), QStringLiteral("Année"),
                                QStringLiteral("Toutes")};
        for (int index = 0; index < kinds.size(); ++index)
            QCOMPARE(select.dateChoice()->itemText(index), kinds[index]);
        QCOMPARE(select.previousButton()->toolTip(), QStringLiteral("Précédent. Shift = Premier"));
        QCOMPARE(select.nextButton()->toolTip(), QStringLiteral("Suivant. Shift = Dernier"));
    }

    void startsOnTodayWithTwentyFourMonthsEitherSide()
    {
        TSelectDate select;
        const auto asDate = [](QDate date) { return day(date.year(), date.month(), date.day()); };
        const QDate today = QDate::currentDate();
        // Without prepare, a new control starts on today with a range of 24 months on each side.
        // Both buttons are enabled because today lies strictly inside that range.
        QCOMPARE(select.Date(), asDate(today));
        QCOMPARE(select.DateMin(), asDate(today.addMonths(-24)));
        QCOMPARE(select.DateMax(), asDate(today.addMonths(24)));
        QVERIFY(select.previousButton()->isEnabled());
        QVERIFY(select.nextButton()->isEnabled());
    }

    void wheelAndArrowKeysOnTheDateReportTheNewPeriod()
    {
        TSelectDate select;
        prepare(select, day(2012, 1, 15), dfDay);
        QSignalSpy changes(&select, &TSelectDate::OnDateChange);
        TDateTimePickerEx* field = select.datePicker();
        field->setFocus();
        // With the day section current, Up adds one day: 15 → 16 January.
        field->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(select.Date(), day(2012, 1, 16));
        const QPointF centre = QRectF(field->rect()).center();
        // A wheel event with an angle delta of −120, one notch down, sent at the field's centre,
        // moves the day back from 16 to 15. Down then gives 14, and each of the three moves is
        // reported exactly once.
        QWheelEvent wheel(centre, field->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(field, &wheel);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(select.Date(), day(2012, 1, 14));
        QCOMPARE(dates(changes), (QList<TDateTime>{day(2012, 1, 16), day(2012, 1, 15), day(2012, 1, 14)}));
        QVERIFY(select.previousButton()->isEnabled());
    }

    void buttonsFollowTheRangeAndShiftJumpsToItsEnds()
    {
        TSelectDate select;
        prepare(select, day(2012, 6, 10));
        // 10 June 2012 is in the last month of the range, which ends on 20 June, so Next is
        // disabled.
        QVERIFY(!select.nextButton()->isEnabled());
        QVERIFY(select.previousButton()->isEnabled());
        QCOMPARE(select.GetMonth(true), QStringLiteral("juin 2012"));
        QCOMPARE(select.datePicker()->text(), QStringLiteral("juin 2012"));

        QSignalSpy changes(&select, &TSelectDate::OnDateChange);
        // Shift with Previous jumps straight to the range start, 1 March 2011, which then disables
        // Previous.
        QTest::mouseClick(select.previousButton(), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(select.Date(), day(2011, 3, 1));
        QCOMPARE(dates(changes), QList<TDateTime>{day(2011, 3, 1)});
        QVERIFY(!select.previousButton()->isEnabled());
        QVERIFY(select.nextButton()->isEnabled());

        // Clicking the disabled button does nothing: the spy still holds a single change.
        QTest::mouseClick(select.previousButton(), Qt::LeftButton);
        QCOMPARE(changes.count(), 1);
        QTest::mouseClick(select.nextButton(), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(select.Date(), day(2012, 6, 20));
    }

    void buttonsStepByThePeriodWithinTheRange()
    {
        TSelectDate select;
        prepare(select, day(2012, 5, 25));
        QSignalSpy changes(&select, &TSelectDate::OnDateChange);
        // One month after 25 May 2012 is 25 June, which lies past the 20 June end, so the date is
        // clamped to 20 June.
        QTest::mouseClick(select.nextButton(), Qt::LeftButton);
        QCOMPARE(select.Date(), day(2012, 6, 20));
        select.setDateFilter(dfDay);
        QTest::mouseClick(select.previousButton(), Qt::LeftButton);
        QCOMPARE(select.Date(), day(2012, 6, 19));
        // In year mode the field shows "An. 2012". One year back gives 19 June 2011; another year
        // back would fall before 1 March 2011, so Previous turns off.
        select.setDateFilter(dfYear);
        QCOMPARE(select.datePicker()->text(), QStringLiteral("An. 2012"));
        QTest::mouseClick(select.previousButton(), Qt::LeftButton);
        QCOMPARE(select.Date(), day(2011, 6, 19));
        QVERIFY(!select.previousButton()->isEnabled());
        QCOMPARE(dates(changes), (QList<TDateTime>{day(2012, 6, 20), day(2012, 6, 19), day(2011, 6, 19)}));
    }

    void narrowingTheRangeMovesTheDateIntoIt()
    {
        TSelectDate select;
        prepare(select, day(2012, 1, 15), dfDay);
        QSignalSpy changes(&select, &TSelectDate::OnDateChange);
        // A maximum of 31 December plus 0.75 of a day is stored as the whole day. The date, 15
        // January 2012, is now past it, so it moves back to 31 December and the move is reported.
        select.setDateMax(day(2011, 12, 31) + 0.75);
        QCOMPARE(select.DateMax(), day(2011, 12, 31));
        QCOMPARE(dates(changes), QList<TDateTime>{day(2011, 12, 31)});
        // A minimum later than the maximum pushes the maximum up to it. The range becomes the
        // single day 1 February 2013, the date moves there, and the buttons and the field are
        // disabled; a later setDate outside the range stays on that day.
        select.setDateMin(day(2013, 2, 1));
        QCOMPARE(select.DateMax(), day(2013, 2, 1));
        QCOMPARE(select.Date(), day(2013, 2, 1));
        QVERIFY(!select.previousButton()->isEnabled());
        QVERIFY(!select.nextButton()->isEnabled());
        QVERIFY(!select.datePicker()->isEnabled());
        select.setDate(day(2020, 1, 1));
        QCOMPARE(select.Date(), day(2013, 2, 1));
    }

    void choosingAllHidesThePeriodAndReportsTheKind()
    {
        TSelectDate select;
        prepare(select, day(2012, 5, 25));
        QSignalSpy kinds(&select, &TSelectDate::OnDateChoiceChange);
        select.dateChoice()->setFocus();
        // End picks the last kind, "Toutes": OnDateChoiceChange is emitted once with dfAll and the
        // period panel is hidden. A second End changes nothing and emits nothing, yet
        // setDateFilter(dfAll) emits again although the kind is the same.
        QTest::keyClick(select.dateChoice(), Qt::Key_End);
        QCOMPARE(select.DateFilter(), dfAll);
        QCOMPARE(kinds.count(), 1);
        QCOMPARE(kinds.first().first().value<TDateFilter>(), dfAll);
        QVERIFY(!select.periodPanel()->isVisible());
        QTest::keyClick(select.dateChoice(), Qt::Key_End);
        QCOMPARE(kinds.count(), 1);
        select.setDateFilter(dfAll);
        QCOMPARE(kinds.count(), 2);
        QTest::keyClick(select.dateChoice(), Qt::Key_Home);
        QCOMPARE(select.DateFilter(), dfDay);
        QVERIFY(select.periodPanel()->isVisible());
    }

    void dayCalendarPickReportsTheNewDay()
    {
        TSelectDate select;
        prepare(select, day(2012, 5, 25), dfDay);
        QSignalSpy changes(&select, &TSelectDate::OnDateChange);
        // In day mode the drop-down opens a calendar on 25 May 2012. Right then Return in its day
        // grid pick the 26th and close the window. QTRY_COMPARE gives the pick time to be reported
        // once the event loop runs.
        select.datePicker()->dropDown();
        QWidget* calendarWindow = select.datePicker()->dropDownWindow();
        QVERIFY(calendarWindow != nullptr);
        QCalendarWidget* calendar = select.datePicker()->calendarWidget();
        QCOMPARE(calendar->selectedDate(), QDate(2012, 5, 25));
        QWidget* days = calendar->focusProxy();
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        QTRY_COMPARE(dates(changes), QList<TDateTime>{day(2012, 5, 26)});
        QVERIFY(select.datePicker()->dropDownWindow() == nullptr);
    }

    void monthDropDownClosesOnAMonthPick()
    {
        TSelectDate select;
        prepare(select, day(2012, 6, 10));
        QSignalSpy changes(&select, &TSelectDate::OnDateChange);
        QSignalSpy views(select.datePicker(), &TDateTimePickerEx::OnViewChange);
        TDateTimePickerEx* picker = select.datePicker();
        picker->dropDown();
        QVERIFY(picker->dropDownWindow() != nullptr);
        // In month mode the drop-down shows twelve month buttons. Index 5, June, is checked for
        // the current date; index 6, July, is disabled.
        const QList<QToolButton*>& months = picker->levelButtons();
        QCOMPARE(months.size(), 12);
        QVERIFY(months[5]->isChecked());
        QVERIFY(!months[6]->isEnabled()); // July 2012 lies after the range
        // Picking the month already shown closes the drop-down without any change. The short wait
        // lets a late signal arrive before the count is checked.
        QTest::mouseClick(months[5], Qt::LeftButton);
        QTRY_VERIFY(picker->dropDownWindow() == nullptr);
        QTest::qWait(20);
        QCOMPARE(changes.count(), 0);

        picker->dropDown();
        // February keeps the day of the month, giving 10 February 2012, and the last view change
        // carries 0.
        QTest::mouseClick(months[1], Qt::LeftButton);
        QTRY_COMPARE(dates(changes), QList<TDateTime>{day(2012, 2, 10)});
        QCOMPARE(views.last().first().toUInt(), 0U);
    }
};

HELIONYX_UI_TEST(SelectDateTest)
#include "select_date_test.moc"
