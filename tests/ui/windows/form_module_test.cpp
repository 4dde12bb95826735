/*
 * Drives the module datasheet window as a user would, typing into its math fields under a French
 * locale. The tests cover saving and rereading a datasheet, rejecting an inconsistent one,
 * converting temperature coefficients between mV/°C or mA/°C and %/°C, and loading a module from a
 * CSV library. They also open the field-calculation window on a demo installation and compare its
 * log lines and plotted curves with the values TInstallationData computes for the same irradiance
 * and temperature. Modal message boxes are closed by ModalAnswerer::pressing, which also records
 * their texts for comparison.
 */
#include "widget_test_registry.h"

// The module windows: a datasheet typed, tested, saved and read back in "Données Module", its
// unit conversions and refusals, and the curves of a field of 12 modules of 250 W in one string
// (the demo installation's field) in "Calcul théorique sur l'installation".

#include "installation_files.h"
#include "message_recorder.h"
#include "modal_answerer.h"

#include "core/name_value_lines.h"
#include "physics/installation_data.h"
#include "ui/chart/frame_plot.h"
#include "ui/widgets/math_edit.h"
#include "ui/windows/form_data_module.h"
#include "ui/windows/form_module.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <qcustomplot.h>

class FormModuleTest : public QObject {
    Q_OBJECT

    static TMathEdit* edit(const QWidget& form, const char* name)
    {
        // A missing field stops the whole run with the field's name, instead of a null dereference
        // later in the test.
        auto* field = form.findChild<TMathEdit*>(QString::fromLatin1(name));
        if (field == nullptr)
            qFatal("no field %s", name);
        return field;
    }

    // Types `text` into the field `name` as a user would: focus, select all, keys.
    static void type(const QWidget& form, const char* name, const QString& text)
    {
        // Select all before typing, so the keys replace the field's current text rather than being
        // appended to it.
        TMathEdit* field = edit(form, name);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // The datasheet of a 60-cell 250 W polycrystalline module, coefficients in mV/°C and mA/°C.
    static void typeDatasheet(const QWidget& form)
    {
        // Decimals use commas because initTestCase makes French the default locale. The
        // coefficients are typed as −126,48 mV/°C and 5,7655 mA/°C.
        const std::pair<const char*, const char*> values[] = {
            {"edPmpp", "250"},       {"edNbCell", "60"}, {"edUmpp", "30,1"},     {"edImpp", "8,3"},
            {"edUoc", "37,2"},       {"edIsc", "8,87"},  {"edTempP", "-0,43"},   {"edTempUoc", "-126,48"},
            {"edTempIsc", "5,7655"}, {"edNOCT", "45"},   {"edLongueur", "1640"}, {"edLargeur", "990"},
        };
        for (const auto& [name, value] : values)
            type(form, name, QString::fromLatin1(value));
    }

    static QPushButton* button(const QWidget& form, const char* name)
    {
        // Returns null when no button has that object name.
        return form.findChild<QPushButton*>(QString::fromLatin1(name));
    }

private Q_SLOTS:
    // Every test types and compares numbers with a decimal comma and French texts, so the locale
    // is set once before any test runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }

    void aTypedDatasheetIsTestedSavedAndReadBack()
    {
        InstallationFiles files;
        TFormDataModule form(files.folders().moduleFolder());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Données Module"));
        typeDatasheet(form);
        // 250 W over 1.640 m × 0.990 m.
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("lRendement"))->toolTip(),
                 QStringLiteral("Rendement = 153,98W/m²"));

        ModalAnswerer answers = ModalAnswerer::pressing(QMessageBox::Ok);
        QTest::mouseClick(button(form, "bTester"), Qt::LeftButton);
        QTRY_COMPARE(answers.texts.size(), 1);
        QVERIFY2(answers.texts[0].startsWith(QStringLiteral("Initialisation réussie\nMéthode : ")),
                 qPrintable(answers.texts[0]));
        QVERIFY(form.Module().Identified());
        // The typed mV/°C and mA/°C values are stored in V/°C and A/°C: −126,48 mV becomes
        // −0.12648 V and 5,7655 mA becomes 0.0057655 A.
        QCOMPARE(form.Module().Data().T_U_CO, -0.12648);
        QCOMPARE(form.Module().Data().T_I_CC, 0.0057655);

        const QString file = files.path(QStringLiteral("Module/poly250 typé.mpv"));
        QVERIFY(form.SaveModule(file));
        QCOMPARE(form.windowTitle(), QStringLiteral("Données Module - poly250 typé.mpv"));

