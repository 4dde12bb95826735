#pragma once

// The import model (".imp"): how the logs of one inverter are read and into which data file
// they go. The model holds every setting that the import window shows, applies the rules that
// tie the window's controls together, reads and writes the model file and builds the mapping
// that the import engine uses. The engine and the row reader read their settings from here.

#include "core/field_catalogue.h"
#include "core/name_value_lines.h"
#include "import/onduleur_type.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class SecretStore;
class TInstallationEditor;
class UserMessages;

// Raised when an import model cannot be read or an import cannot start. The message is French.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString& message);
    QString message() const;
};

// File formats of the logs, by their position in the format list.
enum TImportFormat { ifCsv, ifTxt, ifXls, ifXlsCsv, ifAll };
inline constexpr int ImportFormatCount = ifAll + 1;
// The shown text of a format ("csv", "txt", "xls", "xls (csv)", "tout").
QString ImportFormatText(int aFormat);
// The mask of the log files of a format ("*.csv", "*.txt", "*.xls", "*.xls", "*.*").
QString ImportFormatMask(int aFormat);

// Orders of the log files: by name or by time of last change.
enum TImportSortFile { sfName, sfDate };

// Unit lists, by position; their factors turn values into amperes, watts and kWh.
QStringList CurrentUnits(); // "mA", "A", "A (OWL)"
QStringList PowerUnits();   // "W", "kW", "W (OWL)"
QStringList EnergyUnits();  // "kWh", "Wh", "Ws"
// Factors of a unit position; raise ImportError "Facteur Courant inconnu", "Facteur Puissance
// inconnu" or "Facteur Energie inconnu" for a position outside the list.
double CurrentFactor(int aPosition);
double PowerFactor(int aPosition);
double EnergyFactor(int aPosition);

// The settings of a model, named after their keys in the model file.
struct TImportSettings {
    // ;Dossier
    QString DirData;      // DIR_DATA: folder holding the logs
    QString LastFile;     // LAST_FILE: full name of the last imported log; empty before the first import
    QString DataFileName; // DATA_FILENAME: data file (".cds") to create or extend
    // ;Paramètre
    TOnduleurType OnduleurType = otSMA_WB;   // DATA_ONDULEUR
    int Format = ifCsv;                      // DATA_FORMAT, a TImportFormat
    int SortFile = sfName;                   // DATA_SORTFILE, a TImportSortFile
    QString Separator = QStringLiteral(";"); // DATA_SEPARATOR: first character, or the sheet number
    QString Quoted;                          // DATA_QUOTED: quote character, or empty
    int FirstLine = 6;                       // DATA_FIRSTLINE: lines before the data
    int LastLine = 0;                        // DATA_LASTLINE: last line read; 0: no limit
    QString DateFormat = QStringLiteral("MM.DD.YYYY hh:mm"); // DATA_DATE
    QString HourFormat = QStringLiteral("hh:mm");            // DATA_HOUR
    int Current = 0;                                         // DATA_CURRENT, position in CurrentUnits
    int Power = 0;                                           // DATA_POWER, position in PowerUnits
    int Energy = 0;                                          // DATA_ENERGY, position in EnergyUnits
    bool UsePower = false;                                   // DATA_USEPOWER: energy from power
    bool UseCumul = false;  // DATA_USECUMUL: the energy column holds each interval's energy
    bool ZeroEnergy = true; // DATA_ZEROENERGY: each day's energy starts at zero
    int TimeStep = 300;     // DATA_TIMESTEP [s] between records; 86400: daily
    int SkipData = 1;       // DATA_SKIPDATA: read one line out of this many
    bool ShiftHour = false; // DATA_SHIFTHOUR
    int ShiftHourVal = 0;   // DATA_SHIFTHOURVAL [s], signed
    bool Merge = false;     // DATA_MERGE: merge into existing rows only
    int NbOnduleur = 1;     // DATA_NBONDULEUR
    bool SameDir = true;    // DATA_SAMEDIR
    // DATA_SEPARATOR2: a second separator inside the cells (the values of one device within a
    // cell of several devices); each value is then a column of its own. Empty: none.
    QString Separator2;
    // DATA_DAILYCOUNTER: "1": a log of one record per day whose energy column is a lifetime
    // counter; the day's energy is the counter's increase since the previous day's record.
    bool DailyCounter = false;
    // DATA_FINDFIRSTLINE: "1": the records start at the first line, from DATA_FIRSTLINE on, whose
    // date can be read; the lines before it are passed over as a header whose length varies.
    bool FindFirstLine = false;
    // DATA_FILEMASK: name patterns of the logs ("min*.js"), in place of the format's mask, for
    // a folder that holds other files beside them. Empty: the format's mask.
    QString FileMask;
    // ;Import BT
    QString SunnyExDir, SunnyExPlant, SunnyExExportDir;
    // SUNNYEX_PASSWORD: a plant password that an older model still holds in the clear. Loading
    // with a secret store moves it to the keychain and empties it; it is written back only
    // while it could not be moved.
    QString SunnyExPassword;
    // SUNNYEX_PROGRAM: the collector program; empty: "SunnyExplorer.exe" in SunnyExDir.
    QString SunnyExProgram;
    // SUNNYEX_ARG1, SUNNYEX_ARG2, ...: its arguments, one each, with the placeholders of
    // sma_bt_collector.h; empty: the default list.
    QStringList SunnyExArguments;
    int SunnyExTimeOut = 1000; // SUNNYEX_TIMEOUT [s]: the run is stopped after this time
    // ;Import Solarlog
    QString SlUser, SlUrl, SlDir, SlMapping;
    // ;Mappage
    int NbMPP = 0;   // NB_MPP: MPP trackers of the inverter, 0 until set
    int NbPhase = 0; // NB_PHASE: AC phases, 0 until set
    QStringList MappingLines{QStringLiteral("Date (+ éventuellement  Heure)=A"), QStringLiteral("Heure=-")};
};

