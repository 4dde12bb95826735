/*
 * Loads text files of numbers into the chart's numbered series, reads a loaded file again from
 * where the last read stopped, and writes one series back out. LoadSeriesFiles creates series
 * after the existing ones, names them after the file and passes the lines to readSeriesLines.
 * readSeriesLines adds the points and keeps the next unread line in m_dataFileNextLine.
 * RefreshSeriesFile then uses that line index, m_dataFile and FLastLoadSeriesCount, so it only
 * appends to the series made by the latest load. loadFiles and exportChosenSeries are the dialog
 * entry points.
 */
#include "ui/chart/frame_plot.h"

#include "core/float_text.h"
#include "core/routines.h"
#include "core/series_file.h"
#include "core/text_file.h"
#include "ui/widgets/save_file_dialog.h"

#include <QCheckBox>
#include <QFileDialog>

// Series files: loading, refreshing while another program appends to them, and exporting.

QString TFramePlot::readSeriesLines(const QStringList& lines, qsizetype first, int base)
{
    // Parsing starts at line `first`. Its nextLine is kept so that a later refresh starts after
    // the lines already read.
    const SeriesPoints points = readSeriesPoints(lines, first);
    m_dataFileNextLine = points.nextLine;
    for (const SeriesPointLine& line : points.lines) {
        // Column 0 of y goes to series base + 1, column 1 to base + 2, and so on. For example,
        // base 2 with two y columns fills series 3 and 4.
        for (std::size_t column = 0; column < line.y.size(); ++column)
            AddPoint(base + 1 + static_cast<int>(column), line.x, line.y[column]);
    }
    // Points parsed before an error have already been added, so a non-empty error still leaves a
    // partial load on the chart.
    return points.error;
}

void TFramePlot::LoadSeriesFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        const std::optional<QStringList> lines = readTextLines(path);
        // Files that cannot be read or are empty are skipped without a message.
        if (!lines || lines->isEmpty())
            continue;
        // FSeriesCount is the highest series number in use, or -1 when there is none, so this
        // file's first series is base + 1.
        const int base = FSeriesCount;
        // Only the last file in `paths` stays refreshable, because this counter and m_dataFile are
        // overwritten for each file.
        FLastLoadSeriesCount = base + 1;
        m_dataFile = path;
        // The column count comes from the first line only, and the first column is x. For example,
        // four columns give series base+1 to base+3, named name_1, name_2 and name_3.
        const auto columns = static_cast<int>(splitSeriesLine(lines->first()).size());
        const QString name = FileBaseName(path);
        if (columns == 2) {
            GetSeries(base + 1);
            SetSeriesName(base + 1, name);
        }
        for (int column = 1; columns > 2 && column < columns; ++column) {
            GetSeries(base + column);
            SetSeriesName(base + column, name + u'_' + QString::number(column));
        }
        const QString error = readSeriesLines(*lines, 0, base);
        // On error the chart still shows what was read, and the remaining paths are skipped.
        if (!error.isEmpty()) {
            updateButtons();
            UpdateChart();
            showError(error);
            return;
        }
    }
    updateButtons();
    UpdateChart();
}

void TFramePlot::RefreshSeriesFile()
{
    // No refresh happens when nothing was loaded, or when the first loaded series number no longer
    // exists; ClearSeries and DeleteSeries set the counter to -1.
    if (m_dataFile.isEmpty() || FLastLoadSeriesCount < 0 || FLastLoadSeriesCount > FSeriesCount)
        return;
    // Lines are counted, not points: blank lines give no point and must not be read twice.
    const std::optional<QStringList> lines = readTextLines(m_dataFile);
    // When no lines have been appended since the last read, nothing happens.
    if (!lines || m_dataFileNextLine >= lines->size())
        return;
    // FLastLoadSeriesCount - 1 gives back the base used at load time, so new values land in the
    // same series.
    const QString error = readSeriesLines(*lines, m_dataFileNextLine, FLastLoadSeriesCount - 1);
    UpdateChart();
    if (!error.isEmpty()) {
        // A file that stays wrong would otherwise raise the same message every second.
        m_cbAutoActualise->setChecked(false);
        showError(error);
    }
}

bool TFramePlot::ExportSeries(int aSerie, const QString& path)
{
    // aSerie must lie between 0 and FSeriesCount, which are the valid indexes of m_series.
    if (aSerie < 0 || aSerie > FSeriesCount)
        return false;
    QCPPlottableInterface1D* points = m_series[static_cast<size_t>(aSerie)].plottable->interface1D();
    std::vector<std::pair<double, double>> xy;
    xy.reserve(static_cast<size_t>(points->dataCount()));
    for (int index = 0; index < points->dataCount(); ++index)
        xy.emplace_back(points->dataMainKey(index), points->dataMainValue(index));
    QString error;
    // On failure writeSeriesFile fills `error`, which is shown to the user.
    if (writeSeriesFile(path, xy, &error))
        return true;
    showError(error);
    return false;
}

void TFramePlot::loadFiles()
{
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, QString(), FApplicationPath, QStringLiteral("Fichier data (*.dat);;Tous les fichiers (*.*)"));
    if (!paths.isEmpty())
        LoadSeriesFiles(paths);
}

void TFramePlot::exportChosenSeries()
{
    // chooseSeries returns -1 on cancel or when there are no series. With exactly one series it
    // returns 0 without asking.
    const int number = chooseSeries();
    if (number < 0)
        return;
    const QString path =
        askSavePath(this, QStringLiteral("Save"), FApplicationPath, {QStringLiteral("Fichier data (*.dat)")});
    if (!path.isEmpty())
        ExportSeries(number, path);
}
