/*
 * Builds and fills the dialog that shows a detected layout proposal: a summary label, a
 * four-column decision table, a preview grid of the first file read with the proposed settings,
 * and a line about the first day's energy. ShowProposal is the entry point. It enables the two
 * accepting buttons only for a recognised proposal and always fills the decision table. It then
 * either shows the refusal reasons and empties the rest, or builds the summary and runs
 * CheckFirstDay for the preview. Import and Adjust store their choice in m_choice before
 * accepting, so callers read choice() after exec(); Cancel leaves m_choice as it was, Cancel on a
 * fresh dialog.
 */
#include "ui/windows/form_layout_proposal.h"

#include "ui/windows/form_import_preview.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Row limit passed to CheckFirstDay for the preview grid.
constexpr int PreviewRows = 12;

// Creates a read-only table owned by aParent, with 20-pixel rows and the given object name, which
// matches the accessor names in the header.
QTableWidget* grid(const QString& aName, QWidget* aParent)
{
    auto* table = new QTableWidget(aParent);
    table->setObjectName(aName);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultSectionSize(20);
    return table;
}

} // namespace

// The labels and both grids are built in the initializer list, so the members are valid before the
// body styles and lays them out; the buttons come later from the button box.
TFormLayoutProposal::TFormLayoutProposal(QWidget* parent)
    : QDialog(parent), m_lSummary(new QLabel(this)), m_decisions(grid(QStringLiteral("sgDecisions"), this)),
      m_preview(grid(QStringLiteral("sgPreview"), this)), m_lFirstDay(new QLabel(this))
{
    setObjectName(QStringLiteral("FormLayoutProposal"));
    setWindowTitle(QStringLiteral("Disposition détectée"));
    m_lSummary->setObjectName(QStringLiteral("lSummary"));
    m_lSummary->setWordWrap(true);
    m_lFirstDay->setObjectName(QStringLiteral("lFirstDay"));
    m_lFirstDay->setWordWrap(true);
    m_decisions->setColumnCount(4);
    m_decisions->setHorizontalHeaderLabels({QStringLiteral("Réglage"), QStringLiteral("Valeur"),
                                            QStringLiteral("Raison"), QStringLiteral("Confiance")});
    // Columns keep the widths that resizeColumnsToContents gives them in showDecisions, instead of
    // the confidence column taking the remaining width.
    m_decisions->horizontalHeader()->setStretchLastSection(false);
    m_preview->setToolTip(QStringLiteral("Les cellules en rouge ne peuvent pas être lues avec ce modèle."));
    auto* buttons = new QDialogButtonBox(this);
    m_bImport = buttons->addButton(QStringLiteral("Importer"), QDialogButtonBox::AcceptRole);
    m_bImport->setObjectName(QStringLiteral("bImport"));
    m_bImport->setToolTip(
        QStringLiteral("Enregistre le modèle proposé puis importe les fichiers du dossier"));
    m_bAdjust = buttons->addButton(QStringLiteral("Ajuster..."), QDialogButtonBox::ActionRole);
    m_bAdjust->setObjectName(QStringLiteral("bAdjust"));
    m_bAdjust->setToolTip(
        QStringLiteral("Reprend le modèle proposé dans la fenêtre d'importation pour le modifier"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bCancel"));
    // Import and Adjust both accept the dialog and only m_choice tells them apart, so it must be
    // set before accept().
    connect(m_bImport, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Import;
        accept();
    });
    connect(m_bAdjust, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Adjust;
        accept();
    });
    // Only the reject-role button reaches this connection; the accepted signal is not connected,
    // and the two accepting buttons act through their own clicked handlers.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lSummary);
    // Stretch factors 3 and 2 split any extra height between the decision table and the preview in
    // that ratio.
    layout->addWidget(m_decisions, 3);
    layout->addWidget(
        new QLabel(QStringLiteral("Premières lignes du premier fichier, lues avec ce modèle :"), this));
    layout->addWidget(m_preview, 2);
    layout->addWidget(m_lFirstDay);
    layout->addWidget(buttons);
    resize(1000, 640);
}

