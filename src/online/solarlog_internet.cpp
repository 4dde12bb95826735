/*
 * Keeps a directory of Solarlog installations in a MemoryTable saved as Solarlog.cds, and fills it
 * from the portal's regional lists and from each installation's base_vars.js. It downloads an
 * installation's minute files day by day into CSV files, and writes import models for them. Most
 * operations act on the table's current row, so a row must be selected first. Writes that must
 * reach rows hidden by the country/region filter run under a FilterPause. Downloads share
 * StopDownload, FUserUrl and FTitleLine, which the GetUserData… entry points set before looping,
 * and collect per-day failures in m_report, told once at the end.
 */
#include "online/solarlog_internet.h"

#include "core/float_text.h"
#include "core/name_value_lines.h"
#include "core/table_error.h"
#include "core/text_file.h"
#include "core/user_feedback.h"
#include "import/default_import_model.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include <cmath>

namespace {

// Stored URLs are joined after this prefix, so the URL column holds them without a scheme.
const QString WebScheme = QStringLiteral("http://");
const QString DirectoryFile = QStringLiteral("Solarlog.cds");
// Longest installation name the directory keeps whole [characters]: that of a folder name.
constexpr int NameSize = 255;
// Width of the names of directories written before names were kept whole [characters].
constexpr int FormerNameSize = 50;
// Longest reason of a failed reading of an installation's configuration kept [characters].
constexpr int FailureSize = 255;

// Shows every row of a table while it lives, then puts the filter back.
class FilterPause {
public:
    // Records the filter state before clearing it, so the destructor restores exactly the previous
    // state, unfiltered included.
    explicit FilterPause(MemoryTable& table) : m_table(table), m_filtered(table.filtered())
    {
        m_table.setFiltered(false);
    }
    ~FilterPause() { m_table.setFiltered(m_filtered); }
    FilterPause(const FilterPause&) = delete;
    FilterPause& operator=(const FilterPause&) = delete;

private:
    MemoryTable& m_table;
    bool m_filtered;
};

// The day as the file names write it: "yymmdd".
QString dayText(QDate aDate)
{
    // For example 5 March 2012 gives "120305", used in "min120305.js" and in "<name>_120305.csv".
    return aDate.toString(QStringLiteral("yyMMdd"));
}

// Whether `path` lies directly in the folder `folder`.
bool isDirectlyIn(const QString& path, const QString& folder)
{
    // Compares the absolute folder of the path with that of `folder`; a path whose parent folder
    // differs gives false, and SaveDayFile then refuses the file.
    return QFileInfo(path).absolutePath() == QDir(folder).absolutePath();
}

// The line that opens the column mapping of an import model.
const QString MappingMark = QStringLiteral(";Mappage");

// The lines of the column mapping of an import model, after MappingMark.
QStringList mappingSection(const NameValueLines& model)
{
    // Takes every line after the first exact ";Mappage" line. A model without that line has an
    // empty mapping, which equals only another empty mapping.
    const qsizetype section = model.lines().indexOf(MappingMark);
    return section < 0 ? QStringList() : model.lines().mid(section + 1);
}

// A model of one inverter: mapping lines and keys added to the default model.
struct InverterModel {
    // Number of MPP strings: 1 selects the single DC block, more gives one DC block per string
    // plus a total.
    int strings = 0;
    bool temperature = false;
    int firstColumn = 0; // column of P_AC, counted from 0 (the date is column 0)
    QString power;       // [W]
};

// Block offsets map to column indexes through col: block column 1 is P_AC at firstColumn. For s
// strings, string k has its power at 1+k and its voltage at s+2+k, the energy is at s+2 and the
// temperature at 2s+3. Example with s=2 and firstColumn=1: AC power 1, DC1 and DC2 power 2 and 3,
// energy 4, DC1 and DC2 voltage 5 and 6, temperature 7. Entries ending in "+" or "-" carry that
// sign instead of a column.
QStringList mappingLines(const InverterModel& inverter, int sensorColumn)
{
    const auto col = [&inverter](int blockColumn) {
        return ColumnLetters(inverter.firstColumn + blockColumn - 1);
    };
    const int s = inverter.strings;
    QStringList lines;
    if (s == 1) {
        lines << QStringLiteral("DC Tension (V)=") + col(4) << QStringLiteral("DC Courant (A)=+")
              << QStringLiteral("DC Puissance (W)=") + col(2);
    }
    else {
        for (int k = 1; k <= s; ++k) {
            lines << QStringLiteral("DC%1 Tension (V)=").arg(k) + col(s + 2 + k)
                  << QStringLiteral("DC%1 Courant (A)=+").arg(k)
                  << QStringLiteral("DC%1 Puissance (W)=").arg(k) + col(1 + k);
        }
        lines << QStringLiteral("DC Puissance Tot (W)=+");
    }
    lines << QStringLiteral("AC Tension (V)=-") << QStringLiteral("AC Courant (A)=-")
          << QStringLiteral("AC Puissance (W)=") + col(1)
          << QStringLiteral("AC Energie Cumul (kWh)=") + col(s + 2);
    if (inverter.temperature)
        lines << QStringLiteral("Temp Onduleur (°C)=") + col(2 * s + 3);
    // The sensor box's four columns are absolute indexes, not block offsets: irradiance, module
    // temperature, ambient temperature and wind speed, from sensorColumn on.
    if (sensorColumn >= 0) {
        lines << QStringLiteral("Irradiance (W/m²)=") + ColumnLetters(sensorColumn)
              << QStringLiteral("Temp Module (°C)=") + ColumnLetters(sensorColumn + 1)
              << QStringLiteral("Temp Ambiante (°C)=") + ColumnLetters(sensorColumn + 2)
              << QStringLiteral("Vitesse Vent (m/s)=") + ColumnLetters(sensorColumn + 3);
    }
    return lines;
}

} // namespace

