#pragma once

// The installation editor without its window: the values the user edits, the installation
// record read from a configuration file, and the file operations that move the values between
// the editor, the configuration file (".conf") of a data file and the section
// ";Données installation" of an import model.

#include "core/field_catalogue.h"
#include "core/name_value_lines.h"
#include "physics/installation_data.h"
#include "physics/installation_fields.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class UserMessages;

// Why the position of aFields cannot be saved, in French; empty when it can: the longitude within
// 0° to 180°, the latitude within 0° to 90°, minutes and seconds below 60.
QString PositionError(const TInstallationFields& aFields);

class TInstallationEditor {
public:
    // Power temperature coefficient assumed when the module file gives none [%/K].
    static constexpr double DefaultCoeffTemp = -0.45;

    // `moduleFolder`: the "Module" folder in which module files are looked for again;
    // `messages`: tells the user of files that cannot be read or written. Both outlive the editor.
    TInstallationEditor(QString moduleFolder, UserMessages& messages);

    // The inverter models offered in the inverter choice; any other name may be typed.
    static const QStringList& OnduleurModels();

    TInstallationFields& Fields() { return m_fields; }
    const TInstallationFields& Fields() const { return m_fields; }
    TInstallationData& Data() { return m_data; }
    const TInstallationData& Data() const { return m_data; }
    // The installation's name, from the configuration file last loaded.
    const QString& InstallName() const { return FInstallName; }
    // The window caption, "Installation : " and the name once a configuration was loaded.
    const QString& Caption() const { return m_caption; }
    // The address of the installation's Solarlog page, from the last import model loaded.
    const QString& SolarlogName() const { return FSolarlogName; }

    // Whether a configuration file has been shown: the overall efficiency and the theoretical
    // computation are then offered.
    bool RecordShown() const { return m_recordShown; }
    // "Rend. global : 14,63%": the overall efficiency of the loaded record.
    QString RendementGlobalText() const;
    // Whether the loaded record names a Solarlog page.
    bool HasSolarlogPage() const;
    // Totals of the estimate grid: the sum of the productions ("%.0f") and the mean of the
    // temperatures ("%.1f"), the cells read as numbers.
    QString ProductionTotalText() const;
    QString TemperatureTotalText() const;

    // Reads the configuration file aName into the record and shows the record in the fields;
    // the installation's name is the file name cut before ".conf". False when no readable file
    // lies at aName (the fields then stay as they were).
    bool LoadConfigFile(const QString& aName);

    // The fields as a window shows the loaded record, once its widgets have taken them in (a
    // widget may round a value): what a save compares the fields with. LoadConfigFile sets them
    // to the record's fields.
    void SetShownFields(const TInstallationFields& aFields) { m_shownFields = aFields; }

    // Writes the configuration file of the data file aName (its extension replaced by ".conf")
    // from the fields: an existing file has its first 43 lines rewritten and keeps the others;
    // when it is the configuration last loaded, a line whose fields were not changed since it
    // was shown keeps the value the file holds, as it is written there. A new one also gets the irradiance
    // settings and one display line per field that aMapping (one mapping value per catalogue field, "-" for
    // none) assigns to a column. aTimeStep: seconds between two records. Does nothing for an empty aName;
    // false, after a message, when the file cannot be read or written.
    bool CreateConfigFile(int aNbMPP, int aNbPhase, int aTimeStep, const QString& aName,
                          const TMapping& aMapping);

    // Fills the fields from the section ";Données installation" of the import model lines
    // aList. Raises ConversionError for a value that is no whole number where one is required,
    // or no number where a number is; the fields are then left unchanged.
    void LoadData(const NameValueLines& aList);
    // Appends the section ";Données installation" with the fields to the import model lines.
    void SaveData(NameValueLines& aList) const;

    // The summary of the installation, each line ended by CR LF: its name, site, orientation and
    // tilt, strings and installed power, module, inverter and comment as the fields give them,
    // and the expected yearly production and overall efficiency of the record last loaded.
    QString SummaryText() const;
    // `aTemplate` with every "#LONGITUDE" and "#LATITUDE" replaced by the fields' position in
    // decimal degrees (positive east and north, "." as decimal separator) and every "#NAME" by
    // the installation's name written as XML text.
    QString PlacemarkText(const QString& aTemplate) const;
    // Writes the placemark of the template file `aTemplateFile` into the folder `aFolder` as the
    // installation's name + ".kml", in UTF-8, replacing the file in one step. The file written;
    // empty, after a message, when the template cannot be read or the file not written.
    QString CreatePlacemarkFile(const QString& aTemplateFile, const QString& aFolder) const;

    // Power temperature coefficient [%/K] of the module file named in the fields;
    // DefaultCoeffTemp when it gives none or cannot be read.
    double GetCoeffTemp() const;

private:
    void showRecord();
    QStringList configurationHeader(const TInstallationFields& f, int aNbMPP, int aNbPhase,
                                    int aTimeStep) const;
    QStringList headerToWrite(const QString& aTarget, const QStringList& aFileLines, int aNbMPP, int aNbPhase,
                              int aTimeStep) const;

    QString m_moduleFolder;
    UserMessages& m_messages;
    TInstallationFields m_fields;
    TInstallationData m_data;
    std::optional<TInstallationFields> m_shownFields; // of the configuration m_loadedConf
    QString m_loadedConf;                             // absolute path
    QString FInstallName;
    QString FSolarlogName;
    QString m_caption = QStringLiteral("Installation");
    bool m_recordShown = false;
};
