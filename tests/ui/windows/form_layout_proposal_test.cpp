/*
 * Checks that detecting the layout of a folder of copied WebBox logs builds a proposal dialog.
 * Each test answers that modal through a ModalAnswerer callback: it reads the dialog's reason
 * grid, first-day label and preview, then clicks one of its buttons. When the user picks Adjust,
 * the import window must take the proposed settings and leave the installation folder untouched.
 * From the main window's "Nouvel import…" action, the dialogs are answered in turn: folder, then
 * model file, then proposal and messages. The test then waits for the installation to open and
 * compares the announced first-day energy with the energy stored in the resulting data file.
 */
#include "widget_test_registry.h"

// Detecting a folder's layout from the import window and from the main window's import menu:
// the proposal with its reasons, the first day's rows and energy, nothing written before the
// user accepts, then the import into a data file that opens.

#include "core/data_table.h"
#include "core/date_time.h"
#include "installation_files.h"
#include "modal_answerer.h"
#include "ui/app/frame_installation.h"
#include "ui/app/main_window.h"
#include "ui/windows/form_import.h"
#include "ui/windows/form_layout_proposal.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

const QString WebBoxLogs = QStringLiteral(HELIONYX_SUPPORT_DATA "/../import/data/webbox/logs");

// Creates the target folder first, since the copy does not create parent folders. QFile::copy
// never overwrites an existing file, so copying into a folder that already holds these names
// leaves the old files.
void copyWebBoxLogs(const QString& folder)
{
    QDir().mkpath(folder);
    for (const QString& name : QDir(WebBoxLogs).entryList(QDir::Files))
        QFile::copy(QDir(WebBoxLogs).filePath(name), QDir(folder).filePath(name));
}

// The texts of a column of a grid.
QStringList columnTexts(const QTableWidget& grid, int column)
{
    QStringList texts;
    // A cell with no item gives an empty string, so the list keeps one entry per row and indexes
    // stay aligned with the grid rows.
    for (int row = 0; row < grid.rowCount(); ++row)
        texts.append(grid.item(row, column) ? grid.item(row, column)->text() : QString());
    return texts;
}

// The AC energy of the first day of a data file [kWh], as the window writes it ("12,500").
QString firstDayEnergy(const QString& dataFile)
{
    TMyClientDataSet table;
    table.LoadFromFile(true, dataFile);
    const int date = table.fieldIndex(QStringLiteral("Date"));
    const int energy = table.fieldIndex(QStringLiteral("AC Energie"));
    double sum = 0.0;
    QDate first;
    // The first day is the date of the first row in natural order. Only rows with that same date
    // are summed; an empty file leaves the sum at 0.
    for (std::uint32_t row : table.naturalRows()) {
        const QDate day = toQDateTime(table.column(date).doubleAt(row)).date();
        if (!first.isValid())
            first = day;
        if (day == first)
            sum += table.column(energy).doubleAt(row);
    }
    // Formatted with the default locale and three decimals, so the text can be compared literally
    // with the label the proposal window shows.
    return QLocale().toString(sum, 'f', 3);
}

// Everything a folder holds, names and sizes.
QStringList folderState(const QString& folder)
{
    QStringList state;
    // Each entry becomes its name followed by its size, and hidden files are included. Comparing
    // two snapshots therefore catches any new, removed or resized file, but not a change that
    // keeps the size.
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        state.append(entry.fileName() + QString::number(entry.size()));
    return state;
}

} // namespace

