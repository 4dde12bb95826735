#pragma once

// The estimate behind the installation editor's "Estimation PVGis": the expected production of
// each month of the installation and the mean temperature of each month of its site, from
// PVGIS, written into the editor's grid only when both came back whole.

#include "online/pvgis_client.h"

#include <QString>

#include <optional>

struct TInstallationFields;

// The installation as the service sees it.
struct PVGisSite {
    double latitude = 0.0;  // [decimal degrees], north positive
    double longitude = 0.0; // [decimal degrees], east positive
    int orientation = 0;    // [degrees], 0 south, -90 east, 90 west
    int inclinaison = 0;    // tilt [degrees]
    double peakPower = 0.0; // [kWc]
};

struct PVGisEstimate {
    TIndy_DataMonth production{};  // [kWh], whole numbers
    TIndy_DataMonth temperature{}; // [°C]
    double productionTotal = 0.0;  // [kWh]
};

// The site of the editor's fields (degrees, minutes, seconds and hemisphere choices); empty,
// with a French reason in `error`, when the installed power is not a positive number.
std::optional<PVGisSite> PVGisSiteOfFields(const TInstallationFields& fields, QString& error);

// Asks the service for the site's production (fixed, building-integrated crystalline modules,
// 14 % losses) and monthly temperatures; empty, with client.LastError(), when either fails.
std::optional<PVGisEstimate> EstimatePVGis(TdtmIndyPVGis& client, const PVGisSite& site);

// Puts the estimate into the grid of the fields: productions as "%.0f", temperatures as "%.1f".
void ApplyPVGisEstimate(const PVGisEstimate& estimate, TInstallationFields& fields);
