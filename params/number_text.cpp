// Numbers to text and back, built on std::to_chars and std::from_chars only, so that no
// conversion ever depends on the C library's locale.

#include "params/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace spirocut {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsExponentLetter(char c) {
    return c == 'e' || c == 'E';
}

// Reading of the exponent stops after the digit that brings its value to this or more.
constexpr int exponentDigitLimit = 500;

// Enough significant digits to round any decimal text to the nearest double: every
// midpoint between two neighbouring doubles has at most 767 significant digits, so digits
// past this count only matter through whether any of them is non-zero.
constexpr std::size_t maxSignificantDigits = 800;

// Decimal exponents (of the leading significant digit) beyond which a text is certainly
// outside a double's range: above DBL_MAX, or below half the smallest subnormal.
constexpr long long overflowExponent = 309;
constexpr long long underflowExponent = -400;

// The largest double written with fifteen significant digits, 1.79769313486232E308, lies
// just above the largest double. Texts up to it read as the largest double, so that every
// text the formats write can be read back; anything larger is beyond range.
constexpr std::string_view largestWrittenDigits = "179769313486232";
constexpr long long largestWrittenExponent = 308;

// The significant digits of a mantissa, taken from its integer and fraction runs.
class MantissaDigits {
public:
    MantissaDigits(std::string_view integerDigits, std::string_view fractionDigits)
        : integer_(integerDigits), fraction_(fractionDigits) {}

    std::size_t size() const { return integer_.size() + fraction_.size(); }
    char operator[](std::size_t i) const {
        return i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()];
    }

private:
    std::string_view integer_;
    std::string_view fraction_;
};

// Whether the significant digits digits[first, last), the first of them standing for ten to
// the power leadingExponent, make a value no larger than the largest written double.
bool NotAboveLargestWritten(const MantissaDigits& digits, std::size_t first, std::size_t last,
                            long long leadingExponent) {
    if (leadingExponent != largestWrittenExponent) {
        return leadingExponent < largestWrittenExponent;
    }
    for (std::size_t i = 0; first + i < last; ++i) {
        const char limit = i < largestWrittenDigits.size() ? largestWrittenDigits[i] : '0';
        const char digit = digits[first + i];
        if (digit != limit) {
            return digit < limit;
        }
    }
    return true;
}

// The value of digits (no sign) times ten to the power exponent, rounded to the nearest
// double. Empty when the value lies beyond a double's range; values too small become zero.
std::optional<double> DecimalValue(const MantissaDigits& digits, long long exponent) {
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0') {
        ++first;
    }
    if (first == digits.size()) {
        return 0.0;
    }
    std::size_t last = digits.size();
    while (digits[last - 1] == '0') {
        --last;
    }
    // The significant digits are digits[first, last); the value is that integer times
    // ten to the power of the scale.
    const long long dropped = static_cast<long long>(digits.size() - last);
    const long long count = static_cast<long long>(last - first);
    const long long scale = exponent + dropped;
    const long long leadingExponent = scale + count - 1;
    if (leadingExponent > overflowExponent) {
        return std::nullopt;
    }
    if (leadingExponent < underflowExponent) {
        return 0.0;
    }

    std::array<char, maxSignificantDigits + 32> buffer;
    std::size_t length = 0;
    long long kept = count;
    if (count > static_cast<long long>(maxSignificantDigits)) {
        // The digits dropped here include a non-zero one (the last), so a single 1 after
        // the kept digits stands for all of them without moving the value past a midpoint.
        kept = static_cast<long long>(maxSignificantDigits);
    }
    for (long long i = 0; i < kept; ++i) {
        buffer[length++] = digits[first + static_cast<std::size_t>(i)];
    }
    long long bufferScale = scale + (count - kept);
    if (kept < count) {
        buffer[length++] = '1';
        --bufferScale;
    }
    buffer[length++] = 'e';
    const auto tail =
        std::to_chars(buffer.data() + length, buffer.data() + buffer.size(), bufferScale);
    const char* end = tail.ptr;

    double value = 0.0;
    const auto result = std::from_chars(buffer.data(), end, value, std::chars_format::scientific);
    if (result.ec == std::errc::result_out_of_range) {
        if (leadingExponent > 0) {
            if (NotAboveLargestWritten(digits, first, last, leadingExponent)) {
                return std::numeric_limits<double>::max();
            }
            return std::nullopt;
        }
        return 0.0;
    }
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