TSolarlogPortal TSolarlogPortal::FromSettings(const QString& settingsFile)
{
    // Map servers are read from the "Solarlog" group of the INI file; a missing key falls back to
    // its default address.
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Solarlog"));
    return {settings.value(QStringLiteral("CarteAllemagne"), QStringLiteral("http://www.solarlog-home.de"))
                .toString(),
            settings.value(QStringLiteral("CarteEurope"), QStringLiteral("http://www.solarlog-home.eu"))
                .toString()};
}

// Index order matches CountryNames and the aCountry argument of the methods below; index 1 is
// fetched from the German map server.
const QStringList TdtmSolarlogInternet::CountryCodes{
    QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("be"), QStringLiteral("ch"),
    QStringLiteral("it"), QStringLiteral("es"), QStringLiteral("nl"), QStringLiteral("at")};

QStringList TdtmSolarlogInternet::CountryNames()
{
    return {QStringLiteral("France"),   QStringLiteral("Allemagne"), QStringLiteral("Belgique"),
            QStringLiteral("Suisse"),   QStringLiteral("Italie"),    QStringLiteral("Espagne"),
            QStringLiteral("Pays-Bas"), QStringLiteral("Autriche")};
}

QStringList TdtmSolarlogInternet::RegionNames(int aCountry)
{
    // Only country indexes 1, 2, 4 and 5 have region lists; others give an empty list. Empty
    // strings hold positions that have no name.
    switch (aCountry) {
    case 1:
        return {QStringLiteral("Thüringen"),
                QStringLiteral("Sachsen"),
                QStringLiteral("Hamburg Niedessachsen"),
                QStringLiteral("Nordrhein-Wesfalen"),
                QStringLiteral("Rheinland Pfalz"),
                QStringLiteral("Hessen"),
                QStringLiteral("Baden-Württemberg"),
                QStringLiteral("Bayern"),
                QString(),
                QStringLiteral("Sachsen Anhalt"),
                QStringLiteral("Brandenburg Berlin"),
                QString(),
                QStringLiteral("Schleswig Holstein"),
                QStringLiteral("Mecklenburg Vorpommern")};
    case 2:
        return {QStringLiteral("Bruxelles-Capitale"), QStringLiteral("Région Flamande"),
                QStringLiteral("Région Wallonne")};
    case 4:
        return {QStringLiteral("Trentino-Südtirol"),
                QStringLiteral("Toscana"),
                QStringLiteral("Lombardia"),
                QStringLiteral("Puglia"),
                QStringLiteral("Marche"),
                QStringLiteral("Veneto"),
                QStringLiteral("Campania"),
                QStringLiteral("Lazio"),
                QStringLiteral("Liguria"),
                QStringLiteral("Friuli-Venetia Giulia"),
                QStringLiteral("Piemonte"),
                QStringLiteral("Sicilia")};
    case 5:
        return {QStringLiteral("Cordoba"), QStringLiteral("Islas Canarias"), QStringLiteral("Andaluccia"),
                QStringLiteral("Castilla y leon")};
    default:
        return {};
    }
}

TdtmSolarlogInternet::TdtmSolarlogInternet(UserMessages& messages, TSolarlogPortal portal)
    : m_messages(messages), m_portal(std::move(portal)), m_table(&messages)
{
}

TdtmSolarlogInternet::~TdtmSolarlogInternet()
{
    // Saves only an open table that has a file name and rows, after finishing any pending edit.
    // Errors are shown to the user, because an exception must not leave a destructor.
    try {
        if (m_table.active() && !m_table.fileName().isEmpty()) {
            m_table.checkBrowseMode();
            if (!m_table.naturalRows().empty())
                m_table.SaveToFile();
        }
    }
    catch (const std::exception& e) {
        m_messages.showMessage(QString::fromStdString(e.what()));
    }
}

