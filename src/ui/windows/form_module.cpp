/*
 * Builds the theoretical computation window and turns its controls into calls on the installation
 * record. Temperature and irradiance each have a slider and an integer field kept in step. Each
 * computation reads the fields; DrawCurve additionally takes its sweep range from the slider
 * limits. ComputeQuantity appends one formatted value to the log. DrawCaracteristique fills FtabU
 * and FtabI with the field's curve and plots current or power against voltage. DrawCurve plots one
 * quantity over temperature or irradiance. Both draws take their series number from
 * AutoClearSeries plus one and finish with UpdateChart.
 */
#include "ui/windows/form_module.h"

#include "core/name_value_lines.h"
#include "physics/installation_data.h"
#include "ui/chart/frame_plot.h"
#include "ui/widgets/math_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <array>

namespace {

// Size of the I-V arrays; FtabU and FtabI are reset to this many zeros before each characteristic.
constexpr int CurvePoints = 1000;
// Sample counts for kinds swept over temperature and over irradiance; DrawCurve sizes its x and y
// vectors from them.
constexpr int TemperaturePoints = 200;
constexpr int IrradiancePoints = 1000;

// One quantity button. tag is what the button passes to ComputeQuantity, and caption is both the
// button text and, prefixed with b, its object name.
struct Quantity {
    int tag;
    const char* caption;
    const char* hint;
    const char* message; // %1 value, %2 irradiance, %3 temperature
    TCaractStyle style;  // the quantity; for Rmpp (tag 6) the ratio of Umpp to Impp
};

// Tags are not consecutive: no entry has tag 5, and tag 6 triggers the Umpp/Impp division in
// ComputeQuantity.
constexpr int ResistanceTag = 6;

const Quantity Quantities[] = {
    {0, "Umpp", "Calcul de la tension Mpp", "Umpp = %1V (Irr = %2W/m²; T = %3°C)", TCaractStyle::cs_Umpp},
    {1, "Impp", "Calcul du courant Impp ", "Impp = %1A (Irr = %2W/m²; T = %3°C)", TCaractStyle::cs_Impp},
    {2, "Pmpp", "Calcul de la puissance Pmpp", "Pmpp = %1W (Irr = %2W/m²; T = %3°C)", TCaractStyle::cs_Pmpp},
    {3, "Uco", "Calcul de la tension en circuit ouvert", "Uoc = %1V (Irr = %2W/m²; T = %3°C)",
     TCaractStyle::cs_Uoc},
    {4, "Icc", "Calcul du courant de court circuit", "Icc = %1A (Irr = %2W/m²; T = %3°C)",
     TCaractStyle::cs_Isc},
    {ResistanceTag, "Rmpp", "Calcul de la résistance au Mpp", "Rmpp = %1ohm (Irr = %2W/m²; T = %3°C)",
     TCaractStyle::cs_UImpp},
};

// The curve kinds of the list: sweep over temperature or irradiance, style, titles.
struct CurveKind {
    const char* item;
    // true sweeps temperature at the irradiance field's value; false sweeps irradiance at the
    // temperature field's value.
    bool inTemperature;
    TCaractStyle style;
};

// The array order is the combo box order, so DrawCurve's index points into it; inserting a kind
// shifts the meaning of every later index.
const std::array<CurveKind, 14> CurveKinds{{
    {"Umpp = F(T, Irr = constant)", true, TCaractStyle::cs_Umpp},
    {"Impp = F(T, Irr = constant)", true, TCaractStyle::cs_Impp},
    {"Pmpp = F(T, Irr = constant)", true, TCaractStyle::cs_Pmpp},
    {"(Umpp, Impp) = F(T, Irr = constant)", true, TCaractStyle::cs_UImpp},
    {"Umpp = F(Irr, T = constant)", false, TCaractStyle::cs_Umpp},
    {"Impp = F(Irr, T = constant)", false, TCaractStyle::cs_Impp},
    {"Pmpp = F(Irr, T = constant)", false, TCaractStyle::cs_Pmpp},
    {"(Umpp, Impp) = F(Irr, T = constant)", false, TCaractStyle::cs_UImpp},
    {"Uoc = F(T, Irr = constant)", true, TCaractStyle::cs_Uoc},
    {"Isc = F(T, Irr = constant)", true, TCaractStyle::cs_Isc},
    {"(Uoc, Isc) = F(T, Irr = constant)", true, TCaractStyle::cs_UI},
    {"Uoc = F(Irr, T = constant)", false, TCaractStyle::cs_Uoc},
    {"Isc = F(Irr, T = constant)", false, TCaractStyle::cs_Isc},
    {"(Uoc, Isc) = F(Irr, T = constant)", false, TCaractStyle::cs_UI},
}};

// Series title stem and left axis title of a style.
std::pair<QString, QString> styleTitles(TCaractStyle style)
{
    // For the paired styles the left axis is current, because the x axis is then voltage. cs_UI
    // breaks out to the shared return, which also covers any value not listed.
    switch (style) {
    case TCaractStyle::cs_Umpp:
        return {QStringLiteral("Umpp"), QStringLiteral("Tension (V)")};
    case TCaractStyle::cs_Impp:
        return {QStringLiteral("Impp"), QStringLiteral("Courant (A)")};
    case TCaractStyle::cs_Pmpp:
        return {QStringLiteral("Pmpp"), QStringLiteral("Puisance (W)")};
    case TCaractStyle::cs_UImpp:
        return {QStringLiteral("(Umpp, Impp)"), QStringLiteral("Courant (A)")};
    case TCaractStyle::cs_Uoc:
        return {QStringLiteral("Uoc"), QStringLiteral("Tension (V)")};
    case TCaractStyle::cs_Isc:
        return {QStringLiteral("Isc"), QStringLiteral("Courant (A)")};
    case TCaractStyle::cs_UI:
        break;
    }
    return {QStringLiteral("(Uoc, Isc)"), QStringLiteral("Courant (A)")};
}

// A slider and its integer field, each following the other.
QWidget* sliderWithField(QWidget* parent, const QString& label, const QString& hint, int minimum, int maximum,
                         int step, int value, QSlider*& slider, TMathEdit*& field)
{
    // The caption spans both columns of row 0, and the slider and field share row 1.
    auto* box = new QWidget(parent);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(label, box);
    caption->setToolTip(hint);
    slider = new QSlider(Qt::Horizontal, box);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(step);
    slider->setPageStep(step);
    slider->setTickInterval(step);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(value);
    field = new TMathEdit(box);
    field->setEditType(etInteger);
    field->setValInt(value);
    field->setMaximumWidth(70);
    layout->addWidget(caption, 0, 0, 1, 2);
    layout->addWidget(slider, 1, 0);
    layout->addWidget(field, 1, 1);
    // The slider writes into the field. The field sets the slider with the slider's signals
    // blocked, so valueChanged does not write back into the field while it is being edited.
    QObject::connect(slider, &QSlider::valueChanged, field, [field](int v) { field->setValInt(v); });
    QObject::connect(field, &TMathEdit::OnChange, slider, [slider, field] {
        const QSignalBlocker quiet(slider);
        slider->setValue(field->ValInt());
    });
    return box;
}

} // namespace

