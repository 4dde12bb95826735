#pragma once

// The days of the daily maxima table grouped into the periods of a result row: each day alone,
// or the runs of consecutive days of one calendar month or one calendar year.

#include "core/date_filter.h"
#include "core/date_time.h"
#include "core/memory_table.h"

#include <cstddef>
#include <vector>

struct DailyRun {
    std::size_t begin = 0; // first position in the visible rows of the day table
    std::size_t end = 0;   // one past the last position
    // Date of the result row [days since 1899-12-30]: the day at noon (dfDay), the 15th of the
    // month at 00:00 (dfMonth), 1 January at 00:00 (dfYear).
    TDateTime date = 0.0;
    int month = 0; // month of the first day, 1 to 12
    int year = 0;
};

// The runs of the visible rows of `days` (one row per day in date order, "Date" at midnight) for
// `filter`. A run ends at the first row of another period (month and year, or year) or at the
// end of the rows. dfAll, or a closed table, gives no run.
std::vector<DailyRun> DailyRuns(const MemoryTable& days, TDateFilter filter);

// The date of the result row of the period of `filter` holding `day`: the day at noon (dfDay),
// the 15th of the month at 00:00 (dfMonth), 1 January at 00:00 (dfYear and dfAll).
TDateTime PeriodDate(TDateTime day, TDateFilter filter);
