#pragma once

// The published models that carry hourly weather onto a module plane and give the module's
// temperature: atmospheric refraction, extraterrestrial irradiance, relative air mass, the
// Perez 1990 sky diffuse model, isotropic ground reflection, the ASHRAE angle-of-incidence
// loss and the Faiman module temperature. Angles in degrees, irradiances in W/m².

// Refraction of the sun's altitude [degrees] near the horizon for a geometric altitude `e`
// [degrees], an air pressure [mbar] and an air temperature [°C] (Reda & Andreas, Solar Position
// Algorithm for Solar Radiation Applications, NREL/TP-560-34302, 2004, eq. 42):
// Δe = P/1010 · 283/(273 + T) · 1.02 / (60 · tan(e + 10.3/(e + 5.1))); 0 below −0.83337°
// (the sun's radius plus the refraction at the horizon).
double AtmosphericRefraction(double geometricAltitude, double pressure_mbar = 1013.25,
                             double airTemperature_C = 12.0);

// Extraterrestrial normal irradiance [W/m²] on day `dayOfYear` (1 on 1 January) by Spencer's
// series for the eccentricity (J. W. Spencer, Fourier series representation of the position of
// the sun, Search 2 (5), 1971), with Γ = 2π(n − 1)/365 and the solar constant 1366.1 W/m²:
// 1366.1 · (1.00011 + 0.034221 cos Γ + 0.00128 sin Γ + 0.000719 cos 2Γ + 0.000077 sin 2Γ).
double SpencerExtraterrestrialIrradiance(int dayOfYear);

// Relative optical air mass at the apparent zenith angle z [degrees] (F. Kasten and
// A. T. Young, Revised optical air mass tables and approximation formula, Applied Optics 28
// (22), 1989): 1 / (cos z + 0.50572 · (96.07995 − z)^−1.6364); NaN when z > 90°.
double KastenYoungAirMass(double zenith);

// What the Perez model needs besides the plane's tilt.
struct PerezSky {
    double zenith = 0.0;            // apparent zenith angle of the sun [degrees]
    double incidenceCosine = 0.0;   // cosine of the angle of incidence on the plane, ≥ 0
    double diffuseHorizontal = 0.0; // DHI [W/m²]
    double directNormal = 0.0;      // DNI [W/m²]
    double extraterrestrial = 0.0;  // extraterrestrial normal irradiance [W/m²]
    double airMass = 0.0;           // relative air mass; NaN with the sun below the horizon
};

// Sky diffuse irradiance on a plane tilted by `tilt` [degrees] [W/m²] by the Perez model with
// the all-sites composite coefficients (R. Perez, P. Ineichen, R. Seals, J. Michalsky,
// R. Stewart, Modeling daylight availability and irradiance components from direct and global
// irradiance, Solar Energy 44 (5), 1990, 271–289, table 6). Clearness ε = ((DHI + DNI)/DHI +
// κz³)/(1 + κz³), κ = 1.041, z in radians; brightness Δ = DHI·m/I0; F1 = max(0, f11 + f12Δ +
// f13z), F2 = f21 + f22Δ + f23z; result DHI·((1 − F1)(1 + cos β)/2 + F1·a/b + F2·sin β), at least
// 0, with a = max(cos θ, 0) and b = max(cos z, cos 85°). 0 with the sun below the horizon (no
// air mass) and when DHI is 0.
double PerezSkyDiffuse(double tilt, const PerezSky& sky);

// Irradiance reflected by the ground onto a plane tilted by `tilt` [degrees], isotropic:
// GHI · albedo · (1 − cos β)/2 [W/m²].
double GroundReflected(double tilt, double globalHorizontal, double albedo);

// Share of the beam irradiance that enters the module at the angle of incidence θ [degrees]
// (ASHRAE, J. L. Threlkeld's form as in W. F. Holmgren et al., pvlib iam.ashrae):
// max(0, 1 − b0·(1/cos θ − 1)), 0 from 90° on.
double AshraeIncidenceModifier(double incidence, double b0);

// Module temperature [°C] by Faiman's model (D. Faiman, Assessing the outdoor operating
// temperature of photovoltaic modules, Progress in Photovoltaics 16 (4), 2008, 307–315):
// T_air + G_poa / (U0 + U1·wind), U0 [W/m²K], U1 [W·s/m³K], wind [m/s], G_poa [W/m²].
double FaimanModuleTemperature(double planeIrradiance, double airTemperature, double windSpeed, double u0,
                               double u1);
