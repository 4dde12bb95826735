/*
 * Keeps the settings of one import model, derives from them which controls of the import window
 * are enabled or shown, reads and writes the model as name/value lines, and turns its mapping grid
 * into a mapping by catalogue quantity. LoadMapping parses every key into a copy of the settings
 * and replaces the current ones only once the reads shown here have passed, then reapplies the
 * control rules. ModelLines and SaveMapping write the settings back in the order LoadMapping
 * expects: the ";Mappage" line, then NB_MPP and NB_PHASE, then the grid. FMappingFile holds the
 * lines last loaded or saved. RefreshLastFile compares against it to tell this program's own
 * change of LAST_FILE from one made on disk, and the keychain move rewrites it.
 */
#include "import/import_model.h"

#include "core/routines.h"
#include "core/user_feedback.h"
#include "import/sma_bt_collector.h"
#include "physics/installation_editor.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// A model without this key reads as version 0. Version 0 forces NbMPP and NbPhase to 1, versions
// up to 2 read the inverter as a list position, and ModelLines always writes 3.
const QString Version = QStringLiteral("VERSION");
const QString DefaultTitle = QStringLiteral("Gestion de l'importation des données");

struct FormatEntry {
    const char16_t* text;
    const char16_t* mask;
};
// Indexed by TImportFormat. The `at` lookups in ImportFormatText and ImportFormatMask throw
// std::out_of_range for a bad format, including a negative one, which the cast to size_t turns
// into a huge index.
const std::array<FormatEntry, ImportFormatCount> Formats{{
    {u"csv", u"*.csv"},
    {u"txt", u"*.txt"},
    {u"xls", u"*.xls;*.xlsx"},
    {u"xls (csv)", u"*.xls"},
    {u"tout", u"*.*"},
}};

// One entry of the group list of the import window: the quantities it adds (inclusive
// ranges of catalogue ordinals) and the tracker or phase count it sets (0: none).
struct MappingGroup {
    const char16_t* text;
    std::vector<std::pair<int, int>> ranges;
    int nbMPP = 0;
    int nbPhase = 0;
};

// Built once, on the first call. The "x2", "x3"… entries repeat the ranges of the smaller ones
// (Temp Onduleur x3 is 51..53, x2 is 51..52). AddObsGroup does not remove duplicates, so adding
// both groups lists 51 and 52 twice.
const std::vector<MappingGroup>& Groups()
{
    static const std::vector<MappingGroup> groups{
        {u"DC 1 MPP", {{9, 11}}, 1, 0},
        {u"DC 2 MPP", {{12, 17}, {21, 21}}, 2, 0},
        {u"DC 3 MPP", {{12, 20}, {21, 21}}, 3, 0},
        {u"AC Mono", {{24, 26}, {38, 38}}, 0, 1},
        {u"AC Bi", {{27, 32}, {36, 36}, {38, 38}}, 0, 2},
        {u"AC Tri", {{27, 35}, {36, 36}, {38, 38}}, 0, 3},
        {u"Fréquence (Hz)", {{40, 40}}},
        {u"CosPhi", {{41, 41}}},
        {u"Irradiance (W/m²)", {{42, 42}}},
        {u"Temp Module x1 (°C)", {{44, 44}}},
        {u"Temp Module x2 (°C)", {{45, 46}}},
        {u"Temp Ambiante x1 (°C)", {{47, 47}}},
        {u"Temp Ambiante x2 (°C)", {{48, 49}}},
        {u"Temp Onduleur x1 (°C)", {{50, 50}}},
        {u"Temp Onduleur x2 (°C)", {{51, 52}}},
        {u"Temp Onduleur x3 (°C)", {{51, 53}}},
        {u"Vitesse Vent (m/s)", {{54, 54}}},
        {u"Statut", {{55, 55}}},
        {u"Evènement", {{56, 56}}},
        {u"Temps Fonctionnement (h)", {{57, 57}}},
        {u"Temps Injection (h)", {{58, 58}}},
        {u"Puissance Maison (W)", {{59, 59}}},
        {u"Puissance Pompe (W)", {{60, 60}}},
        {u"Energie réseau (kWh)", {{61, 61}}},
        {u"Energie maison (kWh)", {{62, 62}}},
        {u"Energie pompe (kWh)", {{63, 63}}},
        {u"Energie delta (kWh)", {{64, 64}}},
        {u"Puissance HP (W) ", {{65, 65}}},
        {u"Puissance HC (W)", {{66, 66}}},
        {u"Energie tore x1 (kWh)", {{67, 69}}},
        {u"Energie tore x2 (kWh)", {{67, 72}}},
        {u"Energie tore x3 (kWh)", {{67, 75}}},
        {u"Energie tore x4 (kWh)", {{67, 78}}},
        {u"Energie tore x5 (kWh)", {{67, 81}}},
        {u"Energie impulsion x1 (kWh)", {{82, 84}}},
        {u"Energie impulsion x2 (kWh)", {{82, 87}}},
        {u"Energie impulsion x3 (kWh)", {{82, 90}}},
    };
    return groups;
}

