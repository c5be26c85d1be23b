#pragma once
// How a field's text was read, told in the user's terms when it was not read as typed: for
// the input fields' warning marks and for the command line's warnings on settings values.

#include "params/job_fields.h"
#include "params/job_parameters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spirocut {

// The note on an input field's text after the record has been read from the texts (so that
// a fallback taken from another field, as L takes toolL, is the value that was used):
// "Read as 15 (the text is not a plain number)" when only the filtered text is a number,
// "Not a number here: 1 is used" when the fallback was taken; empty when the text reads as
// typed (texts always do).
std::optional<std::string> InputReadingNote(const JobField& field, std::string_view text,
                                            const JobParameters& job, char decimalSeparator);

// The note on an input field whose value a correction changed: "Limited to the tool length
// TL (12.5)" for L, "Taken as 315° (whole turns removed)" for SA with the corrected text.
std::string LengthLimitNote(const JobParameters& job, char decimalSeparator);
std::string StartAngleNote(std::string_view correctedText);

// The warning on a settings value of a number field that cannot be read, naming the key, the
// text and the value used: "P=1,5 is not a number with the decimal separator '.'; 1 is used"
// (under another separator a number with "." reads too: "... separator ',' or '.'; ..."), and a
// number the field does not take, which is kept: "ToolAngle=45 is not 60 or 55; it is kept as
// 45". Empty for a value that reads, for a missing key and for text fields.
std::optional<std::string> StoredValueWarning(const JobField& field,
                                              std::optional<std::string_view> value,
                                              char decimalSeparator);

// A number typed in a dialog's field, read as the field table reads a stored number: with the
// user's separator or "." and nothing else in it ("50mm", "2O5", "20,5" under "." are not
// numbers). Empty when it is not such a number, an empty text too.
std::optional<double> ReadTypedNumber(std::string_view text, char decimalSeparator);
// The same for a whole number (a count).
std::optional<std::int32_t> ReadTypedWholeNumber(std::string_view text);
// The note on a dialog's field whose number the field does not take: "45 is not 60 or 55".
std::string UntakenValueNote(const JobField& field, double value, char decimalSeparator);
// The note on a dialog's field whose text is not read: "'50mm' is not a number with the decimal
// separator '.'" (under another separator: "... separator ',' or '.'").
std::string UnreadNumberNote(std::string_view text, char decimalSeparator);

} // namespace spirocut
