/*
 * Base of the period chart pages. It owns the chart and the status line, and Redraw runs the
 * subclass's DrawPage only after the first activation and when there are installations. It then
 * refreshes the coverage status and the chart, even if DrawPage threw a std::exception, which is
 * only logged. Controls passed to keepChoice become named display choices: Choices writes them
 * out, and restoreChoices reads them back from the first installation's configuration with signals
 * blocked. Tab visibility goes through the nearest QTabWidget ancestor, falling back to the widget
 * itself.
 */
#include "ui/pages/frame_period_chart.h"

#include "analysis/energy_coverage.h"
#include "analysis/installation_dataset.h"
#include "core/name_value_lines.h"
#include "ui/chart/date_axis_ticker.h"
#include "ui/chart/frame_plot.h"
#include "ui/pages/page_chart.h"
#include "ui/widgets/busy_cursor.h"
#include "ui/widgets/math_edit.h"
#include "ui/widgets/select_date.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Mark of a bar's label whose period has no or too few records.
const QString NoDataMark = QStringLiteral("\n∅");

QWidget* widgetOf(const std::variant<QComboBox*, QCheckBox*, TMathEdit*>& control)
{
    // All three alternatives convert to QWidget*, so one lambda serves every kind.
    return std::visit([](QWidget* widget) { return widget; }, control);
}

} // namespace

TFramePeriodChart::TFramePeriodChart(const QString& plotName, QWidget* parent)
    : TFrameCustomAnalyse(parent), m_plot(new TFramePlot(this)), m_status(new QLabel(this))
{
    m_plot->setObjectName(plotName);
    m_plot->setCheckBoxVisible(false);
    // Presumably lets each new drawing replace the previous series.
    m_plot->setAutoClear(true);
    m_plot->setShowLabel(true);
    m_plot->setShowGrilleY(true);
    m_plot->setPlotTypeSeries(ptsBarSeries);
    PlaceLegendAtBottom(*m_plot);
    body()->addWidget(m_plot, 1);
    m_status->setObjectName(QStringLiteral("lStatus"));
    body()->addWidget(m_status);
}

void TFramePeriodChart::InitialisePage(int aIDData)
{
    TFrameCustomAnalyse::InitialisePage(aIDData);
    // Only the first installation of the list gives the choices.
    if (aIDData == 0 && dataAt(0) != nullptr)
        restoreChoices(*dataAt(0));
}

void TFramePeriodChart::ClearPage()
{
    m_plot->ClearSeries(true);
    m_status->clear();
}

void TFramePeriodChart::DoDateChange()
{
    Redraw();
}

void TFramePeriodChart::DoDateChoiceChange()
{
    Redraw();
}

void TFramePeriodChart::DoActiveChange(bool aActive)
{
    // Only the first activation draws; later activations keep what is shown until a change calls
    // Redraw.
    if (!aActive || !FFirst)
        return;
    FFirst = false;
    Redraw();
}

void TFramePeriodChart::Redraw()
{
    // Before the first activation, or with no installation, nothing is drawn and the status line
    // is left as it was.
    if (FFirst || DataList() == nullptr || DataList()->empty())
        return;
    const BusyCursor busy;
    try {
        DrawPage();
    }
    catch (const std::exception& error) {
        qWarning("%s : %s", qPrintable(objectName()), error.what());
    }
    showCoverage();
    m_plot->UpdateChart();
}

void TFramePeriodChart::addPoints(int number, std::span<const ChartPoint> points)
{
    for (const ChartPoint& point : points) {
        // A NaN value is added as a gap. A non-empty label gets the no-data mark, while an empty
        // label stays empty so no lone mark appears.
        if (std::isnan(point.y))
            m_plot->AddPoint(number, point.x, std::nan(""),
                             point.label.isEmpty() ? QString() : point.label + NoDataMark);
        else
            m_plot->AddPoint(number, point.x, point.y, point.label);
    }
}

