/*
 * Builds a read-only window over one installation's quality flags, which stay in m_flagList for
 * the window's life. The constructor lays out a summary label, a count table per kind, a table of
 * the most flagged days and a flag list, then fills them in a fixed order. showKinds runs first
 * because it fills the kind combo and sets m_kinds's row count, which showWorstDays reads as the
 * number of kinds; showFlags runs last. Afterwards only the kind combo causes changes, by
 * re-running showFlags. worstDays merges overlapping flags day by day through coveredTime, so time
 * shared by several flags counts once.
 */
#include "ui/windows/form_data_quality.h"

#include "core/date_time.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// The flagged share of one calendar day.
struct FlaggedDay {
    TDateTime day = 0.0;  // [days since 1899-12-30, at 00:00]
    double flagged = 0.0; // [days] the time that flagged records stand for, overlaps counted once
    int count = 0;        // the flags that touch the day
    unsigned kinds = 0;   // bit k set when a flag of QualityKind k touches the day
};

// The time that the intervals [first, last) cover together [days].
double coveredTime(std::vector<std::pair<double, double>>& intervals)
{
    // Sorting by start lets a single pass merge the intervals: end is the furthest end seen so
    // far, and each interval adds only the part beyond it. Example: [0.1,0.3), [0.2,0.5) and
    // [0.6,0.7) add 0.2, then 0.5 − 0.3 = 0.2, then 0.1, for a total of 0.5. The caller's vector
    // is reordered, and an empty one gives 0.
    std::sort(intervals.begin(), intervals.end());
    double covered = 0.0;
    double end = -INFINITY;
    for (const auto& [first, last] : intervals) {
        // max(0, …) drops an interval that lies wholly inside ones already counted; the
        // minus-infinity start makes the first interval count in full.
        covered += std::max(0.0, last - std::max(first, end));
        end = std::max(end, last);
    }
    return covered;
}

// The `count` days with the most flagged time, then with the most flags, then the earliest. A
// flag covers the time from its first record to the end of its last one, `step` [days] later.
std::vector<FlaggedDay> worstDays(const std::vector<QualityFlag>& flags, double step, std::size_t count)
{
    // Both maps are keyed by a day's start, the floor of a time, so iterating days runs from the
    // earliest day; pieces holds, for each day, the part of every flag that falls inside it.
    std::map<TDateTime, FlaggedDay> days;
    std::map<TDateTime, std::vector<std::pair<double, double>>> pieces;
    for (const QualityFlag& flag : flags) {
        // A flag is entered on each day from the day of its first record to the day of its last
        // record. Example with step = 1/24: first = 2.9 and last = 3.1 give day 2 the piece [2.9,
        // 3.0) and day 3 the piece [3.0, 3.1417), each clipped to its day.
        for (double day = std::floor(flag.first); day <= std::floor(flag.last); day += 1.0) {
            FlaggedDay& entry = days[day];
            entry.day = day;
            // One bit per kind value, which showWorstDays reads back for each kind up to the kind
            // count.
            entry.kinds |= 1U << static_cast<unsigned>(flag.kind);
            ++entry.count;
            pieces[day].emplace_back(std::max(flag.first, day), std::min(flag.last + step, day + 1.0));
        }
    }
    std::vector<FlaggedDay> ranked;
    for (auto& [day, entry] : days) {
        // pieces[day] exists for each entry of days, because every day entered here received at
        // least one piece.
        entry.flagged = coveredTime(pieces[day]);
        ranked.push_back(entry);
    }
    // Sorts by flagged time, then by count, both descending; stable_sort keeps the map's ascending
    // day order among equal pairs, which puts the earliest day first.
    std::stable_sort(ranked.begin(), ranked.end(), [](const FlaggedDay& a, const FlaggedDay& b) {
        return std::pair(a.flagged, a.count) > std::pair(b.flagged, b.count);
    });
    // With fewer flagged days than count all of them are kept; no flags give an empty list.
    ranked.resize(std::min(ranked.size(), count));
    return ranked;
}

// "3 h 05" for a duration [days].
QString hoursText(double duration)
{
    // Rounds to whole minutes before splitting, so the hour and minute parts always agree: 0.12847
    // days × 1440 ≈ 185 minutes, giving 185 / 60 = 3 and 185 % 60 = 5, shown as "3 h 05" with the
    // minutes padded to two digits.
    const auto minutes = static_cast<int>(std::lround(duration * 24.0 * 60.0));
    return QStringLiteral("%1 h %2").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar(u'0'));
}

