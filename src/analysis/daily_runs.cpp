#include "analysis/daily_runs.h"

#include <cmath>

namespace {

// The month of a day counted from year 0 (dfMonth), else its year.
int periodKey(const DateParts& parts, TDateFilter filter)
{
    return filter == dfMonth ? parts.year * 12 + parts.month - 1 : parts.year;
}

} // namespace

std::vector<DailyRun> DailyRuns(const MemoryTable& days, TDateFilter filter)
{
    std::vector<DailyRun> runs;
    if (filter == dfAll || !days.active())
        return runs;
    const auto rows = days.rows();
    const auto dates = days.column(days.fieldIndex(QStringLiteral("Date"))).doubles();
    int key = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TDateTime day = dates[rows[i]];
        const DateParts parts = DecodeDate(day);
        const int dayKey = periodKey(parts, filter);
        if (filter != dfDay && !runs.empty() && dayKey == key) {
            runs.back().end = i + 1;
            continue;
        }
        key = dayKey;
        runs.push_back({i, i + 1, PeriodDate(day, filter), parts.month, parts.year});
    }
    return runs;
}

TDateTime PeriodDate(TDateTime day, TDateFilter filter)
{
    const DateParts parts = DecodeDate(day);
    switch (filter) {
    case dfDay:
        return std::floor(day) + 0.5;
    case dfMonth:
        return *TryEncodeDate(parts.year, parts.month, 15);
    case dfYear:
    case dfAll:
        break;
    }
    return *TryEncodeDate(parts.year, 1, 1);
}
