#pragma once

// A one-line label that ends a text too long for it with an ellipsis; dragging it with the
// left button to the left hides leading characters one by one, dragging to the right shows
// them again.

#include <QLabel>

class TEllipsisLabel : public QLabel {
    Q_OBJECT

public:
    explicit TEllipsisLabel(QWidget* parent = nullptr);

    QString BigText() const { return FBigText; }
    // Sets the full text and shows it whole.
    void setBigText(const QString& text);

    // One line high and as wide as the ellipsis, whatever the text: the label takes the width
    // its layout gives it and never widens its window.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as drawn: the shown text, cut with an ellipsis where it is wider than the label.
    QString elidedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRect textArea() const;
    void scrollLeft();
    void scrollRight();

    bool FDown = false;
    int FX = 0;         // last mouse x taken into account [pixels]
    int FIncrement = 0; // number of leading characters hidden
    QString FBigText;
};
