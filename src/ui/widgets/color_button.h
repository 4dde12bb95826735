#pragma once

// A button that shows a colour and lets the user choose another: a menu of the sixteen basic
// colours, and "&Autre ..." for the colour dialog.

#include <QToolButton>

class TColorButton : public QToolButton {
    Q_OBJECT

public:
    explicit TColorButton(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

Q_SIGNALS:
    // The user chose a colour.
    void colorChosen(const QColor& color);

private:
    void choose(const QColor& color);
    void chooseOther();

    QColor m_color = Qt::black;
};
