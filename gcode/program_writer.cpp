#include "gcode/program_writer.h"

#include "gcode/program_units.h"

#include "gcode/checked_math.h"
#include "gcode/program_limits.h"
#include "gcode/thread_standard.h"
#include "params/number_text.h"

#include <algorithm>
#include <cmath>

namespace spirocut {

namespace {

// The motion codes by their number, for the recorder.
constexpr std::size_t kG0 = 0;
constexpr std::size_t kG1 = 1;
constexpr std::size_t kG2 = 2;
constexpr std::size_t kG3 = 3;

// One of the five notations (the code is compared as a signed value).
bool IsNotation(ArcCentre type) {
    const auto code = static_cast<int>(type);
    return code >= static_cast<int>(ArcCentre::Absolute) &&
           code <= static_cast<int>(ArcCentre::P2C);
}

// The notations that write the move from start to end under G91.
bool IsIncremental(ArcCentre type) {
    return IsNotation(type) && type != ArcCentre::Absolute;
}

// "G91" or "G90", and the arc-centre mode code after it when the job allows it.
std::uint64_t ModeLineCount(const ArcNotation& notation) {
    return notation.useG901 ? 2 : 1;
}

// A comment text that leaves its parentheses whole and stays on its line.
bool IsPlainComment(std::string_view text) {
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\r' || c == '\n') {
            return false;
        }
    }
    return true;
}

} // namespace

ArcNotation NotationOf(const JobParameters& job) {
    ArcNotation notation{job.CentreType, job.UseG901, ProgramUnitsOf(job).inch};
    const ControllerDialect& row = DialectOf(job.Controller);
    notation.compensation = !Refuses(row, ControllerCode::CutterCompensation);
    notation.zOffset = ProgramHeightOffset(job);
    notation.row = &row;
    if (row.spirals == SpiralRendering::LineSegments && StandardOf(job).Tapers()) {
        notation.spiralSegments = SpiralSegmentsOf(job);
    }
    return notation;
}

std::uint32_t SpiralSegmentsOf(const JobParameters& job) {
    // The most lines a quarter turn is written as, whatever the radius.
    constexpr double kMostSegments = 10000.0;
    constexpr double kQuarterTurn = 3.14159265358979323846 / 2.0;
    // The largest radius a path of the job can have: around the stud or in the port, over
    // the helix from its bottom to clearance height, where the cone has grown by 1/32 a unit.
    const double reach =
        std::fabs(job.L) + std::fabs(job.G) + std::fabs(job.toolL1) + 2.0 * std::fabs(job.P);
    const double radius =
        std::fabs(job.D) / 2.0 + std::fabs(job.toolD) / 2.0 + std::fabs(job.P) + reach / 32.0;
    const double tolerance =
        IsInch(job) ? kSpiralChordTolerance / kMillimetresPerInch : kSpiralChordTolerance;
    if (!(radius > tolerance) || !std::isfinite(radius)) {
        return 1;
    }
    // A chord of the angle a lies r (1 - cos(a/2)) inside its arc.
    const double angle = 2.0 * std::acos(1.0 - tolerance / radius);
    return static_cast<std::uint32_t>(std::min(std::ceil(kQuarterTurn / angle), kMostSegments));
}

const ControllerDialect& RowOf(const ArcNotation& notation) {
    return notation.row != nullptr ? *notation.row : ControllerDialects().front();
}

bool WritesToolEndHeights(const JobParameters& job) {
    return job.StartBlock && !Refuses(DialectOf(job.Controller), ControllerCode::ToolLengthOffset);
}

