#pragma once

// Arithmetic guard of the module identification: a non-finite intermediate value (an overflow,
// a division by zero or an invalid operation) ends the identification.

#include <cmath>
#include <exception>

class ArithmeticError : public std::exception {};

inline double checked(double value)
{
    if (!std::isfinite(value))
        throw ArithmeticError();
    return value;
}
