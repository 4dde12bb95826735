#pragma once

// The columns of a log sample: the devices that share a line (repeated titles, device header
// lines, a data logger's record shape), each column's quantity and unit from its title and unit
// line, and the kind of the energy column decided from its values as well as its title.

#include "import/layout_dates.h"

#include <vector>

struct TColumnLayout {
    TOnduleurType type = otAutre;
    // The mapping lines of each device, the date and time lines included.
    std::vector<QStringList> deviceMappings;
    int power = 0;  // position in PowerUnits
    int energy = 0; // position in EnergyUnits
    bool usePower = false;
    bool useCumul = false;
    bool zeroEnergy = true;
    bool dailyCounter = false;
    int nbMPP = 1;
    int nbPhase = 1;
};

// Finds the devices and quantities of the sample's columns; false, with what was tried in
// `aTried`, when no column gives the energy or the AC power.
bool DetectColumns(const TLogSample& aSample, const TDateLayout& aDates, TColumnLayout& aColumns,
                   std::vector<TLayoutDecision>& aDecisions, QStringList& aTried);