std::uint64_t LineCountOf(PlannedMove::Kind kind, const ArcNotation& notation) {
    switch (kind) {
    case PlannedMove::Kind::CompensationOn:
    case PlannedMove::Kind::CompensationOff:
        return notation.compensation ? 1 : 0;
    case PlannedMove::Kind::ArcModeEnter:
        return IsIncremental(notation.centre) ? ModeLineCount(notation) : 0;
    case PlannedMove::Kind::ModeRestore:
        return notation.centre == ArcCentre::Absolute ? 0 : ModeLineCount(notation);
    case PlannedMove::Kind::ProgramStart:
        return RowOf(notation).numbersPrograms ? 2 : 0;
    case PlannedMove::Kind::ProgramEnd:
        return RowOf(notation).numbersPrograms ? 1 : 0;
    case PlannedMove::Kind::SafeStart:
        return RowOf(notation).safeStart.empty() ? 0 : 2;
    case PlannedMove::Kind::ToolChange:
        return Refuses(RowOf(notation), ControllerCode::ToolChange) ? 0 : 1;
    case PlannedMove::Kind::SubprogramCall:
        // The hole's comment and the call; the shift and the call.
        return 2;
    case PlannedMove::Kind::ShiftCancel:
        return RowOf(notation).subprograms == SubprogramForm::M98WithShift ? 1 : 0;
    case PlannedMove::Kind::SubprogramStart:
    case PlannedMove::Kind::SubprogramEnd:
    case PlannedMove::Kind::MainProgramEnd:
    case PlannedMove::Kind::WorkOffset:
    case PlannedMove::Kind::SpindleOn:
    case PlannedMove::Kind::CoolantOn:
    case PlannedMove::Kind::CoolantOff:
    case PlannedMove::Kind::SpindleStop:
    case PlannedMove::Kind::Text:
    case PlannedMove::Kind::Comment:
    case PlannedMove::Kind::Setup:
    case PlannedMove::Kind::FeedRate:
    case PlannedMove::Kind::Rapid:
    case PlannedMove::Kind::Feed:
    case PlannedMove::Kind::Arc:
        break;
    }
    return 1;
}

std::vector<PlannedMove> StartBlockMoves(const JobParameters& job) {
    // The largest spindle speed written as a whole number.
    constexpr double kLargestSpindleWord = 2147483647.0;
    std::vector<PlannedMove> moves;
    const auto add = [&](PlannedMove::Kind kind, double value = 0.0) {
        PlannedMove move;
        move.kind = kind;
        move.value = value;
        moves.push_back(move);
    };
    add(PlannedMove::Kind::SafeStart);
    add(PlannedMove::Kind::ToolChange, static_cast<double>(job.toolN));
    if (const std::int32_t offset = WorkOffsetOf(job); offset != 0) {
        add(PlannedMove::Kind::WorkOffset, static_cast<double>(offset));
    }
    if (const std::optional<double> speed = SpindleSpeed(job)) {
        if (!(*speed >= 0.0 && *speed <= kLargestSpindleWord)) {
            // A finite speed beyond the word comes from the cutting speed, not the diameter.
            throw GenerationError(
                std::isfinite(*speed)
                    ? "The spindle speed S from the cutting data is beyond any spindle's: check "
                      "the cutting speed Vc and the tool diameter TD."
                    : "The spindle speed S cannot be computed from the cutting data: the tool "
                      "diameter TD must be above 0.");
        }
        // The whole revolutions a minute.
        add(PlannedMove::Kind::SpindleOn, static_cast<double>(static_cast<std::int32_t>(*speed)));
    }
    if (const CoolantKind coolant = CoolantOf(job); coolant != CoolantKind::None) {
        add(PlannedMove::Kind::CoolantOn, static_cast<double>(coolant));
    }
    return moves;
}

std::vector<PlannedMove> EndBlockMoves(const JobParameters& job) {
    std::vector<PlannedMove> moves(1);
    if (CoolantOf(job) != CoolantKind::None) {
        moves.front().kind = PlannedMove::Kind::CoolantOff;
        moves.emplace_back();
    }
    moves.back().kind = PlannedMove::Kind::SpindleStop;
    return moves;
}