void TdtmSolarlogInternet::CreateTable()
{
    // Rebuilds the table with the current column set and no rows; UpgradeColumns also uses it to
    // define the target structure.
    m_table.close();
    m_table.fieldDefs().clear();
    m_table.addFieldDef(QStringLiteral("ID"), FieldKind::AutoInc);
    m_table.addFieldDef(QStringLiteral("Nouveau"), FieldKind::Boolean);
    m_table.addFieldDef(QStringLiteral("Solarlog"), FieldKind::String, 5);
    m_table.addFieldDef(QStringLiteral("Pays"), FieldKind::String, 2);
    m_table.addFieldDef(QStringLiteral("Region"), FieldKind::Integer);
    // Wide enough for names kept whole; files whose Nom column is narrower are widened by
    // UpgradeColumns.
    m_table.addFieldDef(QStringLiteral("Nom"), FieldKind::String, NameSize);
    m_table.addFieldDef(QStringLiteral("URL"), FieldKind::String, 50);
    m_table.addFieldDef(QStringLiteral("Code"), FieldKind::String, 10);
    m_table.addFieldDef(QStringLiteral("Date"), FieldKind::String, DefaultStringSize);
    m_table.addFieldDef(QStringLiteral("Puissance"), FieldKind::Integer);
    m_table.addFieldDef(QStringLiteral("Production"), FieldKind::Integer);
    m_table.addFieldDef(QStringLiteral("Prod mensuel"), FieldKind::String, 32);
    m_table.addFieldDef(QStringLiteral("Lieu"), FieldKind::String, 100);
    m_table.addFieldDef(QStringLiteral("Situation"), FieldKind::String, 50);
    m_table.addFieldDef(QStringLiteral("Module"), FieldKind::String, 100);
    m_table.addFieldDef(QStringLiteral("Nb onduleur"), FieldKind::Integer);
    m_table.addFieldDef(QStringLiteral("Onduleur"), FieldKind::String, 100);
    m_table.addFieldDef(QStringLiteral("Intervalle"), FieldKind::Integer);
    m_table.addFieldDef(QStringLiteral("Temperature"), FieldKind::Boolean);
    m_table.addFieldDef(QStringLiteral("Sensor"), FieldKind::Boolean);
    m_table.addFieldDef(QStringLiteral("SensorPos"), FieldKind::Integer);
    m_table.addFieldDef(QStringLiteral("Onduleur string"), FieldKind::String, 1000);
    m_table.addFieldDef(QStringLiteral("Liste Onduleur"), FieldKind::Memo);
    m_table.addFieldDef(QStringLiteral("Echec"), FieldKind::String, FailureSize);
    m_table.createDataSet();
}

void TdtmSolarlogInternet::LoadDBData(const QString& aDir)
{
    const QString path = QDir(aDir).filePath(DirectoryFile);
    // An existing file is loaded and brought to the current columns. Otherwise a new empty table
    // is made, and the destructor writes it to this path once it has rows.
    if (QFileInfo::exists(path)) {
        m_table.LoadFromFile(true, path);
        UpgradeColumns();
    }
    else {
        CreateTable();
    }
    m_table.setFileName(path);
    m_table.AddIndexTable(QStringLiteral("ID"));
}

void TdtmSolarlogInternet::UpgradeColumns()
{
    const int nom = m_table.fieldIndex(QStringLiteral("Nom"));
    // The file is current only when Nom is at least NameSize wide and the Echec column exists; if
    // either is missing, the whole table is rebuilt.
    const bool current = nom >= 0 && m_table.structure()[static_cast<std::size_t>(nom)].size >= NameSize &&
                         m_table.findField(QStringLiteral("Echec")) != nullptr;
    if (current)
        return;
    // The rows are written again into the current columns, numbered anew in the same order.
    std::vector<std::vector<std::pair<QString, QVariant>>> rows;
    // Values are copied out by column name without the AutoInc ID, so the rebuilt table numbers
    // the rows anew in reading order.
    for (m_table.first(); !m_table.eof(); m_table.next()) {
        std::vector<std::pair<QString, QVariant>> values;
        for (int c = 0; c < m_table.fieldCount(); ++c) {
            if (m_table.field(c).kind() != FieldKind::AutoInc)
                values.emplace_back(m_table.structure()[static_cast<std::size_t>(c)].name,
                                    m_table.field(c).value());
        }
        rows.push_back(std::move(values));
    }
    CreateTable();
    for (const auto& values : rows) {
        m_table.append();
        for (const auto& [name, value] : values) {
            // Columns absent from the new structure are dropped; new columns stay empty.
            if (TableField* field = m_table.findField(name))
                field->setValue(value);
        }
        m_table.post();
    }
}

void TdtmSolarlogInternet::CreateDBData()
{
    // Without a file name, the destructor will not save this table.
    CreateTable();
    m_table.setFileName({});
}

void TdtmSolarlogInternet::SetFilterPays(const QString& aCode)
{
    FFilterPays = aCode;
    // Choosing a country resets the region to 1 and filters on both.
    FFilterRegion = 1;
    m_table.setFilter(QStringLiteral("[Pays] = '%1' and [Region] = 1").arg(aCode));
    m_table.setFiltered(true);
}

void TdtmSolarlogInternet::SetFilterRegion(int aRegion)
{
    FFilterRegion = aRegion;
    // The country is the one from the last SetFilterPays.
    m_table.setFilter(QStringLiteral("[Pays] = '%1' and [Region] = %2").arg(FFilterPays).arg(aRegion));
    m_table.setFiltered(true);
}

bool TdtmSolarlogInternet::LocateProducteur(const QString& aName)
{
    TableBookmark row;
    {
        // The search runs over all rows with the filter lifted. Back in the filtered view,
        // gotoBookmark throws TableError when the filter hides the row, and the result is then
        // false.
        const FilterPause pause(m_table);
        if (!m_table.locate(QStringLiteral("Nom"), aName, true))
            return false;
        row = m_table.getBookmark();
    }
    try {
        m_table.gotoBookmark(row);
        return true;
    }
    catch (const TableError&) {
        return false; // filtered out
    }
}

