/*
 * Shows the points of one series in an editable grid of X, Y and X label text, with a table of
 * total, minimum, maximum and mean beneath it. load fills the grid for series m_number. Edits made
 * by the user set m_changed, while m_loading hides the changes the code makes itself. apply
 * rebuilds keys and values from the grid, falling back on each row's original point, writes them
 * to the series and the labels to the frame, then loads again. The code treats the series numbers
 * as running from 0 up to SeriesCount() inclusive, with -1 meaning no series.
 */
#include "ui/chart/chart_data_tab.h"

#include "ui/chart/chart_value_text.h"
#include "ui/chart/frame_plot.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

namespace {

// updateSummary reads the X and Y cells as column + colX, so colY must directly follow colX.
enum Column { colPoint, colX, colY, colText };
// Set only on items in the point column. apply uses it to fall back on the point's stored values;
// an added row has nothing to fall back on.
constexpr int OriginalIndexRole = Qt::UserRole; // the point a row shows, -1 for an added row

template <class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* button(const QString& caption, const QString& hint, const char* name, QWidget* parent)
{
    auto* push = named(new QPushButton(caption, parent), name);
    push->setToolTip(hint);
    return push;
}

QString cellText(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    // A missing cell reads as empty text, which readChartValue then receives.
    return item != nullptr ? item->text() : QString();
}

// Replaces the points of `series` by `keys`, `values`.
void setPoints(QCPAbstractPlottable& series, const QVector<double>& keys, const QVector<double>& values)
{
    // Only graphs and bars take new points; other kinds of series are left as they are.
    if (auto* graph = qobject_cast<QCPGraph*>(&series))
        graph->setData(keys, values);
    else if (auto* bars = qobject_cast<QCPBars*>(&series))
        bars->setData(keys, values);
}

} // namespace

TChartDataTab::TChartDataTab(TFramePlot& frame, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_seriesList(named(new QComboBox(this), "cbSerie")),
      m_title(named(new QLabel(this), "lSerie")), m_grid(named(new QTableWidget(0, 4, this), "gridDonnees")),
      m_summary(named(new QTableWidget(4, 2, this), "gridResume"))
{
    auto* add = button(QStringLiteral("Ajouter"), QStringLiteral("Ajouter une ligne après la ligne en cours"),
                       "bAjouter", this);
    auto* remove = button(QStringLiteral("Supprimer"), QStringLiteral("Supprimer la ligne en cours"),
                          "bSupprimer", this);
    auto* copy =
        button(QStringLiteral("Copier"), QStringLiteral("Copier dans le presse-papier"), "bCopier", this);
    auto* head = new QHBoxLayout;
    head->addWidget(m_seriesList);
    head->addWidget(m_title, 1);
    head->addWidget(add);
    head->addWidget(remove);
    head->addWidget(copy);

    m_grid->setHorizontalHeaderLabels({QStringLiteral("Point"), QStringLiteral("X Data"),
                                       QStringLiteral("Y Data"), QStringLiteral("X Text")});
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_summary->setHorizontalHeaderLabels({QStringLiteral("X"), QStringLiteral("Y")});
    m_summary->setVerticalHeaderLabels(
        {QStringLiteral("Tot."), QStringLiteral("Min."), QStringLiteral("Max."), QStringLiteral("Moy.")});
    m_summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_summary->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Tall enough to show the four rows and the header without scrolling.
    m_summary->setFixedHeight(m_summary->verticalHeader()->length() +
                              m_summary->horizontalHeader()->height() + 4);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_summary);

    // activated reports only choices made by the user, not the setCurrentIndex done in load, so
    // choosing a series does not load twice. The combo index is the series number.
    connect(m_seriesList, &QComboBox::activated, this, &TChartDataTab::setCurrentSeries);
    connect(add, &QPushButton::clicked, this, &TChartDataTab::addRow);
    connect(remove, &QPushButton::clicked, this, &TChartDataTab::removeRow);
    connect(copy, &QPushButton::clicked, this, &TChartDataTab::copyGrid);
    // itemChanged also fires for cells filled by the code; m_loading keeps those from counting as
    // edits.
    connect(m_grid, &QTableWidget::itemChanged, this, [this] {
        if (!m_loading)
            m_changed = true;
    });
}