std::uint64_t LinesOf(const MoveTally& tally, const ArcNotation& notation) {
    constexpr std::uint64_t kOver = kMaxProgramLines + 1;
    if (tally.Saturated()) {
        return kOver;
    }
    std::uint64_t lines = 0;
    for (std::size_t kind = 0; kind < kMoveKindCount; ++kind) {
        const auto k = static_cast<PlannedMove::Kind>(kind);
        // Each count is at most MoveTally::kMaxTalliedMoves and each kind makes at most two
        // lines: the sum cannot overflow.
        lines += tally.Of(k) * LineCountOf(k, notation);
    }
    // A spiral piece written as lines makes spiralSegments of them in place of its one.
    if (notation.spiralSegments > 1) {
        lines += tally.Spirals() * (notation.spiralSegments - 1);
    }
    return std::min(lines, kOver);
}

ProgramWriter::ProgramWriter(const ArcNotation& notation, LineSink& sink, ProgramRecorder* recorder)
    : notation_(notation), sink_(sink), recorder_(recorder), straightX_(notation.inch),
      straightY_(notation.inch), arcX_(notation.inch), arcY_(notation.inch), arcZ_(notation.inch),
      arcI_(notation.inch), arcJ_(notation.inch),
      straightZ_(notation.inch ? static_cast<NumberFormat>(&InchClearanceText)
                               : static_cast<NumberFormat>(&ClearanceText)) {
    line_.reserve(96);
}

void ProgramWriter::Emit(std::string_view line) {
    sink_.AppendLine(line);
    if (recorder_ != nullptr) {
        recorder_->Line(line);
    }
}

void ProgramWriter::Take(const PlannedMove& move) {
    switch (move.kind) {
    case PlannedMove::Kind::Text:
        Emit(move.text);
        return;
    case PlannedMove::Kind::Comment:
        line_.assign("(").append(move.text).append(")");
        if (recorder_ != nullptr && IsPlainComment(move.text)) {
            sink_.AppendLine(line_);
            recorder_->CommentLine();
        } else {
            Emit(line_);
        }
        return;
    case PlannedMove::Kind::Setup:
        if (notation_.inch) {
            Emit(notation_.useG901 ? "G17 G20 G90 G90.1" : "G17 G20 G90");
        } else {
            Emit(notation_.useG901 ? "G17 G21 G90 G90.1" : "G17 G21 G90");
        }
        return;
    case PlannedMove::Kind::FeedRate:
        line_.assign("F").append(FormatFixed(move.value, kFeedDecimals, '.'));
        Emit(line_);
        if (recorder_ != nullptr) {
            recorder_->Value('F', move.value);
        }
        return;
    case PlannedMove::Kind::Rapid:
        WriteStraight(false, move);
        return;
    case PlannedMove::Kind::Feed:
        WriteStraight(true, move);
        return;
    case PlannedMove::Kind::Arc:
        WriteArc(move);
        return;
    case PlannedMove::Kind::ArcModeEnter:
        if (IsIncremental(notation_.centre)) {
            WriteModeLines("G91", "G91.1");
        }
        return;
    case PlannedMove::Kind::ModeRestore:
        if (notation_.centre != ArcCentre::Absolute) {
            WriteModeLines("G90", "G90.1");
        }
        return;
    case PlannedMove::Kind::CompensationOn:
        if (notation_.compensation) {
            line_.assign(move.side == CompensationSide::Left ? "G41 D" : "G42 D")
                .append(FormatInteger(move.compensationRegister));
            Emit(line_);
        }
        return;
    case PlannedMove::Kind::CompensationOff:
        if (notation_.compensation) {
            Emit("G40");
        }
        return;
    case PlannedMove::Kind::ProgramStart:
    case PlannedMove::Kind::ProgramEnd:
    case PlannedMove::Kind::SafeStart:
    case PlannedMove::Kind::ToolChange:
    case PlannedMove::Kind::WorkOffset:
    case PlannedMove::Kind::SpindleOn:
    case PlannedMove::Kind::CoolantOn:
    case PlannedMove::Kind::CoolantOff:
    case PlannedMove::Kind::SpindleStop:
        WriteBlock(move);
        return;
    case PlannedMove::Kind::SubprogramStart:
    case PlannedMove::Kind::SubprogramEnd:
    case PlannedMove::Kind::SubprogramCall:
    case PlannedMove::Kind::ShiftCancel:
    case PlannedMove::Kind::MainProgramEnd:
        WriteSubprogramMove(move);
        return;
    }
}