// Leaves the table in edit or append state; the caller fills the fields and posts. Lookup order:
// exact name; then a row holding the first FormerNameSize characters of a longer name (a
// 60-character name matches a stored row with its first 50 characters, which is lengthened); else
// a new row marked Nouveau.
void TdtmSolarlogInternet::EditOrAppend(const QString& aName)
{
    if (m_table.locate(QStringLiteral("Nom"), aName, true)) {
        m_table.edit();
    }
    else if (aName.size() > FormerNameSize &&
             m_table.locate(QStringLiteral("Nom"), aName.left(FormerNameSize), true)) {
        // A row of a directory that cut names gets its whole name back.
        m_table.edit();
        m_table.fieldByName(QStringLiteral("Nom")).setAsString(aName);
    }
    else {
        m_table.append();
        m_table.fieldByName(QStringLiteral("Nom")).setAsString(aName);
        m_table.fieldByName(QStringLiteral("Nouveau")).setAsBoolean(true);
    }
}

bool TdtmSolarlogInternet::RefuseName(const QString& aName)
{
    // Returns true when the name is refused, after telling the user, so callers can write "if
    // (RefuseName(...)) return".
    if (IsSafeInstallationName(aName))
        return false;
    m_messages.showMessage(QStringLiteral("Nom d'installation refusé : « %1 ». Un nom ne peut être vide ni "
                                          "contenir / \\ : ou être « . » ou « .. ».")
                               .arg(aName));
    return true;
}

bool TdtmSolarlogInternet::AddProducteur(int aCountry, int aRegion, const QString& aName, const QString& aURL)
{
    // A refused name is reported to the user; an out-of-range country returns false without a
    // message.
    if (RefuseName(aName) || aCountry < 0 || aCountry >= CountryCodes.size())
        return false;
    TableBookmark row;
    {
        // Under the pause so that an existing row hidden by the filter is updated instead of being
        // added a second time.
        const FilterPause pause(m_table);
        EditOrAppend(aName);
        m_table.fieldByName(QStringLiteral("Pays")).setAsString(CountryCodes[aCountry]);
        m_table.fieldByName(QStringLiteral("Region")).setAsInteger(aRegion);
        m_table.fieldByName(QStringLiteral("URL")).setAsString(aURL.trimmed());
        m_table.post();
        row = m_table.getBookmark();
    }
    // Moves to the row when it is visible. If the filter hides it, the call still succeeds.
    try {
        m_table.gotoBookmark(row);
    }
    catch (const TableError&) {
        // Added outside the rows shown.
    }
    return true;
}

bool TdtmSolarlogInternet::GetListUser(int aCountry, int aRegion)
{
    if (aCountry < 0 || aCountry >= CountryCodes.size())
        return false;
    const QString code = CountryCodes[aCountry];
    // Country index 1 uses the German server without a country folder; for example region 3 of
    // country 0 gives "<European server>/fr/solarmap/anlagen_3.js".
    const QString url =
        aCountry == 1 ? QStringLiteral("%1/solarmap/anlagen_%2.js").arg(m_portal.germanMapServer).arg(aRegion)
                      : QStringLiteral("%1/%2/solarmap/anlagen_%3.js")
                            .arg(m_portal.europeanMapServer, code)
                            .arg(aRegion);
    // Reset before the request so that a Stop during it is seen here.
    StopDownload = false;
    if (!SubmitGet(url)) {
        // No message after a user stop, since the failure is the abort itself.
        if (!StopDownload)
            m_messages.showMessage(QStringLiteral("La requête a échouée\n%1").arg(ErrorText()));
        return false;
    }
    QStringList refused;
    // Lifted for the whole loop so that every row of the country can be matched by name, whatever
    // the filter shows.
    const FilterPause pause(m_table);
    const QStringList lines = RequestResult();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        TSolarlogListEntry entry;
        // An unreadable line ends the import there; rows already posted stay in the table.
        if (!ParseListLine(lines[i], entry)) {
            m_messages.showMessage(
                QStringLiteral("La ligne %1 de la liste des producteurs est illisible.").arg(i + 1));
            return false;
        }
        // Refused names are collected and told once, while the rest of the list goes on.
        if (!IsSafeInstallationName(entry.name)) {
            refused.append(entry.name);
            continue;
        }
        EditOrAppend(entry.name);
        m_table.fieldByName(QStringLiteral("Pays")).setAsString(code);
        m_table.fieldByName(QStringLiteral("Region")).setAsInteger(aRegion);
        m_table.fieldByName(QStringLiteral("URL")).setAsString(entry.url);
        m_table.fieldByName(QStringLiteral("Code")).setAsString(entry.code);
        m_table.post();
    }
    if (!refused.isEmpty())
        m_messages.showMessage(
            QStringLiteral("Installations ignorées (nom refusé) : %1").arg(refused.join(u", ")));
    return true;
}

