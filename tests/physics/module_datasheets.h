#pragma once

// Datasheet values of real modules at standard test conditions (1000 W/m², 25 °C, AM 1.5),
// as their makers publish them; temperature coefficients converted to V/K, A/K and W/K.

#include "physics/module_data.h"

#include <string>
#include <vector>

struct PublishedModule {
    std::string description;
    TModuleData data;
};

// A datasheet from its published values; percentage coefficients [%/K] of Uoc, Isc and Pmpp.
inline TModuleData datasheet(bool amorphe, int cells, double pmpp, double umpp, double impp, double uoc,
                             double isc, double uocPercent, double iscPercent, double pmppPercent,
                             double rShunt = 0.0)
{
    TModuleData data;
    data.Amorphe = amorphe;
    data.NbCell = cells;
    data.Puissance = pmpp;
    data.U_MPP = umpp;
    data.I_MPP = impp;
    data.U_CO = uoc;
    data.I_CC = isc;
    data.T_U_CO_P = uocPercent;
    data.T_I_CC_P = iscPercent;
    data.T_P_P = pmppPercent;
    data.T_U_CO = uocPercent * uoc / 100.0;
    data.T_I_CC = iscPercent * isc / 100.0;
    data.T_P = pmppPercent * umpp * impp / 100.0;
    data.R_Shunt = rShunt;
    data.NOCT = 45;
    return data;
}

inline std::vector<PublishedModule> publishedModules()
{
    return {
        // Datasheet of a 36-cell 60 W polycrystalline module: Uoc coefficient −80 mV/K,
        // Isc +0.065 %/K, Pmpp −0.5 %/K.
        {"a 36-cell 60 W polycrystalline module",
         datasheet(false, 36, 60.0, 17.1, 3.5, 21.1, 3.8, -0.080 / 21.1 * 100.0, 0.065, -0.5)},
        // Datasheet of a 60-cell 250 W polycrystalline module.
        {"a 60-cell 250 W polycrystalline module",
         datasheet(false, 60, 250.0, 30.1, 8.30, 37.2, 8.87, -0.34, 0.065, -0.43)},
        // Datasheet of a 72-cell 300 W polycrystalline module (same cells as the previous one).
        {"a 72-cell 300 W polycrystalline module",
         datasheet(false, 72, 300.0, 36.1, 8.30, 44.6, 8.87, -0.34, 0.065, -0.43)},
        // Datasheet of a 96-cell 305 W back-contact monocrystalline module: Uoc coefficient
        // −176.6 mV/K, Isc +3.5 mA/K, Pmpp −0.38 %/K.
        {"a 96-cell 305 W back-contact monocrystalline module",
         datasheet(false, 96, 305.0, 54.7, 5.58, 64.2, 5.96, -0.1766 / 64.2 * 100.0, 0.0035 / 5.96 * 100.0,
                   -0.38)},
        // Datasheet of a 96-cell 345 W back-contact monocrystalline module: Uoc coefficient
        // −167.4 mV/K, Isc +2.9 mA/K, Pmpp −0.30 %/K.
        {"a 96-cell 345 W back-contact monocrystalline module",
         datasheet(false, 96, 345.0, 57.3, 6.02, 68.2, 6.39, -0.1674 / 68.2 * 100.0, 0.0029 / 6.39 * 100.0,
                   -0.30)},
        // Datasheet of a 144 half-cell 540 W monocrystalline PERC module (6 × 24 half cells,
        // two halves in parallel): the cell count as the datasheet prints it.
        {"a 144 half-cell 540 W monocrystalline module",
         datasheet(false, 144, 540.0, 41.65, 12.97, 49.50, 13.85, -0.270, 0.048, -0.350)},
        // The same module with its 72 cell positions in series as the cell count.
        {"a 144 half-cell 540 W monocrystalline module given 72 cells in series",
         datasheet(false, 72, 540.0, 41.65, 12.97, 49.50, 13.85, -0.270, 0.048, -0.350)},
        // Datasheet of a 116-cell 75 W CdTe thin-film module; datasheets of thin-film modules
        // give no shunt resistance, the user enters one (2000 ohm here).
        {"a 116-cell 75 W CdTe thin-film module",
         datasheet(true, 116, 75.0, 68.2, 1.10, 92.0, 1.22, -0.25, 0.04, -0.25, 2000.0)},
    };
}

