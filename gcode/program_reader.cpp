#include "gcode/program_reader.h"

#include "gcode/gcode_words.h"
#include "gcode/program_words.h"
#include "params/letter_case.h"
#include "params/number_text.h"
#include "params/quoted_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace spirocut {
namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;
// Start and end of an arc closer than this (mm) in X and Y make a full turn.
constexpr double kSamePointTolerance = 1.0e-9;
// At most this many digits of a thread-start number are read from a comment.
constexpr std::size_t kMaxStartDigits = 9;

enum class Axis : std::uint8_t { X = 0, Y = 1, Z = 2 };
enum class Motion : std::uint8_t { None, Rapid, Feed, ArcCw, ArcCcw };

bool IsArc(Motion motion) {
    return motion == Motion::ArcCw || motion == Motion::ArcCcw;
}
enum class ArcDistance : std::uint8_t { Unset, Absolute, Incremental };

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string Describe(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte < 0x7f) {
        return std::string("\"") + c + "\"";
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    return std::string("the byte 0x") + hex[byte >> 4] + hex[byte & 0x0f];
}

// The G code as ten times its number (G90.1 is 901), or nothing for an odd number.
std::optional<int> GCodeTenths(double value) {
    if (!(std::fabs(value) < 10000.0)) {
        return std::nullopt;
    }
    const double tenths = value * 10.0;
    const double rounded = std::round(tenths);
    if (std::fabs(tenths - rounded) > 1.0e-6) {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

std::string GCodeName(int tenths) {
    std::string name = "G" + FormatInteger(tenths / 10);
    if (tenths % 10 != 0) {
        name += "." + FormatInteger(std::abs(tenths % 10));
    }
    return name;
}

// Skips blanks, then the prefix (its own leading blanks aside) in any letter case; false
// when the text does not follow.
bool TakePrefix(std::string_view text, std::string_view prefix, std::size_t& pos) {
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    while (!prefix.empty() && IsBlank(prefix.front())) {
        prefix.remove_prefix(1);
    }
    if (text.size() - pos < prefix.size()) {
        return false;
    }
    for (const char c : prefix) {
        if (UpperLetter(text[pos]) != UpperLetter(c)) {
            return false;
        }
        ++pos;
    }
    return true;
}

std::optional<std::int32_t> NumberAt(std::string_view text, std::size_t& pos) {
    const std::size_t digitsBegin = pos;
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    const std::size_t digitCount = pos - digitsBegin;
    if (digitCount == 0 || digitCount > kMaxStartDigits) {
        return std::nullopt;
    }
    const std::int32_t number = ParseInteger(text.substr(digitsBegin, digitCount), 0);
    return number >= 1 ? std::optional<std::int32_t>(number) : std::nullopt;
}

std::optional<std::int32_t> ThreadStartIn(std::string_view comment) {
    std::size_t pos = 0;
    if (!TakePrefix(comment, words::kThreadStartPrefix, pos)) {
        return std::nullopt;
    }
    return NumberAt(comment, pos);
}

// Whether the comment heads a cutting pass, and if so whether a later radial pass follows.
std::optional<bool> PassHeadingIn(std::string_view comment) {
    std::size_t pos = 0;
    if (TakePrefix(comment, words::kSpringPass, pos)) {
        return false;
    }
    pos = 0;
    if (!TakePrefix(comment, words::kRadialPassPrefix, pos)) {
        return std::nullopt;
    }
    const auto number = NumberAt(comment, pos);
    if (!number || !TakePrefix(comment, words::kRadialPassOf, pos)) {
        return std::nullopt;
    }
    const auto count = NumberAt(comment, pos);
    if (!count) {
        return std::nullopt;
    }
    return *number < *count;
}

// The angle from the arc's start to its end in its own sense about its centre: in (0, 2 pi]
// as a rule, 0 (or not a number) where the two directions cannot be told apart.
double SweepBetween(const PlannedMove& move) {
    return spirocut::SweepBetween(move.start, move.end, move.centreX, move.centreY, move.sense);
}

// Keeps the moves read.
class MoveList final : public MoveSink {
public:
    void Take(const PlannedMove& move) override { moves.push_back(move); }
    std::vector<PlannedMove> moves;
};

// The words of one line, once it has been taken apart.
struct LineWords {
    std::array<std::optional<double>, 3> axes; // X, Y, Z
    std::optional<double> i;
    std::optional<double> j;
    std::optional<double> feed;
    std::optional<Motion> motion;
    std::optional<bool> incremental;      // G91 true, G90 false
    std::optional<ArcDistance> arcCentre; // G90.1, G91.1
    std::optional<std::int32_t> threadStart;
    // A pass heading: "Radial pass i of n" (earlier when i < n) or "Spring pass".
    std::optional<bool> passHeadingEarlier;
    bool hasAxis() const { return axes[0] || axes[1] || axes[2]; }
};

class Reader {
public:
    Reader(const ReaderOptions& options, MoveSink& sink) : options_(options), sink_(sink) {
        lexing_.decimalSeparator = options.decimalSeparator;
    }

    bool ReadLine(std::string_view line) {
        ++reading_.lineCount;
        if (stopped_) {
            return false;
        }
        LineWords words;
        std::string reason;
        if (!Parse(line, words, reason) || !Apply(words, reason)) {
            Report(line, reason);
        }
        return !stopped_;
    }

    ProgramReading Finish() { return std::move(reading_); }

private:
    void Report(std::string_view line, std::string reason) {
        ++reading_.problemCount;
        if (reading_.problems.size() < kMaxListedProblems) {
            reading_.problems.push_back({reading_.lineCount,
                                         QuotedText(line, "", kMaxQuotedLineLength),
                                         std::move(reason)});
        }
    }

    // The value of a word's number: a sign, digits with at most one separator. The last text
    // read for each letter is remembered with its value: the complete circles of a start
    // repeat their X, Y, I and J.
    std::optional<double> Number(char letter, const LineToken& word) {
        if (!word.hasDigits) {
            return std::nullopt;
        }
        const std::string_view token = word.text;
        LastNumber& last = lastNumbers_[static_cast<unsigned char>(letter - 'A') % 26];
        if (last.value && token.size() <= kMaxRememberedToken && token == last.text) {
            return last.value;
        }
        const auto value = ParseReal(token, word.separator == '\0' ? '.' : word.separator);
        if (token.size() <= kMaxRememberedToken) {
            last.text.assign(token);
            last.value = value;
        }
        return value;
    }

    bool Parse(std::string_view line, LineWords& words, std::string& reason) {
        using Kind = LineToken::Kind;
        WordLexer lexer(line, lexing_);
        LineToken token;
        bool onlyPercent = true;
        while (lexer.Next(token)) {
            switch (token.kind) {
            case Kind::Blank:
            case Kind::LineComment:
                continue;
            case Kind::UnclosedComment:
                reason = "a comment is opened with \"(\" and not closed";
                return false;
            case Kind::Comment:
                if (const auto start = ThreadStartIn(token.text)) {
                    words.threadStart = start;
                } else if (const auto earlier = PassHeadingIn(token.text)) {
                    words.passHeadingEarlier = earlier;
                }
                continue;
            case Kind::Other:
                if (token.letter == '%' && onlyPercent) {
                    continue;
                }
                reason = "unexpected character " + Describe(token.letter);
                return false;
            case Kind::Word:
                break;
            }
            onlyPercent = false;
            const char letter = UpperLetter(token.letter);
            const auto value = Number(letter, token);
            if (!value) {
                reason = std::string("the word ") + letter + " has no readable number";
                return false;
            }
            if (!Word(letter, *value, words, reason)) {
                return false;
            }
        }
        return true;
    }

    static bool Set(std::optional<double>& slot, char letter, double value, std::string& reason) {
        if (slot) {
            reason = std::string("the word ") + letter + " is given twice";
            return false;
        }
        if (!(std::fabs(value) <= kMaxCoordinate)) {
            reason = std::string("the number of ") + letter + " is too large for a machine";
            return false;
        }
        slot = value;
        return true;
    }

    bool Word(char letter, double value, LineWords& words, std::string& reason) const {
        switch (letter) {
        case 'X':
            return Set(words.axes[0], letter, value, reason);
        case 'Y':
            return Set(words.axes[1], letter, value, reason);
        case 'Z':
            return Set(words.axes[2], letter, value, reason);
        case 'I':
            return Set(words.i, letter, value, reason);
        case 'J':
            return Set(words.j, letter, value, reason);
        case 'F':
            return Set(words.feed, letter, value, reason);
        case 'M': // machine functions, spindle speed, tool and block numbers, the tool length
        case 'S': // offset's register: no motion
        case 'T':
        case 'N':
        case 'H':
            return true;
        case 'G':
            return GWord(value, words, reason);
        default:
            reason = std::string("the word ") + letter + " is not read by the preview";
            return false;
        }
    }

    bool GWord(double value, LineWords& words, std::string& reason) const {
        const auto tenths = GCodeTenths(value);
        if (!tenths) {
            reason = "G" + FormatGeneral(value, '.') + " is not a G code the preview reads";
            return false;
        }
        const auto setMotion = [&](Motion motion) {
            if (words.motion && *words.motion != motion) {
                reason = "two motion codes in one line";
                return false;
            }
            words.motion = motion;
            return true;
        };
        const auto setDistance = [&](bool incremental) {
            if (words.incremental && *words.incremental != incremental) {
                reason = "G90 and G91 in one line";
                return false;
            }
            words.incremental = incremental;
            return true;
        };
        const auto setArcCentre = [&](ArcDistance mode) {
            if (words.arcCentre && *words.arcCentre != mode) {
                reason = "G90.1 and G91.1 in one line";
                return false;
            }
            words.arcCentre = mode;
            return true;
        };
        switch (*tenths) {
        case 0:
            return setMotion(Motion::Rapid);
        case 10:
            return setMotion(Motion::Feed);
        case 20:
            return setMotion(Motion::ArcCw);
        case 170: // XY plane
        case 210: // millimetres
        case 400: // a safe start's modes: no compensation, no canned cycle, feed per minute;
        case 800: // the programmed path is what the preview follows either way
        case 940:
        case 430: // the tool length offset and its cancel, and the work offsets G54 to G59:
        case 490: // the path is programmed in work coordinates either way
        case 540:
        case 550:
        case 560:
        case 570:
        case 580:
        case 590:
            return true;
        case 900:
            return setDistance(false);
        case 910:
            return setDistance(true);
        case 901:
            if (options_.arcCentreCodes != ArcCentreCodes::Honoured) {
                reason = "G90.1 is not accepted by this controller";
                return false;
            }
            return setArcCentre(ArcDistance::Absolute);
        case 911:
            if (options_.arcCentreCodes == ArcCentreCodes::Refused) {
                reason = "G91.1 is not accepted by this controller";
                return false;
            }
            return setArcCentre(ArcDistance::Incremental);
        case 30:
            return setMotion(Motion::ArcCcw);
        case 180:
        case 190:
            reason = "only arcs in the XY plane (G17) are read by the preview";
            return false;
        case 200:
            if (options_.inchUnits) {
                return true;
            }
            reason = "inch units (G20) are not read by the preview";
            return false;
        default:
            reason = GCodeName(*tenths) + " is not read by the preview";
            return false;
        }
    }

    bool Apply(const LineWords& words, std::string& reason) {
        if (words.passHeadingEarlier) {
            if (reading_.passCount < std::numeric_limits<std::int32_t>::max()) {
                ++reading_.passCount;
            }
            currentPass_ = reading_.passCount;
            currentPassEarlier_ = *words.passHeadingEarlier;
        }
        if (words.threadStart) {
            currentStart_ = *words.threadStart;
            reading_.startCount = std::max(reading_.startCount, currentStart_);
            retracted_ = false;
        }
        const bool incremental = words.incremental.value_or(incremental_);
        const ArcDistance arcCentre = words.arcCentre.value_or(arcCentre_);
        const Motion motion = words.motion.value_or(motion_);
        // An arc whose line carries only I and J (or only G2) is a full turn on the spot.
        const bool moves = words.hasAxis() || (words.motion && IsArc(*words.motion)) ||
                           ((words.i || words.j) && IsArc(motion));
        if ((words.i || words.j) && !IsArc(motion)) {
            reason = "I and J belong to an arc (G2)";
            return false;
        }
        if (moves && motion == Motion::None) {
            reason = "coordinates before any motion code (G0, G1 or G2)";
            return false;
        }

        Point3 end;
        std::array<bool, 3> endKnown = known_;
        std::array<double*, 3> endAxis = {&end.X, &end.Y, &end.Z};
        const std::array<double, 3> current = {position_.X, position_.Y, position_.Z};
        static constexpr std::array<char, 3> names = {'X', 'Y', 'Z'};
        for (std::size_t a = 0; a < 3; ++a) {
            *endAxis[a] = current[a];
            if (!words.axes[a]) {
                continue;
            }
            if (incremental) {
                if (!known_[a]) {
                    reason = std::string("an incremental ") + names[a] +
                             " move from a position the program has not set";
                    return false;
                }
                *endAxis[a] = current[a] + *words.axes[a];
                if (!(std::fabs(*endAxis[a]) <= kMaxCoordinate)) {
                    reason = std::string("the move takes ") + names[a] + " beyond any machine";
                    return false;
                }
            } else {
                *endAxis[a] = *words.axes[a];
            }
            endKnown[a] = true;
        }

        if (moves && motion == Motion::Rapid) {
            // Without the generator's comments a start begins with the first rapid move
            // across X and Y after a rapid rise.
            const bool xyKnownBefore = known_[0] && known_[1];
            const bool xyMoves = endKnown[0] && endKnown[1] &&
                                 (!xyKnownBefore || end.X != position_.X || end.Y != position_.Y);
            if (xyMoves && retracted_) {
                currentStart_ = reading_.startCount + 1;
                reading_.startCount = currentStart_;
                retracted_ = false;
            } else if (!xyMoves && known_[2] && end.Z > position_.Z) {
                retracted_ = true;
            }
        }

        // The move is built in place: copying it whole right after writing its fields
        // would stall on every line of a long program.
        PlannedMove& move = move_;
        bool made = false;
        if (moves && IsArc(motion)) {
            if (!Arc(words, motion, arcCentre, end, reason, move)) {
                return false;
            }
            made = true;
        } else if (moves) {
            made = Straight(motion, end, endKnown, move);
        }

        incremental_ = incremental;
        arcCentre_ = arcCentre;
        motion_ = motion;
        position_ = end;
        known_ = endKnown;
        if (made) {
            return Keep(move, reason);
        }
        return true;
    }

    bool Straight(Motion motion, const Point3& end, const std::array<bool, 3>& endKnown,
                  PlannedMove& move) {
        if (!endKnown[0] || !endKnown[1] || !endKnown[2]) {
            return false;
        }
        // An axis the program had not set before starts where this move puts it.
        const Point3 start = {known_[0] ? position_.X : end.X, known_[1] ? position_.Y : end.Y,
                              known_[2] ? position_.Z : end.Z};
        const bool xyChanges = start.X != end.X || start.Y != end.Y;
        if (!xyChanges && start.Z == end.Z) {
            return false;
        }
        move = PlannedMove{};
        move.kind = motion == Motion::Rapid ? PlannedMove::Kind::Rapid : PlannedMove::Kind::Feed;
        move.start = start;
        move.end = end;
        return true;
    }

    bool Arc(const LineWords& words, Motion motion, ArcDistance arcCentre, const Point3& end,
             std::string& reason, PlannedMove& move) {
        if (!known_[0] || !known_[1] || !known_[2]) {
            reason = "an arc from a position the program has not set";
            return false;
        }
        if (!words.i && !words.j) {
            reason = "an arc without I or J";
            return false;
        }
        const double i = words.i.value_or(0.0);
        const double j = words.j.value_or(0.0);
        const Point3& start = position_;
        ArcCentre notation = options_.fallbackNotation;
        if (arcCentre == ArcDistance::Absolute) {
            notation = ArcCentre::Absolute;
        } else if (arcCentre == ArcDistance::Incremental) {
            notation = ArcCentre::CP1;
        }
        move = PlannedMove{};
        move.kind = PlannedMove::Kind::Arc;
        move.sense = motion == Motion::ArcCcw ? ArcSense::CounterClockwise : ArcSense::Clockwise;
        move.start = start;
        move.end = end;
        switch (notation) {
        case ArcCentre::Absolute:
            move.centreX = i;
            move.centreY = j;
            break;
        case ArcCentre::P1C: // I, J = start - centre
            move.centreX = start.X - i;
            move.centreY = start.Y - j;
            break;
        case ArcCentre::CP2: // I, J = centre - end
            move.centreX = end.X + i;
            move.centreY = end.Y + j;
            break;
        case ArcCentre::P2C: // I, J = end - centre
            move.centreX = end.X - i;
            move.centreY = end.Y - j;
            break;
        case ArcCentre::CP1: // I, J = centre - start; also any code outside the five
        default:
            move.centreX = start.X + i;
            move.centreY = start.Y + j;
            break;
        }
        const double startRadius = std::hypot(start.X - move.centreX, start.Y - move.centreY);
        const double endRadius = std::hypot(end.X - move.centreX, end.Y - move.centreY);
        if (!(startRadius > kSamePointTolerance)) {
            reason = "the arc's centre lies on its start point";
            return false;
        }
        // Start and end in the same direction from the centre, on the negative X side with
        // zeros of opposite sign (atan2 gives -pi and pi), make a whole turn as well.
        move.fullTurn = (std::fabs(end.X - start.X) <= kSamePointTolerance &&
                         std::fabs(end.Y - start.Y) <= kSamePointTolerance) ||
                        !(SweepBetween(move) > 0.0);
        move.sweep = move.fullTurn ? kFullTurn : SweepBetween(move);
        move.startRadius = startRadius;
        move.endRadius = endRadius;
        if (std::fabs(startRadius - endRadius) > kArcRadiusTolerance) {
            // The arc is kept (drawn as the spiral between the two radii), and reported.
            pendingWarning_ = "the arc's end lies " +
                              FormatFixed(std::fabs(startRadius - endRadius), 5, '.') +
                              " mm off its circle (radius " + FormatFixed(startRadius, 5, '.') +
                              " at the start, " + FormatFixed(endRadius, 5, '.') +
                              " at the end): a controller refuses such an arc";
        }
        return true;
    }

    bool Keep(PlannedMove& move, std::string& reason) {
        if (taken_ >= kMaxReadMoves) {
            reason = "the program has more than " +
                     FormatInteger(static_cast<std::int32_t>(kMaxReadMoves)) +
                     " moves; the rest is not read";
            stopped_ = true;
            return false;
        }
        move.threadStart = currentStart_;
        move.pass = currentPass_;
        move.earlierPass = currentPassEarlier_;
        move.line = reading_.lineCount;
        ++taken_;
        sink_.Take(move);
        if (!pendingWarning_.empty()) {
            reason = std::move(pendingWarning_);
            pendingWarning_.clear();
            return false;
        }
        return true;
    }

    struct LastNumber {
        std::string text;
        std::optional<double> value;
    };
    static constexpr std::size_t kMaxRememberedToken = 32;

    ReaderOptions options_;
    MoveSink& sink_;
    std::size_t taken_ = 0;
    PlannedMove move_;
    WordLexing lexing_;
    std::array<LastNumber, 26> lastNumbers_;
    ProgramReading reading_;
    Point3 position_;
    std::array<bool, 3> known_ = {false, false, false};
    bool incremental_ = false;
    ArcDistance arcCentre_ = ArcDistance::Unset;
    Motion motion_ = Motion::None;
    std::int32_t currentStart_ = 0;
    std::int32_t currentPass_ = 0;
    bool currentPassEarlier_ = false;
    bool retracted_ = true;
    bool stopped_ = false;
    std::string pendingWarning_;
};

} // namespace

ReaderOptions ControllerReading(ControllerPreset preset) {
    const ControllerDialect& dialect = DialectOf(preset);
    ReaderOptions options;
    options.fallbackNotation = dialect.readsWithoutMode;
    options.arcCentreCodes = dialect.arcCentreCodes;
    return options;
}

namespace {

// Room for one move a line, up to a bound, so that garbage does not claim memory early.
constexpr std::size_t kReservedMoves = 1 << 17;

} // namespace

ProgramReading ReadProgram(std::string_view text, const ReaderOptions& options, MoveSink& sink) {
    Reader reader(options, sink);
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!reader.ReadLine(line)) {
            break;
        }
        begin = next;
    }
    return reader.Finish();
}