TSolarlogConfig TdtmSolarlogInternet::FetchConfig(const QString& aURL, const QString& aName)
{
    const QString url = aName.isEmpty() ? QStringLiteral("%1%2/base_vars.js").arg(WebScheme, aURL)
                                        : QStringLiteral("%1%2/%3/base_vars.js").arg(WebScheme, aURL, aName);
    // A failed request throws SolarlogError with the request's error text; ReadConfig catches it.
    if (!SubmitGet(url))
        throw SolarlogError(ErrorText());
    return ParseBaseVars(RequestResult());
}

bool TdtmSolarlogInternet::GetConfigProducteur()
{
    // Acts on the current row; an empty table has none.
    if (m_table.isEmpty())
        return false;
    QString reason;
    if (ReadConfig(reason))
        return true;
    m_messages.showMessage(QStringLiteral("La configuration de « %1 » n'a pas pu être lue :\n%2")
                               .arg(m_table.fieldByName(QStringLiteral("Nom")).asString(), reason));
    return false;
}

bool TdtmSolarlogInternet::ReadConfig(QString& aReason)
{
    try {
        // Fetching and storing both use the current row; any SolarlogError raised inside becomes
        // aReason.
        StoreConfig(FetchConfig(m_table.fieldByName(QStringLiteral("URL")).asString(),
                                m_table.fieldByName(QStringLiteral("Nom")).asString()));
    }
    catch (const SolarlogError& e) {
        aReason = e.message();
        return false;
    }
    return true;
}

void TdtmSolarlogInternet::MarkFailed(const QString& aReason)
{
    // Clearing Nouveau keeps a failed row out of GetBaseVar(false). The reason is cut to
    // FailureSize characters to fit the Echec column.
    m_table.edit();
    m_table.fieldByName(QStringLiteral("Nouveau")).setAsBoolean(false);
    m_table.fieldByName(QStringLiteral("Echec")).setAsString(aReason.left(FailureSize));
    m_table.post();
}

void TdtmSolarlogInternet::StoreConfig(const TSolarlogConfig& c)
{
    // Writes each parsed value onto the current row and clears Nouveau and Echec, so the row is
    // read again only when an update is forced.
    m_table.edit();
    const auto set = [this](const char* column, const QVariant& value) {
        m_table.fieldByName(QString::fromUtf8(column)).setValue(value);
    };
    set("Solarlog", c.SLTyp);
    set("Lieu", c.Lieu);
    set("Puissance", c.Puissance);
    set("Production", c.Production);
    set("Prod mensuel", c.ProdMensuel);
    set("Situation", c.Situation);
    set("Date", c.Date);
    set("Nb onduleur", c.NbOnduleur());
    set("Module", c.Module);
    set("Onduleur", c.Onduleur);
    set("Onduleur string", c.Devices.join(u';'));
    set("Liste Onduleur", c.Devices.join(u'\n'));
    set("Temperature", c.Temperature);
    set("SensorPos", c.SensorPos);
    set("Sensor", c.Sensor());
    set("Intervalle", c.Intervalle);
    set("Nouveau", false);
    set("Echec", QString());
    m_table.post();
}

int TdtmSolarlogInternet::GetBaseVar(bool aForceUpdate)
{
    // Names are gathered before any fetch because ReadConfig moves the cursor and posts rows,
    // which would upset a walk over the table.
    QStringList names;
    const int nom = m_table.fieldIndex(QStringLiteral("Nom"));
    const int nouveau = m_table.fieldIndex(QStringLiteral("Nouveau"));
    for (const std::uint32_t row : m_table.rows()) {
        // A non-zero Nouveau marks a row never read; aForceUpdate takes every row listed.
        if (aForceUpdate || m_table.column(nouveau).integerAt(row) != 0)
            names.append(m_table.column(nom).textAt(row));
    }
    StopDownload = false;
    QStringList failures;
    for (const QString& name : names) {
        if (StopDownload)
            break;
        QString reason;
        // A name that cannot be found is skipped without a message; a failure during a user stop
        // is neither marked nor counted.
        if (LocateProducteur(name) && !ReadConfig(reason) && !StopDownload) {
            MarkFailed(reason);
            failures.append(QStringLiteral("- %1 : %2").arg(name, reason));
        }
    }
    if (!failures.isEmpty() && !StopDownload)
        m_messages.showMessage(
            QStringLiteral("La configuration de %1 installation(s) n'a pas pu être lue :\n%2")
                .arg(failures.size())
                .arg(failures.join(u'\n')));
    // The number of installations whose reading failed; 0 also when a stop came before any
    // failure.
    return static_cast<int>(failures.size());
}

QString TdtmSolarlogInternet::GetUserURL()
{
    return QStringLiteral("%1%2/%3").arg(WebScheme, m_table.fieldByName(QStringLiteral("URL")).asString(),
                                         m_table.fieldByName(QStringLiteral("Nom")).asString());
}

QStringList TdtmSolarlogInternet::Devices()
{
    return splitLines(m_table.fieldByName(QStringLiteral("Liste Onduleur")).asString());
}

