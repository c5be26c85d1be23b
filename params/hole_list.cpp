#include "params/hole_list.h"

#include "params/number_text.h"
#include "params/quoted_text.h"

#include <cmath>
#include <numbers>

namespace spirocut {

namespace {

constexpr std::string_view kBlanks = " \t";
// A quoted cell in a message is cut to this many characters.
constexpr std::size_t kQuotedCellLength = 40;
constexpr double kFullTurnDegrees = 360.0;
constexpr double kQuarterTurnDegrees = 90.0;

std::string_view Trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos) {
        return {};
    }
    const std::size_t end = text.find_last_not_of(kBlanks);
    return text.substr(begin, end - begin + 1);
}

// Splits the text at every separator character (each one ends a cell).
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> cells;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find(separator, begin);
        if (end == std::string_view::npos) {
            cells.push_back(text.substr(begin));
            return cells;
        }
        cells.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// Splits the text at runs of blanks.
std::vector<std::string_view> SplitAtBlanks(std::string_view text) {
    std::vector<std::string_view> cells;
    std::size_t begin = text.find_first_not_of(kBlanks);
    while (begin != std::string_view::npos) {
        const std::size_t end = text.find_first_of(kBlanks, begin);
        cells.push_back(text.substr(begin, end == std::string_view::npos ? end : end - begin));
        begin = end == std::string_view::npos ? end : text.find_first_not_of(kBlanks, end);
    }
    return cells;
}

// Calls take(number, line) for every line of the text, counted from 1; a line ends at LF,
// CR LF or CR. Stops when take returns false.
template <class Take> void ForEachLine(std::string_view text, Take&& take) {
    std::size_t number = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        ++number;
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (!take(number, text.substr(begin, end - begin))) {
            return;
        }
        begin = end;
        if (begin < text.size() && text[begin] == '\r') {
            ++begin;
        }
        if (begin < text.size() && text[begin] == '\n' && (begin == end || text[end] == '\r')) {
            ++begin;
        }
    }
}

std::optional<double> FiniteNumber(std::string_view text, char separator) {
    std::optional<double> value = ParseReal(text, separator);
    if (value && !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

std::string LineMessage(std::size_t number, const std::string& what) {
    return "Line " + std::to_string(number) + ": " + what;
}

constexpr std::string_view kAxisNames[] = {"X", "Y", "Z"};

// The rows of a CSV file or a paste: each line's cells become a hole or an error.
class RowReader {
public:
    RowReader(char separator, double defaultZ) : separator_(separator), defaultZ_(defaultZ) {}

    // Reads one line's cells, each trimmed (none: a line to skip). Returns
    // false once an error is recorded.
    bool Row(std::size_t number, const std::vector<std::string_view>& cells) {
        if (cells.empty()) {
            return true;
        }
        const bool first = !seenRow_;
        seenRow_ = true;
        if (first && IsHeader(cells)) {
            return true;
        }
        if (cells.size() < 2 || cells.size() > 3) {
            return Fail(number, "a row holds X and Y, or X, Y and Z; this one holds " +
                                    std::to_string(cells.size()) +
                                    (cells.size() == 1 ? " value." : " values."));
        }
        double values[3] = {0.0, 0.0, defaultZ_};
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].empty()) {
                if (i == 2) {
                    continue; // an empty Z cell takes the default
                }
                return Fail(number, "the " + std::string(kAxisNames[i]) + " value is missing.");
            }
            const std::optional<double> value = Number(cells[i]);
            if (!value) {
                return Fail(number, "the " + std::string(kAxisNames[i]) + " value " +
                                        QuotedText(cells[i], "\"", kQuotedCellLength) +
                                        " is not a number.");
            }
            values[i] = *value;
        }
        if (result_.holes.size() >= kMaxHoles) {
            result_.error = TooManyHolesMessage(result_.holes.size() + 1);
            result_.holes.clear();
            return false;
        }
        result_.holes.push_back(Hole{values[0], values[1], values[2]});
        return true;
    }

    HoleListResult Take() { return std::move(result_); }