ProgramReading ReadProgram(std::string_view text, const ReaderOptions& options) {
    MoveList list;
    list.moves.reserve(std::min(
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1, kReservedMoves));
    ProgramReading reading = ReadProgram(text, options, list);
    reading.moves = std::move(list.moves);
    return reading;
}

ProgramReading ReadProgram(const std::vector<std::string>& lines, const ReaderOptions& options) {
    MoveList list;
    list.moves.reserve(std::min(lines.size(), kReservedMoves));
    Reader reader(options, list);
    for (const std::string& line : lines) {
        if (!reader.ReadLine(line)) {
            break;
        }
    }
    ProgramReading reading = reader.Finish();
    reading.moves = std::move(list.moves);
    return reading;
}

std::optional<std::int32_t> ThreadStartOf(std::string_view comment) {
    return ThreadStartIn(comment);
}

std::optional<bool> PassHeadingOf(std::string_view comment) {
    return PassHeadingIn(comment);
}

double ArcSweep(const PlannedMove& move) {
    if (move.kind != PlannedMove::Kind::Arc) {
        return 0.0;
    }
    if (move.sweep > 0.0) {
        return move.sweep;
    }
    const double sweep = move.fullTurn ? kFullTurn : SweepBetween(move);
    return sweep > 0.0 ? sweep : kFullTurn;
}

