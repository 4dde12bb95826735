/*
 * Checks the numeric edit through key clicks, pastes and focus changes in a shown window. It
 * covers which keys each edit type accepts, how text turns into values, how out-of-range and
 * non-numeric text are handled, and how the text is reformatted when the focus leaves. Form places
 * a second edit after the tested one so the focus can be moved away. paste goes through the
 * clipboard so that text reaches the edit without the per-key filter.
 */
#include "widget_test_registry.h"

#include "ui/widgets/math_edit.h"

#include "modal_answerer.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class MathEditTest : public QObject {
    Q_OBJECT

private:
    // A window with the edit under test followed by a second edit.
    struct Form {
        QWidget window;
        TMathEdit* edit = new TMathEdit(&window);
        TMathEdit* next = new TMathEdit(&window);

        // Key clicks and the focus-driven formatting need a visible window with the edit focused;
        // QTRY_VERIFY waits until the focus arrives.
        explicit Form(TEditTypes type)
        {
            auto* layout = new QVBoxLayout(&window);
            layout->addWidget(edit);
            layout->addWidget(next);
            edit->setEditType(type);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
        }
    };

    static void paste(QWidget* edit, const QString& text)
    {
        // Replaces the clipboard text, then sends the platform's paste shortcut to the edit.
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(edit, QKeySequence::Paste);
    }