private:
    std::optional<double> Number(std::string_view cell) const {
        if (std::optional<double> value = FiniteNumber(cell, separator_)) {
            return value;
        }
        return separator_ == '.' ? std::nullopt : FiniteNumber(cell, '.');
    }

    // A first line none of whose values is a number, with a letter in it ("X,Y,Z").
    bool IsHeader(const std::vector<std::string_view>& cells) const {
        bool letter = false;
        for (const std::string_view cell : cells) {
            if (Number(cell)) {
                return false;
            }
            for (const char c : cell) {
                letter = letter || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            }
        }
        return letter;
    }

    bool Fail(std::size_t number, const std::string& what) {
        result_.error = LineMessage(number, what);
        result_.holes.clear();
        return false;
    }

    char separator_;
    double defaultZ_;
    bool seenRow_ = false;
    HoleListResult result_;
};

std::vector<std::string_view> TrimmedCells(std::vector<std::string_view> cells) {
    for (std::string_view& cell : cells) {
        cell = Trimmed(cell);
    }
    while (!cells.empty() && cells.back().empty()) {
        cells.pop_back();
    }
    return cells;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return text.starts_with(kMark) ? text.substr(kMark.size()) : text;
}

// The sine and cosine of an angle in degrees, exact at every quarter turn: the angle is
// taken to within 45 degrees of a quarter turn, whose sine and cosine swap and change sign
// exactly.
void SinCosDegrees(double degrees, double& sine, double& cosine) {
    const double turns = std::round(degrees / kQuarterTurnDegrees);
    const double rest = degrees - turns * kQuarterTurnDegrees;
    const double radians = rest * (std::numbers::pi / 180.0);
    const double s = rest == 0.0 ? 0.0 : std::sin(radians);
    const double c = rest == 0.0 ? 1.0 : std::cos(radians);
    double quarter = std::fmod(turns, 4.0);
    if (quarter < 0.0) {
        quarter += 4.0;
    }
    switch (static_cast<int>(quarter)) {
    case 1:
        sine = c;
        cosine = -s;
        break;
    case 2:
        sine = -s;
        cosine = -c;
        break;
    case 3:
        sine = -c;
        cosine = s;
        break;
    default:
        sine = s;
        cosine = c;
        break;
    }
    // No negative zero in a coordinate.
    sine += 0.0;
    cosine += 0.0;
}

