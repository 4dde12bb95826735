/*
 * Moves an installation's values between three places: the editor's fields, the record read from a
 * data file's ".conf" file, and the ";Données installation" section of an import model.
 * LoadConfigFile fills the record, copies it into the fields through showRecord, and remembers
 * those fields and the file's absolute path. CreateConfigFile later compares the current fields
 * with that snapshot through headerToWrite, so that lines the user left alone keep the file's own
 * text. LoadData and SaveData exchange the fields with the import model section. The summary,
 * placemark and temperature coefficient are derived from the fields and the record.
 */
#include "physics/installation_editor.h"

#include "core/file_replace.h"
#include "core/float_text.h"
#include "core/routines.h"
#include "core/text_file.h"
#include "core/user_feedback.h"
#include "physics/module_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// SaveData writes this as a line of its own, ahead of the section's keys.
const QString SectionMarker = QStringLiteral(";Données installation");
// Put before the installation's name to make the caption, e.g. "Installation : Toit" after loading
// "Toit.conf".
const QString NamePrefix = QStringLiteral("Installation : ");
// Used both to name the file that CreateConfigFile writes and to cut the installation's name in
// LoadConfigFile.
const QString ConfExtension = QStringLiteral(".conf");
// Significant digits that write a typed number back in its shortest exact form: 95, 2,5.
constexpr int ExactDigits = 15;

// The comment as the configuration files hold it: every line followed by "\r".
QString commentLine(const QStringList& lines)
{
    // Every line, the last one included, gets its terminator before the whole text is encoded into
    // the single value of the COMMENTAIRE key.
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return encodeComment(text);
}

// Reverses commentLine: decodes the stored value, then splits it into the lines that the fields
// hold.
QStringList commentLines(const QString& line)
{
    return splitLines(decodeComment(line));
}

// The sum of the cells read as numbers; a cell that is no number counts 0.
double sumOfCells(const std::array<QString, 12>& cells)
{
    // For example, cells "300" and "250" plus ten non-numbers give 550.
    double sum = 0.0;
    for (const QString& cell : cells)
        sum += parseNumberAnySep(cell).value_or(0.0);
    return sum;
}

// The lines that follow the first 43 in a new configuration file: the clear-sky settings, then
// in catalogue order one display line per measured field that the mapping assigns to a column
// (powers and energies shown on the right axis at first).
QStringList newConfigurationTail(const std::array<QString, FieldObsCount>& mapping)
{
    // These come first and are appended after the header only when CreateConfigFile creates a new
    // file.
    QStringList lines{QStringLiteral("IRRADIANCE_HR=80"), QStringLiteral("IRRADIANCE_HOUR=60"),
                      QStringLiteral("IRRADIANCE_FACTOR=1,0")};
    // Catalogue fields before fobsDC_U_MPP never get a display line, and a mapping value of "-"
    // means that no column is assigned.
    for (int field = fobsDC_U_MPP; field < fobsEOF; ++field) {
        if (mapping[field] == QStringLiteral("-"))
            continue;
        const QString name = catalogueText(FieldDescriptions[field].FieldName);
        // The test is on the catalogue's display text, so any field whose name contains
        // "Puissance" or "Energie" gets "=TRUE".
        const bool right =
            name.contains(QStringLiteral("Puissance")) || name.contains(QStringLiteral("Energie"));
        lines.append(name + (right ? QStringLiteral("=TRUE") : QStringLiteral("=FALSE")));
    }
    return lines;
}

// Reads the ";Données installation" keys of an import model; a key whose empty value stands
// for 0 reads "0" when empty or missing.
class SectionReader {
public:
    // Holds a reference only, so the lines must outlive the reader; in LoadData the reader lives
    // just for that call.
    explicit SectionReader(const NameValueLines& lines) : m_lines(lines) {}