// A read-only table that selects whole rows, has no row numbers and stretches its last column;
// rows are added later through setRowCount.
QTableWidget* grid(const QString& aName, const QStringList& aHeaders, QWidget* aParent)
{
    auto* table = new QTableWidget(0, static_cast<int>(aHeaders.size()), aParent);
    table->setObjectName(aName);
    table->setHorizontalHeaderLabels(aHeaders);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Fills one row from left to right; the row must already exist, and the table takes ownership of
// each new item.
void setRow(QTableWidget& aTable, int aRow, const QStringList& aTexts)
{
    for (int column = 0; column < aTexts.size(); ++column)
        aTable.setItem(aRow, column, new QTableWidgetItem(aTexts[column]));
}

// A titled frame around `aContent`.
QGroupBox* titled(const QString& aTitle, QWidget* aContent, QWidget* aParent)
{
    auto* box = new QGroupBox(aTitle, aParent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(aContent);
    return box;
}

} // namespace

// aFlags is moved into m_flagList, which every table reads afterwards; the initialiser list
// follows the members' declaration order.
TFormDataQuality::TFormDataQuality(const QString& aInstallationName, std::vector<QualityFlag> aFlags,
                                   double aStep, QWidget* parent)
    : QWidget(parent, Qt::Window), m_flagList(std::move(aFlags)), m_lSummary(new QLabel(this)),
      m_kinds(
          grid(QStringLiteral("sgKinds"), {QStringLiteral("Type"), QStringLiteral("Signalements")}, this)),
      m_worstDays(grid(QStringLiteral("sgWorstDays"),
                       {QStringLiteral("Jour"), QStringLiteral("Durée signalée"),
                        QStringLiteral("Signalements"), QStringLiteral("Types")},
                       this)),
      m_cbKind(new QComboBox(this)), m_flags(grid(QStringLiteral("sgFlags"),
                                                  {QStringLiteral("Type"), QStringLiteral("Début"),
                                                   QStringLiteral("Fin"), QStringLiteral("Raison")},
                                                  this))
{
    setObjectName(QStringLiteral("FormDataQuality"));
    // Closing the window deletes it, including a close through the Fermer button's rejected
    // signal.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Qualité des données - ") + aInstallationName);
    m_lSummary->setObjectName(QStringLiteral("lSummary"));
    m_lSummary->setWordWrap(true);
    m_cbKind->setObjectName(QStringLiteral("cbKind"));
    m_cbKind->setToolTip(QStringLiteral("Type des signalements de la liste"));

    auto* top = new QHBoxLayout;
    top->addWidget(titled(QStringLiteral("Signalements par type"), m_kinds, this), 2);
    top->addWidget(titled(QStringLiteral("Jours les plus touchés"), m_worstDays, this), 3);
    auto* list = new QWidget(this);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_cbKind, 0, Qt::AlignRight);
    listLayout->addWidget(m_flags);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lSummary);
    layout->addLayout(top, 2);
    layout->addWidget(titled(QStringLiteral("Signalements"), list, this), 3);
    layout->addWidget(buttons);

    m_lSummary->setText(
        QStringLiteral("%1. Les signalements n'effacent rien : le fichier de données reste tel quel.")
            .arg(QualitySummary(m_flagList)));
    // Order matters here: showWorstDays reads the row count of m_kinds that showKinds sets, and
    // showFlags reads the combo entries that showKinds adds.
    showKinds();
    showWorstDays(aStep);
    showFlags();
    // Connected only after showKinds has filled the combo, so the index change caused by adding
    // its first entry does not run showFlags a second time during construction.
    connect(m_cbKind, &QComboBox::currentIndexChanged, this, &TFormDataQuality::showFlags);
    // Within a 1366 × 768 screen, its task bar and the window's frame.
    resize(980, 620);
}

void TFormDataQuality::showKinds()
{
    // counts has one entry per kind, so its size sets the rows of m_kinds and the kind count that
    // showWorstDays relies on.
    const std::vector<int> counts = CountByKind(m_flagList);
    m_kinds->setRowCount(static_cast<int>(counts.size()));
    // Data −1 stands for all kinds, and each other entry carries its kind index, which showFlags
    // compares to flag.kind. A kind with no flags still gets a table row showing 0, but no combo
    // entry.
    m_cbKind->addItem(QStringLiteral("Tous les types"), -1);
    for (int kind = 0; kind < m_kinds->rowCount(); ++kind) {
        const QString name = QualityKindName(static_cast<QualityKind>(kind));
        setRow(*m_kinds, kind, {name, QString::number(counts[static_cast<std::size_t>(kind)])});
        if (counts[static_cast<std::size_t>(kind)] > 0)
            m_cbKind->addItem(name, kind);
    }
    m_kinds->resizeColumnsToContents();
}

void TFormDataQuality::showWorstDays(double aStep)
{
    // aStep extends each flag past its last record, as described at worstDays.
    const std::vector<FlaggedDay> days = worstDays(m_flagList, aStep, WorstDayCount);
    m_worstDays->setRowCount(static_cast<int>(days.size()));
    for (int row = 0; row < m_worstDays->rowCount(); ++row) {
        const FlaggedDay& day = days[static_cast<std::size_t>(row)];
        QStringList kinds;
        // Collects the names of the kinds whose bit is set, in kind order.
        for (int kind = 0; kind < m_kinds->rowCount(); ++kind) {
            if ((day.kinds >> kind & 1U) != 0)
                kinds << QualityKindName(static_cast<QualityKind>(kind));
        }
        setRow(*m_worstDays, row,
               {QLocale().toString(toQDateTime(day.day).date(), QLocale::ShortFormat), hoursText(day.flagged),
                QString::number(day.count), kinds.join(QStringLiteral(", "))});
    }
    m_worstDays->resizeColumnsToContents();
}

void TFormDataQuality::showFlags()
{
    const int chosen = m_cbKind->currentData().toInt();
    // The pointers into m_flagList stay valid because the vector is not changed after
    // construction.
    std::vector<const QualityFlag*> shown;
    for (const QualityFlag& flag : m_flagList) {
        if (chosen < 0 || static_cast<int>(flag.kind) == chosen)
            shown.push_back(&flag);
    }
    // clearContents deletes the previous items before the row count is set for the new selection.
    m_flags->clearContents();
    m_flags->setRowCount(static_cast<int>(shown.size()));
    for (int row = 0; row < m_flags->rowCount(); ++row) {
        const QualityFlag& flag = *shown[static_cast<std::size_t>(row)];
        setRow(*m_flags, row,
               {QualityKindName(flag.kind), formatLocalDateTime(flag.first), formatLocalDateTime(flag.last),
                flag.reason});
    }
    m_flags->resizeColumnsToContents();
}
