#pragma once

// The process-wide summer-time flag: the check mark of the main window's menu item
// "Heure été/hiver". While it is set, the Observable page shifts theoretical curves by the
// offset of local time from universal time of the chosen date.

bool SummerTimeFlag();
void SetSummerTimeFlag(bool aOn);
