// Reading logs: a year of five-minute lines (105,120 lines of 14 columns) opened by the text
// reader (";" separated, decimal commas) or the workbook reader (".xlsx"), every cell fetched.

#include "import/csv_loader.h"
#include "import/excel_loader.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <benchmark/benchmark.h>

namespace {

// 288 five-minute lines per day over 365 days.
constexpr int LineCount = 365 * 288;
constexpr int ColumnCount = 14;

// One letter per log column, used as the workbook header text and as the cell address given to
// GetCell.
const QStringList Columns{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N"};

QTemporaryDir& benchFolder()
{
    // Static, so both logs are written once into the same system temporary folder and stay there
    // across iterations and benchmarks.
    static QTemporaryDir folder;
    return folder;
}

// The 12 measured values of line `i`, as the log writes them.
QString measuredValues(int i)
{
    // Values vary with the line number so that consecutive lines differ, and they use decimal
    // commas as the text log does.
    return QString::asprintf("%d,%d;%d,%02d;%d,%d;230,%d;%d,%02d;%d,%d;%d,%03d;%d,%d;%d;%d,%d;%d;%d",
                             300 + i % 50, i % 10, i % 9, i % 100, 1200 + i % 700, i % 10, i % 10, i % 6,
                             i % 100, 1150 + i % 650, i % 10, 15000 + i / 12, i % 1000, i % 45, i % 10,
                             i % 1000, i % 12, i % 10, i % 3, i % 7);
}

// Writes the text log once and gives its path.
QString yearLog()
{
    static const QString path = [] {
        const QString file = benchFolder().filePath(QStringLiteral("year.csv"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        QByteArray text = "Date;Heure;Upv;Ipv;Ppv;Uac;Iac;Pac;E-Total;Temp;Irr;Vent;Statut;Evenement\r\n";
        for (int i = 0; i < LineCount; ++i) {
            const int minutes = i * 5;
            const int day = minutes / 1440;
            text += QString::asprintf("%02d.%02d.12;%02d:%02d:00;", day % 28 + 1, day / 28 % 12 + 1,
                                      minutes / 60 % 24, minutes % 60)
                        .toLatin1();
            text += measuredValues(i).toLatin1() + "\r\n";
        }
        out.write(text);
        return file;
    }();
    return path;
}

// Writes the workbook log once (a date-time column, a time column and 12 numbers per line)
// and gives its path.
QString yearWorkbook()
{
    static const QString path = [] {
        const QString file = benchFolder().filePath(QStringLiteral("year.xlsx"));
        lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
        lxw_format* stamp = workbook_add_format(book);
        format_set_num_format(stamp, "dd/mm/yyyy hh:mm");
        lxw_format* clock = workbook_add_format(book);
        format_set_num_format(clock, "hh:mm:ss");
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Journal");
        for (lxw_col_t column = 0; column < ColumnCount; ++column)
            worksheet_write_string(sheet, 0, column, Columns[column].toLatin1().constData(), nullptr);
        for (int i = 0; i < LineCount; ++i) {
            const auto row = static_cast<lxw_row_t>(i + 1);
            const int minutes = i * 5;
            worksheet_write_number(sheet, row, 0, 40909.0 + minutes / 1440.0, stamp);
            // Time of day only, as a fraction of a day.
            worksheet_write_number(sheet, row, 1, (minutes % 1440) / 1440.0, clock);
            const QStringList values = measuredValues(i).split(u';');
            for (int column = 0; column < values.size(); ++column)
                worksheet_write_number(sheet, row, static_cast<lxw_col_t>(column + 2),
                                       QString(values[column]).replace(u',', u'.').toDouble(), nullptr);
        }
        // The lambda runs only once, so a failed write leaves an empty path for every later call.
        return workbook_close(book) == LXW_NO_ERROR ? file : QString();
    }();
    return path;
}

// Opens `path` with `loader` once per iteration and, with `fetchCells`, fetches every cell.
void readEveryCell(benchmark::State& state, TFileLoader& loader, const QString& path, bool fetchCells)
{
    for (auto _ : state) {
        if (!loader.OpenFile(path, QStringLiteral(";"))) {
            state.SkipWithError("log not readable");
            // Leaves the loop at once so that no further iteration tries the same file.
            break;
        }
        qsizetype filled = 0;
        // Rows are 1-based and include the header row, hence LineCount + 1; with fetchCells false
        // the loop body never runs and only opening and closing are timed.
        for (int row = 1; fetchCells && row <= LineCount + 1; ++row) {
            for (const QString& column : Columns)
                filled += loader.GetCell(column, row).isValid() ? 1 : 0;
        }
        benchmark::DoNotOptimize(filled);
        // Closing in each iteration makes every OpenFile start from the file on disk.
        loader.CloseFile();
    }
    state.counters["lignes"] = LineCount + 1;
    state.counters["colonnes"] = ColumnCount;
}

void BM_CSVLoaderOpen(benchmark::State& state)
{
    TCSVLoader loader;
    readEveryCell(state, loader, yearLog(), false);
}
BENCHMARK(BM_CSVLoaderOpen)->Unit(benchmark::kMillisecond);

void BM_CSVLoaderOpenAndFetchEveryCell(benchmark::State& state)
{
    TCSVLoader loader;
    readEveryCell(state, loader, yearLog(), true);
}
BENCHMARK(BM_CSVLoaderOpenAndFetchEveryCell)->Unit(benchmark::kMillisecond);

void BM_XlsxLoaderOpenAndFetchEveryCell(benchmark::State& state)
{
    TExcelLoader loader;
    readEveryCell(state, loader, yearWorkbook(), true);
}
BENCHMARK(BM_XlsxLoaderOpenAndFetchEveryCell)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