QCPAbstractPlottable* TChartDataTab::TheSeries() const
{
    // Null for any number outside 0 to SeriesCount(), including -1.
    return m_number >= 0 && m_number <= m_frame.SeriesCount() ? m_frame.GetSeries(m_number) : nullptr;
}

void TChartDataTab::fillSeriesList()
{
    // Rebuilt on every load, so series added or removed since the last load are listed.
    m_seriesList->clear();
    for (int number = 0; number <= m_frame.SeriesCount(); ++number)
        m_seriesList->addItem(QStringLiteral("%1 - %2").arg(number).arg(m_frame.GetSeries(number)->name()));
}

void TChartDataTab::setCurrentSeries(int aSerie)
{
    m_number = aSerie;
    load();
}

void TChartDataTab::load()
{
    fillSeriesList();
    // A number no longer valid falls back to the first series, or to -1 when there are none.
    if (m_number < 0 || m_number > m_frame.SeriesCount())
        m_number = m_frame.SeriesCount() >= 0 ? 0 : -1;
    QCPAbstractPlottable* series = TheSeries();
    setEnabled(series != nullptr);
    // Filling the grid fires itemChanged for each cell; m_loading keeps those from marking the
    // grid as changed.
    m_loading = true;
    m_grid->setRowCount(0);
    if (series != nullptr) {
        m_seriesList->setCurrentIndex(m_number);
        m_title->setText(QStringLiteral("Série : ") + series->name());
        const QCPPlottableInterface1D* points = series->interface1D();
        // Labels are keyed by X value; a point with no label gets an empty cell.
        const QMap<double, QString> labels = m_frame.PointLabels(m_number);
        m_grid->setRowCount(points->dataCount());
        for (int index = 0; index < points->dataCount(); ++index) {
            const double x = points->dataMainKey(index);
            auto* number = new QTableWidgetItem(QString::number(index));
            // The point column cannot be edited. It carries the point's index for apply.
            number->setFlags(number->flags() & ~Qt::ItemIsEditable);
            number->setData(OriginalIndexRole, index);
            m_grid->setItem(index, colPoint, number);
            m_grid->setItem(index, colX, new QTableWidgetItem(chartValueText(*series->keyAxis(), x)));
            m_grid->setItem(
                index, colY,
                new QTableWidgetItem(chartValueText(*series->valueAxis(), points->dataMainValue(index))));
            m_grid->setItem(index, colText, new QTableWidgetItem(labels.value(x)));
        }
        m_grid->resizeColumnsToContents();
    }
    m_loading = false;
    m_changed = false;
    updateSummary();
}

// Only the shown numbers change; OriginalIndexRole is left as it was, so apply still finds each
// row's original point.
void TChartDataTab::renumber(int fromRow)
{
    m_loading = true;
    for (int row = fromRow; row < m_grid->rowCount(); ++row)
        m_grid->item(row, colPoint)->setText(QString::number(row));
    m_loading = false;
}

void TChartDataTab::addRow()
{
    if (TheSeries() == nullptr)
        return;
    // The new row goes after the current row, or at the top when no row is current (currentRow is
    // -1).
    const int row = m_grid->currentRow() + 1;
    m_loading = true;
    m_grid->insertRow(row);
    auto* number = new QTableWidgetItem;
    number->setFlags(number->flags() & ~Qt::ItemIsEditable);
    number->setData(OriginalIndexRole, -1);
    m_grid->setItem(row, colPoint, number);
    // Every cell gets an item. renumber and apply call item(row, colPoint) without a null check.
    for (int column : {colX, colY, colText})
        m_grid->setItem(row, column, new QTableWidgetItem);
    m_loading = false;
    renumber(row);
    m_grid->setCurrentCell(row, colX);
    // The new row counts as a change. Left with no readable X, apply skips it because it has no
    // original point.
    m_changed = true;
}

