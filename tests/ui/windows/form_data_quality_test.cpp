/*
 * Opens the data-quality window from the main window, on an installation written into a temporary
 * folder with five days of quarter-hour AC power built by powerRecords. With faults in the data,
 * the window must count one missing stretch and one frozen stretch, rank their days by the time
 * lost, list and filter the flags, and cache them beside the data file. On clean data it must
 * report nothing and fit a laptop screen. Stopping the computation from its progress window must
 * leave no quality window and no cache.
 */
#include "widget_test_registry.h"

#include "installation_files.h"

#include "analysis/quality_installation.h"
#include "ui/app/frame_installation.h"
#include "ui/app/main_window.h"
#include "ui/windows/form_data_quality.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <numbers>

// The "Qualité des données" window opened from the main window on a small installation: five
// days of 15-minute AC power, with or without two faults put in it.
class FormDataQualityTest : public QObject {
    Q_OBJECT

private:
    // A bell peaking at 2500 W after 12:40, zero at night. With `faults`, the value of 3 January
    // is frozen from 11:00 to 12:30 (7 records) and the records of 4 January from 9:00 to 13:45
    // are missing (20 records).
    static std::vector<Record> powerRecords(bool faults)
    {
        std::vector<Record> records;
        for (int day = 0; day < 5; ++day) {
            // 96 records a day, one every quarter-hour, at k × 0.25 h.
            for (int k = 0; k < 96; ++k) {
                const double hours = k * 0.25;
                // Day index 3 is 4 January. Hours 9.0 up to, but not including, 14.0 skip k = 36 …
                // 55: 20 records, the last one left out being 13:45.
                if (faults && day == 3 && hours >= 9.0 && hours < 14.0)
                    continue;
                // x stays between −1 and 1 only from 6.2 h to 19.2 h, so power is non-zero only
                // then. It peaks at 2500 W where x = 0, at 12.7 h (12:42).
                const double x = (hours - 12.7) / 6.5;
                double value =
                    std::abs(x) < 1.0 ? 2500.0 * std::pow(std::cos(x * std::numbers::pi / 2.0), 1.5) : 0.0;
                // Scales each value by a factor from 0.94 to 1.00 that varies with k and the day,
                // so that consecutive daytime values differ.
                value *= 0.97 + 0.03 * std::sin(17.0 * k + day);
                // Day index 2 is 3 January. Hours 11.0 to 12.5 inclusive are k = 44 … 50: seven
                // records, all held at 2411.5.
                if (faults && day == 2 && hours >= 11.0 && hours <= 12.5)
                    value = 2411.5;
                // Each record's time is the day's start plus the hour as a fraction of a day. Each
                // record holds one value, the AC power column.
                records.push_back({at(2021, 1, 1 + day) + hours / 24.0, {value}});
            }
        }
        return records;
    }

    static QString writeInstallation(const InstallationFiles& files, bool faults)
    {
        // Writes a settings file with an empty DBFile entry, then the data file and the
        // configuration that the installation is opened from. The data file's path is returned.
        files.writeSettings(QStringLiteral("[General]\nDBFile=\n"));
        const QString file =
            files.writeData(QStringLiteral("Site"), {QStringLiteral("AC Puissance")}, powerRecords(faults));
        files.writeConf(file, files.writeModule(), 3.0, 1, 900);
        return file;
    }

    static QList<TFormDataQuality*> qualityWindows(const TFormMain& window)
    {
        // Quality windows are looked up as children of the first workspace, which is where the
        // menu action creates them.
        return window.workspace(0)->findChildren<TFormDataQuality*>();
    }

    static QStringList rowTexts(const QTableWidget& table, int row)
    {
        QStringList texts;
        // Every cell of the row must hold an item, because item() is dereferenced without a null
        // check.
        for (int column = 0; column < table.columnCount(); ++column)
            texts << table.item(row, column)->text();
        return texts;
    }

    static QStringList columnTexts(const QTableWidget& table, int column)
    {
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row)
            texts << table.item(row, column)->text();
        return texts;
    }

