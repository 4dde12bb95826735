/*
 * Drives the import window, and the main window that opens it, from start to end on files in a
 * temporary installation folder. The tests cover a model built by hand from groups of quantities,
 * preview and import into a data file, ready-made models, the links between options, saving and
 * reloading a model, bad input, a collector program or portal download run before the import,
 * proxy use, and a stopped import that is resumed. Modal windows are handled by ModalAnswerer
 * callbacks, which also record message texts, so each test sets its answers before the call that
 * opens them. Results are read back with columnOf.
 */
#include "widget_test_registry.h"

// The import window driven as a user would: a model made from groups of quantities, the
// look at a log, the run into a data file, the rules between the options, the model file
// round trip, bad input, an import stopped half-way then resumed, and its web requests through
// the program's proxy.

#include "core/data_table.h"
#include "core/name_value_lines.h"
#include "core/text_file.h"
#include "import/demo_installation.h"
#include "import/sma_bt_collector.h"
#include "installation_files.h"
#include "loopback_http_server.h"
#include "memory_secret_store.h"
#include "message_recorder.h"
#include "modal_answerer.h"
#include "online/solarlog_internet.h"
#include "ui/app/frame_installation.h"
#include "ui/app/main_window.h"
#include "ui/windows/form_import.h"
#include "ui/windows/form_import_preview.h"
#include "ui/windows/form_installation.h"
#include "ui/windows/form_sma_bt.h"
#include "ui/windows/form_solarlog_import.h"
#include "ui/windows/import_status.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture folder for the collector test, holding model.imp, collector.sh and the logs that the
// program copies.
const QString SmaBtFixture = QStringLiteral(HELIONYX_IMPORT_DATA "/sma_bt");
const QString WebBoxLogs = QStringLiteral(HELIONYX_SUPPORT_DATA "/../import/data/webbox/logs");

// Presses "Yes" (or "OK") in every message box.
ModalAnswerer answeringYes()
{
    // The callback is called for each modal widget and leaves anything that is not a message box
    // alone. A box without a Yes button gets OK, so both questions and error boxes close.
    return ModalAnswerer([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes != nullptr ? yes : box->button(QMessageBox::Ok))->click();
        }
    });
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing file reads as "<absent>" rather than as empty, so a before-and-after comparison
    // can tell a deleted file from an emptied one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

// The values of one column of a data file, numbers with 6 significant digits.
QStringList columnOf(const QString& dataFile, const QString& column)
{
    // Loads the data file and walks its rows in natural order. Date becomes "yyyy-MM-dd hh:mm"
    // text; other columns keep at most six significant digits, so 1000.450 reads "1000.45" and
    // 0.450 reads "0.45".
    TMyClientDataSet table;
    table.LoadFromFile(true, dataFile);
    QStringList values;
    const int index = table.fieldIndex(column);
    for (std::uint32_t row : table.naturalRows()) {
        const double value = table.column(index).doubleAt(row);
        values.append(column == u"Date" ? toQDateTime(value).toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                                        : QString::number(value, 'g', 6));
    }
    return values;
}

// Types `value` into the column cell of the grid line whose title is `title`.
void setColumn(TFormImport& window, const QString& title, const QString& value)
{
    // Matches titles in column 0 and writes into column 1 of the first matching line. If no line
    // matches, QFAIL records the failure and returns from this helper only, so the caller carries
    // on.
    QTableWidget* grid = window.vlMapping();
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->text() == title) {
            grid->item(row, 1)->setText(value);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no line ") + title));
}

void addGroup(TFormImport& window, const QString& group)
{
    // Selects the group by its text, then clicks the add button, which adds that group's
    // quantities as new lines of the grid.
    window.cbObsChoice()->setCurrentText(group);
    QTest::mouseClick(window.bAddObs(), Qt::LeftButton);
}

// Copies the WebBox logs (three days of 15-minute records) into `folder`.
void copyWebBoxLogs(const QString& folder)
{
    // Creates the folder first. QFile::copy does not overwrite a file that already exists, so a
    // second call leaves the earlier copies in place.
    QDir().mkpath(folder);
    for (const QString& name : QDir(WebBoxLogs).entryList(QDir::Files))
        QFile::copy(QDir(WebBoxLogs).filePath(name), QDir(folder).filePath(name));
}

// A window with the WebBox model made by hand: folder, layout, groups and columns.
void makeWebBoxModel(TFormImport& window, const InstallationFiles& files)
{
    // The logs are copied before the folder is set, so the window can read them. The date layout
    // is then typed key by key, so that lDateDecoded decodes the first data line.
    copyWebBoxLogs(files.path(QStringLiteral("logs")));
    window.SetDirData(files.path(QStringLiteral("logs")));
    window.edLineSkip()->setValue(1);
    window.edDate()->clear();
    QTest::keyClicks(window.edDate(), QStringLiteral("DD.MM.YYYY hh:mm:ss"));
    // A step of 900 s, one record every 15 minutes, as in these logs.
    window.edTimeStep()->setValue(900);
    window.cbCourant()->setCurrentText(QStringLiteral("A"));
    addGroup(window, QStringLiteral("DC 1 MPP"));
    addGroup(window, QStringLiteral("AC Mono"));
    addGroup(window, QStringLiteral("Temp Onduleur x1 (°C)"));
    // Columns are typed in lower case; the model stores them in capitals, such as DC Tension
    // (V)=B.
    setColumn(window, QStringLiteral("DC Tension (V)"), QStringLiteral("b"));
    setColumn(window, QStringLiteral("DC Courant (A)"), QStringLiteral("c"));
    setColumn(window, QStringLiteral("AC Puissance (W)"), QStringLiteral("d"));
    setColumn(window, QStringLiteral("AC Energie Cumul (kWh)"), QStringLiteral("e"));
    setColumn(window, QStringLiteral("Temp Onduleur (°C)"), QStringLiteral("f"));
    // Whatever the groups added and the log does not give.
    QTableWidget* grid = window.vlMapping();
    // The lines left as "?" are set to "-".
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 1)->text() == u"?")
            grid->item(row, 1)->setText(QStringLiteral("-"));
    // The data file is named last. Nothing is written to it until the model is executed.
    window.SetDataFile(files.dataFile(QStringLiteral("Toit")));
}

