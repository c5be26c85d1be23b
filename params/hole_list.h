#pragma once
// The holes of a job that cuts the same thread in several places: each hole's centre X, Y and
// the Z of its top. Their texts both ways (one value of the "[Holes]" section, a CSV file, a
// block pasted from a spreadsheet) and the patterns that make rows of them (a bolt circle, a
// grid). Every reading returns its holes or a message naming the line that is wrong; none
// throws.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

struct Hole {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    bool operator==(const Hole&) const = default;
};

// No list, file, paste or pattern holds more holes than this.
inline constexpr std::size_t kMaxHoles = 10'000;

// Holes read or made, or the message of what is wrong (then the holes are empty).
struct HoleListResult {
    std::vector<Hole> holes;
    std::string error;

    bool Ok() const { return error.empty(); }
};

// The message of a file or paste that holds no hole (only a header, comments, blank lines).
inline constexpr std::string_view kNoHolesMessage = "the file holds no holes";

// The message of a list longer than kMaxHoles.
std::string TooManyHolesMessage(std::size_t count);

// The key of the k-th hole (counted from 1) in the "[Holes]" section: "Hole1", "Hole2", ...
std::string HoleKey(std::size_t number);

// One value of the "[Holes]" section: "X Y Z", three numbers separated by blanks (spaces or
// tabs), each with the job's decimal separator. Empty when the text is not three finite
// numbers.
std::optional<Hole> ParseHoleValue(std::string_view text, char decimalSeparator);
// The value of a hole: its numbers in general form with the separator, one blank between.
std::string FormatHoleValue(const Hole& hole, char decimalSeparator);

// A CSV file of holes: one "X,Y" or "X,Y,Z" a line with "." decimals; blanks around the
// values, blank lines and comments from "#" to the line's end are allowed, and so is one
// header line before the first row (a first line with a letter and no number in it). A row
// without Z (or with an empty Z) takes defaultZ. A malformed row is an error that names its line
// (from 1).
HoleListResult ReadHoleCsv(std::string_view text, double defaultZ);
// The holes as a CSV file: the header "X,Y,Z", then one row each, in general form with ".",
// every line ended by LF.
std::string WriteHoleCsv(const std::vector<Hole>& holes);

// Rows pasted from a spreadsheet: the cells of a row separated by tabs, or by semicolons,
// or (in a row with neither) by blanks; each number with the given separator or with ".".
// Two or three cells a row (an empty third cell takes defaultZ); blank rows are skipped and
// a first row with a letter and no number in it is taken for a header. A malformed row is an error
// that names its line (from 1).
HoleListResult ReadPastedHoles(std::string_view text, char decimalSeparator, double defaultZ);

// A bolt circle: count holes evenly on the circle of the diameter about the centre, the
// first at the start angle (degrees, anticlockwise from +X), the others following
// anticlockwise, every one at the height Z.
struct BoltCircle {
    double centreX = 0.0;
    double centreY = 0.0;
    double diameter = 0.0;
    std::int32_t count = 0;
    double startAngle = 0.0;
    double Z = 0.0;
};
HoleListResult BoltCircleHoles(const BoltCircle& pattern);

// A grid: rows along Y and columns along X from the origin, spacingX between columns and
// spacingY between rows, listed row by row (the first row from the origin along +X), every
// hole at the height Z.
struct HoleGrid {
    double originX = 0.0;
    double originY = 0.0;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    double spacingX = 0.0;
    double spacingY = 0.0;
    double Z = 0.0;
};
HoleListResult GridHoles(const HoleGrid& pattern);

// What the bolt circle and the grid offer before anything is typed, in the job's units: a
// 50 mm circle and 20 mm spacing, in inches a 2 in circle and 0.75 in spacing.
struct PatternSizes {
    double circleDiameter = 0.0;
    double gridSpacing = 0.0;
};
PatternSizes DefaultPatternSizes(bool inches);

} // namespace spirocut
