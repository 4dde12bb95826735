#include "ui/pages/frame_analyse.h"

#include "analysis/column_values.h"
#include "analysis/observable_rules.h"
#include "core/field_catalogue.h"
#include "ui/app/dialog_messages.h"
#include "ui/chart/frame_plot.h"
#include "ui/pages/page_chart.h"
#include "ui/widgets/busy_cursor.h"
#include "ui/widgets/math_edit.h"
#include "ui/widgets/select_date.h"
#include "ui/windows/form_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

TMathEdit* numberEdit(TEditTypes type, double value, const QString& hint, const QString& name,
                      QWidget* parent)
{
    auto* edit = new TMathEdit(parent);
    edit->setObjectName(name);
    edit->setEditType(type);
    edit->setValFloat(value);
    edit->setToolTip(hint);
    edit->setFixedWidth(70);
    return edit;
}

QComboBox* fixedList(const QString& name, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

// "Name (unit)" as the axis titles write a quantity.
QString withUnit(const QString& name)
{
    return QStringLiteral("%1 (%2)").arg(name, unitOfFieldName(name));
}

} // namespace

TFrameAnalyse::TFrameAnalyse(QWidget* parent) : TFrameCustomAnalyse(parent)
{
    setObjectName(QStringLiteral("FrameAnalyse"));
    setHelpFile(QStringLiteral("Aide_Analyse.pdf"));
    m_cbNuage = new QCheckBox(QStringLiteral("Nuage de points"), this);
    m_cbNuage->setObjectName(QStringLiteral("cbNuage"));
    m_cbNuage->setToolTip(QStringLiteral("Remplace la courbe par un nuage de points"));
    pAction()->addWidget(m_cbNuage);
    m_cbPrecision = new QCheckBox(QStringLiteral("Précision réduite"), this);
    m_cbPrecision->setObjectName(QStringLiteral("cbPrecision"));
    m_cbPrecision->setToolTip(QStringLiteral("Réduit la précision des données afin de lisser la courbe"));
    m_cbPrecision->setChecked(true);
    pAction()->addWidget(m_cbPrecision);
    pAction()->addStretch(1);
    createCurveRow();
    createFitPanel();

    m_plot = new TFramePlot(this);
    m_plot->setObjectName(QStringLiteral("FramePlotAnalyse"));
    m_plot->setAutoClear(true);
    m_plot->setXAxisName(QStringLiteral("Date - Heure"));
    m_plot->setYAxisName(QStringLiteral("Energie kWh"));
    PlaceLegendAtBottom(*m_plot);
    body()->addWidget(m_plot, 1);
    resetLists();

    connect(m_bCalculAnalyse, &QPushButton::clicked, this, &TFrameAnalyse::bCalculAnalyseClick);
    connect(m_bFit, &QPushButton::clicked, this, &TFrameAnalyse::bFitClick);
    connect(m_bWindows, &QPushButton::clicked, this, &TFrameAnalyse::bWindowsClick);
    connect(m_cbCalculF, &QComboBox::currentIndexChanged, this, &TFrameAnalyse::cbCalculFChange);
    connect(m_cbNuage, &QCheckBox::toggled, this, &TFrameAnalyse::cbNuageClick);
}

