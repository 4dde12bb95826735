#pragma once

// "Disposition détectée": what layout detection proposes for a folder of logs (the decisions
// with their reasons and confidences, the model's mapping), the first rows of the first log as
// the model reads them and the energy of its first day, from a trial import in a temporary
// folder. The user imports, adjusts the model by hand in the import window, or cancels; nothing
// is written before that.

#include "import/first_day_check.h"
#include "import/layout_detection.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TFormLayoutProposal : public QDialog {
    Q_OBJECT

public:
    enum class Choice { Cancel, Import, Adjust };

    explicit TFormLayoutProposal(QWidget* parent = nullptr);

    // Shows the proposal for `aFolder` (a refusal when no layout was recognised).
    void ShowProposal(const QString& aFolder, const TLayoutProposal& aProposal);
    Choice choice() const { return m_choice; }

    QLabel* lSummary() const { return m_lSummary; }
    QTableWidget* sgDecisions() const { return m_decisions; }
    QTableWidget* sgPreview() const { return m_preview; }
    QLabel* lFirstDay() const { return m_lFirstDay; }
    QPushButton* bImport() const { return m_bImport; }
    QPushButton* bAdjust() const { return m_bAdjust; }

private:
    void showDecisions(const TLayoutProposal& aProposal);
    void showFirstDay(const TFirstDayCheck& aCheck);

    QLabel* m_lSummary;
    QTableWidget* m_decisions;
    QTableWidget* m_preview;
    QLabel* m_lFirstDay;
    QPushButton* m_bImport;
    QPushButton* m_bAdjust;
    Choice m_choice = Choice::Cancel;
};
