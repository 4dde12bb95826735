/*
 * Builds a tool button whose instant-popup menu holds one QWidgetAction: a panel with a checkable
 * QListWidget and three bulk buttons. A change to an item reaches the list's itemChanged handler,
 * which refreshes the caption and emits changed. m_bulk silences that handler while the code
 * changes many items itself, so addItem and clear emit nothing and setAll emits once. The caption
 * lists the checked texts, elided to fit the button, and the tooltip holds the full list.
 */
#include "ui/widgets/check_list_combo.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The list's height floor in lines, so a short list still opens at a fixed size.
constexpr int MinimumLines = 18;

} // namespace

TCheckListCombo::TCheckListCombo(QWidget* parent) : QToolButton(parent), m_menu(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMinimumWidth(200);
    setMaximumWidth(360);
    auto* panel = new QWidget(m_menu);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    m_list = new QListWidget(panel);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    // Each caption is paired with a member slot, which connect then takes as a member pointer.
    const std::pair<QString, void (TCheckListCombo::*)()> actions[] = {
        {QStringLiteral("&Select all"), &TCheckListCombo::selectAll},
        {QStringLiteral("&Deselect all"), &TCheckListCombo::deselectAll},
        {QStringLiteral("&Invert all"), &TCheckListCombo::invertAll}};
    for (const auto& [caption, slot] : actions) {
        auto* button = new QPushButton(caption, panel);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    auto* action = new QWidgetAction(m_menu);
    action->setDefaultWidget(panel);
    m_menu->addAction(action);
    setMenu(m_menu);
    // Raised for each item change, including changes made through setChecked, because setChecked
    // does not set m_bulk.
    connect(m_list, &QListWidget::itemChanged, this, [this] {
        if (m_bulk)
            return;
        updateCaption();
        Q_EMIT changed();
    });
    fitList();
}

int TCheckListCombo::count() const
{
    return m_list->count();
}

QString TCheckListCombo::itemText(int index) const
{
    // index must lie in 0..count()-1, since QListWidget::item gives null outside that range.
    return m_list->item(index)->text();
}

int TCheckListCombo::indexOf(const QString& text) const
{
    for (int index = 0; index < m_list->count(); ++index) {
        if (m_list->item(index)->text() == text)
            return index;
    }
    // Gives -1 when no entry has exactly this text. With duplicate texts, the first one wins.
    return -1;
}

void TCheckListCombo::addItem(const QString& text)
{
    // setFlags and setCheckState each raise itemChanged, and m_bulk keeps them from reporting. A
    // new entry is unchecked, so the caption stays as it was.
    m_bulk = true;
    auto* item = new QListWidgetItem(text, m_list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    m_bulk = false;
    fitList();
}

void TCheckListCombo::clear()
{
    m_bulk = true;
    m_list->clear();
    m_bulk = false;
    // Clearing emits no changed; only the caption is updated.
    updateCaption();
    fitList();
}

bool TCheckListCombo::checked(int index) const
{
    return m_list->item(index)->checkState() == Qt::Checked;
}

QStringList TCheckListCombo::checkedTexts() const
{
    QStringList texts;
    for (int index = 0; index < count(); ++index) {
        if (checked(index))
            texts.append(itemText(index));
    }
    return texts;
}

void TCheckListCombo::setChecked(int index, bool checked)
{
    // Goes through the itemChanged handler, so one call here updates the caption and emits
    // changed.
    m_list->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TCheckListCombo::selectAll()
{
    setAll([](bool) { return true; });
}

void TCheckListCombo::deselectAll()
{
    setAll([](bool) { return false; });
}

void TCheckListCombo::invertAll()
{
    setAll([](bool former) { return !former; });
}

void TCheckListCombo::setAll(const std::function<bool(bool)>& state)
{
    m_bulk = true;
    // state receives each entry's current check and returns the new one; invertAll uses that
    // argument.
    for (int index = 0; index < count(); ++index)
        setChecked(index, state(checked(index)));
    m_bulk = false;
    updateCaption();
    // Emitted once per bulk action, even if no mark changed, e.g. selectAll on a list that is
    // already all checked.
    Q_EMIT changed();
}

void TCheckListCombo::updateCaption()
{
    QStringList names;
    for (int index = 0; index < count(); ++index) {
        if (checked(index))
            names.append(itemText(index));
    }
    const QString caption = names.join(QStringLiteral(", "));
    setToolTip(caption);
    // The caption is elided to 30 px less than the maximum width; with the 360 px maximum, the
    // text gets 330 px.
    setText(fontMetrics().elidedText(caption, Qt::ElideRight, maximumWidth() - 30));
}

void TCheckListCombo::fitList()
{
    // e.g. 5 entries still give 18 lines, and 25 entries give 25.
    const int lines = std::max(MinimumLines, count());
    const int lineHeight = m_list->fontMetrics().height() + 4;
    // Capped at 900 px. With a 16 px font height a line is 20 px, so 18 lines give 366 px, and 45
    // or more lines reach the cap.
    m_list->setFixedHeight(std::min(lines * lineHeight + 6, 900));
    m_list->setMinimumWidth(260);
}
