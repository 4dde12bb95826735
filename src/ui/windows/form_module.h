#pragma once

// The theoretical computation window "Calcul théorique sur l'installation": for the module field
// of one installation it computes single quantities at a chosen module temperature and
// irradiance, draws the field's current-voltage or power-voltage curve, and draws the
// maximum-power, open-circuit and short-circuit quantities against temperature or irradiance.
// Every number comes from the installation record; the window formats and plots. It must not
// outlive the record.

#include "physics/module.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class TFramePlot;
class TInstallationData;
class TMathEdit;

class TFormModule : public QWidget {
    Q_OBJECT

public:
    explicit TFormModule(TInstallationData& aInstallation, QWidget* parent = nullptr);

    // Quantity buttons: tag 0 Umpp, 1 Impp, 2 Pmpp, 3 Uco, 4 Icc, 6 Rmpp.
    void ComputeQuantity(int aTag);
    // "Caractéristique": the field's I = f(U) or P = f(U) curve at the chosen conditions.
    void DrawCaracteristique();
    // "Trace": the curve kind `aKind` (0 to 13, the order of the list).
    void DrawCurve(int aKind);

    void setTemperature(int aT);
    void setIrradiance(int aG);
    void setPowerCurve(bool aPower);
    TFramePlot* framePlot() const { return m_plot; }
    QStringList logLines() const;

private:
    QWidget* createTopPanel();
    void addLog(const QString& line);

    TInstallationData& FInstallation;
    std::vector<double> FtabU; // [V]
    std::vector<double> FtabI; // [A]
    QSlider* m_tbTemperature = nullptr;
    QSlider* m_tbIrradiance = nullptr;
    TMathEdit* m_edTemperature = nullptr;
    TMathEdit* m_edIrradiance = nullptr;
    QRadioButton* m_rbIU = nullptr;
    QRadioButton* m_rbPU = nullptr;
    QComboBox* m_cbCurve = nullptr;
    QPlainTextEdit* m_log = nullptr;
    TFramePlot* m_plot = nullptr;
};
