/*
 * Implements TdtmData. LoadData reads the measurement table, indexes it by date and makes it
 * read-only. It then builds, in order, the field formats, the date range, the derived tables, the
 * field flags and the configuration, and finally brings the cache of maxima up to date. SaveData
 * writes edited measurements while holding the data file lock; when another program changed the
 * file in the meantime, it replays the pending changes onto the new content. Period selection is a
 * "Date" filter with ISO day constants, applied to cdsOnduleur and cdsOnduleurMax. Configuration
 * writes start from whatever is on disk, so only the named values change.
 */
#include "analysis/installation_dataset.h"

#include "analysis/analytic_data.h"
#include "analysis/table_builder.h"
#include "core/data_file_lock.h"
#include "core/field_catalogue.h"
#include "core/routines.h"
#include "core/table_error.h"
#include "core/table_reapply.h"
#include "core/text_file.h"
#include "core/user_feedback.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {

const QString DateField = QStringLiteral("Date");
const QString DateIndex = QStringLiteral("IXDate");

// Values of a display choice that set IsRight, and those that set IsLine.
const QStringList RightValues{QStringLiteral("TRUE"), QStringLiteral("TRUE,TRUE"),
                              QStringLiteral("TRUE,FALSE")};
// A bare "TRUE" or "FALSE" both count as a line, so only a stored second value of FALSE selects
// bars; RightValues likewise accepts a bare "TRUE".
const QStringList LineValues{QStringLiteral("TRUE"), QStringLiteral("FALSE"), QStringLiteral("TRUE,TRUE"),
                             QStringLiteral("FALSE,TRUE")};

QString boolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// A day as a filter constant: ISO "yyyy-MM-dd", read alike whatever the user's date format.
QString filterDay(TDateTime day)
{
    return QStringLiteral("'%1'").arg(toQDateTime(day).date().toString(Qt::ISODate));
}

// The filter of the days from `from` inclusive to `to` exclusive [days since 1899-12-30].
QString periodText(TDateTime from, TDateTime to)
{
    // The range is half-open: with to equal to from plus one day, it keeps every record of that
    // day and leaves out the next midnight.
    return QStringLiteral("Date >= %1 and Date < %2").arg(filterDay(from), filterDay(to));
}

void createTable(TMyClientDataSet& table, const std::vector<FieldDef>& fields)
{
    table.disableControls();
    table.fieldDefs() = fields;
    table.createDataSet();
}

// The part of the data file read for the columns `columns` and "Date"; all of it without a list.
TablePart measuredPart(const std::optional<QStringList>& columns)
{
    // The list is copied so that "Date" can be appended without changing the caller's list; the
    // date index and the date range both need that column.
    return columns ? TablePart{QStringList(*columns) << DateField} : TablePart{};
}