        TFormDataModule reread(files.folders().moduleFolder(), file);
        QCOMPARE(reread.ModuleName(), QStringLiteral("poly250 typé.mpv"));
        // Reread from the saved file through a second window, so these values come from the file
        // and not from the first form.
        const TModuleSheetFields f = reread.Fields();
        QCOMPARE(f.pmpp, 250.0);
        QCOMPARE(f.nbCell, 60);
        QCOMPARE(f.umpp, 30.1);
        QCOMPARE(f.isc, 8.87);
        QCOMPARE(f.longueur, 1640);
        QCOMPARE(f.noct, 45);
        // Coefficients come back in %/°C: −126.48 mV/°C of 37.2 V is −0.34 %/°C.
        QVERIFY(f.tempUocPercent && f.tempIscPercent);
        QCOMPARE(reread.findChild<QComboBox*>(QStringLiteral("cbTempUoc"))->currentText(),
                 QStringLiteral("%/°C"));
        QVERIFY(std::fabs(f.tempUoc - -0.34) < 1e-9);
        // 5,7655 mA/°C of 8,87 A is 0.065 %/°C.
        QVERIFY(std::fabs(f.tempIsc - 0.065) < 1e-9);
        QCOMPARE(f.tempP, -0.43);
    }

    void anInconsistentDatasheetIsNamedAndNotSaved()
    {
        InstallationFiles files;
        TFormDataModule form(files.folders().moduleFolder());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        typeDatasheet(form);
        // U_MPP is now 38 V, above U_CO at 37,2 V, which the save and the initialisation must both
        // reject with the same explanation.
        type(form, "edUmpp", QStringLiteral("38"));
        const QString file = files.path(QStringLiteral("Module/faux.mpv"));
        {
            ModalAnswerer answers = ModalAnswerer::pressing(QMessageBox::Ok);
            QVERIFY(!form.SaveModule(file));
            QCOMPARE(answers.texts,
                     QStringList{QStringLiteral("Le module n'est pas enregistré :\nU_MPP (38 V) doit "
                                                "être inférieure à U_CO (37,2 V).")});
        }
        // The refused save must leave no file behind.
        QVERIFY(!QFileInfo::exists(file));
        ModalAnswerer answers = ModalAnswerer::pressing(QMessageBox::Ok);
        // The test button reports the same inconsistency, wrapped as an initialisation error.
        QTest::mouseClick(button(form, "bTester"), Qt::LeftButton);
        QTRY_COMPARE(answers.texts.size(), 1);
        QVERIFY(answers.texts[0].startsWith(QStringLiteral("Erreur de calcul lors de l'initialisation\n")));
        QVERIFY(
            answers.texts[0].endsWith(QStringLiteral("U_MPP (38 V) doit être inférieure à U_CO (37,2 V).")));
    }

    void coefficientsFollowTheirUnitAndTheReference()
    {
        TFormDataModule form(QString{});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        type(form, "edUoc", QStringLiteral("40"));
        type(form, "edTempUoc", QStringLiteral("-127"));
        auto* units = form.findChild<QComboBox*>(QStringLiteral("cbTempUoc"));
        // Index 1 is %/°C; −127 mV/°C of 40 V is −0.127 / 40 × 100 = −0,3175 %/°C.
        units->setCurrentIndex(1);
        QCOMPARE(edit(form, "edTempUoc")->ValFloat(), -0.3175);
        units->setCurrentIndex(0);
        QCOMPARE(edit(form, "edTempUoc")->ValFloat(), -127.0);
        // Typing a new U_CO keeps the percentage of a coefficient shown in mV/°C.
        type(form, "edUoc", QStringLiteral("50"));
        // −0,3175 % of 50 V is −0.15875 V, shown as −158,75 mV/°C.
        QCOMPARE(edit(form, "edTempUoc")->ValFloat(), -158.75);
        // Without U_CO there is nothing to convert with: the value stays.
        edit(form, "edPmpp")->setFocus();
        QTRY_VERIFY(edit(form, "edPmpp")->hasFocus());
        edit(form, "edUoc")->setValFloat(0.0);
        QCOMPARE(edit(form, "edTempUoc")->ValFloat(), -158.75);
        // With U_CO at zero, switching the unit to %/°C leaves the number as it was.
        units->setCurrentIndex(1);
        QCOMPARE(edit(form, "edTempUoc")->ValFloat(), -158.75);
    }

    // In a fresh window T_U_CO shows its default in mV/°C with no U_CO yet: typing U_CO has no
    // previous percentage to keep, so the coefficient stays as shown and is saved so.
    void aFirstUocKeepsTheCoefficientShown()
    {
        InstallationFiles files;
        TFormDataModule form(files.folders().moduleFolder());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const double shown = edit(form, "edTempUoc")->ValFloat();
        // The default shown before any U_CO is −127 in mV/°C.
        QCOMPARE(shown, -127.0);
        const std::pair<const char*, const char*> values[] = {
            {"edPmpp", "250"}, {"edNbCell", "60"},     {"edUmpp", "30,1"},   {"edImpp", "8,3"},
            {"edUoc", "40"},   {"edIsc", "8,87"},      {"edTempP", "-0,43"}, {"edTempIsc", "5,7655"},
            {"edNOCT", "45"},  {"edLongueur", "1640"}, {"edLargeur", "990"},
        };
        for (const auto& [name, value] : values)
            type(form, name, QString::fromLatin1(value));
        // The first typed U_CO (40) leaves the coefficient as shown, since there was no earlier
        // percentage to keep.
        QCOMPARE(edit(form, "edTempUoc")->ValFloat(), shown);
        // Once U_CO is known, a new U_CO keeps the percentage: −127 mV/°C of 40 V is −0,3175 %/°C.
        type(form, "edUoc", QStringLiteral("50"));
        QCOMPARE(edit(form, "edTempUoc")->ValFloat(), -158.75);

        const QString file = files.path(QStringLiteral("Module/premier.mpv"));
        QVERIFY(form.SaveModule(file));
        const std::optional<NameValueLines> saved = NameValueLines::load(file);
        QVERIFY(saved.has_value());
        // The file stores the coefficient as a percentage with a comma, matching −127 mV/°C over
        // 40 V.
        QCOMPARE(saved->value(QStringLiteral("TempUco(%)")), QStringLiteral("-0,3175"));
    }

    void aLibraryModuleChosenByNameFillsTheDatasheet()
    {
        InstallationFiles files;
        {
            TFormDataModule form(files.folders().moduleFolder());
            QVERIFY(form.ImportLibrary(QStringLiteral(HELIONYX_PHYSICS_DATA "/module_library.csv")));
            // The CSV holds four modules. Reopening a window without importing again still lists
            // four, so the imported library is kept in the module folder.
            QCOMPARE(form.libraryList()->count(), 4);
        }
        // The library stays in the "Module" folder for the next window.
        TFormDataModule form(files.folders().moduleFolder());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.libraryList()->count(), 4);
        auto* search = form.findChild<QLineEdit*>(QStringLiteral("edRecherche"));
        search->setFocus();
        // The search text differs in case from the entry name and still narrows the list to one
        // module.
        QTest::keyClicks(search, QStringLiteral("nordlicht 330"));
        QCOMPARE(form.libraryList()->count(), 1);
        QCOMPARE(form.libraryList()->item(0)->text(), QStringLiteral("Nordlicht GmbH - Nordlicht NL-330H"));
        form.libraryList()->setCurrentRow(0);
        // The activation signal is emitted directly instead of double-clicking, to fill the
        // datasheet from the chosen entry.
        emit form.libraryList()->itemActivated(form.libraryList()->item(0));
        const TModuleSheetFields f = form.Fields();
        QCOMPARE(f.pmpp, 330.0);
        QCOMPARE(f.nbCell, 96);
        QCOMPARE(f.uoc, 69.7);
        QCOMPARE(f.impp, 5.7);
        QVERIFY(f.tempUocPercent);
        // The library's −0.174 coefficient over U_CO 69.7 V is shown as a percentage, about
        // −0,2496 %/°C.
        QVERIFY(std::fabs(f.tempUoc - -0.174 / 69.7 * 100.0) < 1e-9);
        QCOMPARE(f.rShunt, 900.0);
        QCOMPARE(f.longueur, 1590);

        ModalAnswerer answers = ModalAnswerer::pressing(QMessageBox::Ok);
        QVERIFY(!form.ImportLibrary(files.path(QStringLiteral("absent.csv"))));
        QCOMPARE(answers.texts,
                 QStringList{QStringLiteral("Le fichier de bibliothèque de modules ne peut pas être lu.")});
        // A failed import leaves the current library, and the search filter still applied, so the
        // list still shows one entry.
        QCOMPARE(form.libraryList()->count(), 1); // the library in use stays
    }

    void theFieldQuantitiesAndCurvesAreDrawn()
    {
        InstallationFiles files;
        const QString data = files.dataFile(QStringLiteral("Demo"));
        files.writeConf(data, files.writeModule(), 3.0, 1, 300);
        MessageRecorder messages;
        TInstallationData installation(files.folders().moduleFolder(), messages);
        QVERIFY(installation.LoadInstallation(files.path(QStringLiteral("Data/Demo.conf"))));
        QVERIFY(installation.DataModuleOk());

        TFormModule window(installation);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("bPmpp")), Qt::LeftButton);
        const double pmpp = installation.GetParameter(1000.0, 25.0, TCaractStyle::cs_Pmpp);
        // At 1000 W/m² and 25 °C, 12 × 30,1 V × 8,3 A = 2997,96 W; the field must come within 1 %
        // of that.
        QVERIFY(std::fabs(pmpp - 12 * 30.1 * 8.3) < 0.01 * pmpp); // 12 modules of the datasheet
        QCOMPARE(window.logLines().last(),
                 QStringLiteral("Pmpp = %1W (Irr = 1000W/m²; T = 25°C)").arg(formatNumber(pmpp, 2)));
        window.setTemperature(50);
        window.setIrradiance(800);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("bRmpp")), Qt::LeftButton);
        // Rmpp is U_MPP divided by I_MPP at 800 W/m² and 50 °C. The log must show this value
        // rounded to two decimals.
        const double rmpp = installation.GetParameter(800.0, 50.0, TCaractStyle::cs_Umpp) /
                            installation.GetParameter(800.0, 50.0, TCaractStyle::cs_Impp);
        QCOMPARE(window.logLines().last(),
                 QStringLiteral("Rmpp = %1ohm (Irr = 800W/m²; T = 50°C)").arg(formatNumber(rmpp, 2)));

        window.setPowerCurve(true);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("bCaracteristique")), Qt::LeftButton);
        TFramePlot& plot = *window.framePlot();
        auto* curve = qobject_cast<QCPGraph*>(plot.GetSeries(0));
        QVERIFY(curve != nullptr);
        QCOMPARE(curve->name(), QStringLiteral("P=f(U), Irr = 800W/m², T = 50°C"));
        // With the power curve on, the characteristic is drawn with 1000 points, against the
        // right-hand value axis.
        QCOMPARE(curve->data()->size(), 1000);
        QCOMPARE(curve->valueAxis(), plot.TheGraph()->yAxis2);
        // The curve's largest power is the field's maximum power point.
        double best = 0.0;
        for (const QCPGraphData& point : *curve->data())
            best = std::max(best, point.value);
        const double fieldPmpp = installation.GetParameter(800.0, 50.0, TCaractStyle::cs_Pmpp);
        // The highest plotted power must be within 0.2 % of the field's Pmpp at the same
        // conditions.
        QVERIFY(std::fabs(best - fieldPmpp) < 0.002 * fieldPmpp);
        QVERIFY(window.logLines().last().startsWith(QStringLiteral("MPP : P = ")));

        window.DrawCurve(0); // Umpp against temperature at 800 W/m²
        curve = qobject_cast<QCPGraph*>(plot.GetSeries(0));
        QCOMPARE(curve->name(), QStringLiteral("Umpp = F(T, Irr=800W/m²)"));
        QCOMPARE(curve->data()->size(), 200);
        // The temperature sweep has 200 points from −20 °C to 90 °C.
        QCOMPARE(curve->data()->constBegin()->key, -20.0);
        QCOMPARE((curve->data()->constEnd() - 1)->key, 90.0);
        QCOMPARE(plot.TheGraph()->xAxis->label(), QStringLiteral("Température (°C)"));
        window.DrawCurve(12); // Isc against irradiance at 50 °C
        curve = qobject_cast<QCPGraph*>(plot.GetSeries(0));
        QCOMPARE(curve->name(), QStringLiteral("Isc = F(Irr, T=50°C)"));
        QCOMPARE(curve->data()->size(), 1000);
        // The irradiance sweep has 1000 points and ends at 1100 W/m².
        QCOMPARE((curve->data()->constEnd() - 1)->key, 1100.0);
        QCOMPARE(plot.TheGraph()->xAxis->label(), QStringLiteral("Irradiance (W/m²)"));
    }
};

HELIONYX_UI_TEST(FormModuleTest)
#include "form_module_test.moc"
