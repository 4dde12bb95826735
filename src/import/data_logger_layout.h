#pragma once

// The device layout of a data logger's JavaScript logs. A record holds the date and then one
// block per inverter, separated by "|", of values separated by ";": in a minute record the AC
// power [W], the DC power of each string [W], the day's energy so far [Wh], the DC voltage of
// each string [V] and, for some inverters, the temperature [°C]; in a day record the day's
// energy [Wh] and the highest power [W]. The logger's "base_vars.js" describes the inverters:
// their count (AnzahlWR) and, in each WRInfo line, the number of strings (sixth value).

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct TLoggerDevice {
    int values = 0;  // values of its block in a record
    int strings = 0; // its DC strings (minute records)
};

struct TLoggerLayout {
    std::vector<TLoggerDevice> devices;
    // Why the logs do not fit the layout, in French; empty when they do.
    QStringList problems;
};

// The string counts of the inverters that "base_vars.js" in `aFolder` describes; none when the
// file is missing or names no inverter.
std::optional<std::vector<int>> LoggerStringsOfBaseVars(const QString& aFolder);

// The number of values of each block of record line `aLine` (m[mi++]="date|a;b|c;d"); empty
// when the line holds no record.
std::vector<int> LoggerRecordShape(QStringView aLine);

// The blocks of the first record among the first lines of log `aLog`; empty when there is none.
std::vector<int> LoggerFirstRecordShape(const QString& aLog);

// The layout of minute log `aLog` of `aFolder`: the blocks of its first record, the string
// counts from "base_vars.js" when it is there, otherwise from the block sizes (AC power, day
// energy and two values a string; an odd count ends with the temperature).
TLoggerLayout MinuteLoggerLayout(const QString& aFolder, const QString& aLog);

// The layout of day log `aLog` (days_hist.js): the blocks of its first record, each starting
// with the day's energy.
TLoggerLayout DayLoggerLayout(const QString& aLog);

// The mapping value that adds up the values `aValues(device)` (positions from 0 in its block)
// of every device, the date being column A: "E+J"; "-" when there are none.
QString LoggerSumColumns(const TLoggerLayout& aLayout,
                         const std::function<std::vector<int>(const TLoggerDevice&)>& aValues);
