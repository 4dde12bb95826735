/*
 * Keeps the summer-time flag in a file-local variable, initially set.
 */
#include "ui/app/summer_time.h"

namespace {

bool summerTime = true;

} // namespace

bool SummerTimeFlag()
{
    return summerTime;
}

void SetSummerTimeFlag(bool aOn)
{
    summerTime = aOn;
}
