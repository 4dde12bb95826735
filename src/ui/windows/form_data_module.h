#pragma once

// The module datasheet window "Données Module": the user types a module's datasheet or loads it
// from a module file, tests whether the model can be identified from it, and saves it. The
// window binds its fields to TModuleSheetFields; every computation is the module model's.

#include "physics/module.h"
#include "physics/module_library.h"
#include "physics/module_sheet.h"

#include <QDialog>

#include <optional>

class MemoryTable;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TMathEdit;

class TFormDataModule : public QDialog {
    Q_OBJECT

public:
    // `moduleFolder`: where the file dialogs start ("Module" beside the program).
    explicit TFormDataModule(QString moduleFolder, QWidget* parent = nullptr);
    // The window showing the module file `aFileName` (see LoadModule).
    TFormDataModule(QString moduleFolder, const QString& aFileName, QWidget* parent = nullptr);
    ~TFormDataModule() override;

    // Shows the datasheet of the module file `aFileName` without identifying it; false, with
    // nothing changed, when the file does not exist or cannot be read.
    bool LoadModule(const QString& aFileName);
    // Writes the fields as the module file `aFileName`; false, with a French message, when the
    // datasheet is inconsistent (nothing is written) or the file cannot be written.
    bool SaveModule(const QString& aFileName);
    // Identifies the model from the fields and shows the outcome.
    void Test();

    // Reads a module library file (CSV) and keeps it as the library of the "Module" folder; false,
    // with a French message, when it cannot be read.
    bool ImportLibrary(const QString& aCsvFile);
    // Lists the library's modules whose maker and name hold every word of `aText`.
    void SearchLibrary(const QString& aText);
    // Shows the datasheet of the listed module `aRow` (from 0), read with LoadFromDB.
    bool ChooseLibraryModule(int aRow);
    QListWidget* libraryList() const { return m_lbBibliotheque; }

    TModuleSheetFields Fields() const;
    void ShowFields(const TModuleSheetFields& fields);
    const TModule& Module() const { return *FModule; }
    const QString& ModuleName() const { return FModuleName; }

private:
    void createControls();
    class QGroupBox* createLibraryGroup();
    void loadLibrary();
    TMathEdit* addField(class QGridLayout* grid, int row, const QString& label, const QString& unit,
                        const QString& hint, bool integer);
    QComboBox* addUnitField(class QGridLayout* grid, int row, const QString& label, TMathEdit*& edit,
                            const QString& perMille, const QString& hint, int tag);
    void unitChanged(int tag);
    void refreshPowerPerArea();
    void rememberPercent(int tag);
    void followReference(int tag);
    void setModuleName(const QString& fileName);
    void choose(bool save);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<TModule> FModule;
    // The coefficients in %/°C when U_CO (I_CC) took the focus; none without a U_CO (I_CC) then.
    std::optional<double> FTempUocPourcent;
    std::optional<double> FTempIscPourcent;
    QString FModuleName;
    QString m_moduleFolder;
    QString m_lastFile;

    QRadioButton* m_rbSilicium = nullptr;
    QRadioButton* m_rbThinFilm = nullptr;
    TMathEdit* m_edPmpp = nullptr;
    TMathEdit* m_edNbCell = nullptr;
    TMathEdit* m_edUmpp = nullptr;
    TMathEdit* m_edImpp = nullptr;
    TMathEdit* m_edUoc = nullptr;
    TMathEdit* m_edIsc = nullptr;
    TMathEdit* m_edTempP = nullptr;
    TMathEdit* m_edRShunt = nullptr;
    TMathEdit* m_edTempUoc = nullptr;
    TMathEdit* m_edTempIsc = nullptr;
    QComboBox* m_cbTempUoc = nullptr;
    QComboBox* m_cbTempIsc = nullptr;
    TMathEdit* m_edNOCT = nullptr;
    TMathEdit* m_edLongueur = nullptr;
    TMathEdit* m_edLargeur = nullptr;
    QLabel* m_lRendement = nullptr;
    int m_cbIndex[2] = {0, 0};
    std::unique_ptr<MemoryTable> m_library;
    TModuleLibrarySearch m_librarySearch;
    std::vector<int> m_listed; // record numbers of the listed modules
    QLineEdit* m_edRecherche = nullptr;
    QListWidget* m_lbBibliotheque = nullptr;
};