    QString text(const QString& key) const { return m_lines.value(key); }
    // An empty value becomes "0", so it converts to 0 instead of failing; any other non-numeric
    // text still reaches the converter.
    QString textOrZero(const QString& key) const
    {
        const QString value = m_lines.value(key);
        return value.isEmpty() ? QStringLiteral("0") : value;
    }
    // A value that is not a whole number reaches StrToIntStrict; per the header, LoadData then
    // raises ConversionError.
    int integer(const QString& key) const { return StrToIntStrict(textOrZero(key)); }
    double number(const QString& key) const { return StrToFloatAnySep(textOrZero(key)); }

private:
    const NameValueLines& m_lines;
};

// Why the angle typed as `text` is no `name` ("la longitude") of at most maxDegrees; empty when
// it is one.
QString angleError(const QString& text, const QString& name, int maxDegrees)
{
    // Text that SplitDMS cannot split into degrees, minutes and seconds gets the first message.
    const std::optional<DMSParts> parts = SplitDMS(text);
    if (!parts)
        return QStringLiteral("Indiquez %1 en degrés, minutes et secondes.").arg(name);
    const auto belowSixty = [](int value) { return value >= 0 && value < 60; };
    // Minutes and seconds are checked before the range, so that the message names the part that is
    // wrong.
    if (!belowSixty(parts->minutes) || !belowSixty(parts->seconds))
        return QStringLiteral("Les minutes et les secondes de %1 doivent être inférieures à 60.").arg(name);
    // Negative degrees are refused, and the upper bound is tested on parts->decimal() rather than
    // on the degrees alone. The name is capitalised, giving e.g. "La longitude doit être comprise
    // entre 0° et 180°."
    if (parts->degrees < 0 || parts->decimal() > maxDegrees)
        return QStringLiteral("%1%2 doit être comprise entre 0° et %3°.")
            .arg(name.left(1).toUpper(), name.mid(1))
            .arg(maxDegrees);
    return {};
}

// A value of the summary: two decimals with the user's decimal separator, no thousands separator.
QString summaryNumber(double value)
{
    // For example, 3.456 gives 3.46, written with the user's separator.
    return formatFloat(value, ffFixed, 15, 2);
}

// A position of the placemark [decimal degrees], negative on the side `negative`, in its shortest
// exact form with "." as decimal separator.
QString placemarkDegrees(const QString& text, bool negative)
{
    // DMSToDegree gives the magnitude and the sign is applied here; the test for zero keeps 0 from
    // being written as "-0".
    const double degrees = DMSToDegree(text);
    return QString::number(negative && degrees != 0.0 ? -degrees : degrees, 'g',
                           QLocale::FloatingPointShortest);
}

} // namespace

QString PositionError(const TInstallationFields& aFields)
{
    // The latitude is checked only when the longitude passes, so at most one message is returned.
    const QString longitude = angleError(aFields.longitude, QStringLiteral("la longitude"), 180);
    return longitude.isEmpty() ? angleError(aFields.latitude, QStringLiteral("la latitude"), 90) : longitude;
}

// m_data is built from m_moduleFolder after the move. This works because m_moduleFolder is
// declared before m_data and is therefore initialised first.
TInstallationEditor::TInstallationEditor(QString moduleFolder, UserMessages& messages)
    : m_moduleFolder(std::move(moduleFolder)), m_messages(messages), m_data(m_moduleFolder, messages)
{
}

const QStringList& TInstallationEditor::OnduleurModels()
{
    // A function-local static is built on the first call, and the returned reference stays valid
    // afterwards.
    static const QStringList models{
        QStringLiteral("SMA / SB 2500"),          QStringLiteral("SMA / SB 2800i"),
        QStringLiteral("SMA / SB 3000TL"),        QStringLiteral("SMA / SB 3000"),
        QStringLiteral("Diehl / Platinum 2100S"), QStringLiteral("Diehl / Platinum 3100S"),
        QStringLiteral("Fronius / IG 30"),        QStringLiteral("Sputnik / Solarmax 3000S"),
        QStringLiteral("Refu / Refusol 20K"),     QStringLiteral("Mastervolt / XS3200"),
        QStringLiteral("Involar / MAC250")};
    return models;
}

