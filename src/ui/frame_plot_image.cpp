#include "ui/frame_plot.h"

#include "ui/plot_chart.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

// The chart as a picture: print preview and clipboard.

namespace {

constexpr double PrintMargin = 0.05; // of the page, on every side

} // namespace

void TFramePlot::printPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        // The chart fills the page inside the margins, stretched without keeping its proportions.
        QCPPainter painter(target);
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        const double width = target->width();
        const double height = target->height();
        painter.translate(width * PrintMargin, height * PrintMargin);
        painter.scale(width * (1 - 2 * PrintMargin) / m_chart->width(),
                      height * (1 - 2 * PrintMargin) / m_chart->height());
        m_chart->toPainter(&painter, m_chart->width(), m_chart->height());
    });
    preview.exec();
}

void TFramePlot::copyToClipboard()
{
    QGuiApplication::clipboard()->setPixmap(m_chart->toPixmap());
}