void TFramePeriodChart::showDatesOnBottomAxis(bool dates)
{
    QCPAxis* bottom = m_plot->TheGraph()->xAxis;
    // Looks at the current ticker so that it is replaced only when the kind has to change.
    const bool shown = dynamic_cast<TDateAxisTicker*>(bottom->ticker().data()) != nullptr;
    if (dates && !shown)
        bottom->setTicker(QSharedPointer<TDateAxisTicker>::create());
    else if (!dates && shown)
        bottom->setTicker(QSharedPointer<QCPAxisTicker>::create());
}

void TFramePeriodChart::toRightAxis(int number)
{
    if (QCPAbstractPlottable* series = m_plot->GetSeries(number))
        series->setValueAxis(m_plot->TheGraph()->yAxis2);
}

void TFramePeriodChart::setChartTitle(const QString& title)
{
    m_plot->setPlotTitle({title});
}

void TFramePeriodChart::setTabShown(bool shown)
{
    // The nearest tab widget above decides; without one, the page itself is shown or hidden.
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            tabs->setTabVisible(tabs->indexOf(this), shown);
            return;
        }
    }
    setVisible(shown);
}

bool TFramePeriodChart::tabShown() const
{
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            return tabs->isTabVisible(tabs->indexOf(const_cast<TFramePeriodChart*>(this)));
    }
    return !isHidden();
}

void TFramePeriodChart::showCoverage()
{
    QStringList lines;
    for (const auto& dataset : *DataList()) {
        const QString status = CoverageStatus(
            CountCoverage(PeriodCoverage(*dataset, SelectDate()->DateFilter(), SelectDate()->Date())));
        // Installations whose status text is empty add no line; if none adds one, the "no data"
        // text is shown.
        if (status.isEmpty())
            continue;
        // With several users, each line is prefixed with its installation's name.
        lines << (MultiUser() ? dataset->InstallName() + QStringLiteral(" : ") + status : status);
    }
    QString text = lines.isEmpty() ? QStringLiteral("Aucune donnée dans la période") : lines.join(" ; ");
    if (const QString note = statusNote(); !note.isEmpty())
        text += u'\n' + note;
    m_status->setText(text);
}

QString TFramePeriodChart::choiceName(const QWidget& control) const
{
    // The most derived class name is used. For example, the cumul box of the performance page is
    // named "TFramePerformance_cbCumul".
    return QString::fromLatin1(metaObject()->className()) + u'_' + control.objectName();
}

void TFramePeriodChart::keepChoice(std::variant<QComboBox*, QCheckBox*, TMathEdit*> control)
{
    m_kept.push_back(control);
}

TPageChoices TFramePeriodChart::Choices() const
{
    TPageChoices choices;
    for (const auto& control : m_kept) {
        QString value;
        if (const auto* box = std::get_if<QComboBox*>(&control))
            value = QString::number((*box)->currentIndex());
        else if (const auto* check = std::get_if<QCheckBox*>(&control))
            value = (*check)->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        else
            value = formatGeneralNumber(std::get<TMathEdit*>(control)->ValFloat());
        choices.emplace_back(choiceName(*widgetOf(control)), value);
    }
    return choices;
}

void TFramePeriodChart::restoreChoices(const TdtmData& dataset)
{
    for (const auto& control : m_kept) {
        // Trimmed and upper-cased, so a stored " true" is read as "TRUE".
        const QString value = dataset.ConfigValue(choiceName(*widgetOf(control))).trimmed().toUpper();
        if (value.isEmpty())
            continue;
        // Blocks the control's signals, so restoring draws nothing.
        const QSignalBlocker blocker(widgetOf(control));
        if (auto* const* box = std::get_if<QComboBox*>(&control)) {
            bool ok = false;
            const int index = value.toInt(&ok);
            // An index that is not a number or is outside the list is ignored.
            if (ok && index >= 0 && index < (*box)->count())
                (*box)->setCurrentIndex(index);
        }
        else if (auto* const* check = std::get_if<QCheckBox*>(&control)) {
            if (value == QStringLiteral("TRUE") || value == QStringLiteral("FALSE"))
                (*check)->setChecked(value == QStringLiteral("TRUE"));
        }
        else if (const std::optional<double> number = parseNumberAnySep(value)) {
            std::get<TMathEdit*>(control)->setValFloat(*number);
        }
    }
}
