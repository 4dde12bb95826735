#include "widget_test_registry.h"

#include "installation_files.h"
#include "message_recorder.h"
#include "modal_answerer.h"
#include "workspace_fixture.h"

#include "analysis/installation_dataset.h"
#include "core/text_file.h"
#include "ui/app/frame_installation.h"
#include "ui/pages/frame_data.h"
#include "ui/widgets/data_set_model.h"
#include "ui/widgets/select_date.h"
#include "ui/windows/form_update_progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

class FrameDataTest : public QObject {
    Q_OBJECT

private:
    struct Workspace {
        MessageRecorder messages;
        TFormUpdateProgress progress;
        std::unique_ptr<TFrameInstallation> frame;

        Workspace(const InstallationFiles& files, const QString& dataFile)
            : frame(std::make_unique<TFrameInstallation>(messages, progress, files.folders().moduleFolder()))
        {
            frame->LoadData(dataFile);
            frame->pcDataInstallation()->setCurrentWidget(frame->frameData());
        }
        TFrameData& page() const { return *frame->frameData(); }
    };

    static QString twoDays(const InstallationFiles& files)
    {
        const QString file = files.writeSunny(QStringLiteral("Toit"), at(2012, 3, 1), 2);
        files.writeConf(file, files.writeModule(), 3.0, 1, 3600);
        return file;
    }

    // The "AC Puissance" of every row of the data file `file` opened again, in date order.
    static std::vector<double> powersInFile(const InstallationFiles& files, const QString& file)
    {
        MessageRecorder messages;
        TFormUpdateProgress progress;
        TdtmData reopened(messages, progress, files.folders().moduleFolder());
        if (!reopened.LoadData(file))
            return {};
        reopened.SetFilterDate(dfAll, 0, true);
        const MemoryTable& table = reopened.cdsOnduleur;
        const TableColumn& power = table.column(table.fieldIndex(QStringLiteral("AC Puissance")));
        std::vector<double> powers;
        for (const std::uint32_t row : table.rows())
            powers.push_back(power.doubleAt(row));
        return powers;
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void theGridShowsTheChosenPeriod()
    {
        InstallationFiles files;
        const Workspace workspace(files, twoDays(files));
        TDataSetModel* model = workspace.page().model();
        QVERIFY(workspace.page().IsActive());
        QCOMPARE(model->columnCount(), 7);
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("AC Puissance"));
        QCOMPARE(model->rowCount(), 13); // the last day
        QCOMPARE(model->cellText(0, 1), QStringLiteral("02/03/2012 06:00:00"));
        QCOMPARE(model->cellText(6, 2), QStringLiteral("2000,00"));
        workspace.page().SelectDate()->setDateFilter(dfAll);
        QCOMPARE(model->rowCount(), 26);
    }

    void correctionsNeedEditModeAndReachTheFileWhenTheWorkspaceCloses()
    {
        InstallationFiles files;
        const QString file = twoDays(files);
        {
            Workspace workspace(files, file);
            TDataSetModel* model = workspace.page().model();
            const QModelIndex noon = model->index(6, 2);
            QVERIFY(!(model->flags(noon) & Qt::ItemIsEditable));
            workspace.page().cbActionEdit()->click();
            QVERIFY(model->flags(noon) & Qt::ItemIsEditable);
            QVERIFY(!(model->flags(model->index(6, 0)) & Qt::ItemIsEditable));
            QVERIFY(model->setData(noon, QStringLiteral("1234,5"), Qt::EditRole));
            QCOMPARE(model->cellText(6, 2), QStringLiteral("1234,50"));
            {
                ModalAnswerer ok = ModalAnswerer::pressing(QMessageBox::Ok);
                QVERIFY(!model->setData(model->index(5, 2), QStringLiteral("beaucoup"), Qt::EditRole));
                QCOMPARE(ok.texts.size(), 1);
            }
            // Leaving the page ends the edit mode.
            workspace.frame->pcDataInstallation()->setCurrentIndex(0);
            QVERIFY(!workspace.page().cbActionEdit()->isChecked());
            workspace.frame.reset();
        }
        const std::vector<double> powers = powersInFile(files, file);
        QCOMPARE(powers.size(), std::size_t{26});
        QCOMPARE(powers[13 + 6], 1234.5);
        QCOMPARE(powers[6], 2000.0);
    }

    void editModeKeepsOrDropsTheTypedValueAndColumnsFitTheirText()
    {
        InstallationFiles files;
        const Workspace workspace(files, twoDays(files));
        TFrameData& page = workspace.page();
        workspace.frame->show();
        workspace.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(workspace.frame.get()));
        TDataSetModel* model = page.model();
        QTableView* grid = page.grid();
        for (int column = 0; column < model->columnCount(); ++column) {
            const int text = grid->fontMetrics().horizontalAdvance(model->cellText(6, column));
            QVERIFY2(grid->columnWidth(column) > text, qPrintable(model->cellText(6, column)));
        }
        QVERIFY(!page.bPost()->isVisible());
        page.cbActionEdit()->click();
        QVERIFY(page.bPost()->isVisible() && page.bCancel()->isVisible());

