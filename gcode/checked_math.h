#pragma once
// Double arithmetic that stops the run on a floating-point fault, as the generator's
// messages name them: a finite non-zero value divided by zero, an invalid operation (a NaN
// result, such as 0/0, inf - inf or the square root of a negative number) and an overflow
// (an infinite result from finite operands). Underflow and rounding are not faults.
// Each operation is one plain IEEE double operation; callers nest them in the operand
// order of the formula they compute.

#include "gcode/generation_error.h"

#include <cmath>

namespace spirocut::checked {

[[noreturn]] void ThrowDivisionByZero();
[[noreturn]] void ThrowInvalidOperation();
[[noreturn]] void ThrowOverflow();

// The result of an operation whose operands a and b are given: NaN is invalid, an infinity
// that did not come from an infinite operand is an overflow.
inline double Checked(double result, double a, double b) {
    if (std::isfinite(result)) [[likely]] {
        return result;
    }
    if (std::isnan(result)) {
        ThrowInvalidOperation();
    }
    if (std::isfinite(a) && std::isfinite(b)) {
        ThrowOverflow();
    }
    return result;
}

inline double Checked(double result, double a) {
    return Checked(result, a, 0.0);
}

inline double Add(double a, double b) {
    return Checked(a + b, a, b);
}
inline double Sub(double a, double b) {
    return Checked(a - b, a, b);
}
inline double Mul(double a, double b) {
    return Checked(a * b, a, b);
}

inline double Div(double a, double b) {
    if (b == 0.0) {
        if (a == 0.0 || std::isnan(a)) {
            ThrowInvalidOperation();
        }
        if (std::isfinite(a)) {
            ThrowDivisionByZero();
        }
    }
    return Checked(a / b, a, b);
}

inline double Sqrt(double a) {
    return Checked(std::sqrt(a), a);
}
inline double Pow(double a, double b) {
    return Checked(std::pow(a, b), a, b);
}
inline double Sin(double a) {
    return Checked(std::sin(a), a);
}
inline double Cos(double a) {
    return Checked(std::cos(a), a);
}
inline double Atan2(double y, double x) {
    return Checked(std::atan2(y, x), y, x);
}

} // namespace spirocut::checked