void ProgramWriter::AppendWord(char letter, std::string_view text, char parameter) {
    line_.push_back(' ');
    line_.push_back(letter);
    if (!fromParameters_ || parameter == 0) {
        line_.append(text);
        return;
    }
    line_.append("[#").push_back(parameter);
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view distance = negative ? text.substr(1) : text;
    if (distance.find_first_not_of("0.") != std::string_view::npos) {
        line_.push_back(negative ? '-' : '+');
        line_.append(distance);
    }
    line_.push_back(']');
}

void ProgramWriter::WriteSubprogramMove(const PlannedMove& move) {
    const ControllerDialect& row = RowOf(notation_);
    const bool oWord = row.subprograms == SubprogramForm::OWordSub;
    const std::string number = FormatInteger(static_cast<std::int32_t>(move.value));
    switch (move.kind) {
    case PlannedMove::Kind::SubprogramStart:
        if (oWord) {
            line_.assign("o").append(number).append(" sub");
            fromParameters_ = true;
        } else {
            line_.assign("O").append(number);
        }
        if (!move.text.empty()) {
            line_.append(" (").append(move.text).append(")");
        }
        Emit(line_);
        return;
    case PlannedMove::Kind::SubprogramEnd:
        fromParameters_ = false;
        Emit(oWord ? std::string("o").append(number).append(" endsub") : std::string("M99"));
        return;
    case PlannedMove::Kind::SubprogramCall:
        if (oWord) {
            // The hole's comment on a line of its own: LinuxCNC keeps no comment of a call.
            line_.assign("(").append(move.text).append(")");
            Emit(line_);
            line_.assign("o").append(number).append(" call [").append(straightX_.Of(move.end.X));
            line_.append("] [").append(straightY_.Of(move.end.Y));
            line_.append("] [").append(arcZ_.Of(move.end.Z)).append("]");
            Emit(line_);
            return;
        }
        line_.assign("G52 X").append(straightX_.Of(move.end.X));
        line_.append(" Y").append(straightY_.Of(move.end.Y));
        if (!move.text.empty()) {
            line_.append(" (").append(move.text).append(")");
        }
        Emit(line_);
        line_.assign("M98 P").append(number);
        Emit(line_);
        return;
    case PlannedMove::Kind::ShiftCancel:
        if (row.subprograms == SubprogramForm::M98WithShift) {
            Emit("G52 X0 Y0");
        }
        return;
    case PlannedMove::Kind::MainProgramEnd:
        Emit("M30");
        return;
    default:
        return;
    }
}

void ProgramWriter::WriteBlock(const PlannedMove& move) {
    const ControllerDialect& row = RowOf(notation_);
    const auto whole = [](double value) { return FormatInteger(static_cast<std::int32_t>(value)); };
    switch (move.kind) {
    case PlannedMove::Kind::ProgramStart:
        if (row.numbersPrograms) {
            Emit("%");
            line_.assign("O").append(whole(move.value)).append(" (").append(move.text).append(")");
            Emit(line_);
        }
        return;
    case PlannedMove::Kind::ProgramEnd:
        if (row.numbersPrograms) {
            Emit("%");
        }
        return;
    case PlannedMove::Kind::SafeStart:
        // The modes a program relies on, whatever the program before left, and the units in a
        // block of their own, before the tool change.
        if (!row.safeStart.empty()) {
            line_.assign(row.safeStart).append(" (Safe Start)");
            Emit(line_);
            const ProgramUnits units = ProgramUnitsIn(notation_.inch);
            line_.assign(units.code).append(" (").append(units.name).append(" Units)");
            Emit(line_);
        }
        return;
    case PlannedMove::Kind::ToolChange:
        if (!Refuses(row, ControllerCode::ToolChange)) {
            line_.assign("T").append(whole(move.value)).append(" M6 (Tool Change)");
            Emit(line_);
        }
        return;
    case PlannedMove::Kind::WorkOffset:
        line_.assign("G").append(whole(53.0 + move.value)).append(" (Work Offset)");
        Emit(line_);
        return;
    case PlannedMove::Kind::SpindleOn:
        line_.assign("S").append(whole(move.value)).append(" M3 (Spindle On, Clockwise)");
        Emit(line_);
        return;
    case PlannedMove::Kind::CoolantOn:
        Emit(static_cast<CoolantKind>(move.value) == CoolantKind::Mist ? "M7 (Coolant Mist)"
                                                                       : "M8 (Coolant Flood)");
        return;
    case PlannedMove::Kind::CoolantOff:
        Emit("M9 (Coolant Off)");
        return;
    case PlannedMove::Kind::SpindleStop:
        Emit("M5 (Spindle Stop)");
        return;
    default:
        return;
    }
}

