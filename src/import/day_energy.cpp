#include "import/day_energy.h"

void TDayEnergy::newDay(std::optional<double> aNightBase)
{
    start = 0.0;
    firstOfDay = true;
    nightBase = aNightBase;
}

TEnergyStep NextEnergy(TDayEnergy& day, double aValue, TEnergySource aSource, bool aZeroStart)
{
    double c = aValue;
    double& s = day.sum;
    if (day.firstOfDay) {
        day.firstOfDay = false;
        // The day starts from the counter of its first record, or, when the device recorded
        // over midnight, from that of the previous day's last record.
        const bool overNight = aSource == TEnergySource::Counter && day.nightBase && c >= *day.nightBase;
        const double base = overNight ? *day.nightBase : day.start;
        if (!overNight && aSource == TEnergySource::Counter)
            c = day.start;
        day.nightBase.reset();
        if (aZeroStart) {
            s = 0.0;
            day.start = base;
        }
        else {
            day.start = 0.0;
            s = base;
        }
    }
    TEnergyStep step;
    switch (aSource) {
    case TEnergySource::Power:
    case TEnergySource::Interval:
        step.interval = c;
        step.cumul = s + c;
        break;
    case TEnergySource::Counter:
        step.cumul = c - day.start;
        step.interval = step.cumul - s;
        break;
    }
    if (!(step.cumul >= 0.0) || !(step.interval >= 0.0))
        step = {0.0, s};
    s = step.cumul;
    return step;
}