bool holdsColumn(const std::vector<FieldDef>& fields, const QString& name)
{
    return std::any_of(fields.begin(), fields.end(), [&](const FieldDef& field) {
        // The comparison ignores case, so a catalogue name that differs from a file column only in
        // case still matches.
        return field.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

std::vector<FieldDef> datedDoubles(const QStringList& names)
{
    // Every dated table starts with an auto-increment ID and the Date column; each name then adds
    // one float column after them.
    std::vector<FieldDef> fields{{QStringLiteral("ID"), FieldKind::AutoInc},
                                 {DateField, FieldKind::DateTime}};
    for (const QString& name : names)
        fields.push_back({name, FieldKind::Float});
    return fields;
}

} // namespace

TdtmData::TdtmData(UserMessages& messages, ProgressReporter& progress, QString moduleFolder)
    : cdsOnduleur(&messages), cdsOnduleurMax(&messages), cdsAnalyse(&messages),
      cdsOnduleurAnalytic(&messages), cdsEnergy(&messages), cdsEnergyIrradiation(&messages),
      cdsEnergyCharge(&messages), cdsPowerFonc(&messages), cdsPerformance(&messages),
      cdsPerformanceCumul(&messages), cdsFunctionObs(&messages), m_messages(messages), m_progress(progress),
      FFormInstallation(std::make_unique<TInstallationEditor>(std::move(moduleFolder), messages))
{
    // Only the two measurement tables merge changes automatically; the other tables listed here
    // also write no backup file, and cdsAnalyse turns off AutoInc.
    for (TMyClientDataSet* table : {&cdsOnduleur, &cdsOnduleurMax}) {
        table->AutoMergeChange = true;
        table->Backup = false;
    }
    cdsAnalyse.AutoInc = false;
    for (TMyClientDataSet* table : {&cdsAnalyse, &cdsOnduleurAnalytic, &cdsEnergy, &cdsPerformance,
                                    &cdsPerformanceCumul, &cdsFunctionObs})
        table->Backup = false;
}

// The tables close themselves: measurements changed in the raw data page go back to the data
// file (without ".bak").
TdtmData::~TdtmData() = default;

QString TdtmData::noInstalledPowerMessage()
{
    return QStringLiteral(
        "Attention, la puissance installée n'a pas été renseignée.\nElle sera initialisée à 1kWc");
}

QString TdtmData::maxUpdateStoppedMessage()
{
    return QStringLiteral(
        "La mise à jour du cache des valeurs max a été arrêtée.\rL'installation est ouverte "
        "avec les jours déjà calculés ; la mise à jour reprendra à la prochaine ouverture.");
}

QString TdtmData::maxProgressCaption(const QString& installName)
{
    return QStringLiteral("Calcul des valeurs max (%1) ... ").arg(installName);
}

bool TdtmData::LoadData(const QString& aFile, const std::optional<QStringList>& aColumns)
{
    // Anything that is not an existing regular file is refused before any state changes; past this
    // point the names are set even if loading later throws.
    if (!QFileInfo(aFile).isFile())
        return false;
    try {
        FInstallFullName = aFile;
        FCurrentFile = aFile;
        FInstallName = FileBaseName(aFile);
        // Closes and unfilters the table of a previous load; it does nothing the first time.
        resetTables();
        cdsOnduleur.LoadFromFile(false, aFile, measuredPart(aColumns));
        cdsOnduleur.setFileName(aFile);
        // The date index is what lets readDateRange take the first and last rows as the range
        // ends.
        cdsOnduleur.AddIndexOnField(DateField, true);
        cdsOnduleur.setReadOnly(true);
        PrepareFields();
        readDateRange();
        createDerivedTables();
        readFieldFlags();
        readConfiguration(aFile);
        // Checked after readConfiguration, which is the only place FPuissanceInst is set; when no
        // configuration is found it keeps its earlier value.
        if (FPuissanceInst == 0.0) {
            m_messages.showMessage(noInstalledPowerMessage());
            FPuissanceInst = 1.0;
        }
        // The cache update decides the result, so a table that reads correctly can still give
        // false.
        return UpdateMaxData();
    }
    catch (const std::exception&) {
        // Any standard exception gives false, and the state set before the failure stays as it
        // was.
        return false;
    }
}

QString TdtmData::changedFileQuestion()
{
    return QStringLiteral(
        "Le fichier de données a été modifié par un autre programme depuis son ouverture…\r"
        "Certaines de vos corrections portent sur des lignes qu'il a aussi modifiées.\r"
        "Garder les deux versions de ces lignes (Oui) ou seulement celle de l'autre programme (Non) ?");
}

bool TdtmData::SaveData()
{
    // With nothing loaded, or with the table closed, there is nothing to write, and the call
    // reports success.
    if (FCurrentFile.isEmpty() || !cdsOnduleur.active())
        return true;
    cdsOnduleur.checkBrowseMode();
    // An unchanged table needs no write.
    if (!cdsOnduleur.contentChanged())
        return true;
    // The pending changes are captured before the first save, so they can be replayed on the
    // file's new content if that save is refused.
    const PendingChanges changes = pendingChanges(cdsOnduleur);
    try {
        // The lock is held across the save, the reload and the rewrite.
        const DataFileLock lock(FCurrentFile, &m_progress);
        try {
            cdsOnduleur.SaveToFile();
            return true;
        }
        catch (const TableFileChangedError&) {
            // made again below on what the other program wrote
        }
        TMyClientDataSet merged(&m_messages);
        merged.Backup = false;
        merged.LoadFromFile(true, FCurrentFile);
        // When no row conflicts, both versions are kept without asking; otherwise the user's
        // answer decides, and yes keeps both.
        const bool keepBoth =
            countConflicts(merged, changes) == 0 || m_messages.askYesNo(changedFileQuestion());
        reapplyChanges(merged, changes, keepBoth);
        merged.SaveToFile(FCurrentFile);
        // The edits now live in the file, so the table drops them and a later SaveData finds
        // nothing to write.
        cdsOnduleur.discardChanges();
        return true;
    }
    catch (const TableError& error) {
        // On failure, the edits are written to a side file and the sentence naming it is appended
        // to the error.
        m_messages.showMessage(error.message() + keepChangesAside());
        return false;
    }
}

QString TdtmData::keepChangesAside()
{
    const QFileInfo data(FCurrentFile);
    // For "site.cds" the side file is "site (corrections non enregistrées).cds", in the same
    // folder.
    const QString aside =
        data.dir().filePath(data.completeBaseName() + QStringLiteral(" (corrections non enregistrées).cds"));
    try {
        cdsOnduleur.saveToFile(aside);
    }
    catch (const TableError& error) {
        // If that write also fails, only its reason is added and the changes stay pending in the
        // table.
        return u'\r' + error.message();
    }
    // The changes are discarded only after they have been written aside.
    cdsOnduleur.discardChanges();
    return QStringLiteral("\rVos corrections ont été gardées dans le fichier « %1 ».")
        .arg(QDir::toNativeSeparators(aside));
}

void TdtmData::resetTables()
{
    if (!cdsOnduleur.active())
        return;
    // Drops the date index added by LoadData and any period filter set by SetFilterDate, so the
    // next load starts unindexed and unfiltered.
    cdsOnduleur.setIndexName({});
    cdsOnduleur.deleteIndex(DateIndex);
    cdsOnduleur.close();
    cdsOnduleur.setFiltered(false);
    cdsOnduleur.setFilter({});
}

void TdtmData::PrepareFields()
{
    FListFieldMax.clear();
    FFormatMax.clear();
    // Walks the catalogue rather than the file, so FListFieldMax follows catalogue order and keeps
    // only float columns that the file actually holds.
    for (const TFieldDescription& description : FieldDescriptions) {
        const QString name = catalogueText(description.FieldName);
        if (description.FieldType != "TFloatField" || !holdsColumn(cdsOnduleur.fileStructure(), name))
            continue;
        if (TableField* field = cdsOnduleur.findField(name))
            field->setDisplayFormat(catalogueText(description.Precision));
        // A description without a max format still sets its display format, but its column gets no
        // cached maximum.
        if (description.FormatMax.empty())
            continue;
        FListFieldMax.append(name);
        if (!FFormatMax.isEmpty())
            FFormatMax += QStringLiteral(", ");
        FFormatMax += catalogueText(description.FormatMax);
    }
    // One last maximum per cached column, reset to zero on each load.
    FObsMax.assign(static_cast<std::size_t>(FListFieldMax.size()), 0.0);
}

void TdtmData::readDateRange()
{
    const auto rows = cdsOnduleur.rows();
    // An empty table takes the current date for both ends, so no range survives from a previous
    // load.
    if (rows.empty()) {
        FDateMin = FDateMax = fromQDateTime(QDateTime::currentDateTime());
        return;
    }
    const TableColumn& dates = cdsOnduleur.column(cdsOnduleur.fieldIndex(DateField));
    FDateMin = dates.doubleAt(rows.front());
    FDateMax = dates.doubleAt(rows.back());
}

void TdtmData::createDerivedTables()
{
    // cdsAnalyse is only prepared here; OpenAnalyse fills it.
    cdsAnalyse.disableControls();
    createTable(cdsEnergy, datedDoubles({QStringLiteral("Energie Cumul"), QStringLiteral("Energie Pourcent"),
                                         QStringLiteral("Production")}));
    createTable(cdsEnergyIrradiation, {{QStringLiteral("ID"), FieldKind::AutoInc},
                                       {QStringLiteral("Irradiance"), FieldKind::String, 10},
                                       {QStringLiteral("Energie"), FieldKind::Float},
                                       {QStringLiteral("Energie Cumul"), FieldKind::Float}});
    createTable(cdsEnergyCharge, {{QStringLiteral("ID"), FieldKind::AutoInc},
                                  {QStringLiteral("Charge"), FieldKind::Float},
                                  {QStringLiteral("ChargeTranche"), FieldKind::String, 10},
                                  {QStringLiteral("Energie"), FieldKind::Float},
                                  {QStringLiteral("Energie Cumul"), FieldKind::Float}});
    // Set after creation, because the field exists only once the table has been created.
    cdsEnergyCharge.fieldByName(QStringLiteral("Charge")).setDisplayFormat(QStringLiteral("0.000"));
    createTable(cdsOnduleurAnalytic, AnalyticFields());
    createTable(cdsPowerFonc, {{QStringLiteral("ID"), FieldKind::AutoInc},
                               {QStringLiteral("Puissance"), FieldKind::Float},
                               {QStringLiteral("PuissanceTranche"), FieldKind::String, 20},
                               {QStringLiteral("Charge"), FieldKind::String, 10},
                               {QStringLiteral("Temps Fonctionnement"), FieldKind::Float},
                               {QStringLiteral("Energie"), FieldKind::Float}});
}

void TdtmData::readFieldFlags()
{
    const auto& fields = cdsOnduleur.fileStructure();
    // The first two columns of the file structure are skipped.
    for (std::size_t i = 2; i < fields.size(); ++i) {
        const QString& name = fields[i].name;
        FHasIrradianceField = FHasIrradianceField || name == QStringLiteral("Irradiance");
        FHasIrradiationField = FHasIrradiationField || name == QStringLiteral("Irradiation");
        FHasModTemperatureField = FHasModTemperatureField || name == QStringLiteral("Temp Module");
        FHasAmbTemperatureField = FHasAmbTemperatureField || name == QStringLiteral("Temp Ambiante");
        // The DC and AC power flags match by prefix, so any column starting with "DC" sets its
        // flag; the other flags need the exact name.
        FHasDCField = FHasDCField || name.startsWith(QStringLiteral("DC"));
        FHasACPuissanceField = FHasACPuissanceField || name.startsWith(QStringLiteral("AC Puissance"));
    }
    // The performance tables are created only when irradiation is measured.
    if (!FHasIrradiationField)
        return;
    createTable(cdsPerformance,
                datedDoubles({QStringLiteral("R Module 25"), QStringLiteral("R Module Temp"),
                              QStringLiteral("R Module Total"), QStringLiteral("R Onduleur"),
                              QStringLiteral("R Global"), QStringLiteral("Ratio Performance")}));
    createTable(cdsPerformanceCumul,
                datedDoubles({QStringLiteral("E Final"), QStringLiteral("Perte Onduleur"),
                              QStringLiteral("Perte Temperature")}));
}

void TdtmData::readConfiguration(const QString& aFile)
{
    // Cleared first, so a missing or unreadable configuration leaves the module marked unusable.
    FDataModuleOk = false;
    const QString confName = SiblingFile(aFile, QStringLiteral(".conf"));
    // A configuration file that cannot be read counts as missing.
    FDataFichierConf = QFileInfo(confName).isFile() && FFormInstallation->LoadConfigFile(confName);
    if (!FDataFichierConf)
        return;
    TInstallationData& data = FFormInstallation->Data();
    // Points into the record owned by the editor, so it is valid only while the editor keeps that
    // record.
    FConfigFile = &data.RawDataFile();
    // Kept as the reference SaveConfigValues uses to detect writes by another program; an
    // unreadable file gives empty lines.
    m_confAsRead = NameValueLines::load(confName).value_or(NameValueLines());
    FDataUpToDate = data.UpToDate();
    FPuissanceInst = data.Puissance();
    FIrradiance_HR = FConfigFile->integer(QStringLiteral("IRRADIANCE_HR"));
    FIrradiance_Hour = FConfigFile->integer(QStringLiteral("IRRADIANCE_HOUR"));
    FIrradiance_Factor = FConfigFile->number(QStringLiteral("IRRADIANCE_FACTOR"));
    FRendementInstall = data.RendementInstallation();
    FDataTimeStep = data.DataTimeStep();
    FModule = data.Module();
    // The module is usable only when the record says so and a module object was actually obtained.
    FDataModuleOk = data.DataModuleOk() && FModule != nullptr;
    FString.clear();
    // A string count out of range leaves FString empty; otherwise every string gets the same
    // module count, so 3 strings of 12 modules give {12, 12, 12}.
    if (data.NbString() > 0 && data.NbString() <= TInstallationData::MaxStringCount)
        FString.assign(static_cast<std::size_t>(data.NbString()), data.NbModule());
}

TGPSPosition TdtmData::GPSPosition() const
{
    TGPSPosition position = Installation().GPSPosition();
    // The site name comes from the data file's base name, not from the configuration.
    position.Name = FInstallName.toStdString();
    return position;
}

bool TdtmData::SelectDay(MemoryTable& aDataSet, TDateTime aDay)
{
    // aDay is cut to its date, so the filter runs from that day's midnight to the next midnight.
    const TDateTime day = dateOf(aDay);
    aDataSet.setFilter(periodText(day, day + 1.0));
    aDataSet.setFiltered(true);
    return !aDataSet.isEmpty();
}

QString TdtmData::periodFilter(TDateFilter aDateFilter, TDateTime aDay) const
{
    if (aDateFilter == dfAll)
        return {};
    const TDateTime day = dateOf(aDay);
    // The period runs from the day after the last day before it, inclusive, up to the first day
    // after it, exclusive.
    return periodText(lastDayBeforePeriod(day, aDateFilter) + 1.0, firstDayAfterPeriod(day, aDateFilter));
}

bool TdtmData::SetFilterDate(TDateFilter aDateFilter, TDateTime aDay, bool aNeedAll)
{
    const QString filter = periodFilter(aDateFilter, aDay);
    cdsOnduleurMax.setFilter(filter);
    // An empty filter (dfAll) switches filtering off instead of applying an empty expression.
    cdsOnduleurMax.setFiltered(!filter.isEmpty());
    // Without aNeedAll, only the maxima table is restricted, and cdsOnduleur keeps whatever filter
    // it had.
    if (!aNeedAll)
        return !cdsOnduleurMax.isEmpty();
    cdsOnduleur.setFilter(filter);
    cdsOnduleur.setFiltered(!filter.isEmpty());
    return !cdsOnduleur.isEmpty();
}

bool TdtmData::OpenAnalyse()
{
    // Reset fully before loading, so a previous filter or sort order of cdsAnalyse cannot hide or
    // reorder the copied rows.
    cdsAnalyse.close();
    cdsAnalyse.setFiltered(false);
    cdsAnalyse.setFilter({});
    cdsAnalyse.setIndexFieldNames({});
    // Only the rows cdsOnduleur currently shows are copied, so the period set by SetFilterDate
    // carries over.
    cdsAnalyse.loadContent(CopyRows(cdsOnduleur, cdsOnduleur.rows()));
    return !cdsAnalyse.isEmpty();
}

bool TdtmData::GetAxis(const QString& aObs) const
{
    // Before a configuration exists, both choices read as false.
    return FConfigFile && RightValues.contains(FConfigFile->value(aObs));
}

bool TdtmData::GetSeriesStyle(const QString& aObs) const
{
    return FConfigFile && LineValues.contains(FConfigFile->value(aObs));
}

bool TdtmData::SaveAxis(const TSelectYAxisList& aList, int aNbMaxFieldTh)
{
    // The irradiance settings are written in the same save as the display choices.
    std::vector<std::pair<QString, QString>> values{
        {QStringLiteral("IRRADIANCE_HR"), QString::number(FIrradiance_HR)},
        {QStringLiteral("IRRADIANCE_HOUR"), QString::number(FIrradiance_Hour)},
        {QStringLiteral("IRRADIANCE_FACTOR"), formatNumber(FIrradiance_Factor)}};
    for (std::size_t i = 0; i < aList.size(); ++i) {
        const auto& [name, choice] = aList[i];
        // Entries past the first aNbMaxFieldTh are kept only when the data file has that column.
        if (static_cast<int>(i) >= aNbMaxFieldTh && !holdsColumn(cdsOnduleur.fileStructure(), name))
            continue;
        // For example, IsRight false and IsLine true are stored as "FALSE,TRUE".
        values.emplace_back(name, boolText(choice.IsRight) + u',' + boolText(choice.IsLine));
    }
    return SaveConfigValues(values);
}

QString TdtmData::ConfigValue(const QString& aName) const
{
    return FConfigFile != nullptr ? FConfigFile->value(aName) : QString();
}

bool TdtmData::SaveConfigValues(const std::vector<std::pair<QString, QString>>& aValues)
{
    if (FCurrentFile.isEmpty() || !FConfigFile || FConfigFile->lines().isEmpty())
        return true;
    const QString confName = SiblingFile(FCurrentFile, QStringLiteral(".conf"));
    QString error;
    try {
        const DataFileLock lock(FCurrentFile, &m_progress);
        // What another program wrote into the file since it was read stays: only these values
        // are changed in it.
        const std::optional<NameValueLines> onDisk = NameValueLines::load(confName);
        // When the file on disk differs from what was last read or written, the values are set on
        // its content; when it is unchanged or unreadable, they are set on the lines held in
        // memory.
        NameValueLines lines = onDisk && onDisk->lines() != m_confAsRead.lines() ? *onDisk : *FConfigFile;
        for (const auto& [name, value] : aValues)
            lines.setValue(name, value);
        // On success both the record and the reference copy take the written lines, so the next
        // call compares against this write.
        if (lines.save(confName, &error)) {
            *FConfigFile = lines;
            m_confAsRead = std::move(lines);
            return true;
        }
    }
    catch (const TableError& busy) {
        // A lock that cannot be taken is reported like a failed write.
        error = busy.message();
    }
    m_messages.showMessage(error);
    return false;
}
