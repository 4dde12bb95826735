/*
 * Builds a group box that edits one pen: a visible check box, a colour button, a width spin box
 * from 1 to 10 and a dash-style combo. The combo lists the Qt::PenStyle values in order from
 * Qt::SolidLine. pen() gathers the four getters into a TPenStyle, and setPen fills the widgets
 * back. The style combo is enabled only at width 1, and Style() reports a solid line for any other
 * width.
 */
#include "ui/chart/pen_frame.h"

#include "ui/widgets/color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

TFrameBordure::TFrameBordure(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), m_visible(new QCheckBox(QStringLiteral("Visible"), this)),
      m_color(new TColorButton(this)), m_colorLabel(new QLabel(QStringLiteral("Couleur :"), this)),
      m_width(new QSpinBox(this)), m_style(new QComboBox(this))
{
    m_visible->setObjectName(QStringLiteral("cbVisible"));
    m_color->setObjectName(QStringLiteral("bCouleur"));
    m_width->setObjectName(QStringLiteral("seLargeur"));
    m_style->setObjectName(QStringLiteral("cbStyle"));
    m_width->setRange(1, 10);
    m_width->setValue(1);
    m_style->addItems({QStringLiteral("Continu"), QStringLiteral("Tirets"), QStringLiteral("Points"),
                       QStringLiteral("Tiret point"), QStringLiteral("Tiret point point")});
    auto* layout = new QFormLayout(this);
    layout->addRow(m_visible);
    layout->addRow(m_colorLabel, m_color);
    layout->addRow(QStringLiteral("Largeur :"), m_width);
    layout->addRow(QStringLiteral("Style :"), m_style);
    // Keeps the combo's enabled state in step with width edits made by the user.
    connect(m_width, &QSpinBox::valueChanged, this, [this](int width) { m_style->setEnabled(width == 1); });
}

TPenStyle TFrameBordure::pen() const
{
    return TPenStyle{Visible(), Couleur(), Largeur(), Style()};
}

void TFrameBordure::setPen(const TPenStyle& pen)
{
    m_visible->setChecked(pen.visible);
    m_color->setColor(pen.color);
    m_width->setValue(pen.width);
    m_style->setCurrentIndex(
        std::clamp(static_cast<int>(pen.style) - Qt::SolidLine, 0, m_style->count() - 1));
    // Set here as well because setValue emits nothing when the width does not change.
    m_style->setEnabled(pen.width == 1);
}

void TFrameBordure::setColorShown(bool shown)
{
    m_color->setVisible(shown);
    m_colorLabel->setVisible(shown);
}

bool TFrameBordure::Visible() const
{
    return m_visible->isChecked();
}

QColor TFrameBordure::Couleur() const
{
    return m_color->color();
}

int TFrameBordure::Largeur() const
{
    return m_width->value();
}

// Inverse of setPen: the combo index is added to Qt::SolidLine, so index 2 gives Qt::DotLine.
Qt::PenStyle TFrameBordure::Style() const
{
    // A wide line is drawn solid: QPainter's dashes scale with the width.
    return m_width->value() == 1 ? static_cast<Qt::PenStyle>(Qt::SolidLine + m_style->currentIndex())
                                 : Qt::SolidLine;
}
