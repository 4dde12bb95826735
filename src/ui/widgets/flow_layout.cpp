/*
 * Keeps controls and stretches in insertion order as Entry records and lays them out through
 * doLayout alone: heightForWidth runs it to measure, setGeometry to place. Hidden items are
 * skipped; stretches always count. The size hint is one single row and the minimum size the
 * largest single item, so the layout can narrow to one item per row and grows in height through
 * heightForWidth. The layout owns its items and deletes them when destroyed.
 */
#include "ui/widgets/flow_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int RowSpacing = 2;     // between two rows [pixels]
constexpr int DefaultSpacing = 6; // between two items of a row of a layout without widget [pixels]

} // namespace

bool TFlowLayout::Entry::takesPlace() const
{
    // A spacer reports itself empty, so a stretch has to be counted by its weight.
    return stretch > 0 || !item->isEmpty();
}

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent) {}

TFlowLayout::~TFlowLayout()
{
    // takeAt removes the entry as well, so the loop ends on the null it returns once the list is
    // empty.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::addStretch(int stretch)
{
    // The weight is raised to at least 1, since stretch 0 marks a control and doLayout divides by
    // the weights of a row.
    m_entries.append(
        {new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), std::max(stretch, 1)});
    invalidate();
}

void TFlowLayout::addItem(QLayoutItem* item)
{
    m_entries.append({item, 0});
}

int TFlowLayout::count() const
{
    return static_cast<int>(m_entries.size());
}

QLayoutItem* TFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_entries[index].item : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_entries.takeAt(index).item;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    QSize size;
    for (const Entry& entry : m_entries) {
        if (entry.takesPlace())
            size = size.expandedTo(entry.item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const Entry& entry : m_entries) {
        if (!entry.takesPlace())
            continue;
        const QSize hint = entry.item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    const QMargins margins = contentsMargins();
    return {width + std::max(shown - 1, 0) * horizontalSpacing() + margins.left() + margins.right(),
            height + margins.top() + margins.bottom()};
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int TFlowLayout::horizontalSpacing() const
{
    // A negative spacing means none was set on the layout.
    if (spacing() >= 0)
        return spacing();
    const QWidget* owner = parentWidget();
    return owner != nullptr ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner)
                            : DefaultSpacing;
}

int TFlowLayout::doLayout(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = horizontalSpacing();
    int top = area.top();
    int first = 0;
    while (first < count()) {
        // One row: the items that fit in the width, at least one.
        QList<const Entry*> row;
        QList<int> widths;
        int used = 0;
        int height = 0;
        int stretches = 0;
        int next = first;
        for (; next < count(); ++next) {
            const Entry& entry = m_entries[next];
            if (!entry.takesPlace())
                continue;
            // The hint is narrowed to the area but never below the minimum: in an area 100 wide,
            // hint 150 with minimum 80 gives 100, with minimum 120 gives 120.
            const int width = std::clamp(entry.item->sizeHint().width(), entry.item->minimumSize().width(),
                                         std::max(area.width(), entry.item->minimumSize().width()));
            const int needed = row.isEmpty() ? width : used + gap + width;
            // The first item of a row is always taken, even when too wide, so each pass moves on
            // and the loop ends.
            if (!row.isEmpty() && needed > area.width())
                break;
            used = needed;
            row.append(&entry);
            widths.append(width);
            height = std::max(height, entry.item->sizeHint().height());
            stretches += entry.stretch;
        }
        first = next;
        if (row.isEmpty())
            break;
        int free = std::max(area.width() - used, 0);
        int x = area.left();
        for (int i = 0; i < row.size(); ++i) {
            int width = widths[i];
            if (row[i]->stretch > 0) {
                // Each stretch takes its share of what is left, so the last one gets the rounding
                // rest: 80 free pixels with weights 1 and 3 give 20, then 60.
                const int share = free * row[i]->stretch / stretches;
                width += share;
                free -= share;
                stretches -= row[i]->stretch;
            }
            if (apply) {
                // An item lower than its row is centred: height 18 in a row of 24 starts 3 pixels
                // down.
                const int itemHeight = std::min(row[i]->item->sizeHint().height(), height);
                row[i]->item->setGeometry(QRect(x, top + (height - itemHeight) / 2, width, itemHeight));
            }
            x += width + gap;
        }
        top += height + RowSpacing;
    }
    const QMargins margins = contentsMargins();
    // Removes the spacing counted after the last row; with no row shown, top equals area.top() and
    // only the margins remain.
    return std::max(top - RowSpacing - area.top(), 0) + margins.top() + margins.bottom();
}