void TFrameAnalyse::createCurveRow()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("pCurve"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 4, 2);
    m_cbFunction = fixedList(QStringLiteral("cbFunction"), row);
    m_cbObservable = fixedList(QStringLiteral("cbObservable"), row);
    m_cbConstant = fixedList(QStringLiteral("cbConstant"), row);
    m_cbConstant->setToolTip(QStringLiteral("Observable devant rester constante lors du tracé de la courbe"));
    m_edConstantValue = numberEdit(etFloat, 0, QStringLiteral("Valeur de l'observable constante"),
                                   QStringLiteral("edConstantValue"), row);
    m_edConstantPlusMoins =
        numberEdit(etFloat, 1, QStringLiteral("Fluctuation autour de la valeur constante"),
                   QStringLiteral("edConstantPlusMoins"), row);
    m_bCalculAnalyse = new QPushButton(QStringLiteral("Calcul"), row);
    m_bCalculAnalyse->setObjectName(QStringLiteral("bCalculAnalyse"));
    layout->addWidget(m_cbFunction);
    layout->addWidget(new QLabel(QStringLiteral("= F("), row));
    layout->addWidget(m_cbObservable);
    layout->addWidget(new QLabel(QStringLiteral(")     Constant : "), row));
    layout->addWidget(m_cbConstant);
    layout->addWidget(new QLabel(QStringLiteral("="), row));
    layout->addWidget(m_edConstantValue);
    layout->addWidget(new QLabel(QStringLiteral("+-"), row));
    layout->addWidget(m_edConstantPlusMoins);
    layout->addWidget(m_bCalculAnalyse);
    layout->addStretch(1);
    body()->addWidget(row);
}

void TFrameAnalyse::createFitPanel()
{
    m_pFit = new QWidget(this);
    m_pFit->setObjectName(QStringLiteral("pFit"));
    auto* layout = new QHBoxLayout(m_pFit);
    layout->setContentsMargins(4, 2, 4, 2);
    m_cbCalculF = fixedList(QStringLiteral("cbCalculF"), m_pFit);
    m_cbCalculF->addItems(FitChoiceCaptions());
    m_cbCalculF->setMaxVisibleItems(14);
    m_cbCalculF->setCurrentIndex(0);
    m_edFitConstant =
        numberEdit(etInteger, 0, QStringLiteral("Valeur de l'observable constante : IRRADIANCE"),
                   QStringLiteral("edFitConstant"), m_pFit);
    m_edFitMin = numberEdit(etFloat, 0, QStringLiteral("Valeur minimal de l'intervalle : TEMPERATURE"),
                            QStringLiteral("edFitMin"), m_pFit);
    m_edFitMax = numberEdit(etFloat, 0, QStringLiteral("Valeur maximal de l'intervalle : TEMPERATURE"),
                            QStringLiteral("edFitMax"), m_pFit);
    m_bFit = new QPushButton(QStringLiteral("Calcul"), m_pFit);
    m_bFit->setObjectName(QStringLiteral("bFit"));
    m_bFit->setToolTip(QStringLiteral("Calcul théorique"));
    m_cbClearFit = new QCheckBox(QStringLiteral("Auto efface"), m_pFit);
    m_cbClearFit->setObjectName(QStringLiteral("cbClearFit"));
    m_cbClearFit->setToolTip(QStringLiteral("Efface tous les graphiques à chaque calcul"));
    m_bWindows = new QPushButton(QStringLiteral("Fenêtre"), m_pFit);
    m_bWindows->setObjectName(QStringLiteral("bWindows"));
    m_bWindows->setToolTip(QStringLiteral("Détermine une fenêtre de fonctionnement (Umpp, Impp) en fonction "
                                          "de (TMin, IrrMin), (TMax, IrrMax). A "
                                          "utiliser en association avec  le graphe Impp=F(Umpp)"));
    layout->addWidget(m_cbCalculF);
    layout->addWidget(new QLabel(QStringLiteral("Constant : "), m_pFit));
    layout->addWidget(m_edFitConstant);
    layout->addWidget(new QLabel(QStringLiteral("Intervalle Min, Max : "), m_pFit));
    layout->addWidget(m_edFitMin);
    layout->addWidget(m_edFitMax);
    layout->addWidget(m_bFit);
    layout->addWidget(m_cbClearFit);
    layout->addWidget(m_bWindows);
    layout->addStretch(1);
    m_pFit->hide();
    body()->addWidget(m_pFit);
}

void TFrameAnalyse::resetLists()
{
    m_functionChoices.clear();
    m_cbFunction->clear();
    m_cbObservable->clear();
    m_cbConstant->clear();
    m_cbConstant->addItem(QString());
}