QString TInstallationEditor::RendementGlobalText() const
{
    // For example, an efficiency of 14.634 gives "Rend. global : 14,63%".
    return QStringLiteral("Rend. global : %1%").arg(formatNumber(m_data.RendementInstallation(), 2));
}

bool TInstallationEditor::HasSolarlogPage() const
{
    return m_data.Solarlog().size() > 10;
}

QString TInstallationEditor::ProductionTotalText() const
{
    // The sum is formatted with no decimals.
    return formatNumber(sumOfCells(m_fields.production), 0);
}

QString TInstallationEditor::TemperatureTotalText() const
{
    // The divisor is always 12, so empty cells count as 0 and lower the mean: a January cell of
    // "12" with all the others empty gives 1.0.
    return formatNumber(sumOfCells(m_fields.temperature) / 12.0, 1);
}

bool TInstallationEditor::LoadConfigFile(const QString& aName)
{
    // The fields, snapshot and path change only on success, but the name and caption below are set
    // in every case.
    const bool loaded = m_data.LoadInstallation(aName);
    if (loaded) {
        showRecord();
        // The snapshot is taken straight after showRecord, so every untouched field compares equal
        // in headerToWrite; a window may later replace it through SetShownFields.
        m_shownFields = m_fields;
        m_loadedConf = QFileInfo(aName).absoluteFilePath();
    }
    const QString fileName = ExtractFileName(aName);
    // The name is cut at the first ".conf", so "a.conf.conf" gives "a"; a name without ".conf"
    // stays whole.
    const qsizetype confStart = fileName.indexOf(ConfExtension);
    FInstallName = confStart >= 0 ? fileName.left(confStart) : fileName;
    m_caption = NamePrefix + FInstallName;
    return loaded;
}

void TInstallationEditor::showRecord()
{
    TInstallationFields& f = m_fields;
    f.longitude = DegreeToDMS(m_data.Longitude());
    // In the record a positive longitude means West; configurationHeader negates East, so West 2°
    // is stored as +2 and reads back as West.
    f.eastWest = m_data.Longitude() > 0.0 ? TInstallationFields::West : TInstallationFields::East;
    f.latitude = DegreeToDMS(m_data.Latitude());
    // A negative latitude in the record means South, mirroring the negation of South in
    // configurationHeader.
    f.northSouth = m_data.Latitude() < 0.0 ? TInstallationFields::South : TInstallationFields::North;
    f.altitude = m_data.Altitude();
    f.orientation = m_data.Orientation();
    f.inclinaison = m_data.Inclinaison();
    f.bdpvUserId = m_data.BDPV_User_Id();
    // A module file not found on this computer keeps its name, to be saved as it was.
    f.moduleFile =
        m_data.ModuleFile().isEmpty() ? m_data.GetValue(QStringLiteral("ModuleFile")) : m_data.ModuleFile();
    f.nbString = m_data.NbString();
    f.nbModule = m_data.NbModule();
    // The power is kept as text in its shortest exact form, e.g. 2.5 rather than a padded form.
    f.puissance = formatGeneralNumber(m_data.Puissance(), ExactDigits);
    // The record's monthly arrays are read at indexes 1 to 12, while the field arrays use 0 to 11.
    for (int month = 1; month <= 12; ++month) {
        f.production[month - 1] = formatNumber(m_data.ProductionEstime()[month], 0);
        f.temperature[month - 1] = formatNumber(m_data.TemperatureMoyenne()[month], 1);
    }
    f.rendementOnduleur = m_data.RendementOnduleur();
    f.pNominalOnduleur = m_data.PNominalOnduleur();
    f.nomOnduleur = m_data.NomOnduleur();
    f.commentaire = commentLines(m_data.GetValue(QStringLiteral("COMMENTAIRE")));
    // Nothing here resets this flag once it is set.
    m_recordShown = true;
}

