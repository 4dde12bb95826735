#include "ui/windows/form_windows.h"

#include "ui/widgets/math_edit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

TFormWindows::Values TFormWindows::s_values;

namespace {

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

TMathEdit* boundEdit(int value, const QString& hint, const QString& name, QWidget* parent)
{
    auto* edit = new TMathEdit(parent);
    edit->setObjectName(name);
    edit->setEditType(etInteger);
    edit->setValInt(value);
    edit->setToolTip(hint);
    edit->setFixedWidth(70);
    return edit;
}

} // namespace

TFormWindows::TFormWindows(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormWindows"));
    setWindowTitle(QStringLiteral("Fenêtre des variables"));
    const QString minHint = QStringLiteral("Valeur minimal de l'intervalle : TEMPERATURE");
    const QString maxHint = QStringLiteral("Valeur maximal de l'intervalle : TEMPERATURE");
    m_edFitTMin = boundEdit(s_values.TMin, minHint, QStringLiteral("edFitTMin"), this);
    m_edFitTMax = boundEdit(s_values.TMax, maxHint, QStringLiteral("edFitTMax"), this);
    m_edFitIrrMin = boundEdit(s_values.IrrMin, minHint, QStringLiteral("edFitIrrMin"), this);
    m_edFitIrrMax = boundEdit(s_values.IrrMax, maxHint, QStringLiteral("edFitIrrMax"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(boldLabel(QStringLiteral("Intervalle en température (°C) : "), this), 0, 0, 1, 4);
    grid->addWidget(boldLabel(QStringLiteral("Min : "), this), 1, 0);
    grid->addWidget(m_edFitTMin, 1, 1);
    grid->addWidget(boldLabel(QStringLiteral("Max : "), this), 1, 2);
    grid->addWidget(m_edFitTMax, 1, 3);
    grid->addWidget(boldLabel(QStringLiteral("Intervalle en irradiance (W/m²) : "), this), 2, 0, 1, 4);
    grid->addWidget(boldLabel(QStringLiteral("Min : "), this), 3, 0);
    grid->addWidget(m_edFitIrrMin, 3, 1);
    grid->addWidget(boldLabel(QStringLiteral("Max : "), this), 3, 2);
    grid->addWidget(m_edFitIrrMax, 3, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormWindows::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormWindows::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormWindows::accept()
{
    s_values = {m_edFitTMin->ValInt(), m_edFitTMax->ValInt(), m_edFitIrrMin->ValInt(),
                m_edFitIrrMax->ValInt()};
    QDialog::accept();
}