QString TdtmSolarlogInternet::GetTitleLine()
{
    QStringList tooMany;
    const QString title =
        SolarlogTitleLine(Devices(), m_table.fieldByName(QStringLiteral("SensorPos")).asInteger(),
                          m_table.fieldByName(QStringLiteral("Solarlog")).asString(),
                          m_table.fieldByName(QStringLiteral("Temperature")).asBoolean(), &tooMany);
    // A device that SolarlogTitleLine puts in tooMany only triggers a warning; the title is still
    // returned and used.
    if (!tooMany.isEmpty())
        m_messages.showMessage(QStringLiteral("Trop de MPP"));
    return title;
}

bool TdtmSolarlogInternet::DoRequest(const QString& aDir, const QString& aUser, QDate aDate)
{
    // Keeps the failure text for the report; an empty text means the day was written.
    m_dayFailure = FetchDay(aDir, aUser, aDate);
    return m_dayFailure.isEmpty();
}

QString TdtmSolarlogInternet::FetchDay(const QString& aDir, const QString& aUser, QDate aDate)
{
    const QString file = QStringLiteral("min%1.js").arg(dayText(aDate));
    const QString url = FUserUrl.contains(aUser)
                            ? QStringLiteral("%1%2/%3").arg(WebScheme, FUserUrl, file)
                            : QStringLiteral("%1%2/%3/%4").arg(WebScheme, FUserUrl, aUser, file);
    if (!SubmitGet(url))
        return StatusCode() >= 400 ? QStringLiteral("absent du portail (HTTP %1)").arg(StatusCode())
                                   : ErrorText();
    if (!IsMinuteFile(RequestResult()))
        return QStringLiteral("la réponse n'est pas un fichier de relevés du jour");
    const TSolarlogDayRecords day =
        MinuteRecordsInTimeOrder(RequestResult(), FTitleLine.isEmpty() ? 0 : SolarlogFieldCount(FTitleLine));
    if (day.records.isEmpty())
        return QStringLiteral("aucun relevé lisible");
    const QString title = FTitleLine.isEmpty() ? LetterTitleLine(day.fieldCount) : FTitleLine;
    QString error;
    if (!SaveDayFile(aDir, aUser, aDate, QStringList{title} + day.records, error))
        return error;
    // Skipped records are reported only for a day whose file was written.
    if (day.skipped > 0)
        m_report.addSkipped(aDate, day.skipped);
    return {};
}

bool TdtmSolarlogInternet::SaveDayFile(const QString& aDir, const QString& aName, QDate aDate,
                                       const QStringList& aLines, QString& aError)
{
    // The file is "<name>_<yymmdd>.csv" in aDir. Both checks must pass before any folder is
    // created.
    const QString path = QDir(aDir).filePath(QStringLiteral("%1_%2.csv").arg(aName, dayText(aDate)));
    if (!IsSafeInstallationName(aName) || !isDirectlyIn(path, aDir)) {
        aError = QStringLiteral("nom d'installation refusé");
        return false;
    }
    // mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(aDir)) {
        aError = QStringLiteral("impossible de créer le dossier %1").arg(aDir);
        return false;
    }
    if (!writeTextLines(path, aLines, &aError))
        return false;
    // Every file written is added to m_writtenFiles.
    m_writtenFiles.append(path);
    return true;
}

bool TdtmSolarlogInternet::DownloadForward(const QString& aDir, const QString& aUser, QDate aStart,
                                           QDate aEnd)
{
    if (RefuseName(aUser))
        return false;
    // An invalid end means today. The loop always fetches aStart once, even when aStart is after
    // the end.
    const QDate end = aEnd.isValid() ? aEnd : QDate::currentDate();
    StopDownload = false;
    m_report.clear();
    int count = 0;
    for (QDate day = aStart;; day = day.addDays(1)) {
        // A failure caused by a user stop is not reported as a missing day.
        if (!DoRequest(aDir, aUser, day) && !StopDownload)
            m_report.addMissing(day, m_dayFailure);
        // The count is the number of days tried, not the number of days written.
        if (OnDownloadProgress)
            OnDownloadProgress(++count);
        if (day >= end || StopDownload)
            break;
    }
    // A stopped download returns false and tells no report.
    if (StopDownload)
        return false;
    TellReport();
    return true;
}

void TdtmSolarlogInternet::TellReport()
{
    const QString text = m_report.Text();
    if (!text.isEmpty())
        m_messages.showMessage(text);
}

void TdtmSolarlogInternet::Stop()
{
    StopDownload = true;
    AbortRequest();
}

bool TdtmSolarlogInternet::GetUserDataForward(const QString& aDir, QDate aDateLast, QDate aEnd)
{
    if (m_table.isEmpty())
        return false;
    // Uses the current row: its title and URL become the shared download state, and the days are
    // written under aDir/Import/<name>.
    FTitleLine = GetTitleLine();
    FUserUrl = m_table.fieldByName(QStringLiteral("URL")).asString();
    const QString name = m_table.fieldByName(QStringLiteral("Nom")).asString();
    if (RefuseName(name))
        return false;
    return DownloadForward(QDir(aDir).filePath(QStringLiteral("Import/") + name), name, aDateLast, aEnd);
}

