#include "params/field_reading.h"

#include "params/blanks.h"
#include "params/controller_preset.h"
#include "params/cutting_data.h"
#include "params/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace spirocut {

namespace {

std::string NotANumber(const std::string& used) {
    return "Not a number here: " + used + " is used";
}

// The largest number a menu option stands for (its items, or the list the window builds for
// it), from 0; empty for a number of any value and for the check items.
std::optional<std::int32_t> LargestOption(const JobField& field) {
    if (field.kind == FieldKind::Controller8) {
        // The rows of the controller table, AsSet (0) first.
        return static_cast<std::int32_t>(ControllerDialects().size()) - 1;
    }
    if (field.key == "Coolant") {
        return 2;
    }
    if (field.key == "WorkOffset") {
        return 6;
    }
    if (field.key == "ProgramNumber") {
        return kLargestProgramNumber;
    }
    if (field.key == "HoleOrder") {
        return 1;
    }
    if (field.listed != nullptr) {
        return static_cast<std::int32_t>(field.listed->count()) - 1;
    }
    const auto count = static_cast<std::int32_t>(
        std::count_if(field.optionItems.begin(), field.optionItems.end(),
                      [](std::string_view item) { return !item.empty(); }));
    if (count < 2 || field.kind == FieldKind::Boolean) {
        return std::nullopt;
    }
    return count - 1;
}

// Whether the integer text is read as a number at all (rather than giving the fallback).
bool ReadsAsInteger(std::string_view text) {
    return ParseInteger(text, 0) == ParseInteger(text, 1);
}

} // namespace

std::optional<std::string> InputReadingNote(const JobField& field, std::string_view text,
                                            const JobParameters& job, char decimalSeparator) {
    const double fallback =
        field.fallbackFrom != nullptr ? job.*field.fallbackFrom : field.inputFallback;
    switch (field.kind) {
    case FieldKind::Real: {
        if (ParseReal(text, decimalSeparator)) {
            return std::nullopt;
        }
        const double read =
            ParseNumber(text, std::numeric_limits<double>::quiet_NaN(), decimalSeparator);
        if (std::isnan(read)) {
            return NotANumber(FormatGeneral(fallback, decimalSeparator));
        }
        return "Read as " + FormatGeneral(read, decimalSeparator) +
               " (the text is not a plain number)";
    }
    case FieldKind::Integer:
    case FieldKind::Integer8:
    case FieldKind::Thread8:
    case FieldKind::Hand8:
    case FieldKind::Direction8:
    case FieldKind::Controller8:
    case FieldKind::Fit8:
    case FieldKind::Boolean:
        if (ReadsAsInteger(text)) {
            return std::nullopt;
        }
        return NotANumber(FormatInteger(static_cast<std::int32_t>(fallback)));
    case FieldKind::OptionalReal:
        if (TrimBlanks(text).empty() || ParseReal(TrimBlanks(text), decimalSeparator)) {
            return std::nullopt;
        }
        return std::string("Not a number here: the automatic value is used");
    case FieldKind::Text:
        break;
    }
    return std::nullopt;
}

std::string LengthLimitNote(const JobParameters& job, char decimalSeparator) {
    return "Limited to the tool length TL (" + FormatGeneral(job.toolL, decimalSeparator) + ")";
}

std::string StartAngleNote(std::string_view correctedText) {
    return "Taken as " + std::string(correctedText) + "\u00B0 (whole turns removed)";
}

std::optional<std::string> StoredValueWarning(const JobField& field,
                                              std::optional<std::string_view> value,
                                              char decimalSeparator) {
    if (!value || field.kind == FieldKind::Text) {
        return std::nullopt;
    }
    const std::string_view number = TrimBlanks(*value);
    // Made only for a warning: most values read.
    const auto prefixOf = [&field, &value] {
        return std::string(field.key) + "=" + std::string(*value);
    };
    switch (field.kind) {
    case FieldKind::Real:
        if (const std::optional<double> read =
                number.empty() ? std::nullopt : ParseStoredReal(number, decimalSeparator)) {
            // A number the field does not take is kept as read: replaced by its default, it
            // would cut with another value than the one written.
            if (TakesValue(field, *read)) {
                return std::nullopt;
            }
            return prefixOf() + " is not " + OnlyValuesText(field, decimalSeparator) +
                   "; it is kept as " + FormatGeneral(*read, decimalSeparator);
        }
        return prefixOf() + " is not a number with the decimal separator '" +
               std::string(1, decimalSeparator) + (decimalSeparator == '.' ? "'; " : "' or '.'; ") +
               FormatGeneral(field.storedDefault, decimalSeparator) + " is used";
    case FieldKind::OptionalReal:
        if (number.empty() || ParseStoredReal(number, decimalSeparator)) {
            return std::nullopt;
        }
        return prefixOf() + " is not a number with the decimal separator '" +
               std::string(1, decimalSeparator) + (decimalSeparator == '.' ? "'; " : "' or '.'; ") +
               "the automatic value is used";
    case FieldKind::Fit8:
        if (ParseThreadFit(number)) {
            return std::nullopt;
        }
        return prefixOf() + " is not 0, 1, 2 or 3; 0 is used";
    case FieldKind::Integer:
    case FieldKind::Integer8:
    case FieldKind::Thread8:
    case FieldKind::Hand8:
    case FieldKind::Direction8:
    case FieldKind::Controller8:
    case FieldKind::Boolean:
        if (!ReadsAsInteger(number)) {
            return prefixOf() + " is not a whole number; " +
                   FormatInteger(static_cast<std::int32_t>(field.storedDefault)) + " is used";
        }
        // A number no item of the option stands for is named with the value it gives.
        if (const std::optional<std::int32_t> largest = LargestOption(field)) {
            const std::int32_t read = ParseInteger(number, 0);
            if (read < 0 || read > *largest) {
                JobParameters job = StoredDefaults();
                LoadStoredValue(field, number, job, decimalSeparator);
                return prefixOf() + " is not one of 0 to " + FormatInteger(*largest) + "; " +
                       FormatInteger(OptionValue(field, job)) + " is used";
            }
        }
        return std::nullopt;
    case FieldKind::Text:
        break;
    }
    return std::nullopt;
}

std::optional<double> ReadTypedNumber(std::string_view text, char decimalSeparator) {
    const std::string_view number = TrimBlanks(text);
    if (number.empty()) {
        return std::nullopt;
    }
    return ParseStoredReal(number, decimalSeparator);
}

std::optional<std::int32_t> ReadTypedWholeNumber(std::string_view text) {
    const std::string_view number = TrimBlanks(text);
    if (number.empty()) {
        return std::nullopt;
    }
    return WholeInteger(number);
}

std::string UntakenValueNote(const JobField& field, double value, char decimalSeparator) {
    return FormatGeneral(value, decimalSeparator) + " is not " +
           OnlyValuesText(field, decimalSeparator);
}

std::string UnreadNumberNote(std::string_view text, char decimalSeparator) {
    return "'" + std::string(text) + "' is not a number with the decimal separator '" +
           std::string(1, decimalSeparator) + (decimalSeparator == '.' ? "'" : "' or '.'");
}

} // namespace spirocut
