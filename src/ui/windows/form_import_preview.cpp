/*
 * Fills a read-only grid with the first lines of a log as an import model would read them,
 * painting in red each cell that cannot be read, and states above the grid how many lines came
 * out. ShowPreviewRows fills the grid and counts the bad cells; ShowFile gets the rows from
 * PreviewLogFile and picks the message. The "Choisir un fichier..." button only calls the
 * m_chooseFile callback, when one is set.
 */
#include "ui/windows/form_import_preview.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Returns the count of cells not read, e.g. 10 rows with 2 red cells gives 2. A row with fewer
// cells than there are titles leaves its last cells empty.
int ShowPreviewRows(QTableWidget& aGrid, const TImportPreview& aPreview)
{
    // clear() drops the items and header labels but keeps the row and column counts, so both
    // counts are set again below.
    aGrid.clear();
    aGrid.setColumnCount(static_cast<int>(aPreview.titles.size()));
    aGrid.setHorizontalHeaderLabels(aPreview.titles);
    int failed = 0;
    aGrid.setRowCount(static_cast<int>(aPreview.rows.size()));
    for (int row = 0; row < aPreview.rows.size(); ++row) {
        for (int column = 0; column < aPreview.rows[row].size(); ++column) {
            const TPreviewCell& cell = aPreview.rows[row][column];
            auto* item = new QTableWidgetItem(cell.text);
            if (!cell.ok) {
                item->setBackground(QColor(255, 190, 190));
                item->setForeground(Qt::darkRed);
                ++failed;
            }
            aGrid.setItem(row, column, item);
        }
    }
    aGrid.resizeColumnsToContents();
    return failed;
}

TFormImportPreview::TFormImportPreview(QWidget* parent)
    : QDialog(parent), m_lFile(new QLabel(this)), m_grid(new QTableWidget(this))
{
    setObjectName(QStringLiteral("FormImportPreview"));
    setWindowTitle(QStringLiteral("Aperçu de l'importation"));
    m_lFile->setObjectName(QStringLiteral("lFile"));
    m_lFile->setWordWrap(true);
    m_grid->setObjectName(QStringLiteral("sgPreview"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setToolTip(QStringLiteral("Les cellules en rouge ne peuvent pas être lues avec ce modèle."));
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    QPushButton* choose =
        buttons->addButton(QStringLiteral("Choisir un fichier..."), QDialogButtonBox::ActionRole);
    choose->setObjectName(QStringLiteral("bChooseFile"));
    // Until a chooser is set the button does nothing; the window never picks a file itself.
    connect(choose, &QPushButton::clicked, this, [this] {
        if (m_chooseFile)
            m_chooseFile();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lFile);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    resize(900, 420);
}

void TFormImportPreview::ShowFile(const TImportSettings& aSettings, const TMapping& aMapping,
                                  const QString& aFile)
{
    // Emptying first keeps the last file's lines from staying visible when no file is found or
    // reading fails.
    m_grid->clear();
    m_grid->setRowCount(0);
    if (aFile.isEmpty()) {
        m_grid->setColumnCount(0);
        m_lFile->setText(QStringLiteral("Aucun fichier à importer trouvé !"));
        return;
    }
    const TImportPreview preview = PreviewLogFile(aSettings, aMapping, aFile, PreviewLines);
    const int failed = ShowPreviewRows(*m_grid, preview);
    // On a read error the error replaces the line count, though any rows returned are still shown.
    if (!preview.error.isEmpty()) {
        m_lFile->setText(preview.error);
        return;
    }
    QString text = QStringLiteral("%1 : %2 ligne(s) lue(s)").arg(aFile).arg(preview.rows.size());
    // With 0 rows the hint is given and failed is 0 anyway; with 12 rows and 3 bad cells the text
    // ends ", 3 cellule(s) illisible(s) en rouge".
    if (preview.rows.isEmpty())
        text += QStringLiteral(" (vérifiez le nombre de lignes à sauter et la colonne de la date)");
    else if (failed > 0)
        text += QStringLiteral(", %1 cellule(s) illisible(s) en rouge").arg(failed);
    m_lFile->setText(text);
}