bool TdtmSolarlogInternet::GetUserDataForward(const QString& aDir, const QString& aURL, const QString& aUser,
                                              const QString& aTitleLine, QDate aDateLast, QDate aEnd)
{
    // For an installation not read from the table: the caller gives the URL and the title line
    // directly.
    FUserUrl = aURL;
    FTitleLine = aTitleLine;
    return DownloadForward(aDir, aUser, aDateLast, aEnd);
}

void TdtmSolarlogInternet::GetAllData(const QString& aDir, const QString& aUser, QDate aDateLast)
{
    if (RefuseName(aUser))
        return;
    FTitleLine = GetTitleLine();
    StopDownload = false;
    m_report.clear();
    int count = 0;
    // Walks back from aDateLast until a day fails. While count is 0 a failing first day does not
    // end the loop, so a last day not yet online is passed over and the walk goes on from the day
    // before. Missing days are never added to the report here, so TellReport tells only skipped
    // records.
    for (QDate day = aDateLast; DoRequest(aDir, aUser, day) || count == 0; day = day.addDays(-1)) {
        if (OnDownloadProgress)
            OnDownloadProgress(++count);
        else
            ++count;
        // A stop returns at once and tells no report.
        if (StopDownload)
            return;
    }
    // The first missing day is the end of the logger's history, not a fault.
    TellReport();
}

void TdtmSolarlogInternet::GetUserData(const QString& aDir, QDate aDateLast)
{
    if (m_table.isEmpty())
        return;
    FUserUrl = m_table.fieldByName(QStringLiteral("URL")).asString();
    const QString name = m_table.fieldByName(QStringLiteral("Nom")).asString();
    if (RefuseName(name))
        return;
    // Days go to aDir/<name>, without the Import folder that GetUserDataForward adds.
    GetAllData(QDir(aDir).filePath(name), name, aDateLast);
}

bool TdtmSolarlogInternet::MakeImportFile(const QString& aDirectory, ExistingModel aExisting)
{
    // The lists are cleared first, so after the call they describe this run only.
    m_writtenModels.clear();
    m_keptModels.clear();
    if (m_table.isEmpty())
        return false;
    const QString name = m_table.fieldByName(QStringLiteral("Nom")).asString();
    if (RefuseName(name))
        return false;
    const QStringList devices = Devices();
    const int sensorPos = m_table.fieldByName(QStringLiteral("SensorPos")).asInteger();
    // A negative SensorPos disables the sensor even when Sensor is set.
    const bool sensor = m_table.fieldByName(QStringLiteral("Sensor")).asBoolean() && sensorPos >= 0;
    const int n = m_table.fieldByName(QStringLiteral("Nb onduleur")).asInteger();
    // Nothing to map: no inverter and no sensor.
    if (n == 0 && !sensor)
        return false;
    const QString loggerType = m_table.fieldByName(QStringLiteral("Solarlog")).asString();
    const bool temperature = m_table.fieldByName(QStringLiteral("Temperature")).asBoolean();

    // Columns of the day file in device order: the date is column 0, the sensor box has four.
    std::vector<InverterModel> inverters;
    int sensorColumn = -1;
    bool tooMany = false;
    int column = 1;
    // Columns are counted as in the day file's title line. The device at sensorPos is the sensor
    // box and takes four columns. Example: sensor at position 0, then an inverter: sensorColumn is
    // 1 and the inverter's firstColumn is 5.
    for (int i = 0; i < devices.size(); ++i) {
        if (sensor && i == sensorPos) {
            sensorColumn = column;
            column += 4;
            continue;
        }
        const TSolarlogDevice device{devices[i]};
        const int width = device.ColumnCount(loggerType, temperature);
        // A width of 0 marks a device that cannot be laid out for this logger: it gets no model
        // and moves no columns.
        if (width == 0)
            tooMany = true;
        else
            inverters.push_back({device.Strings(), device.ReportsTemperature(loggerType, temperature), column,
                                 device.Power()});
        column += width;
    }
    if (tooMany)
        m_messages.showMessage(QStringLiteral("Trop de MPP"));

    const QDir root(aDirectory);
    const QString dayFolder = root.filePath(QStringLiteral("Solarlog/Import/") + name);
    const QString title = SolarlogTitleLine(devices, sensor ? sensorPos : -1, loggerType, temperature);
    // Comma-separated monthly shares in percent, read with either decimal separator; missing or
    // unreadable months count as 0.
    const QStringList shares = m_table.fieldByName(QStringLiteral("Prod mensuel")).asString().split(u',');
    const double production = m_table.fieldByName(QStringLiteral("Production")).asInteger();
    const int interval = m_table.fieldByName(QStringLiteral("Intervalle")).asInteger();
    // Import, Solarlog/Data and the day folder are created before any model; any failure stops the
    // run with nothing written.
    if (!root.mkpath(QStringLiteral("Import")) || !root.mkpath(QStringLiteral("Solarlog/Data")) ||
        !QDir().mkpath(dayFolder)) {
        m_messages.showMessage(QStringLiteral("Impossible de créer les dossiers de %1").arg(aDirectory));
        return false;
    }
    for (std::size_t k = 0; k < inverters.size(); ++k) {
        const InverterModel& inverter = inverters[k];
        QStringList template_;
        GetDefaultImportModel(template_);
        NameValueLines model(template_ + mappingLines(inverter, sensorColumn));
        const double powerW = parseNumberAnySep(inverter.power).value_or(0.0);
        // A single inverter's model is named after the installation; with several, each gets a
        // suffix _1, _2… in device order.
        const QString file = inverters.size() == 1 ? name : QStringLiteral("%1_%2").arg(name).arg(k + 1);
        model.setValue(QStringLiteral("DIR_DATA"), dayFolder);
        model.setValue(QStringLiteral("SL_DIR"), dayFolder);
        model.setValue(QStringLiteral("DATA_FILENAME"),
                       root.filePath(QStringLiteral("Solarlog/Data/%1.cds").arg(file)));
        if (interval > 0)
            model.setValue(QStringLiteral("DATA_TIMESTEP"), QString::number(interval));
        model.setValue(QStringLiteral("DATA_NBONDULEUR"), QString::number(inverters.size()));
        // Peak power in kW, written with the user's locale unlike the other numbers; a Power of
        // "3000" W gives "3".
        model.setValue(QStringLiteral("MODULE_PUISSANCE"), QLocale().toString(powerW / 1000.0));
        model.setValue(QStringLiteral("ONDULEUR_NOM"),
                       m_table.fieldByName(QStringLiteral("Onduleur")).asString());
        for (int month = 1; month <= 12; ++month) {
            const double share =
                month <= shares.size() ? parseNumberAnySep(shares[month - 1]).value_or(0.0) : 0.0;
            // Example: share 8.5, Production 1000, power 3000 W gives 8.5 × 1000 × 3000 / 1000 /
            // 100 = 255, rounded to a whole number. Keys run from PRODUCTION_01 to PRODUCTION_12.
            model.setValue(QStringLiteral("PRODUCTION_%1").arg(month, 2, 10, QChar(u'0')),
                           QString::number(std::lround(share * production * powerW / 1000.0 / 100.0)));
        }
        model.setValue(QStringLiteral("SL_USER"), name);
        model.setValue(QStringLiteral("SL_URL"), m_table.fieldByName(QStringLiteral("URL")).asString());
        model.setValue(QStringLiteral("SL_MAPPING"), title);
        model.setValue(QStringLiteral("NB_MPP"), QString::number(inverter.strings));
        // Stops at the first model that cannot be saved; models already written stay.
        if (!SaveModel(root.filePath(QStringLiteral("Import/%1.imp").arg(file)), model, aExisting))
            return false;
    }
    return !m_writtenModels.isEmpty() || !m_keptModels.isEmpty();
}

