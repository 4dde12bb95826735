/*
 * Renders the chart for print preview, the clipboard, and PNG, SVG or PDF files. SaveImage picks
 * the format from the file suffix and draws at the chart widget's current size in pixels. PNG and
 * SVG go through QSaveFile, so the target file is replaced only on commit. SaveImageAs and
 * saveChosenImage are the dialog path in front of SaveImage, which reports its own failures
 * through showError.
 */
#include "ui/chart/frame_plot.h"

#include "ui/chart/plot_chart.h"
#include "ui/widgets/save_file_dialog.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

// The chart as a picture: print preview, clipboard and image files.

namespace {

constexpr int CssPixelsPerInch = 96; // so that viewers show the SVG at the chart's size in pixels

const QStringList ImageFilters{QStringLiteral("Image PNG (*.png)"), QStringLiteral("Image SVG (*.svg)"),
                               QStringLiteral("Document PDF (*.pdf)")};

// For example, on a page 1000 units wide the chart starts at 50 and spans 900 units.
constexpr double PrintMargin = 0.05; // of the page, on every side

} // namespace

void TFramePlot::printPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview emits paintRequested whenever it needs its pages, so the drawing is recomputed
    // from the target printer's current size each time.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        // The chart fills the page inside the margins, stretched without keeping its proportions.
        QCPPainter painter(target);
        // Vectorized mode with caching off keeps the printed chart as vector drawing rather than
        // cached pixmaps.
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        const double width = target->width();
        const double height = target->height();
        painter.translate(width * PrintMargin, height * PrintMargin);
        // Chart pixels map onto printer units. For example, an 800-pixel-wide chart on a 9000-unit
        // page gets a factor of 9000 × 0.9 / 800 ≈ 10.1.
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

bool TFramePlot::SaveImage(const QString& path)
{
    // The suffix is lowered first, so "chart.PNG" is saved as PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const int width = m_chart->width();
    const int height = m_chart->height();
    bool written = false;
    if (suffix == QStringLiteral("png")) {
        QSaveFile file(path);
        // Evaluation stops at the first failing step. A file that is never committed is discarded
        // by QSaveFile, leaving any existing target untouched.
        written = file.open(QIODevice::WriteOnly) && m_chart->toPixmap(width, height).save(&file, "PNG") &&
                  file.commit();
    }
    else if (suffix == QStringLiteral("pdf")) {
        // PDF goes through the chart's own savePdf, not QSaveFile.
        written = m_chart->savePdf(path, width, height);
    }
    else if (suffix == QStringLiteral("svg")) {
        // Written beside and renamed at the end: a failed write leaves no half-written file.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            QSvgGenerator svg;
            svg.setOutputDevice(&file);
            svg.setSize(QSize(width, height));
            svg.setResolution(CssPixelsPerInch);
            svg.setViewBox(QRect(0, 0, width, height));
            svg.setTitle(PlotTitle());
            QCPPainter painter;
            painter.begin(&svg);
            painter.setMode(QCPPainter::pmVectorized);
            m_chart->toPainter(&painter, width, height);
            // The painter is ended before commit so that all SVG output has been written to the
            // file.
            painter.end();
            written = file.commit();
        }
    }
    else {
        // An unknown format returns here, so the generic write-failure message below is not shown
        // as well.
        showError(QStringLiteral("Format d'image inconnu : %1 (png, svg ou pdf)").arg(suffix));
        return false;
    }
    if (!written)
        showError(QStringLiteral("Impossible d'écrire le fichier %1").arg(QDir::toNativeSeparators(path)));
    return written;
}

bool TFramePlot::SaveImageAs(const SaveDialogAnswer& answer)
{
    const QString path = confirmSavePath(this, answer);
    // An empty path means the user declined, so nothing is saved and no message is shown.
    return !path.isEmpty() && SaveImage(path);
}

void TFramePlot::saveChosenImage()
{
    if (const auto answer =
            showSaveDialog(this, QStringLiteral("Enregistrer l'image"), FApplicationPath, ImageFilters))
        SaveImageAs(*answer);
}