TFormModule::TFormModule(TInstallationData& aInstallation, QWidget* parent)
    : QWidget(parent, Qt::Window), FInstallation(aInstallation)
{
    setWindowTitle(QStringLiteral("Calcul théorique sur l'installation"));
    // The window frees itself on close, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(createTopPanel());
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("mLog"));
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    top->addWidget(m_log, 1);
    layout->addLayout(top);
    m_plot = new TFramePlot(this);
    m_plot->setXCoord(QStringLiteral("U ="));
    m_plot->setYCoord(QStringLiteral("I, P ="));
    m_plot->setCheckBoxVisible(false);
    m_plot->setShowLabel(false);
    m_plot->setShowSeriesValue(false);
    m_plot->setAutoClear(true);
    m_plot->TheGraph()->legend->setVisible(true);
    // Inset 0 of the axis rect's inset layout holds the legend, which is moved to the bottom
    // centre of the plot area.
    m_plot->TheGraph()->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignBottom | Qt::AlignHCenter);
    layout->addWidget(m_plot, 1);
    resize(1000, 700);
}

QWidget* TFormModule::createTopPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    // Temperature runs from −20 to 90 °C in steps of 5, starting at 25. Irradiance runs from 0 to
    // 1100 W/m² in steps of 100, starting at 1000. These limits are also DrawCurve's sweep ranges.
    layout->addWidget(sliderWithField(panel, QStringLiteral("Température (°C) :"),
                                      QStringLiteral("Température du module en °C"), -20, 90, 5, 25,
                                      m_tbTemperature, m_edTemperature));
    layout->addWidget(sliderWithField(panel, QStringLiteral("Irradiance (W/m²) :"),
                                      QStringLiteral("Irradiation dans le plan du module en W/m²"), 0, 1100,
                                      100, 1000, m_tbIrradiance, m_edIrradiance));
    auto* quantities = new QHBoxLayout;
    for (const Quantity& q : Quantities) {
        auto* button = new QPushButton(QString::fromUtf8(q.caption), panel);
        button->setObjectName(QStringLiteral("b") + QString::fromUtf8(q.caption));
        button->setToolTip(QString::fromUtf8(q.hint));
        // The tag is captured by value, so each button calls ComputeQuantity with its own entry's
        // tag.
        connect(button, &QPushButton::clicked, this, [this, tag = q.tag] { ComputeQuantity(tag); });
        quantities->addWidget(button);
    }
    layout->addLayout(quantities);
    auto* curves = new QGroupBox(panel);
    auto* grid = new QGridLayout(curves);
    m_rbIU = new QRadioButton(QStringLiteral("I = f(U)"), curves);
    m_rbPU = new QRadioButton(QStringLiteral("P = f(U)"), curves);
    // I = f(U) is the default; the choice is read only when DrawCaracteristique runs.
    m_rbIU->setChecked(true);
    auto* caracteristique = new QPushButton(QStringLiteral("Caractéristique"), curves);
    caracteristique->setObjectName(QStringLiteral("bCaracteristique"));
    caracteristique->setToolTip(QStringLiteral("Trace la caractéristique sélectionnée"));
    connect(caracteristique, &QPushButton::clicked, this, &TFormModule::DrawCaracteristique);
    m_cbCurve = new QComboBox(curves);
    for (const CurveKind& kind : CurveKinds)
        m_cbCurve->addItem(QString::fromUtf8(kind.item));
    auto* trace = new QPushButton(QStringLiteral("Trace"), curves);
    trace->setObjectName(QStringLiteral("bTrace"));
    connect(trace, &QPushButton::clicked, this, [this] { DrawCurve(m_cbCurve->currentIndex()); });
    grid->addWidget(m_rbIU, 0, 0);
    grid->addWidget(m_rbPU, 0, 1);
    grid->addWidget(caracteristique, 0, 2);
    grid->addWidget(m_cbCurve, 1, 0, 1, 2);
    grid->addWidget(trace, 1, 2);
    layout->addWidget(curves);
    return panel;
}