bool AllFinite(std::initializer_list<double> values) {
    for (const double value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

HoleListResult Refused(std::string message) {
    HoleListResult result;
    result.error = std::move(message);
    return result;
}

} // namespace

std::string TooManyHolesMessage(std::size_t count) {
    return "Too many holes: " + std::to_string(count) +
           " holes (or more), and a job holds at most " + std::to_string(kMaxHoles) + ".";
}

std::string HoleKey(std::size_t number) {
    return "Hole" + std::to_string(number);
}

std::optional<Hole> ParseHoleValue(std::string_view text, char decimalSeparator) {
    const std::vector<std::string_view> cells = SplitAtBlanks(text);
    if (cells.size() != 3) {
        return std::nullopt;
    }
    double values[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<double> value = FiniteNumber(cells[i], decimalSeparator);
        if (!value) {
            return std::nullopt;
        }
        values[i] = *value;
    }
    return Hole{values[0], values[1], values[2]};
}

std::string FormatHoleValue(const Hole& hole, char decimalSeparator) {
    return FormatGeneral(hole.X, decimalSeparator) + " " + FormatGeneral(hole.Y, decimalSeparator) +
           " " + FormatGeneral(hole.Z, decimalSeparator);
}

HoleListResult ReadHoleCsv(std::string_view text, double defaultZ) {
    RowReader reader('.', defaultZ);
    ForEachLine(WithoutByteOrderMark(text), [&](std::size_t number, std::string_view line) {
        const std::size_t comment = line.find('#');
        if (comment != std::string_view::npos) {
            line = line.substr(0, comment);
        }
        if (Trimmed(line).empty()) {
            return true;
        }
        // Every cell counts here, the empty ones too: "1,2,3," holds four values.
        std::vector<std::string_view> cells = SplitAt(line, ',');
        for (std::string_view& cell : cells) {
            cell = Trimmed(cell);
        }
        return reader.Row(number, cells);
    });
    return reader.Take();
}

std::string WriteHoleCsv(const std::vector<Hole>& holes) {
    std::string text = "X,Y,Z\n";
    for (const Hole& hole : holes) {
        text += FormatGeneral(hole.X, '.') + "," + FormatGeneral(hole.Y, '.') + "," +
                FormatGeneral(hole.Z, '.') + "\n";
    }
    return text;
}

HoleListResult ReadPastedHoles(std::string_view text, char decimalSeparator, double defaultZ) {
    RowReader reader(decimalSeparator, defaultZ);
    ForEachLine(WithoutByteOrderMark(text), [&](std::size_t number, std::string_view line) {
        std::vector<std::string_view> cells;
        if (line.find('\t') != std::string_view::npos) {
            cells = SplitAt(line, '\t');
        } else if (line.find(';') != std::string_view::npos) {
            cells = SplitAt(line, ';');
        } else {
            cells = SplitAtBlanks(line);
        }
        return reader.Row(number, TrimmedCells(std::move(cells)));
    });
    return reader.Take();
}

HoleListResult BoltCircleHoles(const BoltCircle& pattern) {
    if (pattern.count < 1) {
        return Refused("A bolt circle needs at least one hole.");
    }
    if (static_cast<std::size_t>(pattern.count) > kMaxHoles) {
        return Refused(TooManyHolesMessage(static_cast<std::size_t>(pattern.count)));
    }
    if (!AllFinite(
            {pattern.centreX, pattern.centreY, pattern.diameter, pattern.startAngle, pattern.Z})) {
        return Refused("The bolt circle's centre, diameter, start angle and Z must be numbers.");
    }
    if (pattern.diameter < 0.0) {
        return Refused("The bolt circle's diameter must not be negative.");
    }
    HoleListResult result;
    result.holes.reserve(static_cast<std::size_t>(pattern.count));
    const double radius = pattern.diameter / 2.0;
    const double step = kFullTurnDegrees / static_cast<double>(pattern.count);
    // The start angle is brought into [0, 360) by whole turns first, so that a large one
    // keeps its digits for the steps added to it.
    double start = std::fmod(pattern.startAngle, kFullTurnDegrees);
    if (start < 0.0) {
        start += kFullTurnDegrees;
    }
    for (std::int32_t i = 0; i < pattern.count; ++i) {
        double sine = 0.0;
        double cosine = 1.0;
        SinCosDegrees(start + static_cast<double>(i) * step, sine, cosine);
        result.holes.push_back(
            Hole{pattern.centreX + radius * cosine, pattern.centreY + radius * sine, pattern.Z});
    }
    return result;
}

HoleListResult GridHoles(const HoleGrid& pattern) {
    if (pattern.rows < 1 || pattern.columns < 1) {
        return Refused("A grid needs at least one row and one column.");
    }
    const auto count =
        static_cast<std::uint64_t>(pattern.rows) * static_cast<std::uint64_t>(pattern.columns);
    if (count > kMaxHoles) {
        return Refused(TooManyHolesMessage(static_cast<std::size_t>(count)));
    }
    if (!AllFinite(
            {pattern.originX, pattern.originY, pattern.spacingX, pattern.spacingY, pattern.Z})) {
        return Refused("The grid's origin, spacings and Z must be numbers.");
    }
    HoleListResult result;
    result.holes.reserve(static_cast<std::size_t>(count));
    for (std::int32_t row = 0; row < pattern.rows; ++row) {
        for (std::int32_t column = 0; column < pattern.columns; ++column) {
            result.holes.push_back(
                Hole{pattern.originX + static_cast<double>(column) * pattern.spacingX,
                     pattern.originY + static_cast<double>(row) * pattern.spacingY, pattern.Z});
        }
    }
    return result;
}

PatternSizes DefaultPatternSizes(bool inches) {
    return inches ? PatternSizes{2.0, 0.75} : PatternSizes{50.0, 20.0};
}

} // namespace spirocut