void AppendArcPolyline(const PlannedMove& move, int segmentsPerTurn, bool omitStart,
                       std::vector<Point3>& points) {
    if (!omitStart) {
        points.push_back(move.start);
    }
    if (move.kind != PlannedMove::Kind::Arc) {
        points.push_back(move.end);
        return;
    }
    const double sweep = ArcSweep(move);
    const double turn = move.sense == ArcSense::Clockwise ? -sweep : sweep;
    const int perTurn = std::clamp(segmentsPerTurn, 3, 1 << 20);
    const double fraction = std::clamp(sweep / kFullTurn, 0.0, 1.0);
    const int segments = std::max(1, static_cast<int>(std::ceil(fraction * perTurn)));
    const double startRadius = StartRadiusOf(move);
    const double endRadius = EndRadiusOf(move);
    const double startAngle = std::atan2(move.start.Y - move.centreY, move.start.X - move.centreX);
    for (int s = 1; s < segments; ++s) {
        const double t = static_cast<double>(s) / segments;
        const double angle = startAngle + turn * t;
        const double radius = startRadius + (endRadius - startRadius) * t;
        points.push_back({move.centreX + radius * std::cos(angle),
                          move.centreY + radius * std::sin(angle),
                          move.start.Z + (move.end.Z - move.start.Z) * t});
    }
    points.push_back(move.end);
}

} // namespace spirocut
