/*
 * A tool button that shows its current colour as an icon, with an instant-popup menu of sixteen
 * fixed colours and an entry that opens the colour dialog. A pick from the menu or the dialog goes
 * through choose, which redraws the icon and emits colorChosen. setColor alone changes the icon
 * and tooltip without a signal.
 */
#include "ui/widgets/color_button.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon swatch(const QColor& color, int size)
{
    QPixmap picture(size, size);
    picture.fill(color);
    QPainter painter(&picture);
    painter.setPen(Qt::darkGray);
    // A 1 px dark grey border, so light swatches such as white still show against the menu.
    painter.drawRect(0, 0, size - 1, size - 1);
    return QIcon(picture);
}

} // namespace

TColorButton::TColorButton(QWidget* parent) : QToolButton(parent)
{
    static const QColor basic[] = {Qt::black,    Qt::darkRed,     Qt::darkGreen, Qt::darkYellow,
                                   Qt::darkBlue, Qt::darkMagenta, Qt::darkCyan,  Qt::gray,
                                   Qt::darkGray, Qt::red,         Qt::green,     Qt::yellow,
                                   Qt::blue,     Qt::magenta,     Qt::cyan,      Qt::white};
    auto* menu = new QMenu(this);
    for (const QColor& color : basic)
        menu->addAction(swatch(color, 14), color.name(), this, [this, color] { choose(color); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Autre ..."), this, &TColorButton::chooseOther);
    setMenu(menu);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(32, 14));
    // Draws the first, black icon. It runs after setIconSize, so the pixmap gets the 32x14 size.
    setColor(m_color);
}

void TColorButton::setColor(const QColor& color)
{
    m_color = color;
    QPixmap picture(iconSize());
    picture.fill(color);
    setIcon(QIcon(picture));
    setToolTip(color.name());
}

void TColorButton::choose(const QColor& color)
{
    setColor(color);
    emit colorChosen(color);
}

void TColorButton::chooseOther()
{
    const QColor color = QColorDialog::getColor(m_color, this);
    // A cancelled dialog returns an invalid colour, which leaves the button as it was and emits
    // nothing.
    if (color.isValid())
        choose(color);
}