// Checks the position against the list, then indexes it. For example, EnergyFactor(2) gives
// 1/3600000, so a reading of 7200000 Ws becomes 2 kWh.
double unitFactor(int aPosition, std::initializer_list<double> aFactors, const char* aName)
{
    if (aPosition < 0 || aPosition >= static_cast<int>(aFactors.size()))
        throw ImportError(QStringLiteral("Facteur %1 inconnu").arg(QString::fromUtf8(aName)));
    return *(aFactors.begin() + aPosition);
}

const QString PasswordKey = QStringLiteral("SUNNYEX_PASSWORD");
const QString TimeOutKey = QStringLiteral("SUNNYEX_TIMEOUT");

// The key of the collector's argument `aNumber` (from 1).
QString argumentKey(int aNumber)
{
    // For example, argumentKey(2) gives "SUNNYEX_ARG2"; the read and write loops both count from
    // 1.
    return QStringLiteral("SUNNYEX_ARG%1").arg(aNumber);
}

// Booleans are written "1" or "0"; on reading, any nonzero integer counts as true.
QString flag(bool aValue)
{
    return aValue ? QStringLiteral("1") : QStringLiteral("0");
}

// Number keys of a model: the first line of that name (letter case ignored); missing or empty
// reads as 0; anything else must be a decimal integer (ConversionError otherwise).
int numberKey(const NameValueLines& aLines, const QString& aKey)
{
    const QString text = aLines.value(aKey);
    return text.isEmpty() ? 0 : StrToIntStrict(text);
}

// A missing or empty key reads 0 and passes whenever aCount is positive. For example,
// DATA_FORMAT=5 fails because ImportFormatCount is 5.
int positionKey(const NameValueLines& aLines, const QString& aKey, int aCount)
{
    const int position = numberKey(aLines, aKey);
    if (position < 0 || position >= aCount)
        throw ImportError(QStringLiteral("Valeur incorrecte pour %1 : %2").arg(aKey).arg(position));
    return position;
}

// The lines of the mapping grid: those after ";Mappage" and the two lines NB_MPP and NB_PHASE
// that follow it.
QStringList mappingLinesOf(const QStringList& aLines, const QString& aFile)
{
    // Only a whole line equal to ";Mappage" (letter case kept) is found. The grid starts three
    // lines later, so NB_MPP and NB_PHASE must directly follow that line, as ModelLines writes
    // them. A section at the very end yields an empty grid.
    const qsizetype section = aLines.indexOf(TImportModel::MappingSection);
    if (section < 0)
        throw ImportError(QStringLiteral("Le modèle d'importation %1 n'a pas de section %2.")
                              .arg(aFile, TImportModel::MappingSection));
    return aLines.mid(section + 3);
}

} // namespace

// The message is stored as UTF-8 and message() decodes it the same way, so accented French text
// round-trips.
ImportError::ImportError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString ImportError::message() const
{
    return QString::fromStdString(what());
}

QString ImportFormatText(int aFormat)
{
    return QString::fromUtf16(Formats.at(static_cast<std::size_t>(aFormat)).text);
}

QString ImportFormatMask(int aFormat)
{
    return QString::fromUtf16(Formats.at(static_cast<std::size_t>(aFormat)).mask);
}

// The three unit lists keep the order of the factor lists in CurrentFactor, PowerFactor and
// EnergyFactor; DATA_CURRENT, DATA_POWER and DATA_ENERGY store these positions.
QStringList CurrentUnits()
{
    return {QStringLiteral("mA"), QStringLiteral("A"), QStringLiteral("A (OWL)")};
}

