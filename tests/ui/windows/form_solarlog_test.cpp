/*
 * Drives the Solarlog window against a loopback HTTP server serving a local copy of the portal's
 * files. Modal dialogs are answered by ModalAnswerer callbacks, which also record message texts.
 * The tests cover updating the installation list and filtering it by country and region, closing
 * the window during an update, adding an installation by hand and making its import model, and
 * sending requests through the program's proxy. They also cover downloading day files with
 * progress and stop, the column chooser and a refused date. The helpers read the grid by column
 * title through its model, in the order shown.
 */
#include "widget_test_registry.h"

// The Solarlog window driven as a user would, against a local site of the portal's shape.

#include "loopback_http_server.h"
#include "modal_answerer.h"

#include "core/name_value_lines.h"
#include "core/text_file.h"
#include "ui/widgets/column_chooser.h"
#include "ui/windows/form_solarlog.h"
#include "ui/windows/form_solarlog_import.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Folder of the local site, fixed at compile time; each test serves it from its own loopback
// server.
const QString SiteFolder = QStringLiteral(HELIONYX_SOLARLOG_SITE);

// The texts of the grid's column `title` for every row shown, in order.
QStringList columnTexts(const TFormSolarlog& window, const QString& title)
{
    // Reads through the grid's model, so rows come in the order and under the filter currently
    // shown.
    const QAbstractItemModel* model = window.grid->model();
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == title)
            column = c;
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

// Right-clicks the titles of the grid, which opens its column chooser.
void rightClickTitles(TFormSolarlog& window)
{
    // The same point is given as local and global position; sendEvent delivers it synchronously,
    // so the chooser it opens runs before this returns.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 5), QPoint(10, 5));
    QApplication::sendEvent(window.grid->horizontalHeader()->viewport(), &click);
}

// Selects the grid row whose "Nom" is `name`.
void selectRow(TFormSolarlog& window, const QString& name)
{
    // indexOf gives -1 for a name not shown, which the check below catches.
    const int row = static_cast<int>(columnTexts(window, QStringLiteral("Nom")).indexOf(name));
    QVERIFY(row >= 0);
    window.grid->selectRow(row);
}

} // namespace

class FormSolarlogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // French is made the default locale once, before any window exists, so texts formatted by
    // locale match the French strings checked.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void listIsFilteredByCountryAndRegion()
    {
        QTemporaryDir root;
        LoopbackHttpServer server(SiteFolder);
        // Both portal addresses point at the loopback server, so every request of the update
        // reaches the local site.
        TFormSolarlog window(root.path(), TSolarlogPortal{server.baseUrl(), server.baseUrl()});
        window.show();
        QVERIFY(!window.cbRegion->isEnabled());
        QVERIFY(window.pDownload->isHidden());

        // Every message box is answered Ok, and its text is kept in answers.texts for the checks.
        ModalAnswerer answers = ModalAnswerer::pressing(QMessageBox::Ok);
        QTest::mouseClick(window.bUpdate, Qt::LeftButton);
        QCOMPARE(answers.texts.last(), QStringLiteral("Terminé"));
        QCOMPARE(server.requestedPaths().first(), QStringLiteral("/fr/solarmap/anlagen_1.js"));
        QCOMPARE(
            columnTexts(window, QStringLiteral("Nom")),
            (QStringList{QStringLiteral("maison"), QStringLiteral("Le Chalet d"), QStringLiteral("Gite")}));
        QCOMPARE(columnTexts(window, QStringLiteral("Code Postal")).first(), QStringLiteral("69000"));
        // The new installations were read in detail: maison is on the local site, the others
        // have no configuration page there.
        QCOMPARE(columnTexts(window, QStringLiteral("Puissance")),
                 (QStringList{QStringLiteral("3000"), {}, {}}));
        // The refused name "../x", the two pages missing in one message, then the end.
        QCOMPARE(answers.texts.size(), 3);
        QVERIFY(answers.texts.first().contains(u"../x"));
        QVERIFY(answers.texts[1].startsWith(u"La configuration de 2 installation(s) n'a pas pu être lue :"));
        // The rows that could not be read are no longer new and show why, in red.
        QCOMPARE(columnTexts(window, QStringLiteral("Nom")).size(), 3);
        // Row 1 is Le Chalet d, in the order shown above.
        const QModelIndex chalet = window.grid->model()->index(1, 0);
        QVERIFY(chalet.data(Qt::ToolTipRole).toString().contains(u"HTTP 404"));
        QCOMPARE(chalet.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // A row read without error has no tooltip at all, not an empty one.
        QVERIFY(!window.grid->model()->index(0, 0).data(Qt::ToolTipRole).isValid());
        // A second update reads no row again: none is new (the refused name is told again).
        QTest::mouseClick(window.bUpdate, Qt::LeftButton);
        // Two more texts, the repeated refusal and the end, and no message about missing pages,
        // since those rows are no longer new.
        QCOMPARE(answers.texts.size(), 5);
        QCOMPARE(answers.texts.last(), QStringLiteral("Terminé"));
        QCOMPARE(server.requestedPaths().size(), 5);

        // Sorting by a title: numbers in numeric order.
        window.Client().AddProducteur(0, 1, QStringLiteral("ferme"), server.hostAndPort());
        window.Client().GetConfigProducteur();
        const int puissance =
            static_cast<int>(window.Client().cdsSolarlog().fieldIndex(QStringLiteral("Puissance")));
        window.grid->sortByColumn(puissance, Qt::DescendingOrder);
        // Descending numeric order puts 15000 first; compared as text, 3000 would come before
        // 15000.
        QCOMPARE(columnTexts(window, QStringLiteral("Puissance")).mid(0, 2),
                 (QStringList{QStringLiteral("15000"), QStringLiteral("3000")}));

        // Index 1 is Germany, whose regions fill cbRegion; the first region is chosen and the
        // filter asks for region 1.
        window.cbPays->setCurrentIndex(1);
        QVERIFY(window.cbRegion->isEnabled());
        QCOMPARE(window.cbRegion->currentText(), QStringLiteral("Thüringen"));
        QCOMPARE(window.cbRegion->count(), 14);
        QVERIFY(columnTexts(window, QStringLiteral("Nom")).isEmpty());
        QVERIFY(window.Client().cdsSolarlog().filter().contains(u"[Pays] = 'de' and [Region] = 1"));
        // setCurrentIndex does not emit activated, so the signal is sent by hand; index 8 gives
        // region 9, the index plus one.
        window.cbRegion->setCurrentIndex(8);
        emit window.cbRegion->activated(8);
        QVERIFY(window.Client().cdsSolarlog().filter().contains(u"[Region] = 9"));

        window.cbPays->setCurrentIndex(3); // Suisse: no regions
        QVERIFY(!window.cbRegion->isEnabled());
        window.cbPays->setCurrentIndex(0);
        // Four rows are shown again once the country goes back to the first entry.
        QCOMPARE(columnTexts(window, QStringLiteral("Nom")).size(), 4);
    }

    // The list asked for is that of the region chosen, and its rows are shown under it.
    void updateAsksForTheChosenRegion()
    {
        QTemporaryDir root;
        LoopbackHttpServer server(SiteFolder);
        TFormSolarlog window(root.path(), TSolarlogPortal{server.baseUrl(), server.baseUrl()});
        window.show();
        window.cbPays->setCurrentIndex(2); // Belgique
        // Region index 1 is asked for as anlagen_2.js, again the index plus one.
        window.cbRegion->setCurrentIndex(1);
        emit window.cbRegion->activated(1);

        ModalAnswerer answers = ModalAnswerer::pressing(QMessageBox::Ok);
        QTest::mouseClick(window.bUpdate, Qt::LeftButton);
        QCOMPARE(server.requestedPaths().first(), QStringLiteral("/be/solarmap/anlagen_2.js"));
        QCOMPARE(columnTexts(window, QStringLiteral("Code Postal")), QStringList{QStringLiteral("5000")});
        // The chosen region survives the update.
        QCOMPARE(window.cbRegion->currentIndex(), 1);
    }

    // Closing the window during "Mettre à jour" abandons the request in progress and reads
    // no further installation; nothing is told after the window has gone.
    void closingTheWindowStopsTheUpdate()
    {
        QTemporaryDir root;
        LoopbackHttpServer server(SiteFolder);
        TFormSolarlog window(root.path(), TSolarlogPortal{server.baseUrl(), server.baseUrl()});
        window.show();
        // Each answer is held back 200 ms, so the second request is still pending when the timer
        // sees it.
        server.setAnswerDelay(200);
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            // Polled every 5 ms; the close happens once the list and the page of maison have been
            // asked for, and only once, since the window is hidden after.
            if (server.requestedPaths().size() == 2 && window.isVisible())
                window.reject();
        });
        closer.start(5);
        ModalAnswerer answers = ModalAnswerer::pressing(QMessageBox::Ok);
        // The update runs inside the click, so by the next line it has ended.
        QTest::mouseClick(window.bUpdate, Qt::LeftButton);
        QVERIFY(!window.isVisible());
        // Only these two paths: no page of the other installations is asked for after the close.
        QCOMPARE(server.requestedPaths(), (QStringList{QStringLiteral("/fr/solarmap/anlagen_1.js"),
                                                       QStringLiteral("/maison/base_vars.js")}));
        // Only the refused name of the list, told before the close.
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY(answers.texts.first().contains(u"../x"));
    }

    void installationIsAddedByHand()
    {
        QTemporaryDir root;
        LoopbackHttpServer server(SiteFolder);
        // No portal here: the installation is reached only through the host and port typed into
        // the import dialog.
        TFormSolarlog window(root.path(), TSolarlogPortal{});
        window.show();
        bool dialogSeen = false;
        // Fills the import dialog with the name and the loopback address and presses OK; any
        // message box is answered No when it has that button, else Ok.
        ModalAnswerer answers([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<TFormSolarlogImport*>(modal)) {
                dialogSeen = true;
                QVERIFY(!dialog->DirDataVisible());
                QVERIFY(!dialog->edDirData->isVisible());
                dialog->edUsername->setText(QStringLiteral("ferme"));
                dialog->edURL->setText(server.hostAndPort());
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            }
            else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                QAbstractButton* no = box->button(QMessageBox::No);
                (no != nullptr ? no : box->button(QMessageBox::Ok))->click();
            }
        });
        QTest::mouseClick(window.bAddUser, Qt::LeftButton);
        QVERIFY(dialogSeen);
        // No message box opened while the installation was added.
        QVERIFY(answers.texts.isEmpty());
        QCOMPARE(columnTexts(window, QStringLiteral("Nom")), QStringList{QStringLiteral("ferme")});
        QCOMPARE(columnTexts(window, QStringLiteral("Nb onduleur")), QStringList{QStringLiteral("2")});
        selectRow(window, QStringLiteral("ferme"));
        // One line per inverter of the selected row, with its name and the values read from the
        // local site.
        QCOMPARE(window.mListeOnduleur->toPlainText(),
                 QStringLiteral(
                     "Grange=P:8000,S:2,O:0,T:1\nHangar=P:7000,S:3,O:0,T:0\nSensor Box=P:0,S:1,O:0,T:0"));

        QTest::mouseClick(window.bCreateImport, Qt::LeftButton);
        QCOMPARE(answers.texts.last(), QStringLiteral("Terminé"));
        // The model is written under Import in the root folder given to the window.
        const QString model = root.filePath(QStringLiteral("Import/ferme_2.imp"));
        QVERIFY(QFileInfo::exists(model));

        // Made again over a model the user changed: the question on its columns, answered no,
        // leaves it as it is.
        NameValueLines changed = *NameValueLines::load(model);
        changed.setValue(QStringLiteral("ORIENTATION"), QStringLiteral("20"));
        changed.setValue(QStringLiteral("AC Puissance (W)"), QStringLiteral("-"));
        QVERIFY(changed.save(model));
        QTest::mouseClick(window.bCreateImport, Qt::LeftButton);
        // The second of three texts is the question on the column mapping; answered No, it leaves
        // the file with exactly the changed lines.
        QCOMPARE(answers.texts.size(), 3);
        QVERIFY(answers.texts[1].contains(u"correspondance des colonnes"));
        QCOMPARE(*readTextLines(model), changed.lines());
    }

    void requestsGoThroughTheProgramProxy()
    {
        QTemporaryDir root;
        // The loopback server plays the proxy; the portal host is never contacted, only named in
        // the request line.
        LoopbackHttpServer proxy(SiteFolder);
        const QString portal = QStringLiteral("http://portal.example");
        TFormSolarlog window(root.path(), TSolarlogPortal{portal, portal});
        // The lambda returns the settings captured by reference, so the port changed below is seen
        // at the next update.
        TProxyData settings{QStringLiteral("127.0.0.1"), {}, QString::number(proxy.port()), {}, {}};
        window.setProxySource([&settings] { return settings; });
        window.show();
        ModalAnswerer answers = ModalAnswerer::pressing(QMessageBox::Ok);
        QTest::mouseClick(window.bUpdate, Qt::LeftButton);
        QCOMPARE(proxy.requests().size(), 1);
        QVERIFY(
            proxy.requests().first().line.startsWith("GET http://portal.example/fr/solarmap/anlagen_1.js"));

        // A proxy that cannot be used stops the request before it leaves.
        settings.Port = QStringLiteral("80a");
        QTest::mouseClick(window.bUpdate, Qt::LeftButton);
        QVERIFY(answers.texts.last().contains(u"port du proxy"));
        // Still a single request: the invalid port stopped the second update before anything was
        // sent.
        QCOMPARE(proxy.requests().size(), 1);
    }

    void downloadShowsProgressAndStops()
    {
        QTemporaryDir root;
        LoopbackHttpServer server(SiteFolder);
        // No portal: maison is added by hand against the local site and its configuration is read
        // first.
        TFormSolarlog window(root.path(), TSolarlogPortal{});
        window.show();
        window.Client().AddProducteur(0, 1, QStringLiteral("maison"), server.hostAndPort());
        window.Client().GetConfigProducteur();
        selectRow(window, QStringLiteral("maison"));
        // Each answer waits 40 ms, so the gauge can be seen between 0 and 100 and Stop lands
        // mid-download.
        server.setAnswerDelay(40);

        // Ten days back from today; Stop is pressed once the gauge has moved.
        const QDate first = QDate::currentDate().addDays(-10);
        int gaugeAtStop = -1;
        bool buttonDisabledDuringDownload = false;
        ModalAnswerer answers([&](QWidget* modal) {
            if (auto* input = qobject_cast<QInputDialog*>(modal)) {
                QCOMPARE(input->windowTitle(), QStringLiteral("Téléchargement des fichiers existants"));
                // The proposed start date is today, in dd/MM/yyyy form.
                QCOMPARE(input->textValue(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
                input->setTextValue(first.toString(QStringLiteral("dd/MM/yyyy")));
                input->accept();
            }
            else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->button(QMessageBox::Ok)->click();
            }
        });
        QTimer stopper;
        connect(&stopper, &QTimer::timeout, this, [&] {
            // The gaugeAtStop < 0 test makes Stop pressed once, at the first tick where the panel
            // shows and the gauge has moved.
            if (window.pDownload->isVisible() && window.gauge->value() > 0 && gaugeAtStop < 0) {
                gaugeAtStop = window.gauge->value();
                buttonDisabledDuringDownload = !window.bDownloadData->isEnabled();
                QTest::mouseClick(window.bStop, Qt::LeftButton);
            }
        });
        stopper.start(5);
        QTest::mouseClick(window.bDownloadData, Qt::LeftButton);

        QVERIFY(gaugeAtStop > 0 && gaugeAtStop < 100);
        QVERIFY(buttonDisabledDuringDownload);
        const qsizetype days = server.requestedPaths().count() - 1; // the configuration page first
        // From ten days back to today is eleven days; fewer than eleven day files requested shows
        // Stop cut the download short.
        QVERIFY2(days >= 1 && days < 11, qPrintable(server.requestedPaths().join(u' ')));
        // The first day file is named from the start date in yyMMdd form.
        QCOMPARE(server.requestedPaths()[1],
                 QStringLiteral("/maison/min%1.js").arg(first.toString(u"yyMMdd")));
        QVERIFY(window.pDownload->isHidden());
        QVERIFY(window.bDownloadData->isEnabled());
        // A stopped download still ends with the Terminé message.
        QCOMPARE(answers.texts.last(), QStringLiteral("Terminé"));
    }

    void columnChooserHidesColumnsButNeverAll()
    {
        QTemporaryDir root;
        LoopbackHttpServer server(SiteFolder);
        TFormSolarlog window(root.path(), TSolarlogPortal{server.baseUrl(), server.baseUrl()});
        window.show();
        const QHeaderView* header = window.grid->horizontalHeader();
        QStringList offered;
        {
            // Scoped so this answerer is gone before the next one is set up.
            ModalAnswerer hideUrl([&](QWidget* modal) {
                auto* chooser = qobject_cast<TColumnChooser*>(modal);
                QVERIFY(chooser != nullptr);
                QCOMPARE(chooser->windowTitle(), QStringLiteral("Sélection des colonnes"));
                for (int row = 0; row < chooser->list->count(); ++row) {
                    offered.append(chooser->list->item(row)->text());
                    if (offered.last() == u"URL")
                        chooser->list->item(row)->setCheckState(Qt::Unchecked);
                }
                QCOMPARE(chooser->bOk->text(), QStringLiteral("&OK"));
                chooser->bOk->click();
            });
            rightClickTitles(window);
        }
        // Fifteen columns are offered and only URL is unchecked, so fourteen stay visible.
        QCOMPARE(offered.size(), 15);
        QCOMPARE(offered.mid(0, 4), (QStringList{"Nom", "Solarlog", "URL", "Code Postal"}));
        QCOMPARE(header->count() - header->hiddenSectionCount(), 14);
        const QAbstractItemModel* model = window.grid->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == u"URL")
                QVERIFY(window.grid->isColumnHidden(c));

        // Hiding every column is refused with a message; the grid stays as it was.
        bool okAsked = false;
        // The chooser is seen twice: first all columns are unchecked and OK is pressed, then,
        // after the refusal box, it is rejected.
        ModalAnswerer hideAll([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->button(QMessageBox::Ok)->click();
                return;
            }
            auto* chooser = qobject_cast<TColumnChooser*>(modal);
            if (chooser == nullptr)
                return;
            if (okAsked) {
                chooser->reject();
                return;
            }
            for (int row = 0; row < chooser->list->count(); ++row)
                chooser->list->item(row)->setCheckState(Qt::Unchecked);
            okAsked = true;
            // Queued, so the click runs from the dialog's event loop after this handler returns
            // rather than inside it.
            QMetaObject::invokeMethod(chooser->bOk, &QPushButton::click, Qt::QueuedConnection);
        });
        rightClickTitles(window);
        QCOMPARE(hideAll.texts, QStringList{QStringLiteral("Au moins une colonne doit être visible !")});
        // The refusal leaves fourteen columns visible, as before.
        QCOMPARE(header->count() - header->hiddenSectionCount(), 14);
    }

    void badDateIsRefused()
    {
        QTemporaryDir root;
        LoopbackHttpServer server(SiteFolder);
        TFormSolarlog window(root.path(), TSolarlogPortal{});
        window.Client().AddProducteur(0, 1, QStringLiteral("maison"), server.hostAndPort());
        window.show();
        selectRow(window, QStringLiteral("maison"));
        ModalAnswerer answers([&](QWidget* modal) {
            if (auto* input = qobject_cast<QInputDialog*>(modal)) {
                // A day the month does not have, so the date cannot be read.
                input->setTextValue(QStringLiteral("31/02/2012"));
                input->accept();
            }
            else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->button(QMessageBox::Ok)->click();
            }
        });
        QTest::mouseClick(window.bDownloadData, Qt::LeftButton);
        QCOMPARE(answers.texts, QStringList{QStringLiteral("Erreur de date")});
        // The refused date stops the download before any request, the configuration page included.
        QVERIFY(server.requestedPaths().isEmpty());
    }
};

// The moc include after the macro is needed because the class declares Q_OBJECT in this .cpp file.
HELIONYX_UI_TEST(FormSolarlogTest)
#include "form_solarlog_test.moc"