// A logger's minute file of `day`: hourly records from 18 h back to 6 h, then one record of
// another shape.
QByteArray minuteFile(QDate day)
{
    // Builds one line per hour, newest first. For hour h the first three numbers are 100(h−6),
    // 100(h−6)+20 and 50(h−6)(h−5): 6 h gives 0;20;0 and 18 h gives 1200;1220;7800, thirteen
    // records in all. The final line, at 05:55, carries only two values.
    QByteArray page;
    const QString date = day.toString(QStringLiteral("dd.MM.yy"));
    for (int hour = 18; hour >= 6; --hour)
        page += QStringLiteral("m[mi++]=\"%1 %2:00:00|%3;%4;%5;300\"\n")
                    .arg(date)
                    .arg(hour, 2, 10, QChar(u'0'))
                    .arg(100 * (hour - 6))
                    .arg(100 * (hour - 6) + 20)
                    .arg(50 * (hour - 6) * (hour - 5))
                    .toUtf8();
    return page + QStringLiteral("m[mi++]=\"%1 05:55:00|1;2\"\n").arg(date).toUtf8();
}

} // namespace

class FormImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sets a French locale because message texts, dates and labels are compared as French strings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void aModelMadeByHandIsPreviewedThenImported()
    {
        InstallationFiles files;
        TFormImport window(files.folders());
        window.show();
        // Execute stays disabled until the model has been saved under a name, as the check after
        // SaveMappingAs shows.
        QVERIFY(!window.bExecute()->isEnabled());
        makeWebBoxModel(window, files);
        // Lower-case letters typed into the grid are kept in capitals.
        QVERIFY(window.model().Settings().MappingLines.contains(QStringLiteral("DC Tension (V)=B")));
        QCOMPARE(window.model().Settings().NbMPP, 1);
        QCOMPARE(window.model().Settings().NbPhase, 1);
        // The date layout decodes the first data line of the folder's first log as it is typed.
        QCOMPARE(window.lDateDecoded()->text(),
                 QStringLiteral("« 05.03.2012 08:00:00 » → 05/03/2012 08:00:00"));

        // The preview reads the logs without writing anything. Row 1 is the second record, 08:15,
        // one 900 s step after 08:00. Column 4 shows the power with its log column in brackets.
        // The data file still does not exist afterwards.
        TFormImportPreview* preview = window.ShowPreview();
        QTableWidget* grid = preview->grid();
        QVERIFY(grid->rowCount() >= 5);
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("05/03/2012 08:15:00"));
        QCOMPARE(grid->horizontalHeaderItem(4)->text(), QStringLiteral("AC Puissance (W) [D]"));
        QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("150"));
        QVERIFY(!QFileInfo::exists(files.dataFile(QStringLiteral("Toit"))));

        // Saving names the model: Execute becomes enabled and the file name appears in the window
        // title.
        QVERIFY(window.SaveMappingAs(files.path(QStringLiteral("Toit.imp"))));
        QVERIFY(window.bExecute()->isEnabled());
        QCOMPARE(window.windowTitle(), QStringLiteral("Gestion de l'importation des données (Toit.imp)"));
        // The run accepts the dialog and leaves the data file, with its .conf beside it.
        QVERIFY(window.DoExecute(true));
        QCOMPARE(window.result(), int(QDialog::Accepted));
        const QString data = files.dataFile(QStringLiteral("Toit"));
        const QStringList dates = columnOf(data, QStringLiteral("Date"));
        QCOMPARE(dates.first(), QStringLiteral("2012-03-05 08:00"));
        QCOMPARE(dates.last().left(10), QStringLiteral("2012-03-07"));
        // 5 March: the counter goes from 1000.000 to 1000.450 kWh.
        const QStringList energy = columnOf(data, QStringLiteral("AC Energie Cumul"));
        // The stored value is the increase since the day's first reading, not the counter itself.
        QCOMPARE(energy[dates.indexOf(QStringLiteral("2012-03-05 09:30"))], QStringLiteral("0.45"));
        // After the run, the last log imported, that of 7 March, is remembered with native
        // separators.
        QCOMPARE(window.edImportDataFile()->text(),
                 QDir::toNativeSeparators(files.path(QStringLiteral("logs/2012-03-07.csv"))));
        QVERIFY(QFileInfo::exists(files.path(QStringLiteral("Data/Toit.conf"))));
    }

    void aReadyMadeModelFillsTheWindowAndImports()
    {
        InstallationFiles files;
        TFormImport window(files.folders());
        window.show();
        const QString logs = files.path(QStringLiteral("logs"));
        QDir().mkpath(logs);
        const QDir fixture(
            QStringLiteral(HELIONYX_SUPPORT_DATA "/../import/data/ready_made/web_interface_5min"));
        for (const QString& name : fixture.entryList(QDir::Files))
            QFile::copy(fixture.filePath(name), QDir(logs).filePath(name));
        window.SetDirData(logs);
        // The check requires the model to be found and not at index 0. activated is emitted by
        // hand because setCurrentIndex does not emit it, and the model is applied on that signal.
        const int index =
            window.cbReadyMade()->findText(QStringLiteral("Interface web d'onduleur, fichier de 5 minutes"));
        QVERIFY(index > 0);
        window.cbReadyMade()->setCurrentIndex(index);
        emit window.cbReadyMade()->activated(index);
        // Applying the model keeps the folder chosen before, hides the fit warning because the
        // logs match, and fills the grid beyond its two default lines.
        QCOMPARE(window.edDirData()->text(), QDir::toNativeSeparators(logs));
        QVERIFY(window.lReadyMadeFit()->isHidden());
        QVERIFY(window.vlMapping()->rowCount() > 2);
        QVERIFY(window.lDateDecoded()->text().contains(QStringLiteral("→ 05/03/2012")));
        window.SetDataFile(files.dataFile(QStringLiteral("Web")));
        QVERIFY(window.SaveMappingAs(files.path(QStringLiteral("Web.imp"))));
        QVERIFY(window.DoExecute(true));
        // The day's energy is the counter's increase: 1012,500 - 1000,000 and 1020,125 - 1012,500 kWh.
        const QString data = files.dataFile(QStringLiteral("Web"));
        const QStringList dates = columnOf(data, QStringLiteral("Date"));
        const QStringList energy = columnOf(data, QStringLiteral("AC Energie Cumul"));
        QMap<QString, QString> lastOfDay;
        // Later rows overwrite earlier ones in the map, so each date keeps the last energy value
        // of its day.
        for (qsizetype row = 0; row < dates.size(); ++row)
            lastOfDay[dates[row].left(10)] = energy[row];
        QCOMPARE(lastOfDay.value(QStringLiteral("2012-03-05")), QStringLiteral("12.5"));
        QCOMPARE(lastOfDay.value(QStringLiteral("2012-03-06")), QStringLiteral("7.625"));
    }

    void aReadyMadeModelThatDoesNotFitTheFolderSaysWhy()
    {
        // Month-first dates with AM/PM under the web interface model, day first.
        InstallationFiles files;
        TFormImport window(files.folders());
        window.show();
        const QString logs = files.path(QStringLiteral("logs"));
        QDir().mkpath(logs);
        QVERIFY(QFile::copy(
            QStringLiteral(HELIONYX_SUPPORT_DATA "/../import/data/ready_made/portal_hourly/2016-06.csv"),
            QDir(logs).filePath(QStringLiteral("2016-06.csv"))));
        window.SetDirData(logs);
        const int index =
            window.cbReadyMade()->findText(QStringLiteral("Interface web d'onduleur, fichier de 5 minutes"));
        window.cbReadyMade()->setCurrentIndex(index);
        emit window.cbReadyMade()->activated(index);
        // isVisibleTo checks the label relative to the window. Its text names why the logs do not
        // fit: the date could not be decoded.
        QVERIFY(window.lReadyMadeFit()->isVisibleTo(&window));
        QVERIFY(window.lReadyMadeFit()->text().contains(QStringLiteral("ne conviennent pas au modèle")));
        QVERIFY(window.lReadyMadeFit()->text().contains(QStringLiteral("date non décodée")));
    }

    void theMainWindowReimportsTheDemoAndOpensIt()
    {
        InstallationFiles files;
        DemoInstallationOptions options;
        options.days = 2;
        // Writes a two-day demo installation with its model Demo.imp in the import folder. The
        // Date column is read first, to show that importing again leaves the rows as they were.
        const QString demo = files.writeDemo(options);
        QVERIFY(!demo.isEmpty());
        const QString model = QDir(files.folders().importFolder()).filePath(QStringLiteral("Demo.imp"));
        const QStringList rows = columnOf(demo, QStringLiteral("Date"));
        TFormMain main(files.folders());
        QVERIFY(main.bImport()->isEnabled());
        QStringList seen;
        // The user loads the demo's model in the import window and runs it, extending the data.
        ModalAnswerer user([&](QWidget* modal) {
            if (auto* window = qobject_cast<TFormImport*>(modal)) {
                if (window->model().FileName() == model)
                    return;
                QVERIFY(window->LoadMapping(model));
                QTimer::singleShot(0, window->bExecute(), &QPushButton::click);
            }
            else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen.append(box->text());
                box->button(QMessageBox::Yes)->click();
            }
        });
        main.ShowImport();
        // There is a single question, about replacing the existing data file. Afterwards the main
        // window keeps the model as its last import and at the head of the import history,
        // prefixed with "6;", and has opened the installation once.
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen.first().startsWith(QStringLiteral("Le fichier de données sélectionné existe déjà.")));
        QCOMPARE(main.LastImportFileName(), model);
        QCOMPARE(main.HistoryImport().value(0), QStringLiteral("6;") + model);
        QCOMPARE(main.InstallationCount(), 1);
        QCOMPARE(main.activeWorkspace()->DataFileName(), QStringList{demo});
        QCOMPARE(columnOf(demo, QStringLiteral("Date")), rows);

        // The recent import runs at once, with no window, and opens the installation again.
        main.RunHistoryImport(main.HistoryImport().value(0));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(main.InstallationCount(), 1);
        QCOMPARE(main.activeWorkspace()->DataFileName(), QStringList{demo});
        QCOMPARE(columnOf(demo, QStringLiteral("Date")), rows);
    }

    void theOptionsFollowTheModelsRules()
    {
        InstallationFiles files;
        TFormImport window(files.folders());
        window.show();
        // The defaults of a new window are the ";" separator, six lines skipped, a month-first
        // date layout and the two grid lines Date and Heure.
        QCOMPARE(window.edSeparateur()->text(), QStringLiteral(";"));
        QCOMPARE(window.edLineSkip()->value(), 6);
        QCOMPARE(window.edDate()->text(), QStringLiteral("MM.DD.YYYY hh:mm"));
        QCOMPARE(window.vlMapping()->rowCount(), 2);
        QVERIFY(window.cbZeroEnergie()->isChecked());
        QVERIFY(!window.edShiftHour()->isEnabled());
        QVERIFY(!window.cbSameDir()->isEnabled());
        QVERIFY(window.bSMA_BT()->isHidden());

        // Ticking the cumulative energy box disables the power box and forces the zero-energy box
        // checked and locked. Unticking it enables power again and clears that box; ticking power
        // then disables cumulative.
        window.cbUseCumul()->click();
        QVERIFY(!window.cbUsePuissance()->isEnabled());
        QVERIFY(window.cbZeroEnergie()->isChecked());
        QVERIFY(!window.cbZeroEnergie()->isEnabled());
        window.cbUseCumul()->click();
        QVERIFY(window.cbUsePuissance()->isEnabled());
        QVERIFY(!window.cbZeroEnergie()->isChecked());
        window.cbUsePuissance()->click();
        QVERIFY(!window.cbUseCumul()->isEnabled());

        // Turning the hour shift off resets it: the −3600 set while it was on becomes 0, both in
        // the field and in the model settings.
        window.cbShiftHour()->click();
        QVERIFY(window.edShiftHour()->isEnabled());
        window.edShiftHour()->setValue(-3600);
        window.cbShiftHour()->click();
        QCOMPARE(window.edShiftHour()->value(), 0);
        QCOMPARE(window.model().Settings().ShiftHourVal, 0);

        // The same-direction box is enabled once the inverter count reaches 2.
        window.edNbOnduleur()->setValue(2);
        QVERIFY(window.cbSameDir()->isEnabled());

        // Switching to xls turns the separator field into a page number: the typed comma becomes 1
        // and the quote field is hidden. Switching back to csv restores the label, the ";" and the
        // quote field, so the comma is not kept.
        window.edSeparateur()->setText(QStringLiteral(","));
        window.cbFormat()->setCurrentText(QStringLiteral("xls"));
        QCOMPARE(window.lSeparateur_Page()->text(), QStringLiteral("N° Page : "));
        QCOMPARE(window.edSeparateur()->text(), QStringLiteral("1"));
        QVERIFY(window.edQuoted()->isHidden());
        window.cbSortFile()->setCurrentText(QStringLiteral("Date"));
        window.cbFormat()->setCurrentText(QStringLiteral("csv"));
        QCOMPARE(window.lSeparateur_Page()->text(), QStringLiteral("Séparateur / Quote : "));
        QCOMPARE(window.edSeparateur()->text(), QStringLiteral(";"));
        QVERIFY(!window.edQuoted()->isHidden());

        // The logger button shows only for some inverter types and takes the type's name as its
        // caption.
        window.cbOnduleurType()->setCurrentText(QStringLiteral("Solarlog"));
        QVERIFY(!window.bSMA_BT()->isHidden());
        QCOMPARE(window.bSMA_BT()->text(), QStringLiteral("Solarlog"));
        window.cbOnduleurType()->setCurrentText(QStringLiteral("Fronius"));
        QVERIFY(window.bSMA_BT()->isHidden());

        // A new log folder forgets the last imported log.
        window.SetImportDataFile(files.path(QStringLiteral("a/x.csv")));
        window.SetDirData(files.path(QStringLiteral("b")));
        QVERIFY(window.edImportDataFile()->text().isEmpty());

        // Double-clicking a line asks, and deletes it on "Yes" only.
        addGroup(window, QStringLiteral("CosPhi"));
        QCOMPARE(window.vlMapping()->rowCount(), 3);
        QTableWidget* grid = window.vlMapping();
        {
            // Each answerer lives only inside its braces, so each double-click gets its own
            // answer. After Yes, the model keeps only the two default lines.
            ModalAnswerer no = ModalAnswerer::pressing(QMessageBox::No);
            emit grid->cellDoubleClicked(2, 0);
            QCOMPARE(no.texts, QStringList{QStringLiteral("Voulez-vous supprimer : CosPhi")});
        }
        QCOMPARE(grid->rowCount(), 3);
        {
            ModalAnswerer yes = ModalAnswerer::pressing(QMessageBox::Yes);
            emit grid->cellDoubleClicked(2, 0);
        }
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(window.model().Settings().MappingLines,
                 QStringList({"Date (+ éventuellement  Heure)=A", "Heure=-"}));
    }

    void aSavedModelLoadsBackIntoTheSameControls()
    {
        InstallationFiles files;
        // The first window sets options on top of the hand-made model and saves it. The second
        // window loads the file and must show the same controls; saved again, the file must come
        // out byte for byte the same.
        TFormImport first(files.folders());
        first.show();
        makeWebBoxModel(first, files);
        QTest::keyClicks(first.edSeparateur2(), QStringLiteral("|"));
        first.cbDailyCounter()->click();
        first.cbMergeData()->click();
        first.cbPuissance()->setCurrentText(QStringLiteral("kW"));
        // The estimates of the installation read empty cells as 0: they are given here.
        first.formInstallation()->editor().Fields().production.fill(QStringLiteral("250"));
        first.formInstallation()->editor().Fields().temperature.fill(QStringLiteral("12"));
        const QString model = files.path(QStringLiteral("Toit.imp"));
        QVERIFY(first.SaveMappingAs(model));
        const QByteArray saved = fileBytes(model);

        TFormImport second(files.folders());
        // The second window is never shown. Execute is enabled in it because the loaded model has
        // a name.
        QVERIFY(second.LoadMapping(model));
        QCOMPARE(second.edDirData()->text(), first.edDirData()->text());
        QCOMPARE(second.edDate()->text(), QStringLiteral("DD.MM.YYYY hh:mm:ss"));
        QCOMPARE(second.edLineSkip()->value(), 1);
        QCOMPARE(second.edTimeStep()->value(), 900);
        QCOMPARE(second.cbCourant()->currentText(), QStringLiteral("A"));
        QCOMPARE(second.cbPuissance()->currentText(), QStringLiteral("kW"));
        QCOMPARE(second.edSeparateur2()->text(), QStringLiteral("|"));
        QVERIFY(second.cbDailyCounter()->isChecked());
        QVERIFY(second.cbMergeData()->isChecked());
        QCOMPARE(second.model().Settings().MappingLines, first.model().Settings().MappingLines);
        QCOMPARE(second.vlMapping()->rowCount(), first.vlMapping()->rowCount());
        QVERIFY(second.bExecute()->isEnabled());
        QVERIFY(second.SaveMappingAs(model));
        // Every line comes back as it was written, the empty Solarlog page included.
        QCOMPARE(fileBytes(model), saved);
    }

    void badInputIsToldAndLeavesTheDataFileAlone()
    {
        InstallationFiles files;
        TFormImport window(files.folders());
        {
            ModalAnswerer ok = answeringYes();
            QVERIFY(!window.DoExecute(true));
            window.SetDirData(files.path(QStringLiteral("logs")));
            QVERIFY(!window.DoExecute(true));
            QCOMPARE(ok.texts,
                     QStringList({"Erreur : Nom du dossier contenant les fichiers à importer manquant",
                                  "Erreur : Nom du fichier pour les données importées manquant"}));
        }
        makeWebBoxModel(window, files);
        QVERIFY(window.SaveMappingAs(files.path(QStringLiteral("Toit.imp"))));
        // A good run first gives a data file to compare against at the end.
        QVERIFY(window.DoExecute(false));
        const QString data = files.dataFile(QStringLiteral("Toit"));
        const QByteArray before = fileBytes(data);

        // A folder that has gone.
        window.SetDirData(files.path(QStringLiteral("ailleurs")));
        {
            // A folder that no longer exists is reported once, yet DoExecute still returns true
            // and the status ends on "Terminé.".
            ModalAnswerer ok = answeringYes();
            QVERIFY(window.DoExecute(false));
            QCOMPARE(ok.texts.size(), 1);
            QVERIFY(ok.texts.first().contains(QStringLiteral("n'existe pas")));
        }
        QCOMPARE(window.ImportStatus()->text()->text(), QStringLiteral("Terminé."));
        // A layout that decodes nothing: each log is refused and nothing is written.
        window.SetDirData(files.path(QStringLiteral("logs")));
        window.edDate()->clear();
        // This layout does not match the day-first dates of the logs, so lDateDecoded reports the
        // failure before any run.
        QTest::keyClicks(window.edDate(), QStringLiteral("YYYY-MM-DD hh:mm"));
        QVERIFY(window.lDateDecoded()->text().contains(QStringLiteral("date non décodée")));
        {
            // Replace the data file: the riskiest case; every other question is answered "Yes".
            ModalAnswerer yes([](QWidget* modal) {
                // Only the question about replacing the existing data file is answered No. The run
                // then reports that no file could be imported, with the date decoding error as the
                // second message, and the data file keeps its bytes.
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (box == nullptr)
                    return;
                if (box->text().startsWith(QStringLiteral("Le fichier de données sélectionné existe déjà")))
                    box->button(QMessageBox::No)->click();
                else
                    (box->button(QMessageBox::Yes) != nullptr ? box->button(QMessageBox::Yes)
                                                              : box->button(QMessageBox::Ok))
                        ->click();
            });
            QVERIFY(window.DoExecute(true));
            QVERIFY(yes.texts.contains(QStringLiteral(
                "Aucun fichier n'a pu être importé : le fichier de données n'a pas été modifié.")));
            QVERIFY(yes.texts[1].startsWith(QStringLiteral("Erreur du décodage de la date/heure.")));
        }
        QCOMPARE(fileBytes(data), before);
    }

    void theSunnyExplorerRunComesBeforeTheImportAndItsFailureImportsNothing()
    {
        InstallationFiles files;
        MemorySecretStore secrets;
        // The password taken from the model goes into this in-memory secret store.
        TFormImport window(files.folders(), nullptr, &secrets);
        // The SMA Bluetooth model whose logs the stand-in collector exports, its plant password
        // still in the clear.
        const QString exportDir = files.path(QStringLiteral("export"));
        QDir().mkpath(exportDir);
        // The fixture model holds @DIR@ markers for the log folder and the data file. They are
        // replaced with this installation's paths, and the export folder and a new password are
        // written in.
        QStringList lines = *readTextLines(SmaBtFixture + QStringLiteral("/model.imp"));
        lines.replaceInStrings(QStringLiteral("@DIR@/logs"), exportDir);
        lines.replaceInStrings(QStringLiteral("@DIR@/data.cds"), files.dataFile(QStringLiteral("Garage")));
        lines.replaceInStrings(QStringLiteral("SUNNYEX_EXPORTDIR="),
                               QStringLiteral("SUNNYEX_EXPORTDIR=") + exportDir);
        lines.replaceInStrings(QStringLiteral("SUNNYEX_PASSWORD=0000"),
                               QStringLiteral("SUNNYEX_PASSWORD=4321"));
        const QStringList collector{
            QStringLiteral("SUNNYEX_PROGRAM=") + SmaBtFixture + QStringLiteral("/collector.sh"),
            QStringLiteral("SUNNYEX_ARG1=copy"), QStringLiteral("SUNNYEX_ARG2=%EXPORT%"),
            QStringLiteral("SUNNYEX_ARG3=%FROM%"),
            QStringLiteral("SUNNYEX_ARG4=") + SmaBtFixture + QStringLiteral("/logs")};
        // indexOf is recomputed for each insert, so the four lines end up in order just above the
        // section line. At run time %EXPORT% and %FROM% become the export folder and the start
        // date, as the question text shows.
        for (const QString& line : collector)
            lines.insert(lines.indexOf(QStringLiteral(";Import Solarlog")), line);
        const QString model = files.path(QStringLiteral("Garage.imp"));
        QVERIFY(writeTextLines(model, lines));
        QVERIFY(window.LoadMapping(model));
        // After loading, the password sits in the secret store under the key for an empty name,
        // and the model file no longer contains it, so loading rewrites the file.
        QCOMPARE(secrets.secrets.value(SmaBtPasswordKey(QString())), QStringLiteral("4321"));
        QVERIFY(!fileBytes(model).contains("4321"));

        // "SMA BT" opens the collector's window on the model's settings.
        QCOMPARE(window.bSMA_BT()->text(), QStringLiteral("SMA BT"));
        QString shownExport;
        QString shownPassword;
        {
            // The collector window is read and then rejected. Its fields show the model's export
            // folder and the password from the store.
            ModalAnswerer look([&](QWidget* modal) {
                if (auto* form = qobject_cast<TFormSMA_BT*>(modal)) {
                    shownExport = form->edDirData->text();
                    shownPassword = form->edPassWord->text();
                    form->reject();
                }
            });
            QTest::mouseClick(window.bSMA_BT(), Qt::LeftButton);
        }
        QCOMPARE(shownExport, exportDir);
        QCOMPARE(shownPassword, QStringLiteral("4321"));

        // A failing collector: the question names what runs (without the password), its reason
        // is told and nothing is imported.
        window.model().Settings().SunnyExArguments[0] = QStringLiteral("fail");
        {
            // With fail as the first argument, the program ends with code 3. The question shows
            // the whole command, with the export folder and the start date as yyyyMMdd; then comes
            // the error with that code.
            ModalAnswerer yes = answeringYes();
            QVERIFY(!window.DoExecute(false));
            QCOMPARE(yes.texts.size(), 2);
            QCOMPARE(yes.texts[0],
                     QStringLiteral("Souhaitez-vous également faire un import Sunny Explorer ?\n"
                                    "Commande lancée : %1/collector.sh fail %2 %3 %1/logs")
                         .arg(SmaBtFixture, exportDir,
                              SmaBtExportStart(window.model().Settings().LastFile, true, QDate::currentDate())
                                  .toString(QStringLiteral("yyyyMMdd"))));
            QCOMPARE(yes.texts[1],
                     QStringLiteral("Erreur : La récupération des données de Sunny Explorer a échoué\n"
                                    "Le programme de récupération s'est terminé avec le code "
                                    "d'erreur 3."));
        }
        // No data file is written. The status counts about two months of days to fetch, allowing
        // one day of calendar difference.
        QVERIFY(!QFileInfo::exists(files.dataFile(QStringLiteral("Garage"))));
        const int twoMonths =
            static_cast<int>(QDate::currentDate().addMonths(-2).daysTo(QDate::currentDate()));
        QVERIFY(qAbs(window.ImportStatus()->CountDownload() - twoMonths) <= 1);

        // The collector exports the day's log, which is then imported.
        window.model().Settings().SunnyExArguments[0] = QStringLiteral("copy");
        {
            // With copy, the program puts the log of 10 April 2013 into the export folder, and the
            // import reads it.
            ModalAnswerer yes = answeringYes();
            QVERIFY(window.DoExecute(false));
        }
        QVERIFY(QFileInfo::exists(exportDir + QStringLiteral("/SB3000-20130410.csv")));
        const QStringList dates = columnOf(files.dataFile(QStringLiteral("Garage")), QStringLiteral("Date"));
        QVERIFY(!dates.isEmpty());
        QVERIFY(dates.first().startsWith(QStringLiteral("2013-04-10")));
    }

    // The portal download before a Solarlog import: today's file is not there before the logger's
    // first upload of the day, which leaves the days that arrived to import; a record of another
    // shape is left out. Both are told in one message. A model without title line (made by hand)
    // imports as well.
    void aSolarlogImportGoesOnWithoutTodaysFile()
    {
        InstallationFiles files;
        const QDate today = QDate::currentDate();
        const QDate yesterday = today.addDays(-1);
        // The logger serves only the minute files of the two days before today, at /maison/min
        // plus yyMMdd and .js. Today's file, like any other path, gets a 404.
        LoopbackHttpServer logger([today](const LoopbackRequest& request) {
            for (const QDate day : {today.addDays(-2), today.addDays(-1)})
                if (request.target() ==
                    "/maison/min" + day.toString(QStringLiteral("yyMMdd")).toLatin1() + ".js")
                    return LoopbackAnswer(200, minuteFile(day), "text/plain");
            return LoopbackAnswer(404, "introuvable", "text/plain");
        });
        // The models that the Solarlog window writes for the installation.
        LoopbackHttpServer site(QStringLiteral(HELIONYX_SOLARLOG_SITE));
        MessageRecorder told;
        // The portal object writes the model for producer maison into the Import folder. The
        // model's URL is then pointed at the logger.
        TdtmSolarlogInternet portal(told);
        portal.CreateDBData();
        QVERIFY(portal.AddProducteur(0, 1, QStringLiteral("maison"), site.hostAndPort()));
        QVERIFY(portal.GetConfigProducteur());
        QVERIFY(portal.MakeImportFile(QFileInfo(files.path(QStringLiteral("Data"))).absolutePath() + u'/'));
        const QString modelFile = files.path(QStringLiteral("Import/maison.imp"));
        NameValueLines model = *NameValueLines::load(modelFile);
        model.setValue(QStringLiteral("SL_URL"), logger.hostAndPort());
        const QString days = model.value(QStringLiteral("SL_DIR"));
        const QString dataFile = model.value(QStringLiteral("DATA_FILENAME"));
        // The last file read is dated the day before yesterday, so the run asks for yesterday and
        // today.
        const QString lastFile =
            QDir(days).filePath(QStringLiteral("maison_%1.csv").arg(today.addDays(-2).toString(u"yyMMdd")));

        // Runs twice: once with the model's title line and once with an empty one. Each pass
        // removes the data file and rewrites the last file and the model, so both passes start
        // alike.
        for (const QString& title : {model.value(QStringLiteral("SL_MAPPING")), QString()}) {
            QFile::remove(dataFile);
            QVERIFY(writeTextLines(lastFile, {title}));
            model.setValue(QStringLiteral("LAST_FILE"), lastFile);
            model.setValue(QStringLiteral("SL_MAPPING"), title);
            QVERIFY(model.save(modelFile));
            TFormImport window(files.folders());
            QVERIFY(window.LoadMapping(modelFile));
            ModalAnswerer yes = answeringYes();
            QVERIFY(window.DoExecute(false));
            // One summary message must name today as missing from the portal (HTTP 404) and
            // yesterday with " (1)". Yesterday must still give at least 10 of its 13 records.
            const QStringList summaries = yes.texts.filter(QStringLiteral("Jours non téléchargés"));
            QCOMPARE(summaries.size(), 1);
            QVERIFY2(summaries.first().contains(today.toString(QStringLiteral("dd/MM/yyyy")) +
                                                QStringLiteral(" : absent du portail (HTTP 404)")),
                     qPrintable(summaries.first()));
            QVERIFY(summaries.first().contains(yesterday.toString(QStringLiteral("dd/MM/yyyy")) +
                                               QStringLiteral(" (1)")));
            const QStringList dates = columnOf(dataFile, QStringLiteral("Date"));
            QVERIFY2(dates.filter(yesterday.toString(Qt::ISODate)).size() >= 10,
                     qPrintable(dates.join(u' ')));
        }
    }

    void theSolarlogFolderBecomesTheLogFolder()
    {
        InstallationFiles files;
        MemorySecretStore secrets;
        TFormImport window(files.folders(), nullptr, &secrets);
        // With this inverter type, the logger button opens a folder window. A folder accepted
        // there becomes both SlDir and DirData.
        window.cbOnduleurType()->setCurrentText(QStringLiteral("Solarlog"));
        window.SetDirData(files.path(QStringLiteral("avant")));
        const auto typeFolder = [&window](const QString& folder, bool accepted) {
            ModalAnswerer user([&](QWidget* modal) {
                if (auto* form = qobject_cast<TFormSolarlogImport*>(modal)) {
                    form->edDirData->setText(folder);
                    accepted ? form->accept() : form->reject();
                }
            });
            QTest::mouseClick(window.bSMA_BT(), Qt::LeftButton);
        };
        const QString days = files.path(QStringLiteral("Solarlog/Import/ferme"));
        typeFolder(days, true);
        QCOMPARE(window.model().Settings().SlDir, days);
        QCOMPARE(window.model().Settings().DirData, days);
        QCOMPARE(window.edDirData()->text(), QDir::toNativeSeparators(days));
        // Cancelled, the change is forgotten.
        typeFolder(files.path(QStringLiteral("ailleurs")), false);
        // Rejected, the folder window leaves both settings on the previous folder.
        QCOMPARE(window.model().Settings().SlDir, days);
        QCOMPARE(window.model().Settings().DirData, days);
    }

    void theSolarlogDownloadBeforeAnImportGoesThroughTheProxy()
    {
        InstallationFiles files;
        MemorySecretStore secrets;
        // The proxy answers 404 to every request; only the request line it receives is checked.
        LoopbackHttpServer proxy([](const LoopbackRequest&) { return LoopbackAnswer(404, {}, "text/html"); });
        TFormImport window(files.folders(), nullptr, &secrets);
        // The window takes its proxy from this callback, here pointing at the local server's port.
        window.setProxySource([&proxy] {
            return TProxyData{QStringLiteral("127.0.0.1"), {}, QString::number(proxy.port()), {}, {}};
        });
        makeWebBoxModel(window, files);
        window.cbOnduleurType()->setCurrentText(QStringLiteral("Solarlog"));
        TImportSettings& s = window.model().Settings();
        s.SlUrl = QStringLiteral("portal.example");
        s.SlUser = QStringLiteral("ferme");
        s.SlDir = files.path(QStringLiteral("logs"));
        // The last day file is today's: only today is asked for.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        const QString lastFile = files.path(QStringLiteral("logs/ferme_%1.csv").arg(today));
        QVERIFY(writeTextLines(lastFile, {QStringLiteral("Date;Heure")}));
        window.SetImportDataFile(lastFile);
        {
            // The import goes on after the download; the model was never named, and the user
            // gives no name for it when asked.
            ModalAnswerer yes([](QWidget* modal) {
                // Message boxes get Yes, or OK when there is no Yes. Any other dialog is rejected.
                // The result of DoExecute is not checked, only the first question and the request.
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    box->button(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)->click();
                else if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            });
            window.DoExecute(false);
            QVERIFY2(yes.texts.value(0).startsWith(
                         QStringLiteral("Souhaitez-vous également faire un téléchargement")),
                     qPrintable(yes.texts.join(u'\n')));
        }
        // Exactly one request reaches the proxy. It is in absolute form with the portal host, as
        // requests sent through a proxy are.
        QCOMPARE(proxy.requests().size(), 1);
        QCOMPARE(proxy.requests().first().line,
                 "GET http://portal.example/ferme/min" + today.toLatin1() + ".js HTTP/1.1");
    }

    void theMainWindowsProxyServesTheEstimateOfTheImportWindow()
    {
        InstallationFiles files;
        // The proxy replays a recorded answer. The settings, written before the main window is
        // built, point the estimate URL at pvgis.example and the proxy at the local server.
        LoopbackHttpServer proxy(pvgisRecordedAnswer);
        files.writeSettings(QStringLiteral("[PVGis]\nURL=http://pvgis.example/api/\n"
                                           "[FormProxy]\nNom=127.0.0.1\nPort=%1\n")
                                .arg(proxy.port()));
        TFormMain main(files.folders());
        enum class Step { Open, Estimating, Done };
        // step makes sure the installation window is handled only once. Once the estimate has run,
        // the import window is rejected, so ShowImport returns.
        Step step = Step::Open;
        QStringList told;
        // In the import window, "Données relatives à l'installation", then "PVGis" there.
        ModalAnswerer user([&](QWidget* modal) {
            if (auto* installation = qobject_cast<TFormInstallation*>(modal)) {
                if (step != Step::Open)
                    return;
                step = Step::Estimating;
                installation->edPuissance()->setText(QStringLiteral("3"));
                installation->bPVGis()->click();
                step = Step::Done;
                installation->reject();
            }
            else if (auto* window = qobject_cast<TFormImport*>(modal)) {
                if (step == Step::Done)
                    window->reject();
                else
                    QTimer::singleShot(0, window->bInstallation(), &QPushButton::click);
            }
            else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                told.append(box->text());
                box->button(QMessageBox::Ok)->click();
            }
        });
        main.ShowImport();
        // No message box may appear; any text seen is printed on failure. Two requests reached the
        // proxy, the first one for PVcalc.
        QVERIFY2(told.isEmpty(), qPrintable(told.join(u'\n')));
        QCOMPARE(step, Step::Done);
        QCOMPARE(proxy.requests().size(), 2);
        QVERIFY(proxy.requests()[0].line.startsWith("GET http://pvgis.example/api/PVcalc?"));
    }

    void aStoppedImportResumesAfterTheLastLogRead()
    {
        InstallationFiles files;
        // Twenty days of five-minute records.
        const QString logs = files.path(QStringLiteral("logs"));
        QDir().mkpath(logs);
        // Writes 20 logs of 288 records each, one every five minutes. The counter of day d starts
        // at 1000 + d kWh and rises by 0.001 per record.
        for (int day = 1; day <= 20; ++day) {
            QStringList lines{QStringLiteral("Date;Upv;Ipv;Pac;E-Total;Temp")};
            for (int step = 0; step < 288; ++step)
                lines.append(QStringLiteral("%1.03.2012 %2:%3:00;300;1;%4;%5;20")
                                 .arg(day, 2, 10, QChar(u'0'))
                                 .arg(step / 12, 2, 10, QChar(u'0'))
                                 .arg(step % 12 * 5, 2, 10, QChar(u'0'))
                                 .arg(step)
                                 .arg(1000.0 + day + step * 0.001, 0, 'f', 3));
            writeTextLines(QDir(logs).filePath(QStringLiteral("2012-03-%1.csv").arg(day, 2, 10, QChar(u'0'))),
                           lines);
        }
        TFormImport window(files.folders());
        makeWebBoxModel(window, files);
        window.SetDirData(logs);
        // The step is set to 300 s to match these five-minute logs.
        window.edTimeStep()->setValue(300);
        QVERIFY(window.SaveMappingAs(files.path(QStringLiteral("Toit.imp"))));
        // "Arrêter" is pressed as soon as the bar has moved.
        TImportStatus* status = window.ImportStatus();
        // On the bar's first move, Stop is clicked while it is still enabled, which ends the run
        // early.
        connect(status->bar(), &QProgressBar::valueChanged, status, [status](int value) {
            if (value > 0 && status->stopButton()->isEnabled())
                status->stopButton()->click();
        });
        QVERIFY(window.DoExecute(false));
        QVERIFY(window.LastSummary().stopped);
        QVERIFY(status->text()->text().startsWith(QStringLiteral("Importation arrêtée")));
        const QString data = files.dataFile(QStringLiteral("Toit"));
        const QStringList days = columnOf(data, QStringLiteral("Date"));
        const QString last = window.model().Settings().LastFile;
        QVERIFY(!last.isEmpty());
        // There are fewer than 5760 rows. The last date belongs to the log named in LastFile,
        // whose base name ends with the day: 2012-03-07 gives 07.
        QVERIFY(days.size() < 20 * 288);
        // The data file holds the days read, up to the last imported log.
        QCOMPARE(days.last().left(10),
                 QStringLiteral("2012-03-") + QFileInfo(last).completeBaseName().right(2));
        // The stopping handler is removed before the second run. That run resumes after LastFile
        // and ends with all 20 × 288 = 5760 rows, no day doubled, and LastFile on the 20th.
        disconnect(status->bar(), nullptr, status, nullptr);
        QVERIFY(window.DoExecute(false));
        QVERIFY(!window.LastSummary().stopped);
        QCOMPARE(columnOf(data, QStringLiteral("Date")).size(), 20 * 288);
        QCOMPARE(window.model().Settings().LastFile, QDir(logs).filePath(QStringLiteral("2012-03-20.csv")));
    }
};

HELIONYX_UI_TEST(FormImportTest)
#include "form_import_test.moc"