QStringList PowerUnits()
{
    return {QStringLiteral("W"), QStringLiteral("kW"), QStringLiteral("W (OWL)")};
}

QStringList EnergyUnits()
{
    return {QStringLiteral("kWh"), QStringLiteral("Wh"), QStringLiteral("Ws")};
}

double CurrentFactor(int aPosition)
{
    // For example, position 0 (mA) gives 0.001, so 2500 mA becomes 2.5 A.
    return unitFactor(aPosition, {0.001, 1.0, 60.0}, "Courant");
}

double PowerFactor(int aPosition)
{
    // For example, position 1 (kW) gives 1000, so 3.2 kW becomes 3200 W.
    return unitFactor(aPosition, {1.0, 1000.0, 60.0}, "Puissance");
}

double EnergyFactor(int aPosition)
{
    return unitFactor(aPosition, {1.0, 0.001, 1.0 / 3600000.0}, "Energie");
}

const QString TImportModel::MappingSection = QStringLiteral(";Mappage");

TImportModel::TImportModel(TInstallationEditor& editor, UserMessages& messages)
    : m_editor(editor), m_messages(messages)
{
    // Sets the controls from the default settings at once; for example, SameDirEnabled starts
    // false because NbOnduleur is 1.
    ApplyRules();
}

void TImportModel::SetSettings(TImportSettings aSettings)
{
    m_settings = std::move(aSettings);
    ApplyRules();
}

// Rebuilds every control state from the settings without changing any setting. Unlike
// FormatChanged and UseCumulClicked, it keeps the separator and zero-start values that a loaded
// model brings.
void TImportModel::ApplyRules()
{
    OnduleurTypeChanged();
    m_controls.QuoteVisible = m_settings.Format != ifXls;
    m_controls.SeparatorLabel =
        m_settings.Format == ifXls ? QStringLiteral("N° Page : ") : QStringLiteral("Séparateur / Quote : ");
    m_controls.UseCumulEnabled = !m_settings.UsePower;
    m_controls.UsePowerEnabled = !m_settings.UseCumul;
    m_controls.ZeroEnergyEnabled = !m_settings.UseCumul;
    m_controls.ShiftHourValEnabled = m_settings.ShiftHour;
    NbOnduleurChanged();
}

void TImportModel::OnduleurTypeChanged()
{
    const TOnduleurType type = m_settings.OnduleurType;
    m_controls.FetchButton = (type == otSMA_BT || type == otSolarlog) ? OnduleurText(type) : QString();
}

void TImportModel::FormatChanged()
{
    const bool sheet = m_settings.Format == ifXls;
    m_controls.SeparatorLabel =
        sheet ? QStringLiteral("N° Page : ") : QStringLiteral("Séparateur / Quote : ");
    // Overwrites whatever separator was typed, so a format change always resets it to the sheet
    // number "1" or to ";".
    m_settings.Separator = sheet ? QStringLiteral("1") : QStringLiteral(";");
    m_controls.QuoteVisible = !sheet;
}

void TImportModel::UsePowerClicked()
{
    m_controls.UseCumulEnabled = !m_settings.UsePower;
}

void TImportModel::UseCumulClicked()
{
    m_controls.UsePowerEnabled = !m_settings.UseCumul;
    // Checking the interval-energy box forces the zero start on and locks it; unchecking turns the
    // zero start off but lets it be checked again.
    m_settings.ZeroEnergy = m_settings.UseCumul;
    m_controls.ZeroEnergyEnabled = !m_settings.UseCumul;
}

void TImportModel::ShiftHourClicked()
{
    m_controls.ShiftHourValEnabled = m_settings.ShiftHour;
    if (!m_settings.ShiftHour)
        m_settings.ShiftHourVal = 0;
}

void TImportModel::NbOnduleurChanged()
{
    m_controls.SameDirEnabled = m_settings.NbOnduleur > 1;
}

void TImportModel::DirDataChanged()
{
    m_settings.LastFile.clear();
}

void TImportModel::SetMappingValue(int aLine, const QString& aValue)
{
    QString& line = m_settings.MappingLines[aLine];
    // aLine must be a valid index. The text before the first '=' is kept and the value is
    // replaced, so "Heure=-" with "b" becomes "Heure=B". A line without '=' keeps all of its text
    // as the title.
    line = line.section(u'=', 0, 0) + u'=' + aValue.toUpper();
}

