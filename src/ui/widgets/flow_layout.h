#pragma once

// A layout that places its items from left to right and wraps them onto a new row when the
// width runs out, so a bar of controls grows downwards instead of widening its window. A
// stretch takes the free width of its row, pushing the items after it to the row's right end.
// Items of a row are centred vertically in it.

#include <QLayout>
#include <QList>

class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent = nullptr);
    ~TFlowLayout() override;

    // A stretch of weight `stretch`: the free width of a row is shared by its stretches in
    // proportion to their weights.
    void addStretch(int stretch = 1);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        int stretch; // 0 for a control, the weight of a stretch
        // A stretch, or an item that is shown.
        bool takesPlace() const;
    };
    // Places the items in `rect` (moves them only with `apply`); returns the height used [pixels].
    int doLayout(const QRect& rect, bool apply) const;
    // Between two items of a row: the layout's spacing, else the style's [pixels].
    int horizontalSpacing() const;

    QList<Entry> m_entries;
};