void TFormLayoutProposal::ShowProposal(const QString& aFolder, const TLayoutProposal& aProposal)
{
    // Both accepting buttons follow recognised, so an unrecognised proposal can only be cancelled.
    m_bImport->setEnabled(aProposal.recognised);
    m_bAdjust->setEnabled(aProposal.recognised);
    // Decisions are shown in both branches, so a refusal still lists its decisions.
    showDecisions(aProposal);
    if (!aProposal.recognised) {
        // The refusal reasons, one per line, replace the summary, and the preview and first-day
        // line are emptied so nothing from an earlier proposal remains.
        m_lSummary->setText(aProposal.refusal.join(u'\n'));
        m_preview->clear();
        m_preview->setRowCount(0);
        m_lFirstDay->clear();
        return;
    }
    // The first arg fills %1 and %2 with the folder and date format, the second fills %3; for
    // example, FirstLine 2 reads "2 ligne(s) d'en-tête".
    QString summary = QStringLiteral("Dossier %1 : modèle proposé, date « %2 », %3 ligne(s) d'en-tête.")
                          .arg(aFolder, aProposal.settings.DateFormat)
                          .arg(aProposal.settings.FirstLine);
    // With more than one device per line this model reads only the first device, and the summary
    // points to the command-line detection that writes one model per device.
    if (aProposal.devices.size() > 1)
        summary +=
            QStringLiteral(" %1 appareils par ligne : ce modèle lit l'appareil 1 ; importez les autres avec "
                           "la commande « helionyx-cli import --detect », qui écrit un modèle par appareil.")
                .arg(aProposal.devices.size());
    m_lSummary->setText(summary);
    // The trial import runs only for a recognised proposal.
    showFirstDay(CheckFirstDay(aProposal.settings, PreviewRows));
}

void TFormLayoutProposal::showDecisions(const TLayoutProposal& aProposal)
{
    // One row per decision; the size is cast because Qt counts rows in int.
    m_decisions->setRowCount(static_cast<int>(aProposal.decisions.size()));
    for (int row = 0; row < m_decisions->rowCount(); ++row) {
        const TLayoutDecision& d = aProposal.decisions[static_cast<std::size_t>(row)];
        // Confidence is a fraction shown as a rounded percentage; for example, 0.834 gives 83.4,
        // which shows as "83 %".
        const QStringList cells{d.what, d.value, d.reason,
                                QStringLiteral("%1 %").arg(qRound(d.confidence * 100))};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Only the confidence cell turns dark red, and only below 0.6; exactly 0.6 keeps the
            // normal colour.
            if (column == 3 && d.confidence < 0.6)
                item->setForeground(Qt::darkRed);
            m_decisions->setItem(row, column, item);
        }
    }
    m_decisions->resizeColumnsToContents();
}

void TFormLayoutProposal::showFirstDay(const TFirstDayCheck& aCheck)
{
    // ShowPreviewRows fills the preview grid and returns how many cells it could not read; that
    // count is appended to the text below.
    const int failed = ShowPreviewRows(*m_preview, aCheck.preview);
    QString text;
    // A missing day or missing energy counts as a failed trial and is warned in dark red. The else
    // branch clears the style sheet so that colour does not linger from an earlier call.
    if (aCheck.day.isEmpty() || !aCheck.energy) {
        text = QStringLiteral(
            "L'essai d'importation du premier fichier ne donne aucune énergie : vérifiez le modèle "
            "avant d'importer.");
        m_lFirstDay->setStyleSheet(QStringLiteral("color: darkred"));
    }
    else {
        // The ISO day and the energy are formatted in the user's locale, the energy with three
        // decimals; for example, 12.3456 shows as 12.346, or 12,346 in a French locale.
        text = QStringLiteral(
                   "Premier jour (%1) : %2 kWh d'énergie AC, d'après l'essai d'importation du fichier %3.")
                   .arg(QLocale().toString(QDate::fromString(aCheck.day, Qt::ISODate), QLocale::ShortFormat),
                        QLocale().toString(*aCheck.energy, 'f', 3), aCheck.file);
        m_lFirstDay->setStyleSheet(QString());
    }
    // The unreadable-cell count and the check's own messages are added after either text, so they
    // also accompany the warning.
    if (failed > 0)
        text += QStringLiteral(" %1 cellule(s) illisible(s) en rouge.").arg(failed);
    if (!aCheck.messages.isEmpty())
        text += u'\n' + aCheck.messages.join(u'\n');
    m_lFirstDay->setText(text);
}