// A wider set of datasheets across cell counts and technologies, typed from published datasheets
// (STC values and percentage coefficients as printed; typed from memory of the sheets, so a value
// may differ from a sheet's last digit). The identification test checks that the model
// reproduces its own inputs, which holds whatever the exact sheet values are. Together with
// publishedModules() it makes the table of the identification test.
inline std::vector<PublishedModule> datasheetLibrary()
{
    std::vector<PublishedModule> library = publishedModules();
    const std::vector<PublishedModule> more{
        {"a 36-cell 100 W monocrystalline module",
         datasheet(false, 36, 100.0, 18.0, 5.56, 22.0, 5.94, -0.30, 0.05, -0.40)},
        {"a 36-cell 150 W monocrystalline module (156 mm cells)",
         datasheet(false, 36, 150.0, 18.5, 8.11, 22.5, 8.73, -0.31, 0.05, -0.41)},
        {"a 36-cell 85 W monocrystalline module of 2005",
         datasheet(false, 36, 85.0, 17.4, 4.89, 21.7, 5.34, -0.36, 0.04, -0.48)},
        {"a 48-cell 190 W polycrystalline module",
         datasheet(false, 48, 190.0, 24.0, 7.92, 30.0, 8.52, -0.34, 0.06, -0.45)},
        {"a 54-cell 210 W polycrystalline module",
         datasheet(false, 54, 210.0, 26.6, 7.90, 33.2, 8.58, -0.35, 0.06, -0.45)},
        {"a 60-cell 230 W polycrystalline module",
         datasheet(false, 60, 230.0, 29.8, 7.72, 37.0, 8.26, -0.34, 0.055, -0.45)},
        {"a 60-cell 280 W monocrystalline PERC module",
         datasheet(false, 60, 280.0, 31.7, 8.84, 38.9, 9.38, -0.29, 0.05, -0.39)},
        {"a 60-cell 300 W monocrystalline PERC module",
         datasheet(false, 60, 300.0, 32.5, 9.24, 39.9, 9.75, -0.29, 0.05, -0.39)},
        {"a 60-cell 265 W polycrystalline module",
         datasheet(false, 60, 265.0, 30.9, 8.59, 38.1, 9.16, -0.31, 0.05, -0.40)},
        {"a 72-cell 180 W monocrystalline module (125 mm cells)",
         datasheet(false, 72, 180.0, 36.0, 5.00, 44.2, 5.40, -0.34, 0.04, -0.47)},
        {"a 72-cell 320 W polycrystalline module",
         datasheet(false, 72, 320.0, 37.0, 8.65, 45.5, 9.15, -0.31, 0.05, -0.40)},
        {"a 72-cell 360 W monocrystalline PERC module",
         datasheet(false, 72, 360.0, 39.0, 9.24, 47.5, 9.75, -0.29, 0.05, -0.39)},
        {"a 96-cell 327 W back-contact monocrystalline module",
         datasheet(false, 96, 327.0, 54.7, 5.98, 64.9, 6.46, -0.27, 0.05, -0.38)},
        {"a 128-cell 435 W back-contact monocrystalline module",
         datasheet(false, 128, 435.0, 72.9, 5.97, 85.6, 6.43, -0.24, 0.05, -0.29)},
        {"a 108 half-cell 400 W monocrystalline module",
         datasheet(false, 108, 400.0, 31.01, 12.90, 37.07, 13.79, -0.275, 0.045, -0.35)},
        {"a 108 half-cell 410 W monocrystalline module",
         datasheet(false, 108, 410.0, 31.4, 13.06, 37.4, 13.9, -0.27, 0.048, -0.34)},
        {"a 120 half-cell 330 W monocrystalline module",
         datasheet(false, 120, 330.0, 34.5, 9.57, 40.9, 10.15, -0.28, 0.048, -0.36)},
        {"a 120 half-cell 375 W monocrystalline module",
         datasheet(false, 120, 375.0, 34.4, 10.91, 41.3, 11.49, -0.27, 0.048, -0.35)},
        {"a 132 half-cell 490 W monocrystalline module",
         datasheet(false, 132, 490.0, 38.05, 12.88, 45.3, 13.67, -0.27, 0.048, -0.35)},
        {"a 132 half-cell 660 W monocrystalline module (210 mm cells)",
         datasheet(false, 132, 660.0, 38.1, 17.33, 45.9, 18.45, -0.25, 0.04, -0.34)},
        {"a 144 half-cell 450 W monocrystalline module",
         datasheet(false, 144, 450.0, 41.5, 10.85, 49.7, 11.5, -0.27, 0.048, -0.35)},
        {"a 144 half-cell 550 W monocrystalline module",
         datasheet(false, 144, 550.0, 41.96, 13.11, 49.9, 14.0, -0.27, 0.048, -0.35)},
        {"a 72-cell 200 W string-ribbon module",
         datasheet(false, 72, 200.0, 36.0, 5.56, 43.7, 5.94, -0.35, 0.07, -0.49)},
        {"a 108-cell 195 W string-ribbon module (three rows of narrow cells)",
         datasheet(false, 108, 195.0, 26.3, 7.42, 32.6, 8.08, -0.34, 0.06, -0.47)},
        {"a 96-cell 330 W heterojunction module",
         datasheet(false, 96, 330.0, 58.0, 5.70, 69.7, 6.07, -0.25, 0.03, -0.258)},
        {"a 120 half-cell 380 W heterojunction module",
         datasheet(false, 120, 380.0, 37.2, 10.22, 44.2, 10.8, -0.24, 0.04, -0.26)},
        {"a 108 half-cell 430 W n-type TOPCon module",
         datasheet(false, 108, 430.0, 32.8, 13.11, 38.9, 13.9, -0.25, 0.045, -0.30)},
        {"a 144 half-cell 575 W n-type TOPCon module",
         datasheet(false, 144, 575.0, 42.4, 13.57, 51.0, 14.35, -0.25, 0.045, -0.29)},
        {"a 154-cell 112.5 W CdTe thin-film module",
         datasheet(true, 154, 112.5, 68.5, 1.64, 87.7, 1.83, -0.27, 0.04, -0.29)},
        {"a 264-cell 420 W CdTe thin-film module",
         datasheet(true, 264, 420.0, 180.7, 2.33, 218.0, 2.54, -0.28, 0.04, -0.32)},
        {"a 150 W CIS thin-film module",
         datasheet(true, 0, 150.0, 81.5, 1.85, 108.0, 2.20, -0.30, 0.01, -0.31)},
        {"a 170 W CIS thin-film module",
         datasheet(true, 0, 170.0, 87.5, 1.95, 112.0, 2.20, -0.30, 0.01, -0.31)},
    };
    library.insert(library.end(), more.begin(), more.end());
    return library;
}