        const QModelIndex noon = model->index(6, 2);
        const QString before = model->cellText(6, 2);
        for (QToolButton* button : {page.bCancel(), page.bPost()}) {
            grid->setCurrentIndex(noon);
            grid->edit(noon);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor != nullptr);
            editor->setText(QStringLiteral("777"));
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(model->cellText(6, 2), button == page.bPost() ? QStringLiteral("777,00") : before);
        }
        page.cbActionEdit()->click();
        QVERIFY(!page.bCancel()->isVisible());
    }

    void theIconButtonsAreNamedAndMoveThroughTheRows()
    {
        InstallationFiles files;
        const Workspace workspace(files, twoDays(files));
        TFrameData& page = workspace.page();
        const auto named = [&page](const QString& name) -> QToolButton* {
            for (QToolButton* button : page.findChildren<QToolButton*>())
                if (button->accessibleName() == name && !button->toolTip().isEmpty())
                    return button;
            return nullptr;
        };
        for (const char* name : {"Premier", "Précédent", "Suivant", "Dernier", "Valider", "Annuler"})
            QVERIFY2(named(QString::fromUtf8(name)) != nullptr, name);
        const auto currentRow = [&page] { return page.grid()->currentIndex().row(); };
        const int last = page.model()->rowCount() - 1;
        named(QStringLiteral("Dernier"))->click();
        QCOMPARE(currentRow(), last);
        named(QStringLiteral("Précédent"))->click();
        QCOMPARE(currentRow(), last - 1);
        named(QStringLiteral("Premier"))->click();
        QCOMPARE(currentRow(), 0);
        named(QStringLiteral("Suivant"))->click();
        QCOMPARE(currentRow(), 1);
    }

    void exportsTheShownRowsAsTextAndAsWorkbook()
    {
        InstallationFiles files;
        const Workspace workspace(files, twoDays(files));
        workspace.page().grid()->setColumnHidden(0, true);
        const QString text = files.path(QStringLiteral("Export/jour.csv"));
        QVERIFY(workspace.page().ExportTo(text));
        const QStringList lines = readTextLines(text).value_or(QStringList());
        QCOMPARE(lines.size(), 14);
        QCOMPARE(lines[0], QStringLiteral("Date;AC Puissance;DC Tension;DC Courant;Irradiance;Temp Module"));
        QCOMPARE(lines[7].section(u';', 0, 1), QStringLiteral("02/03/2012 12:00:00;2000,00"));
        const QString workbook = files.path(QStringLiteral("Export/jour.xlsx"));
        QVERIFY(workspace.page().ExportTo(workbook));
        QFile written(workbook);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.size() > 1000);
        QCOMPARE(written.read(2), QByteArray("PK"));
        QVERIFY(!QFile::exists(workbook + QStringLiteral(".tmp")));
    }

    void correctionSavedAfterAnotherProgramsImportKeepsEveryRowOfBoth()
    {
        InstallationFiles files;
        const QString file = twoDays(files);
        {
            Workspace workspace(files, file);
            TDataSetModel* model = workspace.page().model();
            workspace.page().cbActionEdit()->click();
            QVERIFY(model->setData(model->index(6, 2), QStringLiteral("1234,5"), Qt::EditRole));
            addHoursElsewhere(file, at(2012, 3, 3, 8), 4);
            workspace.frame.reset();
            QVERIFY2(workspace.messages.messages.isEmpty(),
                     qPrintable(workspace.messages.messages.join(u'|')));
        }
        const std::vector<double> powers = powersInFile(files, file);
        QCOMPARE(powers.size(), std::size_t{26 + 4});
        QCOMPARE(powers[13 + 6], 1234.5);
        QCOMPARE(powers[29], 500.0);
    }

    void openPageShowsTheDayAnotherProgramAddedKeepingItsPeriod()
    {
        InstallationFiles files;
        const QString file = twoDays(files);
        Workspace workspace(files, file);
        TDataSetModel* model = workspace.page().model();
        QCOMPARE(model->rowCount(), 13);
        // The page showed the last day: it goes on to the new last day.
        addHoursElsewhere(file, at(2012, 3, 3, 8), 3);
        QTRY_COMPARE(model->rowCount(), 3);
        QCOMPARE(model->cellText(0, 1), QStringLiteral("03/03/2012 08:00:00"));
        // A chosen period stays.
        workspace.page().SelectDate()->setDateFilter(dfMonth);
        workspace.page().SelectDate()->setDate(at(2012, 3, 1));
        QCOMPARE(model->rowCount(), 29);
        addHoursElsewhere(file, at(2012, 3, 3, 8), 1);
        QTRY_COMPARE(model->rowCount(), 30);
        QCOMPARE(workspace.page().SelectDate()->DateFilter(), dfMonth);
        QCOMPARE(toQDateTime(workspace.page().SelectDate()->Date()).date(), QDate(2012, 3, 1));
        QVERIFY(workspace.messages.messages.isEmpty());

        // With a correction not saved, the user is asked first; the answer yes saves it merged.
        workspace.page().cbActionEdit()->click();
        QVERIFY(model->setData(model->index(0, 2), QStringLiteral("7"), Qt::EditRole));
        addHoursElsewhere(file, at(2012, 3, 3, 8), 1);
        QTRY_COMPARE(model->rowCount(), 31);
        QCOMPARE(workspace.messages.messages,
                 QStringList{TFrameInstallation::unsavedChangesQuestion(QStringLiteral("Toit"))});
        QCOMPARE(model->cellText(0, 2), QStringLiteral("7,00"));
    }
};

HELIONYX_UI_TEST(FrameDataTest)
#include "frame_data_test.moc"