bool TInstallationEditor::CreateConfigFile(int aNbMPP, int aNbPhase, int aTimeStep, const QString& aName,
                                           const TMapping& aMapping)
{
    // An empty name returns false without a message.
    if (aName.isEmpty())
        return false;
    const QString target = SiblingFile(aName, ConfExtension);
    const bool existed = QFileInfo::exists(target);
    QStringList lines;
    if (existed) {
        // A read failure stops before anything is written, so an existing file never loses its
        // lines after the header.
        std::optional<QStringList> read = readTextLines(target);
        if (!read) {
            m_messages.showMessage(QStringLiteral("Impossible de lire le fichier %1").arg(target));
            return false;
        }
        lines = std::move(*read);
    }
    const QStringList header = headerToWrite(target, lines, aNbMPP, aNbPhase, aTimeStep);
    // The header overwrites the file line by line. A 50-line file has its first 43 lines replaced
    // and keeps the last 7; a shorter file gets the missing header lines appended.
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (i < lines.size())
            lines[i] = header[i];
        else
            lines.append(header[i]);
    }
    // Only a new file gets the tail, so an existing file's display lines are not duplicated.
    if (!existed)
        lines += newConfigurationTail(aMapping);
    QString error;
    // writeTextLines fills `error`, and that text is what the user is shown.
    if (!writeTextLines(target, lines, &error)) {
        m_messages.showMessage(error);
        return false;
    }
    return true;
}

// The first 43 lines written into aTarget, whose lines are aFileLines: those of the fields,
// except that a save of the configuration last loaded keeps the file's value of every line the
// fields shown then give unchanged.
QStringList TInstallationEditor::headerToWrite(const QString& aTarget, const QStringList& aFileLines,
                                               int aNbMPP, int aNbPhase, int aTimeStep) const
{
    QStringList header = configurationHeader(m_fields, aNbMPP, aNbPhase, aTimeStep);
    // With no snapshot, or with a different file, the current fields are written as they are.
    if (!m_shownFields || QFileInfo(aTarget).absoluteFilePath() != m_loadedConf)
        return header;
    // Both headers use the same aNbMPP, aNbPhase and aTimeStep, so those lines always compare
    // equal and keep the file's value when the file has their key.
    const QStringList shown = configurationHeader(*m_shownFields, aNbMPP, aNbPhase, aTimeStep);
    const NameValueLines file(aFileLines);
    for (qsizetype i = 0; i < header.size(); ++i) {
        // The key is the text before the first "=".
        const QString name = header[i].section(u'=', 0, 0);
        // For example, if the file holds "Longitude=2.35000" and the unchanged field formats as
        // "Longitude=2,35", the file's text is kept. A changed field, or a key missing from the
        // file, writes the new line.
        if (header[i] == shown[i] && file.contains(name))
            header[i] = name + u'=' + file.value(name);
    }
    return header;
}

