#pragma once

// Driving the chart editor over a chart frame as a user would: a frame with one series, the
// controls of the editor found by their names, and the editor opened from the frame's button.

#include "modal_answerer.h"

#include "ui/chart/chart_editor.h"
#include "ui/chart/frame_plot.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <functional>

// A chart frame whose looks are kept under the settings key "Essai", with series 0 drawn as
// `kind` through (x, 5x) for x from 0 to `points` - 1.
struct Chart {
    TFramePlot frame;
    explicit Chart(int points = 11, TPlotTypeSeries kind = ptsLineSeries)
    {
        frame.setPlotTypeSeries(kind);
        frame.setChartSettingsKey(QStringLiteral("Essai"));
        for (int x = 0; x < points; ++x)
            frame.AddPoint(0, x, 5.0 * x);
        frame.UpdateChart();
    }
    QCustomPlot& chart() { return *frame.TheGraph(); }
};

template <class Widget>
Widget* child(QWidget* parent, const char* name)
{
    auto* widget = parent->findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr)
        qFatal("no %s", name);
    return widget;
}

// Opens the editor with the frame's button `buttonName`, lets `change` change it, then presses
// `finish`.
inline void edit(TFramePlot& frame, const char* buttonName, const std::function<void(TChartEditor&)>& change,
                 QDialogButtonBox::StandardButton finish = QDialogButtonBox::Ok)
{
    bool seen = false;
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* editor = qobject_cast<TChartEditor*>(modal);
        if (editor == nullptr || seen)
            return;
        seen = true;
        change(*editor);
        editor->findChild<QDialogButtonBox*>()->button(finish)->click();
    });
    QPushButton* open = child<QPushButton>(&frame, buttonName);
    QVERIFY(open->isEnabled());
    open->click();
    QVERIFY(seen);
}
