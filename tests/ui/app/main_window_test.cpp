#include "widget_test_registry.h"

#include "installation_files.h"
#include "modal_answerer.h"

#include "analysis/installation_dataset.h"
#include "core/installation_archive.h"
#include "core/routines.h"
#include "import/demo_installation.h"
#include "ui/app/frame_installation.h"
#include "ui/app/main_window.h"
#include "ui/app/opening_history.h"
#include "ui/pages/frame_observable.h"
#include "ui/widgets/select_date.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Three small installations a, b, c of different periods in the program's "Data" folder,
    // each with its configuration.
    static QStringList threeFiles(const InstallationFiles& files)
    {
        const QStringList chosen{files.writeSunny(QStringLiteral("a"), at(2012, 3, 1), 2),
                                 files.writeSunny(QStringLiteral("b"), at(2012, 4, 1), 2),
                                 files.writeSunny(QStringLiteral("c"), at(2012, 5, 1), 3)};
        const QString module = files.writeModule();
        for (const QString& file : chosen)
            files.writeConf(file, module, 3.0, 1, 3600);
        return chosen;
    }

    // Settings of a program that opened something before (no demonstration at start).
    static void openedBefore(const InstallationFiles& files)
    {
        files.writeSettings(QStringLiteral("[General]\nDBFile=\n"));
    }

    static QStringList tabTexts(const TFormMain& window)
    {
        QStringList texts;
        for (int tab = 0; tab < window.pcMain()->count(); ++tab)
            texts.append(window.pcMain()->tabText(tab));
        return texts;
    }

    static void checkWorkspaceButtons(const TFormMain& window, bool open)
    {
        QCOMPARE(window.bDelete()->isEnabled(), open);
        QCOMPARE(window.miAjouterPage()->isEnabled(), open);
        QCOMPARE(window.bShowInstall()->isVisibleTo(&window), open);
        QCOMPARE(window.miExporter()->isEnabled(), open);
        QVERIFY(window.miImporter()->isEnabled());
    }

    // What a file dialog showed: its title, its folder and the name it offered.
    static QString dialogView(const QFileDialog& dialog)
    {
        return QStringLiteral("%1 | %2 | %3")
            .arg(dialog.windowTitle(), dialog.directory().absolutePath(),
                 QFileInfo(dialog.selectedFiles().value(0)).fileName());
    }

    // Answers each file dialog with the next of `choices` (an empty text cancels it) after
    // recording its view in `seen`, and presses OK in message boxes.
    static std::function<void(QWidget*)> choosing(QStringList& choices, QStringList& seen)
    {
        return [&choices, &seen](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->button(QMessageBox::Ok)->click();
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr)
                return;
            seen.append(dialogView(*dialog));
            const QString choice = choices.isEmpty() ? QString() : choices.takeFirst();
            if (choice.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(choice);
            // A file the dialog's list has not loaded yet does not reach the name field while that
            // field has the focus: the name is typed there as a user would.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(choice);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own accept is protected
        };
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void startsWithItsCaptionToolsAndNoWorkspace()
    {
        InstallationFiles files;
        openedBefore(files);
        TFormMain window(files.folders());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Analyse données de l'onduleur"));
        QCOMPARE(tabTexts(window), QStringList{QStringLiteral("Install")});
        QCOMPARE(window.pcMain()->tabPosition(), QTabWidget::West);
        checkWorkspaceButtons(window, false);
        QVERIFY(window.miHeureetehiver()->isChecked());
        QVERIFY(!window.miChargementAutomatique()->isChecked());
        QVERIFY(window.miVersion()->text().startsWith(QStringLiteral("Version logiciel : ")));
        QCOMPARE(window.bLoad()->toolTip(), QStringLiteral("Charge une installation"));
        QCOMPARE(window.bDelete()->toolTip(), QStringLiteral("Supprime l'installation en cours"));
    }

    void threeFilesTogetherGiveOneWorkspaceNamedAfterThem()
    {
        InstallationFiles files;
        openedBefore(files);
        const QStringList chosen = threeFiles(files);
        TFormMain window(files.folders());
        ModalAnswerer yes = ModalAnswerer::pressing(QMessageBox::Yes);
        window.OpenChosenFiles(chosen);
        QCOMPARE(yes.texts.size(), 1);
        QVERIFY(yes.texts.first().startsWith(QStringLiteral("Vous avez choisi plusieurs installations.")));
        QCOMPARE(tabTexts(window), QStringList{QStringLiteral("a + b + c")});
        QCOMPARE(window.InstallationCount(), 1);
        TFrameInstallation* workspace = window.workspace(0);
        QCOMPARE(workspace->InstallationCount(), 3);
        QCOMPARE(workspace->DataFileName(), chosen);
        QCOMPARE(workspace->objectName(), QStringLiteral("FrameInstallation0"));
        QCOMPARE(workspace->pcDataInstallation()->count(), 10);
        QCOMPARE(workspace->pcDataInstallation()->tabText(0), QStringLiteral("Observable"));
        QCOMPARE(workspace->pcDataInstallation()->tabText(9), QStringLiteral("Données brutes"));
        // Every page was initialised with each dataset in turn: the date range is the last one's.
        for (TFrameCustomAnalyse* page : workspace->pages()) {
            QVERIFY(page->IsInitialised());
            QVERIFY(page->MultiUser());
            QCOMPARE(page->SelectDate()->DateMin(), at(2012, 5, 1));
            QCOMPARE(page->SelectDate()->DateMax(), at(2012, 5, 3));
        }
        QCOMPARE(window.History(), QStringList{QStringLiteral("6;") + chosen.join(u';')});
        QCOMPARE(window.Multi(), 6);
        checkWorkspaceButtons(window, true);
        QCOMPARE(workspace->GetInstallationName(1, false), QStringLiteral("b"));
        QCOMPARE(workspace->GetInstallationName(2, true), chosen[2]);
        QVERIFY(workspace->GetInstallationName(3, false).isEmpty());
    }

    void answeringNoOpensOneWorkspaceEach()
    {
        InstallationFiles files;
        openedBefore(files);
        const QStringList chosen = threeFiles(files);
        TFormMain window(files.folders());
        ModalAnswerer no = ModalAnswerer::pressing(QMessageBox::No);
        window.OpenChosenFiles(chosen);
        QCOMPARE(tabTexts(window),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(window.InstallationCount(), 3);
        QCOMPARE(window.pcMain()->currentIndex(), 2);
        QCOMPARE(window.workspace(2)->objectName(), QStringLiteral("FrameInstallation2"));
        QCOMPARE(window.History().first(), QStringLiteral("7;") + chosen.join(u';'));
    }

    void cancelOpensNothingAndIsRememberedAsSeparateOpening()
    {
        InstallationFiles files;
        openedBefore(files);
        const QStringList chosen = threeFiles(files);
        {
            TFormMain window(files.folders());
            ModalAnswerer cancel = ModalAnswerer::pressing(QMessageBox::Cancel);
            window.OpenChosenFiles(chosen);
            QCOMPARE(window.InstallationCount(), 0);
            QCOMPARE(tabTexts(window), QStringList{QStringLiteral("Install")});
            QVERIFY(window.History().isEmpty());
            QCOMPARE(window.Multi(), 2);
            window.SaveSettings();
        }
        QSettings settings(files.folders().settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("DBFile")).toString(),
                 QStringLiteral("2;") + chosen.join(u';'));
        TFormMain again(files.folders());
        QCOMPARE(again.Multi(), 7);
        QCOMPARE(again.DialogFiles(), chosen);
    }

    void historyKeepsNineDistinctEntriesNewestFirst()
    {
        TOpeningHistory history;
        for (int entry = 1; entry <= 10; ++entry)
            history.insertTop(QStringLiteral("6;/d/f%1.cds").arg(entry));
        QCOMPARE(history.entries().size(), 9);
        QCOMPARE(history.entries().first(), QStringLiteral("6;/d/f10.cds"));
        QCOMPARE(history.entries().last(), QStringLiteral("6;/d/f2.cds"));
        history.insertTop(QStringLiteral("6;/d/f5.cds"));
        QCOMPARE(history.entries().size(), 8);
        QCOMPARE(history.entries().first(), QStringLiteral("6;/d/f5.cds"));
        QCOMPARE(history.entries().count(QStringLiteral("6;/d/f5.cds")), 1);
        QCOMPARE(TOpeningHistory::entryCaption(QStringLiteral("7;/d/Toit.cds;/e/Garage.cds")),
                 QStringLiteral("Toit, Garage"));
        QCOMPARE(TOpeningHistory::entryMode(QStringLiteral("2;/d/a.cds")), 7);
    }

    void openingTheSameSelectionTwiceKeepsOneEntryAndTheMenuFollows()
    {
        InstallationFiles files;
        openedBefore(files);
        const QStringList chosen = threeFiles(files);
        TFormMain window(files.folders());
        window.OpenChosenFiles({chosen[0]});
        window.OpenChosenFiles({chosen[1]});
        window.OpenChosenFiles({chosen[0]});
        QCOMPARE(window.History(),
                 (QStringList{QStringLiteral("6;") + chosen[0], QStringLiteral("6;") + chosen[1]}));
        QCOMPARE(window.pmHistory()->actions().size(), 2);
        QCOMPARE(window.pmHistory()->actions().first()->text(), QStringLiteral("a"));
        // A history item opens its files again without reordering the history.
        window.pmHistory()->actions().last()->trigger();
        QCOMPARE(window.InstallationCount(), 4);
        QCOMPARE(window.History().first(), QStringLiteral("6;") + chosen[0]);
        window.SaveSettings();
        TFormMain again(files.folders());
        QCOMPARE(again.History(), window.History());
    }

    void closingTheLastWorkspaceLeavesAnEmptyTab()
    {
        InstallationFiles files;
        openedBefore(files);
        const QStringList chosen = threeFiles(files);
        TFormMain window(files.folders());
        window.OpenFiles(chosen.mid(0, 2), 7);
        QCOMPARE(window.InstallationCount(), 2);
        {
            ModalAnswerer yes = ModalAnswerer::pressing(QMessageBox::Yes);
            window.bDelete()->click();
            QCOMPARE(yes.texts,
                     QStringList{QStringLiteral("Etes vous sur de vouloir fermer l'installation active")});
        }
        QCOMPARE(tabTexts(window), QStringList{QStringLiteral("a")});
        checkWorkspaceButtons(window, true);
        window.CloseInstallation(0);
        QCOMPARE(tabTexts(window), QStringList{QStringLiteral("Vide")});
        QCOMPARE(window.InstallationCount(), 0);
        QVERIFY(window.workspace(0) == nullptr);
        checkWorkspaceButtons(window, false);
        // The empty tab is reused by the next opening.
        window.OpenFiles({chosen[2]}, 6);
        QCOMPARE(tabTexts(window), QStringList{QStringLiteral("c")});
    }

    void anUnreadableFileIsReportedAndTheOthersStay()
    {
        InstallationFiles files;
        openedBefore(files);
        const QStringList chosen = threeFiles(files);
        const QString broken = files.dataFile(QStringLiteral("broken"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pas une table");
        file.close();
        TFormMain window(files.folders());
        ModalAnswerer ok = ModalAnswerer::pressing(QMessageBox::Ok);
        window.OpenFiles({chosen[0], broken}, 6);
        QVERIFY(ok.texts.contains(QStringLiteral("Erreur de lecture du fichier de données")));
        QCOMPARE(window.workspace(0)->InstallationCount(), 1);
        QCOMPARE(window.workspace(0)->DataFileName(), QStringList{chosen[0]});
    }

    void automaticLoadingRepeatsTheLastOpeningAndSkipsMissingFiles()
    {
        InstallationFiles files;
        const QStringList chosen = threeFiles(files);
        files.writeSettings(QStringLiteral("[General]\nChargementAutomatique=TRUE\nDBFile=\"7;%1;%2\"\n")
                                .arg(chosen[0], chosen[1]));
        {
            TFormMain window(files.folders());
            QVERIFY(window.miChargementAutomatique()->isChecked());
            window.FormActivate();
            QCOMPARE(tabTexts(window), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        }
        files.writeSettings(QStringLiteral("[General]\nChargementAutomatique=Y\nDBFile=\"6;%1\"\n")
                                .arg(files.dataFile(QStringLiteral("disparu"))));
        TFormMain window(files.folders());
        window.FormActivate();
        QCOMPARE(window.InstallationCount(), 0);
    }

    void theFirstStartOpensTheDemonstrationOnItsObservablePage()
    {
        InstallationFiles files;
        DemoInstallationOptions options;
        options.days = 2;
        QVERIFY(!files.writeDemo(options).isEmpty());
        TFormMain window(files.folders());
        window.show();
        QTRY_COMPARE(window.InstallationCount(), 1);
        QCOMPARE(tabTexts(window), QStringList{QStringLiteral("Demo")});
        TFrameInstallation* workspace = window.workspace(0);
        QCOMPARE(workspace->pcDataInstallation()->currentIndex(), 0);
        QVERIFY(workspace->frameObservable()->IsActive());
    }

    void addedPagesJoinTheActiveWorkspace()
    {
        InstallationFiles files;
        openedBefore(files);
        const QStringList chosen = threeFiles(files);
        TFormMain window(files.folders());
        window.OpenFiles(chosen.mid(0, 2), 6);
        const QList<QAction*> types = window.miAjouterPage()->actions();
        QCOMPARE(types.size(), 3);
        types[0]->trigger();
        types[2]->trigger();
        TFrameInstallation* workspace = window.workspace(0);
        QCOMPARE(workspace->pcDataInstallation()->count(), 12);
        QCOMPARE(workspace->pcDataInstallation()->tabText(10), QStringLiteral("Observable"));
        QCOMPARE(workspace->pcDataInstallation()->tabText(11), QStringLiteral("Energie"));
        QCOMPARE(workspace->pcDataInstallation()->currentIndex(), 11);
        auto* added = qobject_cast<TFrameObservable*>(workspace->pcDataInstallation()->widget(10));
        QVERIFY(added != nullptr);
        QVERIFY(added->IsInitialised());
        QCOMPARE(added->SelectDate()->DateMax(), at(2012, 4, 2));
    }

    void exportAsksForEachInstallationAndImportOpensTheArchive()
    {
        InstallationFiles files;
        openedBefore(files);
        const QStringList chosen = threeFiles(files);
        TFormMain window(files.folders());
        window.OpenFiles({chosen[0], chosen[1]}, TOpeningHistory::ModeTogether);
        QVERIFY(QDir().mkpath(files.path(QStringLiteral("Envois"))));

        QStringList choices{files.path(QStringLiteral("Envois/a.hnx")),
                            files.path(QStringLiteral("Export/b.hnx"))};
        QStringList seen;
        {
            // Gone before the import, so that its dialogs meet one answerer only.
            ModalAnswerer exporting(choosing(choices, seen));
            window.miExporter()->trigger();
            const QString title = QStringLiteral("Exporter une installation Helionyx");
            QCOMPARE(seen, (QStringList{title + QStringLiteral(" | ") + files.path(QStringLiteral("Export")) +
                                            QStringLiteral(" | a.hnx"),
                                        title + QStringLiteral(" | ") + files.path(QStringLiteral("Envois")) +
                                            QStringLiteral(" | b.hnx")}));
            QCOMPARE(exporting.texts, QStringList{QStringLiteral("Exportation terminée.")});
        }
        const auto archived = ReadArchiveEntries(files.path(QStringLiteral("Export/b.hnx")));
        QVERIFY(archived);
        QStringList names;
        for (const ArchiveEntry& entry : *archived)
            names.append(entry.name);
        QCOMPARE(names,
                 (QStringList{QStringLiteral("b.cds"), QStringLiteral("b.conf"), QStringLiteral("b.max"),
                              QFileInfo(window.workspace(0)->GetInstallationDataName(1)).fileName()}));
        QVERIFY(QFileInfo(files.path(QStringLiteral("Envois/a.hnx"))).size() > 0);

        // The module file already lies in the program's "Module" folder: it is not unpacked.
        choices = QStringList{files.path(QStringLiteral("Export/b.hnx")), files.path(QStringLiteral("Reçu"))};
        seen.clear();
        QVERIFY(QDir().mkpath(files.path(QStringLiteral("Reçu"))));
        ModalAnswerer importing(choosing(choices, seen));
        window.miImporter()->trigger();
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[0].startsWith(QStringLiteral("Importer une installation Helionyx | ") +
                                   files.path(QStringLiteral("Export"))));
        QVERIFY(seen[1].startsWith(QStringLiteral("Sélection du dossier pour les données importées | ") +
                                   files.path(QStringLiteral("Data"))));
        QVERIFY(importing.texts.isEmpty());
        QCOMPARE(tabTexts(window), (QStringList{QStringLiteral("a + b"), QStringLiteral("b")}));
        QCOMPARE(window.workspace(1)->DataFileName(), QStringList{files.path(QStringLiteral("Reçu/b.cds"))});
        QCOMPARE(QDir(files.path(QStringLiteral("Reçu"))).entryList(QDir::Files),
                 (QStringList{QStringLiteral("b.cds"), QStringLiteral("b.conf"), QStringLiteral("b.max")}));
    }

    void cancellingTheLastArchiveWritesNothingForItAndSaysNothing()
    {
        InstallationFiles files;
        openedBefore(files);
        const QStringList chosen = threeFiles(files);
        TFormMain window(files.folders());
        window.OpenFiles({chosen[0], chosen[1]}, TOpeningHistory::ModeTogether);
        QStringList choices{files.path(QStringLiteral("Export/a.hnx")), QString()};
        QStringList seen;
        ModalAnswerer answerer(choosing(choices, seen));
        window.miExporter()->trigger();
        QCOMPARE(seen.size(), 2);
        QVERIFY(answerer.texts.isEmpty());
        QCOMPARE(QDir(files.path(QStringLiteral("Export"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("a.hnx")});
    }

    void aFailedExportIsSaidAndStopsTheOthers()
    {
        InstallationFiles files;
        openedBefore(files);
        const QStringList chosen = threeFiles(files);
        TFormMain window(files.folders());
        window.OpenFiles({chosen[0], chosen[1]}, TOpeningHistory::ModeTogether);
        QVERIFY(QFile::remove(SiblingFile(chosen[0], QStringLiteral(".conf"))));
        QStringList choices{files.path(QStringLiteral("Export/a.hnx")),
                            files.path(QStringLiteral("Export/b.hnx"))};
        QStringList seen;
        ModalAnswerer answerer(choosing(choices, seen));
        window.miExporter()->trigger();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(answerer.texts, QStringList{QStringLiteral("Erreur lors de l'exportation")});
        QVERIFY(QDir(files.path(QStringLiteral("Export"))).entryList(QDir::Files).isEmpty());
    }

    void anArchiveOverAnOpenInstallationAsksThenReplacesItClosedFirst()
    {
        InstallationFiles files;
        openedBefore(files);
        const QString data = threeFiles(files)[1];
        const QString conf = SiblingFile(data, QStringLiteral(".conf"));
        const QString archive = files.path(QStringLiteral("Export/b.hnx"));
        QVERIFY(WriteInstallationArchive(archive, {data, conf}));
        // Here the installation changed since the archive was made elsewhere: 5 kWc.
        const QStringList archived = readTextLines(conf).value_or(QStringList());
        files.writeConf(data, files.writeModule(), 5.0, 1, 3600);
        TFormMain window(files.folders());

        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            window.OpenFiles({data}, TOpeningHistory::ModeTogether);
            QCOMPARE(window.InstallationCount(), 1);
            QStringList choices{files.path(QStringLiteral("Data"))};
            QStringList seen;
            const std::function<void(QWidget*)> folder = choosing(choices, seen);
            ModalAnswerer answerer([&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    box->button(answer)->click();
                else
                    folder(modal);
            });
            window.ImportInstallation(archive);
            QCOMPARE(answerer.texts, QStringList{TFormMain::archiveReplaceQuestion(data)});
            QCOMPARE(window.InstallationCount(), 1);
            const bool kept = answer == QMessageBox::No;
            QVERIFY(readTextLines(conf)
                        .value_or(QStringList())
                        .contains(kept ? QStringLiteral("Puissance=5") : QStringLiteral("Puissance=3")));
            if (kept)
                window.CloseAll();
        }
        QCOMPARE(window.workspace(0)->dataList().front()->PuissanceInst(), 3.0);
        window.CloseAll();
        const QStringList written = readTextLines(conf).value_or(QStringList());
        QVERIFY(written.contains(QStringLiteral("Puissance=3")));
        // The imported configuration names its module without folder.
        QStringList expected = archived;
        const QString module = QStringLiteral("ModuleFile=");
        for (QString& line : expected)
            if (line.startsWith(module))
                line = module + QFileInfo(line.mid(module.size())).fileName();
        QCOMPARE(written.mid(1, 20), expected.mid(1, 20));
    }

    void aDamagedArchiveIsSaidAndOpensNothing()
    {
        InstallationFiles files;
        openedBefore(files);
        TFormMain window(files.folders());
        const QString archive = files.path(QStringLiteral("Export/Abimee.hnx"));
        QFile damaged(archive);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray("\0\x08"
                                 "Demo.cds"
                                 "\x10\0\0\0"
                                 "\xff\0\0\0"
                                 "garbage",
                                 25));
        damaged.close();
        // Given as on the command line, so that only the folder dialog is answered.
        QVERIFY(QDir().mkpath(files.path(QStringLiteral("Reçu"))));
        QStringList choices{files.path(QStringLiteral("Reçu"))};
        QStringList seen;
        ModalAnswerer answerer(choosing(choices, seen));
        window.ImportInstallation(archive);
        QCOMPARE(answerer.texts, QStringList{QStringLiteral("Erreur lors de la lecture du fichier")});
        QCOMPARE(window.InstallationCount(), 0);
        QVERIFY(QDir(files.path(QStringLiteral("Reçu")))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    }

    void missingHelpIsSaid()
    {
        InstallationFiles files;
        openedBefore(files);
        TFormMain window(files.folders());
        ModalAnswerer ok = ModalAnswerer::pressing(QMessageBox::Ok);
        window.ShowHelp();
        QCOMPARE(ok.texts, QStringList{QStringLiteral("Aide introuvable")});
    }
};

HELIONYX_UI_TEST(MainWindowTest)
#include "main_window_test.moc"