// Lines 1 to 43 of a configuration file, from the fields f; every save rewrites them in this
// order and keeps the lines after them.
QStringList TInstallationEditor::configurationHeader(const TInstallationFields& f, int aNbMPP, int aNbPhase,
                                                     int aTimeStep) const
{
    // East is negated, the opposite of the placemark's convention, to match the record's sign read
    // back in showRecord.
    double longitude = DMSToDegree(f.longitude);
    if (f.eastWest == TInstallationFields::East)
        longitude = -longitude;
    double latitude = DMSToDegree(f.latitude);
    if (f.northSouth == TInstallationFields::South)
        latitude = -latitude;
    // The order is fixed, because CreateConfigFile and headerToWrite replace lines by index.
    // FSolarlogName comes from the last import model rather than from the fields.
    QStringList lines{QStringLiteral("Data_UpToDate=FALSE"),
                      QStringLiteral("Longitude=") + formatNumber(longitude),
                      QStringLiteral("Latitude=") + formatNumber(latitude),
                      QStringLiteral("Altitude=%1").arg(f.altitude),
                      QStringLiteral("Orientation=%1").arg(f.orientation),
                      QStringLiteral("Inclinaison=%1").arg(f.inclinaison),
                      QStringLiteral("BDPV_User_Id=") + f.bdpvUserId,
                      QStringLiteral("ModuleFile=") + f.moduleFile,
                      QStringLiteral("String=%1").arg(f.nbString),
                      QStringLiteral("NbModules=%1").arg(f.nbModule),
                      QStringLiteral("Puissance=") + f.puissance,
                      QStringLiteral("NbMPP=%1").arg(aNbMPP),
                      QStringLiteral("NbPhase=%1").arg(aNbPhase),
                      QStringLiteral("DataTimeStep=%1").arg(aTimeStep),
                      QStringLiteral("Onduleur_Rendement=") + formatNumber(f.rendementOnduleur),
                      QStringLiteral("Onduleur_P_Nominal=") + formatNumber(f.pNominalOnduleur),
                      QStringLiteral("Onduleur_Nom=") + f.nomOnduleur,
                      QStringLiteral("Solarlog_Nom=") + FSolarlogName};
    // The cells are written as typed, so an empty cell gives a key with an empty value.
    for (int month = 1; month <= 12; ++month)
        lines.append(ProductionKey(month) + u'=' + f.production[month - 1]);
    for (int month = 1; month <= 12; ++month)
        lines.append(TemperatureKey(month) + u'=' + f.temperature[month - 1]);
    lines.append(QStringLiteral("COMMENTAIRE=") + commentLine(f.commentaire));
    return lines;
}

void TInstallationEditor::LoadData(const NameValueLines& aList)
{
    const SectionReader section(aList);
    // The method works on a copy and assigns it only at the end, so a conversion raised partway
    // leaves m_fields unchanged.
    TInstallationFields f = m_fields;
    f.longitude = section.text(QStringLiteral("LONGITUDE"));
    // Any code other than West, including the 0 of an empty value, reads as East.
    f.eastWest = section.integer(QStringLiteral("LONG_ESTOUEST")) == TInstallationFields::West
                     ? TInstallationFields::West
                     : TInstallationFields::East;
    f.latitude = section.text(QStringLiteral("LATITUDE"));
    // Likewise, any code other than South reads as North.
    f.northSouth = section.integer(QStringLiteral("LAT_NORDSUD")) == TInstallationFields::South
                       ? TInstallationFields::South
                       : TInstallationFields::North;
    f.altitude = section.integer(QStringLiteral("ALTITUDE"));
    f.orientation = section.integer(QStringLiteral("ORIENTATION"));
    f.inclinaison = section.integer(QStringLiteral("INCLINAISON"));
    f.bdpvUserId = section.text(QStringLiteral("BDPV_USER_ID"));
    // The module file named in the model is resolved against the module folder given at
    // construction.
    f.moduleFile = ResolveModuleFile(section.text(QStringLiteral("MODULE_DATA")), m_moduleFolder);
    f.nbString = section.integer(QStringLiteral("MODULE_STRING"));
    f.nbModule = section.integer(QStringLiteral("MODULE_STRINGMODULE"));
    // Converting to a number and back rewrites the power in its shortest exact form, e.g. "2,50"
    // becomes 2.5.
    f.puissance = formatGeneralNumber(section.number(QStringLiteral("MODULE_PUISSANCE")), ExactDigits);
    // Estimates as typed: an empty cell stays empty (it counts as 0 wherever it is read).
    for (int month = 1; month <= 12; ++month) {
        f.production[month - 1] = section.text(ProductionKey(month));
        f.temperature[month - 1] = section.text(TemperatureKey(month));
    }
    f.rendementOnduleur = section.number(QStringLiteral("ONDULEUR_RENDEMENT"));
    f.pNominalOnduleur = section.number(QStringLiteral("ONDULEUR_P_NOMINAL"));
    f.nomOnduleur = section.text(QStringLiteral("ONDULEUR_NOM"));
    f.commentaire = commentLines(section.text(QStringLiteral("COMMENTAIRE")));
    m_fields = std::move(f);
    // A model without a Solarlog installation names no address.
    const QString url = section.text(QStringLiteral("SL_URL"));
    const QString user = section.text(QStringLiteral("SL_USER"));
    FSolarlogName =
        url.isEmpty() && user.isEmpty() ? QString() : QStringLiteral("http://%1/%2").arg(url, user);
}