private Q_SLOTS:
    // The French locale makes ',' the decimal separator expected below.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void startsAsAFloatEditShowingZero()
    {
        TMathEdit edit;
        QCOMPARE(edit.EditType(), etFloat);
        QCOMPARE(edit.text(), QStringLiteral("0"));
        QCOMPARE(edit.ValFloat(), 0.0);
        QVERIFY(edit.IsInteger());
        QCOMPARE(edit.size(), QSize(120, 24));
        QVERIFY(edit.alignment() & Qt::AlignRight);
    }

    void floatEditTakesDigitsSignsExponentAndBothDecimalKeys()
    {
        Form form(etFloat);
        QSignalSpy changes(form.edit, &TMathEdit::OnChange);
        // An exponent with no digits yet is accepted and read as 1, and OnChange fires for each
        // accepted key.
        QTest::keyClicks(form.edit, QStringLiteral("1e"));
        QCOMPARE(form.edit->text(), QStringLiteral("1e"));
        QCOMPARE(form.edit->ValFloat(), 1.0);
        QVERIFY(changes.count() >= 2);

        form.edit->selectAll();
        QTest::keyClicks(form.edit, QStringLiteral("-1.5x"));
        // The '.' key is shown as the locale's ',' and 'x' is refused; ValInt cuts -1.5 toward
        // zero, giving -1.
        QCOMPARE(form.edit->text(), QStringLiteral("-1,5"));
        QCOMPARE(form.edit->ValFloat(), -1.5);
        QCOMPARE(form.edit->ValInt(), -1);
        QVERIFY(!form.edit->IsInteger());

        // A second decimal key is refused.
        QTest::keyClick(form.edit, ',');
        QCOMPARE(form.edit->text(), QStringLiteral("-1,5"));
        QCOMPARE(form.edit->ValFloat(), -1.5);
    }

    void integerEditRefusesDecimalKeysAndValuesBeyondThirtyTwoBits()
    {
        Form form(etInteger);
        auto answerer = ModalAnswerer::pressing(QMessageBox::Ok);
        QSignalSpy errors(form.edit, &TMathEdit::mathError);
        // The ',' and 'e' keys are refused. Of the nine zeros, the last would make 3 000 000 000,
        // above 2147483647, so it is refused with one mathError and a message box that
        // ModalAnswerer answers.
        QTest::keyClicks(form.edit, QStringLiteral("3,e000000000"));
        QCOMPARE(form.edit->text(), QStringLiteral("300000000"));
        QCOMPARE(form.edit->ValInt(), 300000000);
        QCOMPARE(errors.count(), 1);
        const QString message = QStringLiteral("Intervalle entier : [-2147483648 <-> 2147483647]");
        QCOMPARE(errors.first().first().toString(), message);
        QTRY_COMPARE(answerer.texts, QStringList{message});
    }

    void integerEditAcceptsAPastedFraction()
    {
        Form form(etInteger);
        paste(form.edit, QStringLiteral("12.7"));
        // A paste keeps the '.' that key input would have turned into ','. Leaving the field keeps
        // only the integer part, 12.
        QCOMPARE(form.edit->text(), QStringLiteral("12.7"));
        QCOMPARE(form.edit->ValFloat(), 12.7);
        QCOMPARE(form.edit->ValInt(), 12);
        QVERIFY(!form.edit->IsInteger());
        form.next->setFocus();
        QTRY_COMPARE(form.edit->text(), QStringLiteral("12"));
    }

    void textThatIsNoNumberIsUndoneSilentlyWhenTypedAndRaisedWhenSetByTheProgram()
    {
        Form form(etFloat);
        QTest::keyClicks(form.edit, QStringLiteral("42"));
        QSignalSpy errors(form.edit, &TMathEdit::mathError);
        paste(form.edit, QStringLiteral("abc"));
        // Pasted text that is no number is undone, and no mathError is emitted.
        QCOMPARE(form.edit->text(), QStringLiteral("42"));
        QCOMPARE(form.edit->ValFloat(), 42.0);
        QCOMPARE(errors.count(), 0);

        try {
            // Text set by the program raises EMathEdit instead, leaves the text unchanged and
            // still emits no mathError.
            form.edit->setText(QStringLiteral("abc"));
            QFAIL("a text that is no number must be refused");
        }
        catch (const EMathEdit& error) {
            QCOMPARE(error.message(), QStringLiteral("Erreur de syntaxe à la position 1 !"));
        }
        QCOMPARE(form.edit->text(), QStringLiteral("42"));
        QCOMPARE(form.edit->ValFloat(), 42.0);

        // 1e400 lies beyond the double range and is refused the same way, while "2,5E3" is
        // accepted as 2500.
        QVERIFY_THROWS_EXCEPTION(EMathEdit, form.edit->setText(QStringLiteral("1e400")));
        QCOMPARE(form.edit->text(), QStringLiteral("42"));
        form.edit->setText(QStringLiteral("2,5E3"));
        QCOMPARE(form.edit->ValFloat(), 2500.0);
        QCOMPARE(errors.count(), 0);
    }

    void escapeRestoresTheTextAtEnterAndEnterMovesOn()
    {
        Form form(etFloat);
        QTest::keyClicks(form.edit, QStringLiteral("9"));
        QCOMPARE(form.edit->ValFloat(), 9.0);
        // Escape returns to the value the edit had when it took the focus, and Return passes the
        // focus on.
        QTest::keyClick(form.edit, Qt::Key_Escape);
        QCOMPARE(form.edit->ValFloat(), 0.0); // the value when the edit took the focus
        QTest::keyClick(form.edit, Qt::Key_Return);
        QTRY_VERIFY(form.next->hasFocus());
    }

    void focusShowsTheRawValueAndLeavingShowsItFormatted()
    {
        TMathEdit currency;
        currency.setEditType(etCurrency);
        // Without focus, a currency edit shows two decimals.
        QCOMPARE(currency.text(), QStringLiteral("0,00"));
        Form form(etCurrency);
        QTest::keyClicks(form.edit, QStringLiteral("1234.5"));
        form.next->setFocus();
        // Leaving the edit formats 1234.5 with the locale's group separator and two decimals in
        // black, while the focused edit shows the raw value in red.
        QTRY_COMPARE(form.edit->text(),
                     QStringLiteral("1") + QLocale().groupSeparator() + QStringLiteral("234,50"));
        QCOMPARE(form.edit->palette().color(QPalette::Text), QColor(Qt::black));
        form.edit->setFocus();
        QTRY_COMPARE(form.edit->text(), QStringLiteral("1234,5"));
        QCOMPARE(form.edit->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(form.edit->maxLength(), 16);
        // In exponent format with precision 3, the text becomes 1,23E+03.
        form.edit->setEditFormat(ffExponent);
        form.edit->setEditPrecision(3);
        QCOMPARE(form.edit->text(), QStringLiteral("1,23E+03"));
    }

    void textKindsFilterOnlyTheirOwnKeys()
    {
        Form numbers(etNumString);
        QTest::keyClicks(numbers.edit, QStringLiteral("06 12,a"));
        // A number-string edit keeps only digits and spaces, here dropping ',' and 'a', and allows
        // 25 characters; switching to the plain string type lets any key through.
        QCOMPARE(numbers.edit->text(), QStringLiteral("06 12"));
        QCOMPARE(numbers.edit->maxLength(), 25);
        numbers.edit->setEditType(etString);
        QTest::keyClicks(numbers.edit, QStringLiteral("ete, 2012"));
        QCOMPARE(numbers.edit->text(), QStringLiteral("ete, 2012"));
    }
};

HELIONYX_UI_TEST(MathEditTest)
#include "math_edit_test.moc"
