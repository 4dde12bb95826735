#pragma once

// The date and time of the records of a log sample: which column holds them, their layout
// (day and month order decided from the values, 12- or 24-hour clock, seconds), where the
// records start, their order and their time step.

#include "import/layout_sample.h"

#include <QDateTime>

#include <vector>

struct TDateLayout {
    int dateColumn = -1;        // from 0
    int timeColumn = -1;        // a time of its own; -1: in the date cell or none
    bool separateParts = false; // day, month, year, hour and minute in columns A to E
    bool withTime = false;
    QString dateFormat;
    QString hourFormat = QStringLiteral("hh:mm");
    int headerLines = 0;       // lines before the first record of the first log
    bool headerVaries = false; // the logs do not all start their records on the same line
    int timeStep = 300;        // [s]
    // The decoded time of each line of each sampled log; invalid for a line that is no record.
    std::vector<std::vector<QDateTime>> times;
};

// Finds the dates of the sample's records; false, with what was tried in `aTried`, when no
// column of the first lines holds dates.
bool DetectDates(const TLogSample& aSample, TDateLayout& aLayout, std::vector<TLayoutDecision>& aDecisions,
                 QStringList& aTried);
