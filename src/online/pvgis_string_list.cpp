/*
 * Builds the form entries of a PVGIS request as ordered name=value lines, starting from a fixed
 * default set that the setters overwrite in place. Each enum setter turns its value into the
 * service's text by indexing a text array, so each array must follow its enum's order. A flag is
 * stored as an entry valued "true", or removed. The output format and the graph flag are linked:
 * choosing CSV removes "plotdatagraph", and later SetPlotDataGraph calls do nothing until another
 * format is chosen.
 */
#include "online/pvgis_string_list.h"

namespace {

// Indexed by TPVGIS_Base; each array here follows its enum's order, so a value passed to a setter
// must be one of the enum's listed values.
const std::array<const char*, 2> BaseTexts{"PVGIS-classic", "PVGIS-CMSAF"};
const std::array<const char*, 4> TechnoTexts{"crystSi", "CIS", "CdTe", "Unknown"};
const std::array<const char*, 2> MountingTexts{"free", "building"};
const std::array<const char*, 3> OutputTexts{"window", "csv", "pdf"};

} // namespace

// The order of these defaults is the order of the request lines, since setValue on an existing
// name keeps its position; entries such as "monthradangle" that are not listed here are added at
// the end when first set.
TPVGisStringList::TPVGisStringList()
    : m_entries(QStringList{QStringLiteral("MAX_FILE_SIZE=10000"),
                            QStringLiteral("pv_database=PVGIS-classic"),
                            QStringLiteral("pvtechchoice=crystSi"), QStringLiteral("peakpower=3"),
                            QStringLiteral("efficiency=14"), QStringLiteral("mountingplace=free"),
                            QStringLiteral("angle=35"), QStringLiteral("aspectangle=0"),
                            QStringLiteral("outputchoicebuttons=window"), QStringLiteral("sbutton=Calculate"),
                            QStringLiteral("outputformatchoice=window"), QStringLiteral("optimalchoice="),
                            // Placeholder position (Lyon); every request sets its own.
                            QStringLiteral("latitude=45.76"), QStringLiteral("longitude=4.84"),
                            QStringLiteral("regionname=europe"), QStringLiteral("language=fr_fr")})
{
}

QString TPVGisStringList::numberText(double value)
{
    // QString::number ignores the user's locale, and 'g' with 15 significant digits drops trailing
    // zeros: 45.76 gives "45.76" and 3.0 gives "3".
    return QString::number(value, 'g', 15);
}

void TPVGisStringList::SetPV_DataBase(TPVGIS_Base value)
{
    m_entries.setValue(QStringLiteral("pv_database"), QString::fromLatin1(BaseTexts[value]));
}

void TPVGisStringList::SetPVTechChoice(TPVGIS_Techno value)
{
    m_entries.setValue(QStringLiteral("pvtechchoice"), QString::fromLatin1(TechnoTexts[value]));
}

void TPVGisStringList::SetPeakPower(double kWc)
{
    m_entries.setValue(QStringLiteral("peakpower"), numberText(kWc));
}

void TPVGisStringList::SetEfficiency(double percent)
{
    m_entries.setValue(QStringLiteral("efficiency"), numberText(percent));
}

void TPVGisStringList::SetMountingPlace(TPVGIS_Mounting value)
{
    m_entries.setValue(QStringLiteral("mountingplace"), QString::fromLatin1(MountingTexts[value]));
}

void TPVGisStringList::SetAngle(int degrees)
{
    m_entries.setValue(QStringLiteral("angle"), QString::number(degrees));
}

void TPVGisStringList::SetAspectAngle(int degrees)
{
    m_entries.setValue(QStringLiteral("aspectangle"), QString::number(degrees));
}

void TPVGisStringList::SetLatitude(double degrees)
{
    m_entries.setValue(QStringLiteral("latitude"), numberText(degrees));
}

void TPVGisStringList::SetLongitude(double degrees)
{
    m_entries.setValue(QStringLiteral("longitude"), numberText(degrees));
}

void TPVGisStringList::SetOutputFormatChoice(TPVGIS_Output value)
{
    // Both entries get the same text; for example gisCSV writes "csv" into "outputformatchoice"
    // and into "outputchoicebuttons".
    const QString text = QString::fromLatin1(OutputTexts[value]);
    m_entries.setValue(QStringLiteral("outputformatchoice"), text);
    m_entries.setValue(QStringLiteral("outputchoicebuttons"), text);
    // Remembered so that SetPlotDataGraph can refuse to add the graph flag to a CSV request.
    m_isCsvFormat = value == gisCSV;
    if (m_isCsvFormat)
        setFlag(QStringLiteral("plotdatagraph"), false);
}

void TPVGisStringList::SetPlotDataGraph(bool on)
{
    // Order matters: a graph flag set before choosing CSV is removed by SetOutputFormatChoice, and
    // a call made while CSV is chosen is ignored.
    if (!m_isCsvFormat)
        setFlag(QStringLiteral("plotdatagraph"), on);
}

void TPVGisStringList::SetMR_Chosen_angle(int degrees)
{
    m_entries.setValue(QStringLiteral("monthradangle"), QString::number(degrees));
}

void TPVGisStringList::setFlag(const QString& name, bool on)
{
    // Off removes the entry rather than writing "false", so a flag that is off leaves no line in
    // the request.
    if (on)
        m_entries.setValue(name, QStringLiteral("true"));
    else
        m_entries.remove(name);
}