void TFrameAnalyse::InitialisePage(int aIDData)
{
    TFrameCustomAnalyse::InitialisePage(aIDData);
    const TdtmData* dataset = dataAt(aIDData);
    if (dataset == nullptr)
        return;
    if (DataList()->size() == 1)
        resetLists();
    const MemoryTable& table = dataset->cdsOnduleur;
    for (int field = 2; field < table.fieldCount(); ++field) {
        const QString name = table.structure()[static_cast<std::size_t>(field)].name;
        if (m_cbFunction->findText(name) >= 0)
            continue;
        m_cbFunction->addItem(name);
        m_functionChoices.push_back(TSelectYAxis{dataset->GetAxis(name), dataset->GetSeriesStyle(name)});
        m_cbObservable->addItem(name);
        m_cbConstant->addItem(name);
    }
    m_cbFunction->setCurrentIndex(std::max(0, m_cbFunction->findText(QStringLiteral("Rendement"))));
    m_cbObservable->setCurrentIndex(
        std::max(0, m_cbObservable->findText(AcPowerField(dataset->Installation().NbPhase()))));
    for (QComboBox* list : {m_cbFunction, m_cbObservable, m_cbConstant})
        list->setMaxVisibleItems(std::max(1, list->count()));
    if (aIDData == 0)
        m_pFit->setVisible(dataset->DataModuleOk());
}

void TFrameAnalyse::ClearPage()
{
    m_plot->ClearSeries(true);
}

void TFrameAnalyse::cbCalculFChange(int index)
{
    if (index < 0 || index >= static_cast<int>(FitChoices().size()))
        return;
    m_fitInTemperature = FitChoices()[static_cast<std::size_t>(index)].inTemperature;
    const QString constant =
        m_fitInTemperature ? QStringLiteral("IRRADIANCE") : QStringLiteral("TEMPERATURE");
    const QString interval =
        m_fitInTemperature ? QStringLiteral("TEMPERATURE") : QStringLiteral("IRRADIANCE");
    m_edFitConstant->setToolTip(QStringLiteral("Valeur de l'observable constante : ") + constant);
    m_edFitMin->setToolTip(QStringLiteral("Valeur minimal de l'intervalle : ") + interval);
    m_edFitMax->setToolTip(QStringLiteral("Valeur maximal de l'intervalle : ") + interval);
}

void TFrameAnalyse::cbNuageClick()
{
    m_plot->SwitchLinePoint(m_cbNuage->isChecked());
}

void TFrameAnalyse::forEachInstallation(const std::function<void()>& draw)
{
    ForEachData(true, false, [this, &draw](bool aCompare) {
        FCompare = aCompare;
        draw();
    });
    m_plot->UpdateChart();
}

void TFrameAnalyse::bCalculAnalyseClick()
{
    forEachInstallation([this] { drawMeasuredCurve(); });
}

