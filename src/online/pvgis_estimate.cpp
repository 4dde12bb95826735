/*
 * Turns the editor's fields into a PVGIS site, runs the two requests of an estimate, and writes
 * the results back as text. EstimatePVGis fills the client's shared parameter list, asks PVcalc
 * and reads the fixed system's production, then asks MRcalc for temperatures; any failure returns
 * empty, so ApplyPVGisEstimate is never given a partial estimate.
 */
#include "online/pvgis_estimate.h"

#include "core/float_text.h"
#include "core/name_value_lines.h"
#include "core/routines.h"
#include "physics/installation_fields.h"

std::optional<PVGisSite> PVGisSiteOfFields(const TInstallationFields& fields, QString& error)
{
    const std::optional<double> power = parseNumberAnySep(fields.puissance);
    // Written as !(x > 0) so that NaN, zero and negative powers are all refused.
    if (!power || !(*power > 0.0)) {
        error = QStringLiteral(
            "Indiquez la puissance de l'installation (kWc) avant de demander l'estimation PVGis.");
        return std::nullopt;
    }
    PVGisSite site;
    site.latitude = DMSToDegree(fields.latitude);
    // The hemisphere choice sets the sign: a south latitude of 45.5 becomes -45.5.
    if (fields.northSouth == TInstallationFields::South)
        site.latitude = -site.latitude;
    site.longitude = DMSToDegree(fields.longitude);
    if (fields.eastWest == TInstallationFields::West)
        site.longitude = -site.longitude;
    site.orientation = fields.orientation;
    site.inclinaison = fields.inclinaison;
    site.peakPower = *power;
    return site;
}

std::optional<PVGisEstimate> EstimatePVGis(TdtmIndyPVGis& client, const PVGisSite& site)
{
    TPVGisStringList& list = client.PVGisList();
    list.SetOutputFormatChoice(gisCSV);
    list.SetPV_DataBase(gisCMSAF);
    list.SetMountingPlace(gisBuilding);
    list.SetLatitude(site.latitude);
    list.SetLongitude(site.longitude);
    list.SetAspectAngle(site.orientation);
    list.SetAngle(site.inclinaison);
    list.SetPVTechChoice(gisCrystSi);
    list.SetPeakPower(site.peakPower);
    list.SetEfficiency(14);
    PVGisEstimate estimate;
    if (!client.DoRequest(gisPVCalc))
        return std::nullopt;
    // Production must be read before GetDailyTemperature, whose request replaces the client's
    // answer.
    const std::optional<double> total = client.GetProduction(false, estimate.production);
    if (!total)
        return std::nullopt;
    estimate.productionTotal = *total;
    if (!client.GetDailyTemperature(site.latitude, site.longitude, estimate.temperature))
        return std::nullopt;
    return estimate;
}

void ApplyPVGisEstimate(const PVGisEstimate& estimate, TInstallationFields& fields)
{
    for (int month = 0; month < 12; ++month) {
        fields.production[month] = formatNumber(estimate.production[month], 0);
        fields.temperature[month] = formatNumber(estimate.temperature[month], 1);
    }
}