void ProgramWriter::WriteStraight(bool feed, const PlannedMove& move) {
    line_.assign(feed ? "G1" : "G0");
    if (move.lengthOffset) {
        line_.append(" G43 H").append(FormatInteger(*move.lengthOffset));
    }
    if (move.hasX) {
        AppendWord('X', straightX_.Of(move.end.X), '1');
    }
    if (move.hasY) {
        AppendWord('Y', straightY_.Of(move.end.Y), '2');
    }
    const double z = ProgramHeight(move.end.Z);
    if (move.hasZ) {
        AppendWord('Z', straightZ_.Of(z), move.ownHeight ? 0 : '3');
    }
    if (move.lengthOffset || fromParameters_) {
        // Words beside the move's own: the recorder takes the line apart.
        Emit(line_);
    } else {
        const std::size_t words =
            (move.hasX ? 1u : 0u) + (move.hasY ? 1u : 0u) + (move.hasZ ? 1u : 0u);
        EmitMotion(line_, feed ? kG1 : kG0, words);
    }
    if (recorder_ != nullptr) {
        if (move.hasX) {
            recorder_->Value('X', move.end.X);
        }
        if (move.hasY) {
            recorder_->Value('Y', move.end.Y);
        }
        if (move.hasZ) {
            recorder_->Value('Z', z);
        }
    }
}

double ProgramWriter::ProgramHeight(double z) const {
    // Without an offset the height stays as planned, its sign (of a zero) too.
    return notation_.zOffset == 0.0 ? z : checked::Add(z, notation_.zOffset);
}

double ProgramWriter::RoundedPosition(double value) const {
    // Millimetre programs keep the distances of the positions as planned.
    return notation_.inch ? RoundDecimal(value, kInchCoordinateDecimals) : value;
}

void ProgramWriter::WriteModeLines(const char* distance, const char* arcCentre) {
    Emit(distance);
    if (notation_.useG901) {
        Emit(arcCentre);
    }
}

void ProgramWriter::WriteSpiralLines(const PlannedMove& move) {
    using namespace checked;
    const std::uint32_t segments = notation_.spiralSegments;
    const bool incremental = IsIncremental(notation_.centre);
    const int decimals = notation_.inch ? kInchCoordinateDecimals : kCoordinateDecimals;
    const auto rounded = [decimals](const Point3& point) {
        return Point3{RoundDecimal(point.X, decimals), RoundDecimal(point.Y, decimals),
                      RoundDecimal(point.Z, decimals)};
    };
    const Point3& start = move.start;
    const double startAngle = Atan2(Sub(start.Y, move.centreY), Sub(start.X, move.centreX));
    const double turning = move.sense == ArcSense::CounterClockwise ? move.sweep : -move.sweep;
    Point3 previous = rounded(start);
    for (std::uint32_t segment = 1; segment <= segments; ++segment) {
        // Radius, angle and height all run in step along the piece: every point on the cone.
        Point3 to = move.end;
        if (segment < segments) {
            const double share = Div(static_cast<double>(segment), static_cast<double>(segments));
            const double radius =
                Add(move.startRadius, Mul(Sub(move.endRadius, move.startRadius), share));
            const double angle = Add(startAngle, Mul(turning, share));
            to = Point3{Add(move.centreX, Mul(radius, Cos(angle))),
                        Add(move.centreY, Mul(radius, Sin(angle))),
                        Add(start.Z, Mul(Sub(move.end.Z, start.Z), share))};
        }
        double x = to.X;
        double y = to.Y;
        double z = ProgramHeight(to.Z);
        if (incremental) {
            // Distances between the positions as written, so that they never add up a drift.
            const Point3 at = rounded(to);
            x = Sub(at.X, previous.X);
            y = Sub(at.Y, previous.Y);
            z = Sub(at.Z, previous.Z);
            previous = at;
        }
        line_.assign("G1 X").append(arcX_.Of(x));
        line_.append(" Y").append(arcY_.Of(y));
        line_.append(" Z").append(arcZ_.Of(z));
        EmitMotion(line_, kG1, 3);
        if (recorder_ != nullptr) {
            recorder_->SpiralLine();
            recorder_->Value('X', x);
            recorder_->Value('Y', y);
            recorder_->Value('Z', z);
        }
    }
}