void TFrameAnalyse::drawMeasuredCurve()
{
    const QString function = m_cbFunction->currentText();
    const QString observable = m_cbObservable->currentText();
    const QString constant = m_cbConstant->currentText();
    const int series = m_plot->AutoClearSeries(FCompare) + 1;
    m_plot->setPlotTypeSeries(ptsLineSeries);
    {
        const BusyCursor busy;
        FCurrentData->ComputeFunctionF_ObservableConstant(
            function, observable, constant, m_edConstantValue->ValFloat(), m_edConstantPlusMoins->ValFloat(),
            m_cbPrecision->isChecked());
    }
    const TMyClientDataSet& table = FCurrentData->cdsFunctionObs;
    const ColumnValues xs(table, observable);
    const ColumnValues ys(table, function);
    double low = 0.0;
    double high = 0.0;
    for (const std::uint32_t row : table.rows()) {
        m_plot->AddPoint(series, xs[row], ys[row]);
        low = row == table.rows().front() ? xs[row] : std::min(low, xs[row]);
        high = row == table.rows().front() ? xs[row] : std::max(high, xs[row]);
    }
    m_plot->setXAxisName(withUnit(observable));
    m_plot->setYAxisName(withUnit(function));
    QString name = QStringLiteral("%1 = F(%2)").arg(function, observable);
    m_plot->SetSeriesName(series, DataList()->size() == 1
                                      ? name
                                      : QStringLiteral("%1 - %2").arg(name, FCurrentData->InstallName()));
    if (SelectDate()->DateFilter() == dfMonth)
        name = QStringLiteral("%1 - %2").arg(name, SelectDate()->GetMonth(true));
    else if (SelectDate()->DateFilter() == dfYear)
        name = QStringLiteral("%1 - année %2").arg(name).arg(SelectDate()->GetYear());
    if (!FCompare) {
        QStringList lines = m_plot->PlotTitle().isEmpty() ? QStringList() : m_plot->PlotTitle().split(u'\n');
        if (!lines.contains(name))
            m_plot->setPlotTitle(lines << name);
    }
    if (table.rows().empty())
        return;
    const int index = m_cbFunction->currentIndex();
    if (index >= 0 && functionChoice(index).IsRight)
        m_plot->GetSeries(series)->setValueAxis(m_plot->TheGraph()->yAxis2);
    m_plot->SwitchLinePoint(m_cbNuage->isChecked());
    m_edFitMin->setValFloat(low);
    m_edFitMax->setValFloat(high);
}

void TFrameAnalyse::bFitClick()
{
    const double low = m_edFitMin->ValFloat();
    const double high = m_edFitMax->ValFloat();
    TDialogMessages messages(this);
    if (const auto error = FitIntervalError(low, high)) {
        messages.showMessage(*error);
        return;
    }
    if (const auto question = FitIntervalQuestion(m_fitInTemperature, high)) {
        if (!messages.askYesNo(*question))
            return;
    }
    const int index = std::max(0, m_cbCalculF->currentIndex());
    const FitChoice& choice = FitChoices()[static_cast<std::size_t>(index)];
    const int constant = m_edFitConstant->ValInt();
    const bool clear = m_cbClearFit->isChecked();
    forEachInstallation([&] { drawCharacteristic(choice, constant, low, high, clear); });
}

void TFrameAnalyse::bWindowsClick()
{
    if (DataList() == nullptr)
        return;
    TFormWindows dialog(window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TFormWindows::Values& values = TFormWindows::current();
    const std::vector<FitWindowCurve> curves =
        OperatingWindowCurves(values.TMin, values.TMax, values.IrrMin, values.IrrMax);
    // "Auto efface" clears the chart before the window, not between its four curves.
    bool clear = m_cbClearFit->isChecked();
    forEachInstallation([&] {
        for (const FitWindowCurve& curve : curves) {
            drawCharacteristic({TCaractStyle::cs_UImpp, curve.inTemperature}, curve.constant, curve.min,
                               curve.max, clear);
            clear = false;
            m_plot->UpdateChart();
            QApplication::processEvents();
        }
    });
}

void TFrameAnalyse::drawCharacteristic(const FitChoice& aChoice, int aConstant, double aMin, double aMax,
                                       bool aClear)
{
    const auto count = static_cast<std::size_t>(FitPointCount(aChoice.inTemperature));
    std::vector<double> xs(count, 0.0);
    std::vector<double> ys(count, 0.0);
    {
        const BusyCursor busy;
        FCurrentData->FitCalcul(aChoice.inTemperature, aChoice.style, aConstant, aMin, aMax, xs, ys);
    }
    int series = m_plot->SeriesCount() + 1;
    if (aClear && !FCompare) {
        m_plot->ClearSeries(true);
        series = 0;
    }
    m_plot->setPlotTypeSeries(ptsLineSeries);
    for (std::size_t i = 0; i < count; ++i)
        m_plot->AddPoint(series, xs[i], ys[i]);
    m_plot->SetSeriesName(series, FitSeriesTitle(aChoice, aConstant));
    const FitAxisTitles titles = FitAxes(aChoice);
    m_plot->setXAxisName(titles.bottom);
    m_plot->setYAxisName(titles.left);
}
