#pragma once

// The pen frame of the chart editors: one line style (visible, colour, width, dash style)
// in a group box. The dash styles can be chosen only for a line 1 pixel wide.

#include "ui/chart/chart_settings.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QSpinBox;
class TColorButton;

class TFrameBordure : public QGroupBox {
    Q_OBJECT

public:
    explicit TFrameBordure(const QString& caption, QWidget* parent = nullptr);

    TPenStyle pen() const;
    void setPen(const TPenStyle& pen);
    // Hides the colour button, for a line whose colour is chosen elsewhere.
    void setColorShown(bool shown);

    bool Visible() const;
    QColor Couleur() const;
    int Largeur() const;
    Qt::PenStyle Style() const;

private:
    QCheckBox* m_visible;
    TColorButton* m_color;
    QWidget* m_colorLabel;
    QSpinBox* m_width;
    QComboBox* m_style;
};