void TImportModel::RemoveMappingLine(int aLine)
{
    m_settings.MappingLines.removeAt(aLine);
}

QStringList TImportModel::MappingGroups()
{
    QStringList texts;
    for (const MappingGroup& group : Groups())
        texts.append(QString::fromUtf16(group.text));
    return texts;
}

void TImportModel::AddObsGroup(int aEntry)
{
    // `at` throws std::out_of_range for an entry outside the list. For example, "DC 2 MPP" appends
    // the 7 lines of quantities 12..17 and 21, then sets NbMPP to 2.
    const MappingGroup& group = Groups().at(static_cast<std::size_t>(aEntry));
    for (const auto& [first, last] : group.ranges) {
        for (int obs = first; obs <= last; ++obs) {
            const TFieldDescription& field = FieldDescriptions[static_cast<std::size_t>(obs)];
            m_settings.MappingLines.append(catalogueText(field.Nom) +
                                           (field.Calculer ? QStringLiteral("=+") : QStringLiteral("=?")));
        }
    }
    // A group whose count is 0 leaves the current NbMPP or NbPhase untouched.
    if (group.nbMPP > 0)
        m_settings.NbMPP = group.nbMPP;
    if (group.nbPhase > 0)
        m_settings.NbPhase = group.nbPhase;
}

