#include "widget_test_registry.h"

#include "ui/chart/plot_bar_style.h"
#include "ui/chart/plot_marks.h"

#include <QTest>

#include <cmath>

// Value marks per series (values, none, shares of the series total) and bar looks (gradient,
// arrows) on a bare chart.
class PlotBarStyleTest : public QObject {
    Q_OBJECT

    static QLocale french() { return QLocale(QLocale::French, QLocale::France); }

private Q_SLOTS:
    // The point shown has X written "3" and the label "mars"; an empty format takes the default.
    void markTexts_data()
    {
        QTest::addColumn<int>("marks");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("valueFormat");
        QTest::addColumn<QString>("percentFormat");
        QTest::addColumn<QString>("text");
        const QString values = TMarkStyle().valueFormat;
        const QString shares = TMarkStyle().percentFormat;
        QTest::newRow("value") << int{smValue} << 1234.567 << 0.0 << values << shares
                               << QStringLiteral("1\u202f234,57");
        QTest::newRow("value, one decimal, no grouping")
            << int{smValue} << 1234.567 << 0.0 << QStringLiteral("0.0") << shares << QStringLiteral("1234,6");
        QTest::newRow("value, empty format")
            << int{smValue} << 2.5 << 0.0 << QString() << shares << QStringLiteral("2,5");
        QTest::newRow("none") << int{smNone} << 3.0 << 10.0 << values << shares << QString();
        QTest::newRow("share") << int{smPercent} << 25.0 << 200.0 << values << shares
                               << QStringLiteral("12,5 %");
        QTest::newRow("share, whole percent")
            << int{smPercent} << 25.0 << 200.0 << values << QStringLiteral("0") << QStringLiteral("13 %");
        QTest::newRow("share and total")
            << int{smPercentTotal} << 25.0 << 200.0 << values << shares << QStringLiteral("12,5 % de 200");
        QTest::newRow("share of a zero total")
            << int{smPercent} << 0.0 << 0.0 << values << shares << QStringLiteral("0 %");
        QTest::newRow("label") << int{smLabel} << 7.0 << 0.0 << values << shares << QStringLiteral("mars");
        QTest::newRow("label and value")
            << int{smLabelValue} << 7.25 << 0.0 << values << shares << QStringLiteral("mars 7,25");
        QTest::newRow("label and share")
            << int{smLabelPercent} << 5.0 << 20.0 << values << shares << QStringLiteral("mars 25 %");
        QTest::newRow("x") << int{smXValue} << 7.0 << 0.0 << values << shares << QStringLiteral("3");
        QTest::newRow("x and y") << int{smXY} << 7.0 << 0.0 << values << shares << QStringLiteral("3 ; 7");
    }
    void markTexts()
    {
        QFETCH(int, marks);
        QFETCH(double, value);
        QFETCH(double, total);
        QFETCH(QString, valueFormat);
        QFETCH(QString, percentFormat);
        QFETCH(QString, text);
        TMarkStyle style;
        style.kind = static_cast<TSeriesMarks>(marks);
        style.valueFormat = valueFormat;
        style.percentFormat = percentFormat;
        QCOMPARE(MarkText(style, value, total, QStringLiteral("3"), QStringLiteral("mars"), french()), text);
    }

    void marksThatWouldOverlapTheLastDrawnAreLeftOut()
    {
        const std::vector<QRectF> boxes{
            {0, 0, 30, 10},   // drawn
            {20, 0, 30, 10},  // overlaps the first: left out
            {35, 0, 30, 10},  // overlaps the one left out only: drawn
            {50, 20, 30, 10}, // beside the last drawn, lower: drawn
            {70, 25, 30, 10}, // overlaps the last drawn: left out
        };
        QCOMPARE(MarksThatFit(boxes), (std::vector<bool>{true, false, true, true, false}));
        QVERIFY(MarksThatFit({}).empty());
    }

    void sharesLeaveGapsOut()
    {
        QCustomPlot chart;
        auto* bars = new QCPBars(chart.xAxis, chart.yAxis);
        bars->setData({1, 2, 3, 4}, {1.0, std::nan(""), 3.0, 4.0});
        QCOMPARE(SeriesMarks(*bars), smValue);
        SetSeriesMarks(*bars, smPercent);
        QCOMPARE(SeriesMarkTexts(*bars, french()),
                 (QStringList{QStringLiteral("12,5 %"), QString(), QStringLiteral("37,5 %"),
                              QStringLiteral("50 %")}));
    }

    void arrowsGoFromTheBaseToTheValueAndKeepTheLegendLook()
    {
        QCustomPlot chart;
        chart.resize(400, 300);
        chart.legend->setVisible(true);
        auto* bars = new QCPBars(chart.xAxis, chart.yAxis);
        bars->setBrush(Qt::red);
        bars->setWidth(0.5);
        bars->setData({1, 2}, {10.0, -4.0});
        chart.xAxis->setRange(0, 3);
        chart.yAxis->setRange(-5, 12);
        SetGradientBars(*bars);
        SetArrowBars(*bars);
        QVERIFY(IsArrowBars(*bars));
        QCOMPARE(bars->brush().style(), Qt::NoBrush); // the arrows layer draws the series
        QVERIFY(chart.findChild<TPlotArrows*>() != nullptr);
        QCOMPARE(chart.legend->itemCount(), 1);
        QCOMPARE(chart.legend->itemWithPlottable(bars), chart.legend->item(0));
        chart.replot();

        const double zero = chart.yAxis->coordToPixel(0.0);
        const double width = chart.xAxis->coordToPixel(1.25) - chart.xAxis->coordToPixel(0.75);
        for (int index = 0; index < 2; ++index) {
            const QPolygonF arrow = TPlotArrows::ArrowOf(*bars, index);
            const QPointF tip = bars->dataPixelPosition(index);
            QVERIFY(arrow.contains(tip));
            QCOMPARE(arrow.boundingRect().width(), width);
            QCOMPARE(arrow.boundingRect().top(), std::min(tip.y(), zero));
            QCOMPARE(arrow.boundingRect().bottom(), std::max(tip.y(), zero));
        }
    }
};

HELIONYX_UI_TEST(PlotBarStyleTest)
#include "plot_bar_style_test.moc"