void TInstallationEditor::SaveData(NameValueLines& aList) const
{
    const TInstallationFields& f = m_fields;
    // The marker line comes first, followed by the keys in a fixed order.
    aList.appendLine(SectionMarker);
    aList.append(QStringLiteral("LONGITUDE"), f.longitude);
    // The direction is written as its numeric enum value, the same integer that LoadData compares
    // against.
    aList.append(QStringLiteral("LONG_ESTOUEST"), QString::number(f.eastWest));
    aList.append(QStringLiteral("LATITUDE"), f.latitude);
    aList.append(QStringLiteral("LAT_NORDSUD"), QString::number(f.northSouth));
    aList.append(QStringLiteral("ALTITUDE"), QString::number(f.altitude));
    aList.append(QStringLiteral("ORIENTATION"), QString::number(f.orientation));
    aList.append(QStringLiteral("INCLINAISON"), QString::number(f.inclinaison));
    aList.append(QStringLiteral("BDPV_USER_ID"), f.bdpvUserId);
    aList.append(QStringLiteral("MODULE_DATA"), f.moduleFile);
    aList.append(QStringLiteral("MODULE_STRING"), QString::number(f.nbString));
    aList.append(QStringLiteral("MODULE_STRINGMODULE"), QString::number(f.nbModule));
    aList.append(QStringLiteral("MODULE_PUISSANCE"), f.puissance);
    for (int month = 1; month <= 12; ++month)
        aList.append(ProductionKey(month), f.production[month - 1]);
    for (int month = 1; month <= 12; ++month)
        aList.append(TemperatureKey(month), f.temperature[month - 1]);
    // The inverter numbers are written in their shortest exact form with ExactDigits.
    aList.append(QStringLiteral("ONDULEUR_RENDEMENT"), formatGeneralNumber(f.rendementOnduleur, ExactDigits));
    aList.append(QStringLiteral("ONDULEUR_P_NOMINAL"), formatGeneralNumber(f.pNominalOnduleur, ExactDigits));
    aList.append(QStringLiteral("ONDULEUR_NOM"), f.nomOnduleur);
    aList.append(QStringLiteral("SOLARLOG_NOM"), FSolarlogName);
    aList.append(QStringLiteral("COMMENTAIRE"), commentLine(f.commentaire));
}