void TImportModel::LoadMapping(const QString& aFile)
{
    std::optional<NameValueLines> read = NameValueLines::load(aFile);
    if (!read)
        throw ImportError(QStringLiteral("Impossible de lire le fichier %1").arg(aFile));
    const NameValueLines& lines = *read;
    // Works on a copy: each ImportError or ConversionError raised below leaves m_settings as it
    // was.
    TImportSettings s = m_settings;
    const int version = numberKey(lines, Version);
    s.DirData = lines.value(QStringLiteral("DIR_DATA"));
    s.LastFile = lines.value(QStringLiteral("LAST_FILE"));
    s.DataFileName = lines.value(QStringLiteral("DATA_FILENAME"));
    // For models up to version 2, DATA_TYPE may range over 0..otMastervolt. Positions below
    // otMastervolt cast directly to the type; otMastervolt's own position becomes otAutre.
    if (version > 2) {
        s.OnduleurType = OnduleurOfCode(lines.value(QStringLiteral("DATA_ONDULEUR")));
    }
    else {
        // Older models hold the list position, 6 standing for the last entry.
        const int position = positionKey(lines, QStringLiteral("DATA_TYPE"), otMastervolt + 1);
        s.OnduleurType = position == otMastervolt ? otAutre : static_cast<TOnduleurType>(position);
    }
    s.Format = positionKey(lines, QStringLiteral("DATA_FORMAT"), ImportFormatCount);
    s.SortFile = positionKey(lines, QStringLiteral("DATA_SORTFILE"), sfDate + 1);
    s.Separator = lines.value(QStringLiteral("DATA_SEPARATOR"));
    s.Quoted = lines.value(QStringLiteral("DATA_QUOTED"));
    s.FirstLine = numberKey(lines, QStringLiteral("DATA_FIRSTLINE"));
    s.LastLine = numberKey(lines, QStringLiteral("DATA_LASTLINE"));
    s.DateFormat = lines.value(QStringLiteral("DATA_DATE"));
    s.HourFormat = lines.value(QStringLiteral("DATA_HOUR"));
    s.Current = numberKey(lines, QStringLiteral("DATA_CURRENT"));
    s.Power = numberKey(lines, QStringLiteral("DATA_POWER"));
    s.Energy = numberKey(lines, QStringLiteral("DATA_ENERGY"));
    s.UsePower = numberKey(lines, QStringLiteral("DATA_USEPOWER")) != 0;
    s.UseCumul = numberKey(lines, QStringLiteral("DATA_USECUMUL")) != 0;
    // Read after the interval-energy box, whose rule sets it, the model's value decides.
    s.ZeroEnergy = numberKey(lines, QStringLiteral("DATA_ZEROENERGY")) != 0;
    s.TimeStep = numberKey(lines, QStringLiteral("DATA_TIMESTEP"));
    s.SkipData = numberKey(lines, QStringLiteral("DATA_SKIPDATA"));
    s.ShiftHour = numberKey(lines, QStringLiteral("DATA_SHIFTHOUR")) != 0;
    s.ShiftHourVal = numberKey(lines, QStringLiteral("DATA_SHIFTHOURVAL"));
    s.Merge = numberKey(lines, QStringLiteral("DATA_MERGE")) != 0;
    s.NbOnduleur = numberKey(lines, QStringLiteral("DATA_NBONDULEUR"));
    s.SameDir = numberKey(lines, QStringLiteral("DATA_SAMEDIR")) != 0;
    s.Separator2 = lines.value(QStringLiteral("DATA_SEPARATOR2"));
    s.DailyCounter = numberKey(lines, QStringLiteral("DATA_DAILYCOUNTER")) != 0;
    s.FindFirstLine = numberKey(lines, QStringLiteral("DATA_FINDFIRSTLINE")) != 0;
    s.FileMask = lines.value(QStringLiteral("DATA_FILEMASK"));
    s.SunnyExDir = lines.value(QStringLiteral("SUNNYEX_DIR"));
    s.SunnyExPlant = lines.value(QStringLiteral("SUNNYEX_PLANT"));
    s.SunnyExExportDir = lines.value(QStringLiteral("SUNNYEX_EXPORTDIR"));
    s.SunnyExPassword = lines.value(PasswordKey);
    s.SunnyExProgram = lines.value(QStringLiteral("SUNNYEX_PROGRAM"));
    s.SunnyExArguments.clear();
    // Stops at the first missing number, so ARG1, ARG2 and ARG4 give two arguments and ARG4 is
    // dropped.
    for (int i = 1; lines.contains(argumentKey(i)); ++i)
        s.SunnyExArguments.append(lines.value(argumentKey(i)));
    // A missing key takes the default of 1000 s. A key that is present but empty reads 0 and is
    // rejected by the check below.
    s.SunnyExTimeOut =
        lines.contains(TimeOutKey) ? numberKey(lines, TimeOutKey) : TImportSettings().SunnyExTimeOut;
    if (s.SunnyExTimeOut < 1)
        throw ImportError(
            QStringLiteral("Valeur incorrecte pour %1 : %2").arg(TimeOutKey).arg(s.SunnyExTimeOut));
    s.SlUser = lines.value(QStringLiteral("SL_USER"));
    s.SlUrl = lines.value(QStringLiteral("SL_URL"));
    s.SlDir = lines.value(QStringLiteral("SL_DIR"));
    s.SlMapping = lines.value(QStringLiteral("SL_MAPPING"));
    s.NbMPP = version == 0 ? 1 : numberKey(lines, QStringLiteral("NB_MPP"));
    s.NbPhase = version == 0 ? 1 : numberKey(lines, QStringLiteral("NB_PHASE"));
    s.MappingLines = mappingLinesOf(lines.lines(), aFile);
    // Runs after the last check shown here, so a model rejected above never reaches the
    // installation editor.
    m_editor.LoadData(lines);

    m_settings = std::move(s);
    ApplyRules();
    // These lines are kept so that RefreshLastFile can compare LAST_FILE and the keychain move can
    // rewrite the file as it was read.
    FMappingFile = lines;
    const QString name = ExtractFileName(aFile);
    // A template gets no file name, so the next save asks for a new name instead of writing over
    // the template.
    m_fileName = name.contains(QStringLiteral("Template")) ? QString() : aFile;
    m_defaultFolder = QFileInfo(aFile).absolutePath();
    m_executeEnabled = true;
    m_title = QStringLiteral("%1 (%2)").arg(DefaultTitle, name);
    // The factory password is no secret: it is dropped at the next save and the run falls back
    // on it; any other password moves to the keychain at once.
    if (m_secrets != nullptr && m_settings.SunnyExPassword == SunnyExplorerFactoryPassword)
        m_settings.SunnyExPassword.clear();
    else if (m_secrets != nullptr && !m_settings.SunnyExPassword.isEmpty())
        MovePasswordToKeychain(aFile);
}