void ProgramWriter::WriteArc(const PlannedMove& move) {
    using namespace checked;
    if (!IsNotation(notation_.centre)) {
        Emit(kUnknownArcDefinitionComment);
        return;
    }
    if (move.spiral && notation_.spiralSegments > 0) {
        WriteSpiralLines(move);
        return;
    }
    const Point3& start = move.start;
    const Point3& end = move.end;
    double x = end.X;
    double y = end.Y;
    double z = ProgramHeight(end.Z);
    double i = move.centreX;
    double j = move.centreY;
    if (notation_.centre != ArcCentre::Absolute) {
        // An inch program's distances are those between the positions as an absolute program
        // writes them, so that its end is where the absolute program's is.
        const Point3 from{RoundedPosition(start.X), RoundedPosition(start.Y),
                          RoundedPosition(start.Z)};
        const Point3 to{RoundedPosition(end.X), RoundedPosition(end.Y), RoundedPosition(end.Z)};
        const double cx = RoundedPosition(move.centreX);
        const double cy = RoundedPosition(move.centreY);
        x = Sub(to.X, from.X);
        y = Sub(to.Y, from.Y);
        z = Sub(to.Z, from.Z);
        switch (notation_.centre) {
        case ArcCentre::CP1:
            i = Sub(cx, from.X);
            j = Sub(cy, from.Y);
            break;
        case ArcCentre::P1C:
            i = Sub(from.X, cx);
            j = Sub(from.Y, cy);
            break;
        case ArcCentre::CP2:
            i = Sub(cx, to.X);
            j = Sub(cy, to.Y);
            break;
        case ArcCentre::P2C:
            i = Sub(to.X, cx);
            j = Sub(to.Y, cy);
            break;
        case ArcCentre::Absolute:
            break;
        }
    }

    line_.assign(move.sense == ArcSense::Clockwise ? "G2" : "G3");
    // Positions (not an incremental notation's distances) count from the hole's parameters.
    const bool positions = notation_.centre == ArcCentre::Absolute;
    AppendWord('X', arcX_.Of(x), positions ? '1' : 0);
    AppendWord('Y', arcY_.Of(y), positions ? '2' : 0);
    AppendWord('Z', arcZ_.Of(z), positions ? '3' : 0);
    AppendWord('I', arcI_.Of(i), positions ? '1' : 0);
    AppendWord('J', arcJ_.Of(j), positions ? '2' : 0);
    if (move.turns > 1) {
        line_.append(" P").append(FormatInteger(move.turns));
    }
    if (fromParameters_ || move.turns > 1) {
        Emit(line_);
    } else {
        // "G2 X.. Y.. Z.. I.. J..": a blank before each of the five words.
        EmitMotion(line_, move.sense == ArcSense::Clockwise ? kG2 : kG3, 5);
    }
    if (recorder_ != nullptr) {
        recorder_->Value('X', x);
        recorder_->Value('Y', y);
        recorder_->Value('Z', z);
        recorder_->Value('I', i);
        recorder_->Value('J', j);
    }
}

} // namespace spirocut
