/*
 * Checks the eliding label in two ways. A long text is cut to the label's width with a trailing
 * ellipsis instead of widening its window. A left-button drag scrolls through the text by hiding
 * leading characters. Mouse events go straight to the label, so its text can be read after each
 * move.
 */
#include "widget_test_registry.h"

#include "ui/widgets/ellipsis_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTest>

class EllipsisLabelTest : public QObject {
    Q_OBJECT

private:
    // Builds a mouse event at (x, 5) in widget coordinates, with left as the acting button and
    // `buttons` as those held. It is delivered synchronously, so the label has reacted when this
    // returns.
    static void send(QWidget* widget, QEvent::Type type, int x, Qt::MouseButtons buttons)
    {
        const QPointF position(x, 5);
        QMouseEvent event(type, position, widget->mapToGlobal(position), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    static QStringList dragTo(TEllipsisLabel& label, const QList<int>& positions)
    {
        QStringList shown;
        for (const int x : positions) {
            send(&label, QEvent::MouseMove, x, Qt::LeftButton);
            shown.append(label.text());
        }
        return shown;
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void aLongTextIsCutAndNeverWidensItsWindow()
    {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* label = new TEllipsisLabel(&window);
        layout->addWidget(label);
        label->setBigText(QStringLiteral("Max"));
        // The window's minimum size with a short text is the reference that the long text must not
        // change.
        const QSize shortHint = window.minimumSizeHint();
        const QString summary =
            QStringLiteral("Maximum AC Puissance : 2 540,5 W le 21/06/2023 13:05; ").repeated(20);
        label->setBigText(summary);
        QCOMPARE(window.minimumSizeHint(), shortHint);
        // Equal size hints mean the layout never asks for the full width of the text.
        QCOMPARE(label->sizeHint(), label->minimumSizeHint());

        window.resize(200, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString shown = label->elidedText();
        // U+2026 is the single horizontal ellipsis character that ends the cut text.
        QVERIFY2(shown.size() < summary.size() && shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());

        label->setBigText(QStringLiteral("Max"));
        QCOMPARE(label->elidedText(), QStringLiteral("Max"));
    }

    void draggingLeftHidesLeadingCharactersOneByOne()
    {
        TEllipsisLabel label;
        label.resize(300, 20);
        label.setBigText(QStringLiteral("abcd"));
        send(&label, QEvent::MouseButtonPress, 100, Qt::LeftButton);
        // Starting at x 100, the first 6-pixel step leaves the text whole and each later 6-pixel
        // step hides one more leading character, shown after "...". A 3-pixel step changes
        // nothing, and dragging past the last character returns to the whole text.
        const QStringList left = dragTo(label, {94, 88, 82, 79, 76, 70, 64, 58});
        QCOMPARE(left, (QStringList{QStringLiteral("abcd"), QStringLiteral("...bcd"), QStringLiteral("...cd"),
                                    QStringLiteral("...cd"), QStringLiteral("...d"), QStringLiteral("abcd"),
                                    QStringLiteral("abcd"), QStringLiteral("abcd")}));
        // Moving back right brings the hidden characters back one at a time.
        const QStringList right = dragTo(label, {64, 70, 76});
        QCOMPARE(right,
                 (QStringList{QStringLiteral("...d"), QStringLiteral("...cd"), QStringLiteral("abcd")}));
        // After release a move hides nothing, and BigText still holds the full text.
        send(&label, QEvent::MouseButtonRelease, 76, Qt::NoButton);
        QCOMPARE(dragTo(label, {40}), QStringList{QStringLiteral("abcd")});
        QCOMPARE(label.BigText(), QStringLiteral("abcd"));
    }
};

HELIONYX_UI_TEST(EllipsisLabelTest)
#include "ellipsis_label_test.moc"