void TImportModel::MovePasswordToKeychain(const QString& aFile)
{
    QString error;
    // On failure the password stays in the settings, so ModelLines keeps writing it until a later
    // load succeeds in moving it.
    if (!MoveSmaBtPasswordToKeychain(m_settings, *m_secrets, error)) {
        m_messages.showMessage(error +
                               QStringLiteral(" Le mot de passe de l'installation SMA reste dans le modèle ; "
                                              "il sera déplacé dès que le trousseau sera disponible."));
        return;
    }
    // Rewrites the file from the lines as loaded, minus the password, rather than from ModelLines,
    // so the rest of the file keeps its content and layout.
    FMappingFile.remove(PasswordKey);
    if (!FMappingFile.save(aFile, &error))
        m_messages.showMessage(error +
                               QStringLiteral(" Le mot de passe de l'installation SMA est dans le trousseau, "
                                              "mais reste aussi dans le modèle."));
}

// The order of the sections matters: LoadMapping finds the grid three lines after ";Mappage", so
// nothing may be appended between it, NB_MPP and NB_PHASE.
NameValueLines TImportModel::ModelLines() const
{
    const TImportSettings& s = m_settings;
    NameValueLines lines;
    const auto number = [&lines](const char* key, int value) {
        lines.append(QString::fromLatin1(key), QString::number(value));
    };
    const auto text = [&lines](const char* key, const QString& value) {
        lines.append(QString::fromLatin1(key), value);
    };
    lines.append(Version, QStringLiteral("3"));
    lines.appendLine(QStringLiteral(";Dossier"));
    text("DIR_DATA", s.DirData);
    text("LAST_FILE", s.LastFile);
    text("DATA_FILENAME", s.DataFileName);
    lines.appendLine(QStringLiteral(";Paramètre"));
    text("DATA_ONDULEUR", OnduleurCode(s.OnduleurType));
    number("DATA_FORMAT", s.Format);
    number("DATA_SORTFILE", s.SortFile);
    text("DATA_SEPARATOR", s.Separator);
    text("DATA_QUOTED", s.Quoted);
    number("DATA_FIRSTLINE", s.FirstLine);
    number("DATA_LASTLINE", s.LastLine);
    text("DATA_DATE", s.DateFormat);
    text("DATA_HOUR", s.HourFormat);
    number("DATA_CURRENT", s.Current);
    number("DATA_POWER", s.Power);
    number("DATA_ENERGY", s.Energy);
    text("DATA_USEPOWER", flag(s.UsePower));
    text("DATA_USECUMUL", flag(s.UseCumul));
    text("DATA_ZEROENERGY", flag(s.ZeroEnergy));
    number("DATA_TIMESTEP", s.TimeStep);
    number("DATA_SKIPDATA", s.SkipData);
    text("DATA_SHIFTHOUR", flag(s.ShiftHour));
    number("DATA_SHIFTHOURVAL", s.ShiftHourVal);
    text("DATA_MERGE", flag(s.Merge));
    number("DATA_NBONDULEUR", s.NbOnduleur);
    text("DATA_SAMEDIR", flag(s.SameDir));
    // Written only when set, so that models without them stay as they were.
    if (!s.Separator2.isEmpty())
        text("DATA_SEPARATOR2", s.Separator2);
    if (s.DailyCounter)
        text("DATA_DAILYCOUNTER", flag(s.DailyCounter));
    if (s.FindFirstLine)
        text("DATA_FINDFIRSTLINE", flag(s.FindFirstLine));
    if (!s.FileMask.isEmpty())
        text("DATA_FILEMASK", s.FileMask);
    // The installation editor's section goes between ";Paramètre" and ";Import BT".
    m_editor.SaveData(lines);
    lines.appendLine(QStringLiteral(";Import BT"));
    text("SUNNYEX_DIR", s.SunnyExDir);
    text("SUNNYEX_PLANT", s.SunnyExPlant);
    text("SUNNYEX_EXPORTDIR", s.SunnyExExportDir);
    // Only a password that could not be moved to the keychain is written back.
    if (!s.SunnyExPassword.isEmpty())
        text("SUNNYEX_PASSWORD", s.SunnyExPassword);
    if (!s.SunnyExProgram.isEmpty())
        text("SUNNYEX_PROGRAM", s.SunnyExProgram);
    // Written from 1 without gaps, matching the read loop, which stops at the first missing
    // number.
    for (int i = 1; i <= s.SunnyExArguments.size(); ++i)
        lines.append(argumentKey(i), s.SunnyExArguments[i - 1]);
    // Only a non-default timeout is written; on reading, a missing key gives the default back.
    if (s.SunnyExTimeOut != TImportSettings().SunnyExTimeOut)
        number("SUNNYEX_TIMEOUT", s.SunnyExTimeOut);
    lines.appendLine(QStringLiteral(";Import Solarlog"));
    text("SL_USER", s.SlUser);
    text("SL_URL", s.SlUrl);
    text("SL_DIR", s.SlDir);
    text("SL_MAPPING", s.SlMapping);
    lines.appendLine(MappingSection);
    number("NB_MPP", s.NbMPP);
    number("NB_PHASE", s.NbPhase);
    for (const QString& line : s.MappingLines)
        lines.appendLine(line);
    return lines;
}