constexpr int maxHexDigits = 8;

// The characters a lenient read keeps from an unreadable text.
bool IsNumberCharacter(char c) {
    return IsDigit(c) || c == '.' || IsExponentLetter(c) || c == '+' || c == '-';
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A positive finite magnitude as 0.d1d2...dk times ten to the power exponent, d1 not 0.
struct DecimalDigits {
    std::array<char, 18> digits;
    int count = 0;
    int exponent = 0;
};

// The decimal expansion of a positive finite magnitude to 18 significant digits, rounded
// to nearest: to_chars in scientific form with 17 digits after the point.
DecimalDigits Expand18(double magnitude) {
    std::array<char, 32> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                      std::chars_format::scientific, 17);
    // The text reads d.ddddddddddddddddde[+-]x..., the exponent right after 'e'.
    DecimalDigits expansion;
    expansion.digits[0] = text[0];
    std::memcpy(expansion.digits.data() + 1, text.data() + 2, 17);
    expansion.count = 18;
    int exponent = 0;
    const char* exponentText = text.data() + 20;
    if (*exponentText == '+') {
        ++exponentText;
    }
    std::from_chars(exponentText, result.ptr, exponent);
    expansion.exponent = exponent + 1;
    return expansion;
}

// Keeps the first n digits (n at most 15), adds one unit in the last kept place when the
// next digit is 5 or more, carrying through nines, and drops trailing zeros. A count of
// zero afterwards means the rounded value is zero.
void RoundToDigits(DecimalDigits& value, int n) {
    if (n < 0) {
        value.count = 0;
        return;
    }
    const bool up = value.digits[static_cast<std::size_t>(n)] >= '5';
    value.count = n;
    if (up) {
        int i = n - 1;
        while (i >= 0 && value.digits[static_cast<std::size_t>(i)] == '9') {
            --i;
        }
        if (i < 0) {
            value.digits[0] = '1';
            value.count = 1;
            ++value.exponent;
        } else {
            ++value.digits[static_cast<std::size_t>(i)];
            value.count = i + 1;
        }
    }
    while (value.count > 0 && value.digits[static_cast<std::size_t>(value.count - 1)] == '0') {
        --value.count;
    }
}

constexpr int generalDigits = 15;

// The decimal expansion of a positive finite magnitude for FormatFixed's rounding to the
// decimals (at most generalDigits significant digits), as good as Expand18 for it and much
// quicker: the shortest text
// that reads back as the magnitude, padded with zeros. Rounding at n digits decides alike on
// both, since the point halfway between two n-digit values cannot lie between the magnitude
// and either text (it would then read back as the magnitude and be the shortest text itself,
// the n-digit values being further apart than a double's neighbours); only where the shortest
// text is that halfway point does the exact expansion decide.
DecimalDigits ExpandForFixed(double magnitude, int decimals) {
    std::array<char, 32> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                      std::chars_format::scientific);
    // The text reads d[.ddd...]e[+-]x..., at most 17 digits.
    DecimalDigits expansion;
    expansion.digits.fill('0');
    const char* p = text.data();
    int count = 0;
    expansion.digits[static_cast<std::size_t>(count++)] = *p++;
    if (*p == '.') {
        ++p;
        while (*p != 'e') {
            expansion.digits[static_cast<std::size_t>(count++)] = *p++;
        }
    }
    ++p; // 'e'
    if (*p == '+') {
        ++p;
    }
    int exponent = 0;
    std::from_chars(p, result.ptr, exponent);
    const int wanted = exponent + 1 + decimals;
    const int n = wanted < generalDigits ? wanted : generalDigits;
    if (n >= 0 && count == n + 1 && expansion.digits[static_cast<std::size_t>(n)] == '5') {
        return Expand18(magnitude);
    }
    expansion.count = 18;
    expansion.exponent = exponent + 1;
    return expansion;
}