bool TdtmSolarlogInternet::SaveModel(const QString& aPath, const NameValueLines& aModel,
                                     ExistingModel aExisting)
{
    NameValueLines model = aModel;
    // An existing model that cannot be read is kept and stops the run. A readable one is rewritten
    // only when ReplacesMapping rebuilds the model; otherwise it is listed as kept.
    if (QFileInfo::exists(aPath)) {
        const std::optional<NameValueLines> existing = NameValueLines::load(aPath);
        if (!existing) {
            m_messages.showMessage(
                QStringLiteral("Le modèle d'importation %1 existe mais ne peut être lu : il est conservé.")
                    .arg(aPath));
            return false;
        }
        if (!ReplacesMapping(aPath, *existing, model, aExisting)) {
            m_keptModels.append(aPath);
            return true;
        }
    }
    QString error;
    if (!model.save(aPath, &error)) {
        m_messages.showMessage(error);
        return false;
    }
    m_writtenModels.append(aPath);
    return true;
}

bool TdtmSolarlogInternet::ReplacesMapping(const QString& aPath, const NameValueLines& aExisting,
                                           NameValueLines& aModel, ExistingModel aPolicy)
{
    // Keep policy: the user is told, and the file stays as it is.
    if (aPolicy == ExistingModel::Keep) {
        m_messages.showMessage(
            QStringLiteral("Le modèle d'importation %1 existe déjà : il est conservé tel quel.").arg(aPath));
        return false;
    }
    const QStringList newMapping = mappingSection(aModel);
    const QString newTitle = aModel.value(QStringLiteral("SL_MAPPING"));
    // A mapping and title that have not changed keep the file without asking.
    if (mappingSection(aExisting) == newMapping && aExisting.value(QStringLiteral("SL_MAPPING")) == newTitle)
        return false;
    if (!m_messages.askYesNo(
            QStringLiteral(
                "Le modèle d'importation %1 existe déjà et ses colonnes ne sont plus celles de "
                "l'installation. Voulez-vous remplacer sa correspondance des colonnes ? Ses autres "
                "réglages sont conservés.")
                .arg(aPath)))
        return false;
    // Keeps the existing lines before ";Mappage" (all of them when that line is missing, as
    // indexOf gives -1 and mid with length -1 takes the rest), sets the new SL_MAPPING, then
    // appends the new mapping, so the user's other settings survive.
    NameValueLines settings(aExisting.lines().mid(0, aExisting.lines().indexOf(MappingMark)));
    settings.setValue(QStringLiteral("SL_MAPPING"), newTitle);
    aModel = NameValueLines(settings.lines() + QStringList{MappingMark} + newMapping);
    return true;
}