// What the rules allow in the import window beside the values themselves.
struct TImportControls {
    bool UsePowerEnabled = true;
    bool UseCumulEnabled = true;
    bool ZeroEnergyEnabled = true;
    bool ShiftHourValEnabled = false;
    bool SameDirEnabled = false;
    bool QuoteVisible = true;
    QString SeparatorLabel = QStringLiteral("Séparateur / Quote : ");
    // Caption of the button that fetches fresh logs; empty: the button is hidden.
    QString FetchButton;
};

class TImportModel {
public:
    static const QString MappingSection; // ";Mappage"

    // `editor` keeps the section ";Données installation" and writes the .conf of the data file;
    // `messages` receives the model's messages. Both outlive the model.
    TImportModel(TInstallationEditor& editor, UserMessages& messages);

    // The settings; after changing one that a rule below follows, apply the rule.
    TImportSettings& Settings() { return m_settings; }
    const TImportSettings& Settings() const { return m_settings; }
    // Replaces every setting at once (a model started from another) and applies the rules.
    void SetSettings(TImportSettings aSettings);
    const TImportControls& Controls() const { return m_controls; }
    TInstallationEditor& Editor() { return m_editor; }

    // --- Rules of the import window
    // The fetch button: "SMA BT" or "Solarlog" for those types, hidden otherwise.
    void OnduleurTypeChanged();
    // Format or file order changed: the separator becomes "1" (sheet number) for "xls", ";"
    // otherwise, and the quote character is offered except for "xls".
    void FormatChanged();
    void UsePowerClicked();
    // The interval-energy box also decides the zero start, which it disables while checked.
    void UseCumulClicked();
    // Without the shift box the shift is 0 and cannot be typed.
    void ShiftHourClicked();
    void NbOnduleurChanged();
    // A new log folder forgets the last imported file.
    void DirDataChanged();
    // Sets the value of mapping line `aLine` (from 0), in capitals.
    void SetMappingValue(int aLine, const QString& aValue);
    // Deletes mapping line `aLine` (from 0).
    void RemoveMappingLine(int aLine);
    // Appends the mapping lines of group `aEntry` of the group list (see MappingGroups), each
    // "=+" for a quantity the import can compute and "=?" otherwise, and sets NbMPP or NbPhase
    // for the DC and AC groups.
    void AddObsGroup(int aEntry);
    // The shown texts of the 37 groups of quantities.
    static QStringList MappingGroups();

