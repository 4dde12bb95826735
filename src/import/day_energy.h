#pragma once

// The energy of each record and of the day so far, from one value per record of a log: a
// cumulative counter, the energy of each interval, or the energy computed from the power. One
// rule for the AC energy of inverter logs and for every counter of an energy meter's log.

#include <optional>

enum class TEnergySource {
    Counter,  // the value is a cumulative counter [kWh]
    Interval, // the value is the energy of the interval ending at the record [kWh]
    Power     // the value is the power times the interval's length [kWh]
};

// The state of one quantity's day.
struct TDayEnergy {
    double start = 0.0;     // counter at the day's start [kWh]
    double sum = 0.0;       // energy since the day's start [kWh]
    bool firstOfDay = true; // the next record opens the day
    // Counter of the previous day's last record, when the device went on recording over
    // midnight: the interval up to the day's first record then counts in the new day.
    std::optional<double> nightBase;

    // Opens a new day (the day's start counter is not known yet).
    void newDay(std::optional<double> aNightBase);
};

// Energy of one record [kWh]: of its interval and of the day up to it.
struct TEnergyStep {
    double interval = 0.0;
    double cumul = 0.0;
};

// The energy of the record holding `aValue` (NaN when the record has none). On the day's first
// record the day starts from the counter `day.start` (or `day.nightBase`); with `aZeroStart`
// the day's energy counts from 0, otherwise the cumulated value is the raw counter. A counter
// that goes back, or a missing value, gives an interval of 0 and keeps the day's total.
TEnergyStep NextEnergy(TDayEnergy& day, double aValue, TEnergySource aSource, bool aZeroStart);