class FormLayoutProposalTest : public QObject {
    Q_OBJECT

private slots:
    void theProposalIsShownAndTakenIntoTheWindowWithoutWriting()
    {
        InstallationFiles files;
        const QString logs = files.path(QStringLiteral("logs"));
        copyWebBoxLogs(logs);
        TFormImport window(files.folders());
        const QStringList before = folderState(files.path(QString()));
        QStringList reasons;
        QString firstDay;
        int previewRows = 0;
        // The answerer receives every modal widget. The reasons, label and row count are copied
        // out before Adjust is clicked, because the proposal is gone once Detect returns.
        ModalAnswerer user([&](QWidget* modal) {
            if (auto* proposal = qobject_cast<TFormLayoutProposal*>(modal)) {
                reasons = columnTexts(*proposal->sgDecisions(), 2);
                firstDay = proposal->lFirstDay()->text();
                previewRows = proposal->sgPreview()->rowCount();
                proposal->bAdjust()->click();
            }
        });
        // Detect reports which button closed the proposal. Adjust means the proposal is loaded
        // into the window's fields instead of being imported.
        QCOMPARE(window.Detect(logs), TFormLayoutProposal::Choice::Adjust);
        QVERIFY(reasons.join(u'\n').contains(
            QStringLiteral("compteur cumulé : valeurs croissantes, remise à zéro jamais observée")));
        QVERIFY2(firstDay.contains(QStringLiteral("kWh")), qPrintable(firstDay));
        QVERIFY(previewRows > 0);
        // The window holds the proposal; nothing was written.
        QCOMPARE(window.edDate()->text(), QStringLiteral("DD.MM.YYYY hh:mm:ss"));
        QCOMPARE(window.edLineSkip()->value(), 1);
        QCOMPARE(window.edDirData()->text(), logs);
        QCOMPARE(folderState(files.path(QString())), before);
    }

    void aNewImportFromTheMainWindowImportsAndOpensTheInstallation()
    {
        InstallationFiles files;
        const QString logs = files.path(QStringLiteral("Toit"));
        copyWebBoxLogs(logs);
        const QString model = files.path(QStringLiteral("Toit.imp"));
        TFormMain main(files.folders());
        QMenu* menu = main.bImport()->menu();
        QVERIFY(menu->actions().contains(main.miNouvelImport()));
        QCOMPARE(main.miNouvelImport()->text(), QStringLiteral("Nouvel import…"));
        QString firstDay;
        QStringList messages;
        ModalAnswerer user([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                // The first dialog asks for a folder and gets the copied logs. The other dialog
                // asks for a file and gets the model path, which does not exist yet.
                dialog->selectFile(dialog->fileMode() == QFileDialog::Directory ? logs : model);
                static_cast<QDialog*>(dialog)->accept();
            }
            else if (auto* proposal = qobject_cast<TFormLayoutProposal*>(modal)) {
                firstDay = proposal->lFirstDay()->text();
                // While the proposal is open, the model file must still be absent; this proves
                // nothing was written before the user accepted.
                QVERIFY(!QFileInfo::exists(model));
                proposal->bImport()->click();
            }
            else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                messages.append(box->text());
                // Uses Ok when the box has one, otherwise its first button, so any message box
                // closes without blocking the import.
                QAbstractButton* ok = box->button(QMessageBox::Ok);
                (ok != nullptr ? ok : box->buttons().first())->click();
            }
        });
        main.miNouvelImport()->trigger();
        // The import runs after the trigger returns, so the test polls for up to 20 s until one
        // installation is open.
        QTRY_COMPARE_WITH_TIMEOUT(main.InstallationCount(), 1, 20000);
        // Filtering on "rreur" matches both "Erreur" and "erreur", so any error message in either
        // case fails the test and prints all messages.
        QVERIFY2(messages.filter(QStringLiteral("rreur")).isEmpty(), qPrintable(messages.join(u'\n')));
        const QString dataFile = files.path(QStringLiteral("Toit.cds"));
        QVERIFY(QFileInfo::exists(model));
        QCOMPARE(main.activeWorkspace()->DataFileName(), QStringList{dataFile});
        // The energy announced before the import is the one imported.
        QVERIFY2(firstDay.contains(firstDayEnergy(dataFile) + QStringLiteral(" kWh")), qPrintable(firstDay));
        QCOMPARE(main.HistoryImport().value(0), QStringLiteral("6;") + model);
    }
};

HELIONYX_UI_TEST(FormLayoutProposalTest)

#include "form_layout_proposal_test.moc"