// A tabulated value this many digits after the kept ones from halfway is halfway.
constexpr int halfwayDigits = 6;
constexpr int maxDecimals = 18;

// Room for any text either format writes: a sign, fifteen integer digits, the separator
// and eighteen decimals, or a scientific form.
using TextBuffer = std::array<char, 48>;

// Appends d1[.d2...dk]E[-]x for a rounded non-zero value.
std::size_t WriteScientific(TextBuffer& out, std::size_t pos, const DecimalDigits& value,
                            char decimalSeparator) {
    out[pos++] = value.digits[0];
    if (value.count > 1) {
        out[pos++] = decimalSeparator;
        for (int i = 1; i < value.count; ++i) {
            out[pos++] = value.digits[static_cast<std::size_t>(i)];
        }
    }
    out[pos++] = 'E';
    const auto result =
        std::to_chars(out.data() + pos, out.data() + out.size(), value.exponent - 1);
    return static_cast<std::size_t>(result.ptr - out.data());
}

std::string NonFiniteText(double x) {
    return std::isnan(x) ? "NAN" : "INF";
}

} // namespace

std::optional<double> ParseReal(std::string_view text, char decimalSeparator) {
    const std::size_t end = text.size();
    std::size_t i = 0;
    while (i < end && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t integerBegin = i;
    while (i < end && IsDigit(text[i])) {
        ++i;
    }
    const std::string_view integerDigits = text.substr(integerBegin, i - integerBegin);
    bool hasSeparator = false;
    std::string_view fractionDigits;
    if (i < end && text[i] == decimalSeparator) {
        hasSeparator = true;
        ++i;
        const std::size_t fractionBegin = i;
        while (i < end && IsDigit(text[i])) {
            ++i;
        }
        fractionDigits = text.substr(fractionBegin, i - fractionBegin);
    }
    if (integerDigits.empty() && !hasSeparator) {
        return std::nullopt;
    }
    int exponent = 0;
    if (i < end && IsExponentLetter(text[i])) {
        ++i;
        bool exponentNegative = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        while (i < end && IsDigit(text[i]) && exponent < exponentDigitLimit) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    while (i < end && text[i] == ' ') {
        ++i;
    }
    if (i != end) {
        return std::nullopt;
    }
    const auto magnitude = DecimalValue(MantissaDigits(integerDigits, fractionDigits),
                                        static_cast<long long>(exponent) -
                                            static_cast<long long>(fractionDigits.size()));
    if (!magnitude) {
        return std::nullopt;
    }
    return negative ? -*magnitude : *magnitude;
}

double ParseNumber(std::string_view text, double fallback, char decimalSeparator) {
    if (text.empty()) {
        return fallback;
    }
    if (const auto value = ParseReal(text, decimalSeparator)) {
        return *value;
    }
    std::string filtered;
    filtered.reserve(text.size());
    for (const char c : text) {
        if (IsNumberCharacter(c)) {
            filtered.push_back(c);
        }
    }
    if (const auto value = ParseReal(filtered, decimalSeparator)) {
        return *value;
    }
    return fallback;
}

std::int32_t ParseInteger(std::string_view text, std::int32_t fallback) {
    const std::size_t end = text.size();
    std::size_t i = 0;
    while (i < end && text[i] == ' ') {
        ++i;
    }
    if (i == end) {
        return fallback;
    }

    std::size_t hexBegin = 0;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        hexBegin = i + 1;
    } else if (text[i] == '0' && i + 1 < end && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hexBegin = i + 2;
    }
    if (hexBegin != 0) {
        if (hexBegin == end) {
            return fallback;
        }
        // Leading zeros are free; at most eight significant digits give the 32-bit pattern.
        std::uint32_t pattern = 0;
        int significant = 0;
        for (std::size_t j = hexBegin; j < end; ++j) {
            const int digit = HexDigitValue(text[j]);
            if (digit < 0) {
                return fallback;
            }
            if (significant > 0 || digit != 0) {
                ++significant;
            }
            if (significant > maxHexDigits) {
                return fallback;
            }
            pattern = pattern * 16U + static_cast<std::uint32_t>(digit);
        }
        return static_cast<std::int32_t>(pattern);
    }

    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == end) {
        return fallback;
    }
    // The magnitude is checked against 2^31 after every digit, so it never grows past that.
    constexpr long long magnitudeLimit = 2147483648LL;
    long long magnitude = 0;
    for (std::size_t j = i; j < end; ++j) {
        if (!IsDigit(text[j])) {
            return fallback;
        }
        magnitude = magnitude * 10 + (text[j] - '0');
        if (magnitude > magnitudeLimit) {
            return fallback;
        }
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return fallback;
    }
    return static_cast<std::int32_t>(value);
}

