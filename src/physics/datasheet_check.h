#pragma once

// Plausibility of a module datasheet before its one-diode model is identified: values that are
// missing, in the wrong order, out of any physical range, or whose unit or sign was confused
// (a coefficient in %/K typed where mV/K was meant, a forgotten minus sign).

#include "physics/module_data.h"

#include <string>

// A French sentence naming the first inconsistent value of `data` (UTF-8), or an empty text
// when the datasheet is plausible. Temperature coefficients of 0 count as not given.
std::string CheckDatasheet(const TModuleData& data);