private Q_SLOTS:
    // Sets a French locale because dates such as 04/01/2021, durations and decimal commas such as
    // 2411,5 are compared as French text.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void showsTheCountsTheWorstDaysAndEveryFlag()
    {
        InstallationFiles files;
        const QString file = writeInstallation(files, true);
        TFormMain window(files.folders());
        // The quality menu item stays disabled until an installation is open.
        QVERIFY(!window.miQualite()->isEnabled());
        window.OpenFiles({file}, TOpeningHistory::ModeTogether);
        QVERIFY(window.miQualite()->isEnabled());
        // The window exists as soon as trigger() returns, so it can be looked up right away.
        window.miQualite()->trigger();

        const QList<TFormDataQuality*> windows = qualityWindows(window);
        QCOMPARE(windows.size(), 1);
        const TFormDataQuality& quality = *windows.front();
        QCOMPARE(quality.windowTitle(), QStringLiteral("Qualité des données - Site"));
        QVERIFY(quality.lSummary()->text().startsWith(QStringLiteral("2 signalements : 1 manque, 1 fige")));

        QCOMPARE(columnTexts(*quality.sgKinds(), 0),
                 (QStringList{"Valeurs manquantes", "Valeurs figées", "Valeurs interpolées",
                              "Valeurs aberrantes", "Écrêtage", "Décalage horaire", "Rupture de niveau"}));
        // Seven kinds are always listed. Only the first two counts are 1: one flag for the missing
        // stretch and one for the frozen one.
        QCOMPARE(columnTexts(*quality.sgKinds(), 1), (QStringList{"1", "1", "0", "0", "0", "0", "0"}));

        // The missing morning outweighs the frozen hour and a half: each record stands for 15 min.
        QCOMPARE(quality.sgWorstDays()->rowCount(), 2);
        // Twenty missing records of 15 min give 5 h 00 on 4 January, ranked before the seven
        // frozen records, 1 h 45, on 3 January.
        QCOMPARE(rowTexts(*quality.sgWorstDays(), 0),
                 (QStringList{"04/01/2021", "5 h 00", "1", "Valeurs manquantes"}));
        QCOMPARE(rowTexts(*quality.sgWorstDays(), 1),
                 (QStringList{"03/01/2021", "1 h 45", "1", "Valeurs figées"}));

        QTableWidget& flags = *quality.sgFlags();
        QCOMPARE(flags.rowCount(), 2);
        // The flag rows are in time order: the frozen stretch of 3 January comes before the
        // missing one of 4 January. Each row gives the kind, the first and last record times, and
        // a description.
        QCOMPARE(rowTexts(flags, 0).mid(0, 3),
                 (QStringList{"Valeurs figées", "03/01/2021 11:00:00", "03/01/2021 12:30:00"}));
        QVERIFY(flags.item(0, 3)->text().startsWith(QStringLiteral("AC Puissance figée à 2411,5")));
        QCOMPARE(rowTexts(flags, 1), (QStringList{"Valeurs manquantes", "04/01/2021 09:00:00",
                                                  "04/01/2021 13:45:00", "Aucune mesure pendant 5 h"}));

        // The kind chosen narrows the list; only the kinds found are offered.
        QComboBox& kind = *quality.cbKind();
        // There are three entries: the one at index 0, which shows every flag, plus the two kinds
        // found. Choosing one kind filters the rows, and index 0 brings both rows back.
        QCOMPARE(kind.count(), 3);
        kind.setCurrentIndex(kind.findText(QStringLiteral("Valeurs manquantes")));
        QCOMPARE(columnTexts(flags, 0), QStringList{"Valeurs manquantes"});
        kind.setCurrentIndex(0);
        QCOMPARE(flags.rowCount(), 2);

        // The flags were cached beside the data file, which is left as it was.
        QVERIFY(QFile::exists(QualityCacheFile(file)));
    }

    void cleanDataGivesNoFlagAndTheWindowFitsALaptopScreen()
    {
        InstallationFiles files;
        TFormMain window(files.folders());
        window.OpenFiles({writeInstallation(files, false)}, TOpeningHistory::ModeTogether);
        window.miQualite()->trigger();
        const QList<TFormDataQuality*> windows = qualityWindows(window);
        QCOMPARE(windows.size(), 1);
        const TFormDataQuality& quality = *windows.front();
        QVERIFY(quality.lSummary()->text().startsWith(QStringLiteral("Aucun signalement")));
        QCOMPARE(columnTexts(*quality.sgKinds(), 1), (QStringList{"0", "0", "0", "0", "0", "0", "0"}));
        QCOMPARE(quality.sgWorstDays()->rowCount(), 0);
        QCOMPARE(quality.sgFlags()->rowCount(), 0);
        // Only the entry that shows every kind remains when no flag is found.
        QCOMPARE(quality.cbKind()->count(), 1);

        // Within 1366 × 768 less a title bar and a task bar, at its size and at its smallest.
        const QSize screen(1366, 768 - 32 - 40);
        // boundedTo returns the size unchanged only when both the width and the height fit within
        // 1366 × 696.
        QVERIFY(quality.size().boundedTo(screen) == quality.size());
        QVERIFY(quality.minimumSizeHint().boundedTo(screen) == quality.minimumSizeHint());
    }

    void stoppingTheComputationOpensNoWindowAndCachesNothing()
    {
        InstallationFiles files;
        const QString file = writeInstallation(files, true);
        TFormMain window(files.folders());
        window.OpenFiles({file}, TOpeningHistory::ModeTogether);
        // Pressed as soon as the progress window shows.
        QTimer::singleShot(0, &window, [&window] {
            // A zero-delay timer fires only once an event loop runs, so the click comes while the
            // computation's progress window is up. Only the visible Arrêter button is clicked.
            for (QPushButton* button : window.findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("Arrêter") && button->isVisible())
                    button->click();
            }
        });
        window.miQualite()->trigger();
        // Once stopped, the computation leaves no quality window and no cache file beside the
        // data.
        QVERIFY(qualityWindows(window).isEmpty());
        QVERIFY(!QFile::exists(QualityCacheFile(file)));
    }
};

HELIONYX_UI_TEST(FormDataQualityTest)
#include "form_data_quality_test.moc"