std::string FormatInteger(std::int32_t n) {
    std::array<char, 16> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), n);
    return std::string(text.data(), result.ptr);
}

double RoundToSignificant(double value, int digits) {
    if (value == 0.0 || !std::isfinite(value)) {
        return value;
    }
    // to_chars rounds the exact binary value to the digits asked for; from_chars reads the
    // decimal back to the nearest double.
    constexpr int kMostDigits = 17;
    std::array<char, 32> text;
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific,
                      std::clamp(digits, 1, kMostDigits) - 1);
    double rounded = value;
    std::from_chars(text.data(), written.ptr, rounded, std::chars_format::scientific);
    return rounded;
}

std::string FormatMinutesSeconds(double minutes) {
    constexpr double kSecondsPerMinute = 60.0;
    constexpr double kLongest = 2147483647.0; // whole seconds that fit the integer below
    const double seconds = std::round(minutes * kSecondsPerMinute);
    if (!(seconds >= 0.0 && seconds <= kLongest)) {
        return {};
    }
    const auto whole = static_cast<std::int64_t>(seconds);
    const auto secondsPart = static_cast<std::int32_t>(whole % 60);
    return FormatInteger(static_cast<std::int32_t>(whole / 60)) + (secondsPart < 10 ? ":0" : ":") +
           FormatInteger(secondsPart);
}

double RoundDecimal(double x, int decimals) {
    if (!std::isfinite(x)) {
        return x;
    }
    return ParseReal(FormatFixed(x, decimals, '.'), '.').value_or(x);
}