void TChartDataTab::removeRow()
{
    const int row = m_grid->currentRow();
    // Nothing happens when no row is current.
    if (row < 0)
        return;
    m_grid->removeRow(row);
    renumber(row);
    // apply rebuilds the series from the remaining rows only, so the removed point is dropped.
    m_changed = true;
}

void TChartDataTab::apply()
{
    QCPAbstractPlottable* series = TheSeries();
    // Nothing is written when the grid was not edited since the last load.
    if (series == nullptr || !m_changed)
        return;
    const QCPPlottableInterface1D* points = series->interface1D();
    QVector<double> keys;
    QVector<double> values;
    QMap<double, QString> labels;
    bool anyLabel = false;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const int original = m_grid->item(row, colPoint)->data(OriginalIndexRole).toInt();
        // An index beyond the series' current point count is treated as an added row.
        const bool known = original >= 0 && original < points->dataCount();
        std::optional<double> x = readChartValue(*series->keyAxis(), cellText(*m_grid, row, colX));
        std::optional<double> y = readChartValue(*series->valueAxis(), cellText(*m_grid, row, colY));
        // A row whose X cannot be read keeps its point; one whose Y cannot be read keeps its Y.
        if (!x && known) {
            x = points->dataMainKey(original);
            y = points->dataMainValue(original);
        }
        if (!x)
            continue;
        if (!y)
            y = known ? points->dataMainValue(original) : 0.0;
        keys.append(*x);
        values.append(*y);
        const QString label = cellText(*m_grid, row, colText);
        anyLabel = anyLabel || !label.isEmpty();
        // Labels are keyed by X, so of two rows with the same X only the later row's label is
        // kept.
        if (!label.isEmpty())
            labels.insert(*x, label);
    }
    setPoints(*series, keys, values);
    // Labels are written when there is a new one, or when old ones exist that must be cleared; a
    // series that never had labels is left alone.
    if (anyLabel || !m_frame.PointLabels(m_number).isEmpty())
        m_frame.SetPointLabels(m_number, labels);
    m_frame.UpdateChart();
    // Loading again shows the points as the series now holds them, with fresh original indices,
    // and clears m_changed.
    load();
}

// Computed from the grid's text rather than from the series, with each column read through its own
// axis. It is called at the end of load.
void TChartDataTab::updateSummary()
{
    m_summary->clearContents();
    const QCPAbstractPlottable* series = TheSeries();
    if (series == nullptr)
        return;
    const QCPAxis* axes[2] = {series->keyAxis(), series->valueAxis()};
    for (int column = 0; column < 2; ++column) {
        double total = 0.0;
        double lowest = INFINITY;
        double highest = -INFINITY;
        int count = 0;
        for (int row = 0; row < m_grid->rowCount(); ++row) {
            const std::optional<double> value =
                readChartValue(*axes[column], cellText(*m_grid, row, column + colX));
            // Cells that cannot be read and NaN values are left out of all four figures.
            if (!value || std::isnan(*value))
                continue;
            total += *value;
            lowest = std::min(lowest, *value);
            highest = std::max(highest, *value);
            ++count;
        }
        // A column with no readable value keeps empty cells, since clearContents emptied them.
        if (count == 0)
            continue;
        const bool dates = isDateAxis(*axes[column]);
        const auto put = [this, column, axes](int row, double value) {
            // Written through the axis's formatting, so the minimum and maximum of a date axis
            // show as dates.
            m_summary->setItem(row, column, new QTableWidgetItem(chartValueText(*axes[column], value)));
        };
        // A total or mean of date-times means nothing: only their extremes are shown.
        if (!dates)
            put(0, total);
        put(1, lowest);
        put(2, highest);
        if (!dates)
            put(3, total / count);
    }
}

void TChartDataTab::copyGrid() const
{
    // Copies the header line and then one line per row, with cells separated by tabs and a newline
    // after every line.
    QStringList lines;
    QStringList header;
    for (int column = 0; column < m_grid->columnCount(); ++column)
        header << m_grid->horizontalHeaderItem(column)->text();
    lines << header.join(u'\t');
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < m_grid->columnCount(); ++column)
            cells << cellText(*m_grid, row, column);
        lines << cells.join(u'\t');
    }
    QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}
