#pragma once

// The dialog of the variable window: the intervals of module temperature and irradiance over
// which the operating window of the maximum power point is drawn. The values are kept for the
// whole run of the program.

#include <QDialog>

class TMathEdit;

class TFormWindows : public QDialog {
    Q_OBJECT

public:
    // The intervals shown and kept between uses.
    struct Values {
        int TMin = 40;     // [°C]
        int TMax = 70;     // [°C]
        int IrrMin = 800;  // [W/m²]
        int IrrMax = 1000; // [W/m²]
    };

    explicit TFormWindows(QWidget* parent = nullptr);

    // The values of the last closing with OK (the defaults before).
    static const Values& current() { return s_values; }

    TMathEdit* edFitTMin() const { return m_edFitTMin; }
    TMathEdit* edFitTMax() const { return m_edFitTMax; }
    TMathEdit* edFitIrrMin() const { return m_edFitIrrMin; }
    TMathEdit* edFitIrrMax() const { return m_edFitIrrMax; }

    void accept() override;

private:
    static Values s_values;

    TMathEdit* m_edFitTMin;
    TMathEdit* m_edFitTMax;
    TMathEdit* m_edFitIrrMin;
    TMathEdit* m_edFitIrrMax;
};