    // Where a plant password found in the clear in a loaded model goes; none: it stays.
    void SetSecretStore(SecretStore* aStore) { m_secrets = aStore; }

    // --- Model file
    // Loads the model file `aFile`. Raises ImportError (unreadable file, no ";Mappage" line,
    // a list position outside its list) or ConversionError (a number key that is no decimal
    // integer); the model is then left as it was. With a secret store, a plant password in the
    // clear moves to the store and the file is written again without it; the factory password
    // is only forgotten (the next save leaves it out).
    void LoadMapping(const QString& aFile);
    // Saves the model under FileName() and lets the installation editor write the .conf of the
    // data file. Without a file name, tells "Donnez un nom à votre modèle d'importation." and
    // proposes the data file's name with ".imp" in DefaultFolder(); the choice callback, when
    // set, confirms or changes it. False when the save was refused or failed (after a message).
    bool SaveMapping();
    // Takes the last imported file that another program saved in the model file since this one
    // loaded or saved it, unless this program changed it meanwhile. Called by an import holding
    // the data file's lock, so that it goes on from where the previous import stopped.
    void RefreshLastFile();
    // The lines of the model file as SaveMapping writes them.
    NameValueLines ModelLines() const;
    // The lines of the model last loaded or saved.
    const NameValueLines& MappingFile() const { return FMappingFile; }

    // The file the model is saved to; empty after loading a model whose name holds "Template".
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& aFile) { m_fileName = aFile; }
    // Where a model without a file name is proposed: the folder of the model last loaded.
    const QString& DefaultFolder() const { return m_defaultFolder; }
    void SetDefaultFolder(const QString& aFolder) { m_defaultFolder = aFolder; }
    // Asked to confirm or change a proposed file name (the window's save dialog); false: cancel.
    void SetChooseFileName(std::function<bool(QString&)> aChoose) { m_chooseFileName = std::move(aChoose); }
    // "Gestion de l'importation des données", with the model's file name once loaded or saved.
    const QString& Title() const { return m_title; }
    // Whether an import can run: a model has been loaded or saved.
    bool ExecuteEnabled() const { return m_executeEnabled; }

    // --- Interpretation
    TOnduleurType GetOnduleurType() const { return m_settings.OnduleurType; }
    // The mapping values of the grid lines by catalogue quantity; "-" for every quantity
    // without a line. A later line for the same quantity wins; a title that is no quantity's
    // plays no part. For "Legrand Ecocompteur" the day, month, year, hour and minute are the
    // columns A to E.
    void GetMapping(TMapping& aMapping) const;
    TMapping GetMapping() const;

private:
    void ApplyRules();
    bool WriteModel(const QString& aFile);
    void ModelSaved(const QString& aFile);
    void MovePasswordToKeychain(const QString& aFile);

    TInstallationEditor& m_editor;
    UserMessages& m_messages;
    SecretStore* m_secrets = nullptr;
    TImportSettings m_settings;
    TImportControls m_controls;
    NameValueLines FMappingFile;
    QString m_fileName;
    QString m_defaultFolder;
    std::function<bool(QString&)> m_chooseFileName;
    QString m_title = QStringLiteral("Gestion de l'importation des données");
    bool m_executeEnabled = false;
};
