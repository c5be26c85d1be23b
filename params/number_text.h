#pragma once
// Numbers to text and back. Every conversion takes its decimal separator explicitly and
// never consults the C library's locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spirocut {

// Strict reading of a real: blanks, sign, mantissa with the given separator, optional
// exponent, blanks. Empty when the text is not such a number or lies beyond a double's range.
std::optional<double> ParseReal(std::string_view text, char decimalSeparator);

// Lenient reading for input fields: the strict reading, then the same on the text filtered
// to the characters "1234567890.eE+-", then the fallback.
double ParseNumber(std::string_view text, double fallback, char decimalSeparator);

// Decimal or hexadecimal ("$", "x", "X", "0x", "0X") 32-bit integer, or the fallback.
std::int32_t ParseInteger(std::string_view text, std::int32_t fallback);

// At most 15 significant digits; scientific form outside 1E-4 .. 1E15.
std::string FormatGeneral(double x, char decimalSeparator);

// A fixed number of decimals (0 to 18; more act as 18); 1E15 and above as FormatGeneral. The
// value is rounded half up on its decimal expansion to 18 significant digits.
std::string FormatFixed(double x, int decimals, char decimalSeparator);
// The same text, always worked out from the full 18-digit expansion (FormatFixed takes a
// quicker way wherever it gives the same digits): for the tests that it always does.
std::string FormatFixedFromFullExpansion(double x, int decimals, char decimalSeparator);

std::string FormatInteger(std::int32_t n);

// The value rounded to a count of significant digits (1 to 17; others act as the nearest of
// these) the way its decimal text rounds it, then read back: the double nearest to that
// decimal. Zero, infinities and NaN stay as they are.
double RoundToSignificant(double value, int digits);

// The value rounded to a number of decimals (0 to 18) exactly as FormatFixed writes it, read
// back: the double nearest to that decimal. 2.675, stored as 2.67499999999999982, gives 2.67.
// Not a number and the infinities come back as they are.
double RoundDecimal(double x, int decimals);

// Where a value halfway between its two neighbours of the last kept decimal goes: up (towards
// positive infinity), or to the neighbour whose last digit is even.
enum class HalfWay : std::uint8_t { Up, Even };

// A value computed from a standard's rounded decimals, rounded to a number of decimals (0 to
// 15) as the standard rounds its tables: the decision is taken on the value's fifteen
// significant digits, and a value less than a millionth of a unit of the last kept decimal
// away from halfway is halfway, so that the last bits of a computed double never decide
// (0.00085, stored as 0.000849999999999999953, goes up to 0.0009). The result is the double
// nearest to the rounded decimal. Not a number, the infinities and zero come back as they are.
double RoundTabulated(double x, int decimals, HalfWay halfway = HalfWay::Up);

// A duration given in minutes as whole minutes and seconds, "M:SS" ("0:07", "12:30",
// "125:00"), rounded to the nearest second; empty when it is not a number at or above 0 or
// is too long to tell.
std::string FormatMinutesSeconds(double minutes);

} // namespace spirocut