QString TInstallationEditor::SummaryText() const
{
    const TInstallationFields& f = m_fields;
    // "O" stands for ouest (West) and "E" for East.
    const QString eastWest =
        f.eastWest == TInstallationFields::West ? QStringLiteral("O") : QStringLiteral("E");
    const QString northSouth =
        f.northSouth == TInstallationFields::South ? QStringLiteral("S") : QStringLiteral("N");
    double yearly = 0.0;
    // The yearly total comes from the record rather than the grid, so edits to the production
    // cells do not appear here.
    for (int month = 1; month <= 12; ++month)
        yearly += m_data.ProductionEstime()[month];
    QStringList lines{
        QStringLiteral("Installation : %1").arg(FInstallName),
        QStringLiteral("Situation : Longitude = %1%2; Latitude = %3%4; Altitude = %5m")
            .arg(f.longitude, eastWest, f.latitude, northSouth)
            .arg(f.altitude),
        QStringLiteral("Orientation = %1°; Inclinaison = %2°").arg(f.orientation).arg(f.inclinaison),
        QStringLiteral("Champ PV de %1 string de %2 modules. Puissance totale de %3kWc")
            .arg(f.nbString)
            .arg(f.nbModule)
            .arg(summaryNumber(parseNumberAnySep(f.puissance).value_or(0.0))),
        QStringLiteral("Type de module : %1").arg(FileBaseName(f.moduleFile)),
        QStringLiteral("Type d'onduleur : %1, PAC nominal : %2kW, Rendement : %3%")
            .arg(f.nomOnduleur, summaryNumber(f.pNominalOnduleur), summaryNumber(f.rendementOnduleur)),
        QStringLiteral("Production annuelle estimée (PVGis) : %1kWh")
            .arg(formatFloat(yearly, ffFixed, 15, 0)),
        QStringLiteral("Rendement Global : %1%").arg(summaryNumber(m_data.RendementInstallation())),
        QStringLiteral("Commentaires :")};
    // Each comment line becomes its own summary line; the join and the final CR LF end every line,
    // the last included.
    lines.append(f.commentaire);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString TInstallationEditor::PlacemarkText(const QString& aTemplate) const
{
    QString text = aTemplate;
    // A West position is written as negative, so east and north are positive.
    text.replace(QStringLiteral("#LONGITUDE"),
                 placemarkDegrees(m_fields.longitude, m_fields.eastWest == TInstallationFields::West));
    text.replace(QStringLiteral("#LATITUDE"),
                 placemarkDegrees(m_fields.latitude, m_fields.northSouth == TInstallationFields::South));
    // Escaping keeps a name containing characters such as "&" or "<" valid as XML text.
    text.replace(QStringLiteral("#NAME"), FInstallName.toHtmlEscaped());
    return text;
}

QString TInstallationEditor::CreatePlacemarkFile(const QString& aTemplateFile, const QString& aFolder) const
{
    QFile templateFile(aTemplateFile);
    if (!templateFile.open(QIODevice::ReadOnly)) {
        m_messages.showMessage(QStringLiteral("Impossible de lire le modèle de repère %1 : %2")
                                   .arg(QDir::toNativeSeparators(aTemplateFile), templateFile.errorString()));
        return {};
    }
    // decodeText turns the template's raw bytes into text before the placeholders are replaced.
    const QString placemark = PlacemarkText(decodeText(templateFile.readAll()));
    // The name comes from a file name, but goes into a path: it must stay one file name.
    QString fileName = FInstallName.isEmpty() ? QStringLiteral("Installation") : FInstallName;
    // ValidFileName adjusts the name in place before it becomes part of the path.
    ValidFileName(fileName);
    const QString target = QDir(aFolder).filePath(fileName + QStringLiteral(".kml"));
    QString error;
    // If mkpath fails, `error` stays empty and the folder message is shown; if the write fails,
    // the error text from replaceFileContent is shown.
    if (!QDir().mkpath(aFolder) || !replaceFileContent(target, placemark.toUtf8(), &error)) {
        m_messages.showMessage(
            error.isEmpty() ? QStringLiteral("Impossible de créer le dossier %1").arg(aFolder) : error);
        return {};
    }
    return target;
}

double TInstallationEditor::GetCoeffTemp() const
{
    // An empty module name skips loading altogether.
    if (m_fields.moduleFile.isEmpty())
        return DefaultCoeffTemp;
    TModule module;
    // When loading fails, m_messages is passed along to report it, and the default is returned.
    if (!LoadFromFile(module, m_fields.moduleFile, false, m_messages))
        return DefaultCoeffTemp;
    const double coefficient = module.Data().T_P_P;
    // A coefficient of exactly 0 is treated as missing.
    return coefficient == 0.0 ? DefaultCoeffTemp : coefficient;
}