bool TImportModel::SaveMapping()
{
    if (m_fileName.isEmpty()) {
        m_messages.showMessage(QStringLiteral("Donnez un nom à votre modèle d'importation."));
        QString proposal =
            QDir(m_defaultFolder).filePath(FileBaseName(m_settings.DataFileName) + QStringLiteral(".imp"));
        // The callback may edit `proposal` through its reference; without a callback the proposal
        // is used as it stands.
        if (m_chooseFileName && !m_chooseFileName(proposal))
            return false;
        m_fileName = proposal;
    }
    if (!WriteModel(m_fileName))
        return false;
    // The time between kept records. For example, TimeStep 300 s with SkipData 2 gives 600 s.
    const int step = m_settings.TimeStep * m_settings.SkipData;
    // Reached only when the model file was written, so a failed save leaves the existing .conf as
    // it was.
    m_editor.CreateConfigFile(m_settings.NbMPP, m_settings.NbPhase, step, m_settings.DataFileName,
                              GetMapping());
    ModelSaved(m_fileName);
    return true;
}

void TImportModel::RefreshLastFile()
{
    const QString LastFileKey = QStringLiteral("LAST_FILE");
    // When LastFile differs from the value last loaded or saved, this program changed it and its
    // own value wins. Without a file name there is nothing on disk to read.
    if (m_fileName.isEmpty() || m_settings.LastFile != FMappingFile.value(LastFileKey))
        return;
    const std::optional<NameValueLines> onDisk = NameValueLines::load(m_fileName);
    if (!onDisk)
        return;
    // Both copies take the disk value, so a later call still sees them as equal and goes on
    // following the file.
    m_settings.LastFile = onDisk->value(LastFileKey);
    FMappingFile.setValue(LastFileKey, m_settings.LastFile);
}

bool TImportModel::WriteModel(const QString& aFile)
{
    NameValueLines lines = ModelLines();
    QString error;
    if (!lines.save(aFile, &error)) {
        m_messages.showMessage(error);
        return false;
    }
    // Updated only after a successful write, so RefreshLastFile keeps comparing against what is
    // really on disk.
    FMappingFile = std::move(lines);
    return true;
}

void TImportModel::ModelSaved(const QString& aFile)
{
    m_fileName = aFile;
    m_title = QStringLiteral("%1 (%2)").arg(DefaultTitle, ExtractFileName(aFile));
    m_executeEnabled = true;
}

void TImportModel::GetMapping(TMapping& aMapping) const
{
    // Filled first so that every quantity without a grid line reads "-". The value is the text
    // after the first '='; a line without '=' maps its title to an empty value.
    aMapping.fill(QStringLiteral("-"));
    for (const QString& line : m_settings.MappingLines) {
        const qsizetype equal = line.indexOf(u'=');
        const QString title = equal < 0 ? line : line.left(equal);
        const QString value = equal < 0 ? QString() : line.mid(equal + 1);
        aMapping[fieldOfTitle(title)] = value;
    }
    // Applied after the grid, so these five columns override any grid line for the day, month,
    // year, hour and minute.
    if (m_settings.OnduleurType == otLegrand) {
        aMapping[fobsJour] = QStringLiteral("A");
        aMapping[fobsMois] = QStringLiteral("B");
        aMapping[fobsAnnee] = QStringLiteral("C");
        aMapping[fobsHH] = QStringLiteral("D");
        aMapping[fobsMM] = QStringLiteral("E");
    }
}

TMapping TImportModel::GetMapping() const
{
    TMapping mapping;
    GetMapping(mapping);
    return mapping;
}
