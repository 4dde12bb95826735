/*
 * Checks a flow layout that wraps fixed-size boxes onto further rows when its host is too narrow.
 * A stretch sends the boxes after it to the right end of their row, and hidden boxes take no room.
 * Positions are read after fitting the layout into a host of a chosen width, without showing it.
 */
#include "widget_test_registry.h"

#include "ui/widgets/flow_layout.h"

#include <QTest>

class FlowLayoutTest : public QObject {
    Q_OBJECT

private:
    // A host of `width` pixels holding fixed 100 x 20 boxes, with a stretch before box `stretchAt`.
    struct Bar {
        QWidget host;
        TFlowLayout* layout = new TFlowLayout(&host);
        QList<QWidget*> boxes;

        // A `stretchAt` of -1 matches no index, so no stretch is added.
        Bar(int count, int stretchAt)
        {
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(10);
            for (int i = 0; i < count; ++i) {
                if (i == stretchAt)
                    layout->addStretch();
                auto* box = new QWidget(&host);
                box->setFixedSize(100, 20);
                layout->addWidget(box);
                boxes.append(box);
            }
        }
        QList<QPoint> placeAt(int width)
        {
            // The host gets the height the layout asks for at that width, and setGeometry then
            // places the boxes at once.
            host.resize(width, layout->heightForWidth(width));
            layout->activate();
            layout->setGeometry(host.rect());
            QList<QPoint> places;
            for (QWidget* box : boxes)
                places.append(box->pos());
            return places;
        }
    };

private Q_SLOTS:
    void boxesWrapOntoNewRowsInsteadOfWideningTheBar()
    {
        Bar bar(3, -1);
        QCOMPARE(bar.layout->minimumSize(), QSize(100, 20));
        // 320 is three 100-pixel boxes plus two 10-pixel gaps in one row; the minimum is the width
        // of a single box.
        QCOMPARE(bar.layout->sizeHint(), QSize(320, 20));
        QCOMPARE(bar.placeAt(400), (QList<QPoint>{{0, 0}, {110, 0}, {220, 0}}));
        // At 250 only two boxes fit, ending at 210, so the third starts a row 22 pixels down, and
        // two rows need 42.
        QCOMPARE(bar.placeAt(250), (QList<QPoint>{{0, 0}, {110, 0}, {0, 22}}));
        QCOMPARE(bar.layout->heightForWidth(250), 42);
        QCOMPARE(bar.placeAt(100), (QList<QPoint>{{0, 0}, {0, 22}, {0, 44}}));
    }

    void aStretchPushesTheFollowingBoxesToTheRightEndOfTheirRow()
    {
        Bar bar(3, 2);
        // At 500 the stretch pushes the last box to 500 − 100 = 400.
        QCOMPARE(bar.placeAt(500), (QList<QPoint>{{0, 0}, {110, 0}, {400, 0}}));
        QCOMPARE(bar.placeAt(250), (QList<QPoint>{{0, 0}, {110, 0}, {0, 22}}));
    }

    void hiddenBoxesTakeNoPlace()
    {
        Bar bar(3, -1);
        bar.host.show();
        bar.boxes[1]->hide();
        // With box 1 hidden, the third box takes its place at x 110.
        QCOMPARE(bar.placeAt(250).at(2), QPoint(110, 0));
    }
};

HELIONYX_UI_TEST(FlowLayoutTest)
#include "flow_layout_test.moc"