void TFormModule::setTemperature(int aT)
{
    // Setting the slider updates the field through the connection in sliderWithField, and the
    // computations read the field.
    m_tbTemperature->setValue(aT);
}

void TFormModule::setIrradiance(int aG)
{
    m_tbIrradiance->setValue(aG);
}

// The two radio buttons share a parent and are auto-exclusive, so checking one unchecks the other.
void TFormModule::setPowerCurve(bool aPower)
{
    (aPower ? m_rbPU : m_rbIU)->setChecked(true);
}

QStringList TFormModule::logLines() const
{
    // Empty lines are dropped, so the list has one entry per logged line that had text.
    return m_log->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

void TFormModule::addLog(const QString& line)
{
    m_log->appendPlainText(line);
    // Scrolls to the end after each append so the latest line is visible.
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

void TFormModule::ComputeQuantity(int aTag)
{
    // Conditions are read from the integer fields, which the sliders keep in step.
    const int G = m_edIrradiance->ValInt();
    const int T = m_edTemperature->ValInt();
    // Tags in Quantities are distinct, so at most one entry matches; an unknown tag logs nothing.
    for (const Quantity& q : Quantities) {
        if (q.tag != aTag)
            continue;
        double value = FInstallation.GetParameter(G, T, q.style);
        // Rmpp replaces the value read with cs_UImpp by Umpp divided by Impp at the same
        // conditions, and zero current gives 0 instead of a division. For example, 30 V and 8 A
        // give 3.75.
        if (aTag == ResistanceTag) {
            const double current = FInstallation.GetParameter(G, T, TCaractStyle::cs_Impp);
            value = current == 0.0 ? 0.0 : FInstallation.GetParameter(G, T, TCaractStyle::cs_Umpp) / current;
        }
        addLog(QString::fromUtf8(q.message).arg(formatNumber(value, 2)).arg(G).arg(T));
    }
}

void TFormModule::DrawCaracteristique()
{
    const int G = m_edIrradiance->ValInt();
    const int T = m_edTemperature->ValInt();
    // Both arrays are reset to CurvePoints zeros before Caracteristique receives them together
    // with Umpp and Impp, which are logged afterwards.
    FtabU.assign(CurvePoints, 0.0);
    FtabI.assign(CurvePoints, 0.0);
    double Umpp = 0.0, Impp = 0.0;
    FInstallation.Caracteristique(G, T, FtabU, FtabI, Umpp, Impp);
    const int series = m_plot->AutoClearSeries(false) + 1;
    // In power mode each y value is U times I, and the series moves to yAxis2, so current and
    // power keep separate scales.
    const bool power = m_rbPU->isChecked();
    const QString title = QStringLiteral("%1, Irr = %2W/m², T = %3°C")
                              .arg(power ? QStringLiteral("P=f(U)") : QStringLiteral("I=f(U)"))
                              .arg(G)
                              .arg(T);
    addLog(title);
    for (int k = 0; k < CurvePoints; ++k)
        m_plot->AddPoint(series, FtabU[k], power ? FtabU[k] * FtabI[k] : FtabI[k]);
    m_plot->SetSeriesName(series, title);
    // The axis change is made only when GetSeries returns a plottable.
    if (QCPAbstractPlottable* plottable = m_plot->GetSeries(series); plottable && power)
        plottable->setValueAxis(m_plot->TheGraph()->yAxis2);
    m_plot->setXAxisName(QStringLiteral("Tension"));
    m_plot->setYAxisName(QStringLiteral("Courant"));
    m_plot->setY2AxisName(QStringLiteral("Puissance"));
    // MPP power is Umpp times Impp; for example, 30 V and 8 A give 240 W.
    addLog(QStringLiteral("MPP : P = %1W; U = %2V  I = %3A")
               .arg(formatNumber(Umpp * Impp, 2), formatNumber(Umpp, 2), formatNumber(Impp, 2)));
    m_plot->UpdateChart();
}

void TFormModule::DrawCurve(int aKind)
{
    // Indices outside the list, such as −1 from an empty combo box, draw nothing.
    if (aKind < 0 || aKind >= static_cast<int>(CurveKinds.size()))
        return;
    const CurveKind& kind = CurveKinds[static_cast<std::size_t>(aKind)];
    const int points = kind.inTemperature ? TemperaturePoints : IrradiancePoints;
    std::vector<double> x(static_cast<std::size_t>(points)), y(static_cast<std::size_t>(points));
    // The fixed value comes from the other quantity's field, and the sweep covers the swept
    // slider's full range, e.g. −20 to 90 °C for temperature kinds.
    const int fixed = kind.inTemperature ? m_edIrradiance->ValInt() : m_edTemperature->ValInt();
    const QSlider* sweep = kind.inTemperature ? m_tbTemperature : m_tbIrradiance;
    // x and y are already sized to points before FitCalcul, and all points entries are plotted
    // afterwards.
    setCursor(Qt::WaitCursor);
    FInstallation.FitCalcul(kind.inTemperature, kind.style, fixed, sweep->minimum(), sweep->maximum(), x, y);
    unsetCursor();
    const int series = m_plot->AutoClearSeries(false) + 1;
    for (int k = 0; k < points; ++k)
        m_plot->AddPoint(series, x[static_cast<std::size_t>(k)], y[static_cast<std::size_t>(k)]);
    const auto [stem, leftTitle] = styleTitles(kind.style);
    // The series name carries the fixed condition, e.g. "Pmpp = F(T, Irr=1000W/m²)".
    m_plot->SetSeriesName(series, kind.inTemperature
                                      ? QStringLiteral("%1 = F(T, Irr=%2W/m²)").arg(stem).arg(fixed)
                                      : QStringLiteral("%1 = F(Irr, T=%2°C)").arg(stem).arg(fixed));
    // For the paired styles the x axis is voltage whatever the sweep; otherwise it names the swept
    // quantity.
    const bool versusVoltage = kind.style == TCaractStyle::cs_UImpp || kind.style == TCaractStyle::cs_UI;
    m_plot->setXAxisName(versusVoltage        ? QStringLiteral("Tension (V)")
                         : kind.inTemperature ? QStringLiteral("Température (°C)")
                                              : QStringLiteral("Irradiance (W/m²)"));
    m_plot->setYAxisName(leftTitle);
    m_plot->UpdateChart();
}
