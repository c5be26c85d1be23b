// libFuzzer target for the number text conversions: the three parsers on any bytes with '.'
// and ',' as separator, and every value they return written back by FormatGeneral and
// FormatFixed and read again. Any broken expectation aborts.

#include "params/number_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Expect(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A written number holds digits, the separator, a minus sign and the exponent letter only,
// or is one of the two words for values that are not finite.
bool IsNumberText(const std::string& text, char separator) {
    if (text.empty() || text.size() > 40) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || c == separator || c == '-' || c == 'E')) {
            return false;
        }
    }
    return true;
}

// Writing a value and reading the text back gives a value that writes the same text.
void CheckRoundTrips(double value, int decimals, char separator) {
    Expect(std::isfinite(value));

    const std::string general = spirocut::FormatGeneral(value, separator);
    Expect(IsNumberText(general, separator));
    const std::optional<double> generalBack = spirocut::ParseReal(general, separator);
    Expect(generalBack.has_value());
    Expect(spirocut::FormatGeneral(*generalBack, separator) == general);

    const std::string fixed = spirocut::FormatFixed(value, decimals, separator);
    Expect(IsNumberText(fixed, separator));
    const std::optional<double> fixedBack = spirocut::ParseReal(fixed, separator);
    Expect(fixedBack.has_value());
    Expect(spirocut::FormatFixed(*fixedBack, decimals, separator) == fixed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The number of decimals for FormatFixed comes from the text too, -2 .. 21, so values
    // outside 0 .. 18 are exercised.
    const int decimals = size > 0 ? static_cast<int>(data[0] % 24) - 2 : 5;

    for (const char separator : {'.', ','}) {
        if (const std::optional<double> value = spirocut::ParseReal(text, separator)) {
            CheckRoundTrips(*value, decimals, separator);
        }
        const double number = spirocut::ParseNumber(text, 12345.5, separator);
        CheckRoundTrips(number, decimals, separator);
    }

    const std::int32_t integer = spirocut::ParseInteger(text, -99);
    const std::string integerText = spirocut::FormatInteger(integer);
    Expect(spirocut::ParseInteger(integerText, integer == 0 ? 1 : 0) == integer);
    return 0;
}
