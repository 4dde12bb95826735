#pragma once

// "Qualité des données": the quality flags of one installation at a glance. The count of flags
// of each kind, the days with the most flagged time, and every flag (kind, first and last time,
// reason), which a choice of kind narrows. The window only shows the flags it was given: nothing
// in the data is changed.

#include "analysis/quality_flags.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QTableWidget;

class TFormDataQuality : public QWidget {
    Q_OBJECT

public:
    // The most flagged days shown.
    static constexpr int WorstDayCount = 10;

    // `aStep` [days]: the time between two records, that each flagged record stands for.
    TFormDataQuality(const QString& aInstallationName, std::vector<QualityFlag> aFlags, double aStep,
                     QWidget* parent = nullptr);

    QLabel* lSummary() const { return m_lSummary; }
    QTableWidget* sgKinds() const { return m_kinds; }
    QTableWidget* sgWorstDays() const { return m_worstDays; }
    QTableWidget* sgFlags() const { return m_flags; }
    // "Tous les types", then each kind that has a flag.
    QComboBox* cbKind() const { return m_cbKind; }

private:
    void showKinds();
    void showWorstDays(double aStep);
    // The flags of the kind chosen in cbKind, or all of them.
    void showFlags();

    std::vector<QualityFlag> m_flagList;
    QLabel* m_lSummary;
    QTableWidget* m_kinds;
    QTableWidget* m_worstDays;
    QComboBox* m_cbKind;
    QTableWidget* m_flags;
};
