#pragma once

// The parameters of a PVGIS request: name=value entries in the order they were first set, and
// flags that are present with the value "true" or absent. Numbers are written with "." as
// decimal separator whatever the user's locale, as the service reads them.

#include "core/name_value_lines.h"

#include <QString>
#include <QStringList>

#include <array>

enum TPVGIS_Base { gisClassic, gisCMSAF };
enum TPVGIS_Techno { gisCrystSi, gisCIS, gisCdTe, gisUnknown };
enum TPVGIS_Mounting { gisFree, gisBuilding };
enum TPVGIS_Output { gisWindow, gisCSV, gisPDF };
enum TPVGIS_Computation { gisPVCalc, gisMRCalc, gisDRCalc };

// One value per month, January first.
using TIndy_DataMonth = std::array<double, 12>;

class TPVGisStringList {
public:
    // The entries of a new list, from "MAX_FILE_SIZE=10000" to "language=fr_fr".
    TPVGisStringList();

    const QStringList& lines() const { return m_entries.lines(); }
    // The value of an entry; empty when it is missing.
    QString value(const QString& name) const { return m_entries.value(name); }
    bool contains(const QString& name) const { return m_entries.contains(name); }
    bool IsCsvFormat() const { return m_isCsvFormat; }

    void SetPV_DataBase(TPVGIS_Base value);
    void SetPVTechChoice(TPVGIS_Techno value);
    void SetPeakPower(double kWc);
    // System losses [%] (the service's "efficiency" entry).
    void SetEfficiency(double percent);
    void SetMountingPlace(TPVGIS_Mounting value);
    // Tilt of the modules [degrees], 0 horizontal.
    void SetAngle(int degrees);
    // Orientation of the modules [degrees]: 0 south, -90 east, 90 west.
    void SetAspectAngle(int degrees);
    // Position [decimal degrees]: latitude north positive, longitude east positive.
    void SetLatitude(double degrees);
    void SetLongitude(double degrees);
    // Sets "outputformatchoice" and "outputchoicebuttons"; the CSV output draws no graph.
    void SetOutputFormatChoice(TPVGIS_Output value);
    // Only while the output is not CSV.
    void SetPlotDataGraph(bool on);
    void SetOptimalInclination(bool on) { setFlag(QStringLiteral("optimalinclination"), on); }
    void SetOptimalAngles(bool on) { setFlag(QStringLiteral("optimalangles"), on); }
    void SetTwoAxis(bool on) { setFlag(QStringLiteral("twoaxis"), on); }
    void SetShowHorizon(bool on) { setFlag(QStringLiteral("showhorizon"), on); }
    void SetMR_Horizontal_irradiation(bool on) { setFlag(QStringLiteral("horirrad"), on); }
    void SetMR_Irradiation_optimal_angle(bool on) { setFlag(QStringLiteral("optrad"), on); }
    void SetMR_Irradiation_chosen_angle(bool on) { setFlag(QStringLiteral("selectrad"), on); }
    void SetMR_Linke_turbidity(bool on) { setFlag(QStringLiteral("linketurb"), on); }
    void SetMR_Dif_global_radiation(bool on) { setFlag(QStringLiteral("d2g"), on); }
    void SetMR_Optimal_inclination_angle(bool on) { setFlag(QStringLiteral("optincl"), on); }
    void SetMR_Average_daytime_temperature(bool on) { setFlag(QStringLiteral("avdaytemp"), on); }
    void SetMR_Daily_average_temperature(bool on) { setFlag(QStringLiteral("avtemp"), on); }
    void SetMR_Number_heating_days(bool on) { setFlag(QStringLiteral("degreedays"), on); }
    // Tilt of the plane of the monthly irradiation [degrees].
    void SetMR_Chosen_angle(int degrees);

    // A number as the service reads it: shortest form, "." as decimal separator.
    static QString numberText(double value);

private:
    void setFlag(const QString& name, bool on);

    NameValueLines m_entries;
    bool m_isCsvFormat = false;
};