double RoundTabulated(double x, int decimals, HalfWay halfway) {
    if (!std::isfinite(x) || x == 0.0) {
        return x;
    }
    decimals = decimals < 0 ? 0 : (decimals > generalDigits ? generalDigits : decimals);
    DecimalDigits value = Expand18(std::fabs(x));
    RoundToDigits(value, generalDigits);
    // The magnitude is 0.d1...dk times ten to the power e; the decimals keep e + decimals
    // of its digits.
    const int kept = value.exponent + decimals;
    if (kept < 0) {
        return 0.0 * x;
    }
    const bool negative = x < 0.0;
    const int keptDigits = std::min(kept, value.count);
    std::string digits(value.digits.data(), static_cast<std::size_t>(keptDigits));
    // The digit i places after the kept ones (1 the next), 0 past the significant ones.
    const auto after = [&](int i) {
        const int at = kept + i - 1;
        return at >= 0 && at < value.count ? value.digits[static_cast<std::size_t>(at)] : '0';
    };
    // Halfway: the digits after the kept ones lie within a unit of the sixth of them from
    // 500000: 5 and five zeros, or 4 and five nines and more digits.
    bool halfwayHere = after(1) == '5';
    bool belowHalf = after(1) == '4';
    for (int i = 2; i <= halfwayDigits; ++i) {
        halfwayHere = halfwayHere && after(i) == '0';
        belowHalf = belowHalf && after(i) == '9';
    }
    belowHalf = belowHalf && kept + halfwayDigits < value.count;
    bool up = false;
    if (kept < value.count) {
        const char next = value.digits[static_cast<std::size_t>(kept)];
        if (!halfwayHere && !belowHalf) {
            up = next >= '5';
        } else if (halfway == HalfWay::Even) {
            up = !digits.empty() && (digits.back() - '0') % 2 == 1;
        } else {
            up = !negative; // towards positive infinity
        }
    }
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i - 1];
        }
    }
    if (digits.empty()) {
        // Nothing kept: zero, signed as the value unless it was halfway.
        return halfwayHere || belowHalf ? 0.0 : 0.0 * x;
    }
    // The kept digits, carried or not, count units of ten to the power e less their number.
    const int scale = value.exponent - keptDigits;
    std::array<char, 16> exponentText;
    const auto written =
        std::to_chars(exponentText.data(), exponentText.data() + exponentText.size(), scale);
    const std::string text =
        (negative ? "-" : "") + digits + "E" + std::string(exponentText.data(), written.ptr);
    return ParseReal(text, '.').value_or(x);
}

std::string FormatGeneral(double x, char decimalSeparator) {
    if (!std::isfinite(x)) {
        return NonFiniteText(x);
    }
    if (x == 0.0) {
        return "0";
    }
    DecimalDigits value = Expand18(std::fabs(x));
    RoundToDigits(value, generalDigits);

    TextBuffer out;
    std::size_t pos = 0;
    if (x < 0.0) {
        out[pos++] = '-';
    }
    const int e = value.exponent;
    if (e > generalDigits || e < -3) {
        pos = WriteScientific(out, pos, value, decimalSeparator);
    } else if (e <= 0) {
        out[pos++] = '0';
        out[pos++] = decimalSeparator;
        for (int i = 0; i < -e; ++i) {
            out[pos++] = '0';
        }
        for (int i = 0; i < value.count; ++i) {
            out[pos++] = value.digits[static_cast<std::size_t>(i)];
        }
    } else {
        for (int i = 0; i < e; ++i) {
            out[pos++] = i < value.count ? value.digits[static_cast<std::size_t>(i)] : '0';
        }
        if (value.count > e) {
            out[pos++] = decimalSeparator;
            for (int i = e; i < value.count; ++i) {
                out[pos++] = value.digits[static_cast<std::size_t>(i)];
            }
        }
    }
    return std::string(out.data(), pos);
}

namespace {

// FormatFixed in integers, for the values a program writes most (coordinates and feeds: at
// most nine decimals, at least 2^-12 and at most fourteen significant digits written): the
// magnitude is m 2^-s exactly, so m 10^d = q 2^s + r gives its units of the last decimal, q,
// and the fraction r / 2^s of the next one. The 18-digit expansion reaches the half q + 1/2
// (which has at most sixteen digits, so lies on its grid) exactly when the fraction is at
// least 1/2 less half a unit of the 18th digit, 5 10^(N-19) with N the digits of q (a value
// just that far below rounds to the half, whose 18th digit is the even one). Empty where the
// value is outside that range.
std::optional<std::string> QuickFixed(double x, int decimals, char decimalSeparator) {
    __extension__ using Wide = unsigned __int128;
    constexpr int kMostDecimals = 9;
    constexpr int kMostShift = 64;
    constexpr int kMostDigits = 14;
    if (decimals > kMostDecimals || x == 0.0) {
        return std::nullopt;
    }
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(x), &binaryExponent);
    // fraction in [0.5, 1): the magnitude is (fraction 2^53) 2^(binaryExponent - 53).
    const int shift = 53 - binaryExponent;
    if (shift < 1 || shift > kMostShift) {
        return std::nullopt;
    }
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    std::uint64_t power = 1;
    for (int i = 0; i < decimals; ++i) {
        power *= 10;
    }
    const Wide scaled = static_cast<Wide>(m) * power;
    const Wide q = scaled >> shift;
    const Wide r = scaled & ((static_cast<Wide>(1) << shift) - 1);
    if (q == 0) {
        return std::nullopt;
    }
    int digits = 0;
    Wide tens = 1;
    while (tens <= q) {
        tens *= 10;
        ++digits;
    }
    if (digits > kMostDigits) {
        return std::nullopt;
    }
    // r / 2^s >= 1/2 - 5 10^(N-19), times 2^s 10^(19-N).
    Wide scale = 1;
    for (int i = 0; i < 19 - digits; ++i) {
        scale *= 10;
    }
    const bool up = r * scale + 5 * (static_cast<Wide>(1) << shift) >=
                    (static_cast<Wide>(1) << (shift - 1)) * scale;
    const auto units = static_cast<std::uint64_t>(q) + (up ? 1 : 0);

    std::array<char, 40> out;
    std::size_t pos = out.size();
    std::uint64_t rest = units;
    for (int i = 0; i < decimals; ++i) {
        out[--pos] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    if (decimals > 0) {
        out[--pos] = decimalSeparator;
    }
    do {
        out[--pos] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (x < 0.0) {
        out[--pos] = '-';
    }
    return std::string(out.data() + pos, out.size() - pos);
}

std::string FixedText(double x, int decimals, char decimalSeparator, bool quick) {
    if (!std::isfinite(x)) {
        return NonFiniteText(x);
    }
    if (decimals > maxDecimals) {
        decimals = maxDecimals;
    }
    if (decimals < 0) {
        decimals = 0;
    }
    if (quick) {
        if (std::optional<std::string> text = QuickFixed(x, decimals, decimalSeparator)) {
            return *std::move(text);
        }
    }
    DecimalDigits value;
    if (x != 0.0) {
        value = quick ? ExpandForFixed(std::fabs(x), decimals) : Expand18(std::fabs(x));
        const int wanted = value.exponent + decimals;
        RoundToDigits(value, wanted < generalDigits ? wanted : generalDigits);
    }

    TextBuffer out;
    std::size_t pos = 0;
    const int e = value.exponent;
    if (value.count > 0 && e > generalDigits) {
        if (x < 0.0) {
            out[pos++] = '-';
        }
        pos = WriteScientific(out, pos, value, decimalSeparator);
        return std::string(out.data(), pos);
    }
    if (value.count > 0 && x < 0.0) {
        out[pos++] = '-';
    }
    if (value.count == 0 || e <= 0) {
        out[pos++] = '0';
    } else {
        for (int i = 0; i < e; ++i) {
            out[pos++] = i < value.count ? value.digits[static_cast<std::size_t>(i)] : '0';
        }
    }
    if (decimals > 0) {
        out[pos++] = decimalSeparator;
        // Decimal place p (1-based) holds digit number e + p of the rounded value.
        for (int p = 1; p <= decimals; ++p) {
            const int i = e + p - 1;
            const bool kept = value.count > 0 && i >= 0 && i < value.count;
            out[pos++] = kept ? value.digits[static_cast<std::size_t>(i)] : '0';
        }
    }
    return std::string(out.data(), pos);
}

} // namespace

std::string FormatFixed(double x, int decimals, char decimalSeparator) {
    return FixedText(x, decimals, decimalSeparator, true);
}

std::string FormatFixedFromFullExpansion(double x, int decimals, char decimalSeparator) {
    return FixedText(x, decimals, decimalSeparator, false);
}

} // namespace spirocut
