#include "gcode/program.h"

#include "gcode/checked_math.h"
#include "gcode/cutting_passes.h"
#include "gcode/cutting_time.h"
#include "gcode/hole_order.h"
#include "gcode/program_plan.h"
#include "gcode/program_text.h"
#include "gcode/program_writer.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_plan.h"
#include "params/controller_preset.h"
#include "params/cutting_data.h"
#include "params/number_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {

namespace {

constexpr double kFullTurnDegrees = 360.0;
constexpr int kShankDecimals = 3;
constexpr int kMinorDiameterDecimals = 5;
constexpr int kFeedDecimals = 2;
// An inch program gives its stock and pitch diameters, and the diameter its tip cuts, to four
// decimals.
constexpr int kInchDiameterDecimals = 4;

// The words of the program's units: "mm" or "in".
struct UnitWords {
    const char* length = "mm";
    const char* feed = "mm/min";
    int stockDecimals = kShankDecimals;
    int cutDecimals = kMinorDiameterDecimals;
};

UnitWords WordsOf(bool inch) {
    return inch ? UnitWords{"in", "in/min", kInchDiameterDecimals, kInchDiameterDecimals}
                : UnitWords{};
}

// Below this magnitude every sum of an angle and a whole turn is exact, so the whole turns
// the normalisation adds or takes away come to a remainder.
constexpr double kExactTurnsLimit = 9007199254740992.0; // 2^53
// Above 2^62 a turn no longer changes a double; from 2^63 on the magnitude no longer fits
// the integer steps below.
constexpr double kStuckTurnsLimit = 9223372036854775808.0; // 2^63

// One whole turn taken from a magnitude of at least 2^53 (an integer), rounded to double
// as the sum of the angle and the turn is.
std::int64_t TurnOff(std::int64_t magnitude) {
    return static_cast<std::int64_t>(static_cast<double>(magnitude - 360));
}

// Takes whole turns off a magnitude of 2^53 or more, rounding every step as the step-by-step
// normalisation does, until the magnitude is below 2^53. Empty when the steps stop changing
// the value, so that turn by turn the angle would never come into range.
std::optional<double> TurnOffLargeMagnitude(double magnitude) {
    if (magnitude < kExactTurnsLimit) {
        return magnitude;
    }
    if (!(magnitude < kStuckTurnsLimit)) {
        return std::nullopt;
    }
    auto m = static_cast<std::int64_t>(magnitude);
    while (static_cast<double>(m) >= kExactTurnsLimit) {
        const std::int64_t previous = m;
        m = TurnOff(m);
        if (m == previous) {
            return std::nullopt;
        }
        // Within one binade the rounding of a step depends only on the parity of the last
        // significand bit, so once a step has been taken inside the binade the drops repeat
        // in pairs. Pairs are taken in bulk while they stay clear of the binade's lower
        // bound, below which the spacing of the doubles changes.
        const std::uint64_t lower = std::bit_floor(static_cast<std::uint64_t>(m));
        const bool steppedInside = std::bit_floor(static_cast<std::uint64_t>(previous)) == lower;
        constexpr std::int64_t kMargin = 4096;
        const auto above = m - static_cast<std::int64_t>(lower);
        if (steppedInside && above > 2 * kMargin) {
            const std::int64_t pairDrop = m - TurnOff(TurnOff(m));
            if (pairDrop > 0) {
                m -= ((above - kMargin) / pairDrop) * pairDrop;
            }
        }
    }
    return static_cast<double>(m);
}

// The start angle brought into [0, 360) by whole turns: first up while it is negative, then
// down while it is 360 or more, each sum rounded to double. The result is that of adding or
// taking away one turn at a time, computed in bounded time. Where turn-by-turn stepping would
// never end (a magnitude above 2^62, where a turn no longer changes the double) the angle
// takes its exact remainder instead; an infinity or a NaN becomes 0.
double NormaliseStartAngle(double SA) {
    if (std::isnan(SA) || std::isinf(SA)) {
        return 0.0;
    }
    double angle = SA;
    const std::optional<double> reduced = TurnOffLargeMagnitude(std::fabs(angle));
    if (!reduced) {
        angle = std::fmod(angle, kFullTurnDegrees);
        if (angle < 0.0) {
            angle += kFullTurnDegrees;
        }
        return angle >= kFullTurnDegrees || angle == 0.0 ? 0.0 : angle;
    }
    angle = std::copysign(*reduced, angle);
    if (angle < 0.0) {
        angle = std::fmod(angle, kFullTurnDegrees);
        angle = angle == 0.0 ? 0.0 : angle + kFullTurnDegrees;
    }
    if (angle >= kFullTurnDegrees) {
        angle = std::fmod(angle, kFullTurnDegrees);
    }
    return angle;
}

// Hands the opening moves to the sink and counts the lines the writer makes of them.
class OpeningPlanner {
public:
    OpeningPlanner(MoveSink& sink, const ArcNotation& notation)
        : sink_(sink), notation_(notation) {}

    void Comment(const std::string& text) {
        PlannedMove move;
        move.kind = PlannedMove::Kind::Comment;
        move.text = text;
        Take(move);
    }

    void Take(const PlannedMove& move) {
        sink_.Take(move);
        lines_ += LineCountOf(move.kind, notation_);
    }

    std::uint64_t Lines() const { return lines_; }

private:
    MoveSink& sink_;
    ArcNotation notation_;
    std::uint64_t lines_ = 0;
};

PlannedMove TextMove(const std::string& text) {
    PlannedMove move;
    move.kind = PlannedMove::Kind::Text;
    move.text = text;
    return move;
}

std::string ShankComment(const FitValues& fit, const UnitWords& units = {}) {
    const std::string upper = FormatFixed(fit.shankUpper, units.stockDecimals, '.') + units.length;
    if (!fit.hasLowerLimit) {
        return "Shank diameter prior to threading: " + upper;
    }
    return "Shank diameter prior to threading: " +
           FormatFixed(fit.shankLower, units.stockDecimals, '.') + units.length + " - " + upper;
}

std::string BoreComment(const BoreValues& bore, const UnitWords& units = {}) {
    const std::string lower = FormatFixed(bore.boreLower, units.stockDecimals, '.') + units.length;
    if (!bore.hasUpperLimit) {
        return "Bore diameter prior to threading: " + lower;
    }
    return "Bore diameter prior to threading: " + lower + " - " +
           FormatFixed(bore.boreUpper, units.stockDecimals, '.') + units.length;
}

// The cutting strategy in words, for a job whose options are not all at their defaults.
std::string StrategyComment(const JobParameters& job) {
    std::string text = IsLeftHand(job) ? "Left-Hand Thread" : "Right-Hand Thread";
    text += IsConventional(job) ? ", Conventional Milling" : ", Climb Milling";
    text += ", " + FormatInteger(job.RadialPasses) +
            (job.RadialPasses == 1 ? " Radial Pass" : " Radial Passes");
    if (job.SpringPass) {
        text += ", Spring Pass";
    }
    if (job.FitTarget > 0.0) {
        text += ", Aimed " + FormatGeneral(job.FitTarget, '.') + "% into the Tolerance";
    }
    return text;
}

std::string PitchDiameterComment(const PitchDiameterValues& values, const UnitWords& units) {
    const bool internal = values.minMaterial > values.maxMaterial;
    const double low = internal ? values.maxMaterial : values.minMaterial;
    const double high = internal ? values.minMaterial : values.maxMaterial;
    const int decimals = units.stockDecimals;
    return "Pitch diameter " + FormatFixed(low, decimals, '.') + units.length + " - " +
           FormatFixed(high, decimals, '.') + units.length + ", aimed at " +
           FormatFixed(values.aimed, decimals, '.') + units.length;
}

// The thread as the program names it: "M12x1.75" with the fields' texts for an ISO thread;
// a Unified one by its diameter and threads per inch, "0.25 Dia, 20 TPI".
std::string ThreadComment(const JobParameters& job, const ParameterTexts& texts) {
    if (!IsUnified(job) && !IsInch(job)) {
        return "M" + CommentSafeText(texts.D) + "x" + CommentSafeText(texts.P) + ", " +
               CommentSafeText(texts.L) + " Long";
    }
    if (!IsUnified(job)) {
        // A metric thread in inches is named in millimetres, as its size is.
        const auto millimetres = [](double inches) {
            std::string text = FormatFixed(inches * kMillimetresPerInch, 4, '.');
            while (text.find('.') != std::string::npos &&
                   (text.back() == '0' || text.back() == '.')) {
                text.pop_back();
            }
            return text;
        };
        return "M" + millimetres(job.D) + "x" + millimetres(job.P) + ", " +
               CommentSafeText(texts.L) + " Long";
    }
    const double inchesPerUnit = IsInch(job) ? 1.0 : 1.0 / kMillimetresPerInch;
    const double pitch = job.N >= 1 ? job.P / static_cast<double>(job.N) : job.P;
    std::string tpi = FormatFixed(1.0 / (pitch * inchesPerUnit), 3, '.');
    while (tpi.find('.') != std::string::npos && (tpi.back() == '0' || tpi.back() == '.')) {
        tpi.pop_back();
    }
    return "Unified " + CommentSafeText(texts.D) + " Dia, " + tpi + " TPI, " +
           CommentSafeText(texts.L) + " Long";
}

} // namespace

std::string StockComment(const JobParameters& job) {
    const ThreadPlan plan = PlanThread(job);
    if (plan.internal) {
        return BoreComment(plan.boreRange.Get(), WordsOf(IsInch(job)));
    }
    return ShankComment(plan.shankFit.Get(), WordsOf(IsInch(job)));
}

ParameterTexts TextsOfValues(const JobParameters& job) {
    ParameterTexts texts;
    texts.toolD = FormatGeneral(job.toolD, '.');
    texts.D = FormatGeneral(job.D, '.');
    texts.P = FormatGeneral(job.P, '.');
    texts.L = FormatGeneral(job.L, '.');
    texts.CX = FormatGeneral(job.CX, '.');
    texts.CY = FormatGeneral(job.CY, '.');
    texts.CZ = FormatGeneral(job.CZ, '.');
    texts.SA = FormatGeneral(job.SA, '.');
    return texts;
}

Normalisation NormaliseJob(JobParameters& job, ParameterTexts& texts, char decimalSeparator) {
    Normalisation changed;
    if (LimitThreadLength(job)) {
        texts.L = FormatGeneral(job.L, decimalSeparator);
        changed.lengthLimited = true;
    }
    if (!(job.SA >= 0.0 && job.SA < kFullTurnDegrees)) {
        job.SA = NormaliseStartAngle(job.SA);
        texts.SA = FormatGeneral(job.SA, decimalSeparator);
        changed.startAngleMoved = true;
    }
    return changed;
}

void PlanProgram(const JobParameters& job, const ParameterTexts& texts, MoveSink& sink) {
    if (job.P == 0.0 || std::isnan(job.P)) {
        return;
    }
    PlanProgram(job, PlanThread(job), texts, sink);
}

namespace {

// What a program of several holes adds to the one of a single hole: the holes in the order
// they are cut, the plan of each one's job (in that order), and the height of the moves
// between them.
struct HoleRun {
    std::vector<std::size_t> order;
    std::vector<ThreadPlan> plans;
    double safeZ = 0.0;
    bool automaticSafeZ = true;
};

constexpr std::size_t kOrderNumbersPerLine = 16;

std::string HoleComment(std::size_t number, std::size_t count, const Hole& hole, bool inch) {
    std::string text(words::kHolePrefix);
    text.append(std::to_string(number))
        .append(words::kHoleOf)
        .append(std::to_string(count))
        .append(words::kHoleAt)
        .append("X")
        .append(CoordinateWordText(hole.X, inch))
        .append(" Y")
        .append(CoordinateWordText(hole.Y, inch))
        .append(" Z")
        .append(CoordinateWordText(hole.Z, inch));
    return text;
}

// The comments that say where the thread is cut: its centre for one hole; for several, their
// number, the safe height and the order (the hole comments below give each centre).
void LocationComments(const JobParameters& job, const ParameterTexts& texts, const HoleRun* run,
                      OpeningPlanner& out) {
    if (run == nullptr) {
        out.Comment("Centre X" + CommentSafeText(texts.CX) + ", Y" + CommentSafeText(texts.CY) +
                    ", Z" + CommentSafeText(texts.CZ) + ", Start Angle " +
                    CommentSafeText(texts.SA) + "deg.");
        return;
    }
    const std::size_t count = run->order.size();
    out.Comment(std::to_string(count) + " Holes, Start Angle " + CommentSafeText(texts.SA) +
                "deg.");
    // No parentheses inside: a controller refuses a nested comment.
    out.Comment("Safe Height Z" + ClearanceText(run->safeZ, IsInch(job)) + " between Holes" +
                (run->automaticSafeZ ? ", the Clearance of the Highest Hole" : ""));
    if (OrderingOf(job) != HoleOrdering::ShortestTravel) {
        out.Comment(std::string(words::kHoleOrderAsListed));
        return;
    }
    out.Comment(std::string(words::kHoleOrderShortestTravel));
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        text.append(text.empty() ? std::string(words::kHoleOrderPrefix) : std::string(" "))
            .append(std::to_string(run->order[k] + 1));
        if ((k + 1) % kOrderNumbersPerLine == 0 || k + 1 == count) {
            out.Comment(text);
            text.clear();
        }
    }
}

// The largest spindle speed the start block writes as a whole number.
constexpr double kLargestSpindleWord = 2147483647.0;

// The lines of the start block, each with its comment: the tool change and the tool length
// offset where the controller has them, the work offset, the spindle start when the cutting
// data give a speed, the coolant. Throws GenerationError when the speed is not a number a
// controller reads.
std::vector<std::string> StartBlockLines(const JobParameters& job) {
    std::vector<std::string> lines;
    const ControllerDialect& dialect = DialectOf(job.Controller);
    const std::string tool = FormatInteger(job.toolN);
    if ((dialect.refused & CodeBit(ControllerCode::ToolChange)) == 0) {
        lines.push_back("T" + tool + " M6 (Tool Change)");
    }
    if (dialect.toolLengthOffset) {
        lines.push_back("G43 H" + tool + " (Tool Length Offset)");
    }
    if (const std::int32_t offset = WorkOffsetOf(job); offset != 0) {
        lines.push_back("G" + FormatInteger(53 + offset) + " (Work Offset)");
    }
    if (const std::optional<double> speed = SpindleSpeed(job)) {
        if (!(*speed >= 0.0 && *speed <= kLargestSpindleWord)) {
            throw GenerationError("The spindle speed S cannot be computed from the cutting data: "
                                  "the tool diameter TD must be above 0.");
        }
        lines.push_back("S" + FormatInteger(static_cast<std::int32_t>(*speed)) +
                        " M3 (Spindle On, Clockwise)");
    }
    switch (CoolantOf(job)) {
    case CoolantKind::Flood:
        lines.emplace_back("M8 (Coolant Flood)");
        break;
    case CoolantKind::Mist:
        lines.emplace_back("M7 (Coolant Mist)");
        break;
    case CoolantKind::None:
        break;
    }
    return lines;
}

// The end block before the footer: coolant off when the start block switched it on, then the
// spindle stop.
std::vector<std::string> EndBlockLines(const JobParameters& job) {
    std::vector<std::string> lines;
    if (CoolantOf(job) != CoolantKind::None) {
        lines.emplace_back("M9 (Coolant Off)");
    }
    lines.emplace_back("M5 (Spindle Stop)");
    return lines;
}

// The opening of the program, from the header to the feed rate of a single pass.
void PlanOpening(const JobParameters& job, const ThreadPlan& plan, const ParameterTexts& texts,
                 const HoleRun* run, const std::optional<double>& cuttingMinutes,
                 OpeningPlanner& out) {
    const double clearanceZ = plan.clearanceZ.Get();
    if (!job.Header.empty()) {
        out.Comment("Header");
        out.Take(TextMove(job.Header));
    }
    if (job.StartBlock) {
        for (const std::string& line : StartBlockLines(job)) {
            out.Take(TextMove(line));
        }
    }
    const bool internal = IsInternal(job);
    out.Comment((internal ? "Internal Thread, " : "External Thread, ") + FormatInteger(job.N) +
                " Start");
    // A program made for one controller says so, beside what it cuts.
    if (const std::string_view controller = ControllerName(job.Controller); !controller.empty()) {
        out.Comment("For " + std::string(controller) + " controllers");
    }
    // The fields' texts are quoted as typed, with their parentheses made harmless.
    const bool inch = IsInch(job);
    const UnitWords units = WordsOf(inch);
    out.Comment("Tool Dia " + CommentSafeText(texts.toolD) + units.length);
    out.Comment(ThreadComment(job, texts));
    LocationComments(job, texts, run, out);
    out.Comment(std::string("Thread Fit Specified: ") +
                plan.standard->FitName(job.ThreadFit, internal));
    if (!HasDefaultStrategy(job)) {
        out.Comment(StrategyComment(job));
    }
    if (job.CutterComp) {
        out.Comment("Cutter compensation G41/G42 D" + FormatInteger(job.toolN) +
                    " for wear: a positive value leaves an external thread larger and an "
                    "internal one smaller, a negative one cuts deeper");
    }
    if (cuttingMinutes) {
        out.Comment(CuttingTimeComment(*cuttingMinutes));
    }

    // The external thread's fit is computed before its radius, the internal one's bore with
    // its radius: each stops at a fault with the lines before it delivered.
    plan.StopAt(PlanStage::Stock);
    out.Comment(internal ? BoreComment(plan.boreRange.Get(), units)
                         : ShankComment(plan.shankFit.Get(), units));
    // Aimed into the pitch-diameter tolerance, the final path moves by a share of half of it:
    // inward on a stud, outward in a hole.
    plan.StopAt(PlanStage::PitchDiameter);
    if (plan.writesPitchDiameter) {
        out.Comment(PitchDiameterComment(plan.pitchDiameter.Get(), units));
    }
    out.Comment(inch ? "XY Plane, Inch units, Abs co-ords, Abs arc centre pos'ns if possible"
                     : "XY Plane, Metric units, Abs co-ords, Abs arc centre pos'ns if possible");
    PlannedMove move;
    move.kind = PlannedMove::Kind::Setup;
    out.Take(move);
    // Several holes: the tool starts at the safe height, from where it goes to each hole.
    out.Comment(run == nullptr ? "Rapid to Clearance Height" : "Rapid to Safe Height");
    move.kind = PlannedMove::Kind::Rapid;
    move.hasZ = true;
    move.end.Z = run == nullptr ? clearanceZ : run->safeZ;
    out.Take(move);

    // The tip's reach across the roots; inside a hole the tool runs on a smaller circle.
    plan.StopAt(PlanStage::PathRadius);
    out.Comment((internal ? "Major Diameter = " : "Minor Diameter = ") +
                FormatFixed(plan.cutDiameter.Get(), units.cutDecimals, '.') + units.length + " ");
    out.Comment("Set Feed Rate. Surface feed rate = " +
                FormatFixed(SurfaceFeed(job), kFeedDecimals, '.') + units.feed);
    out.Comment(internal ? "The tool is at a smaller radius, so moves slower"
                         : "The tool is at a greater radius, so moves faster");

    // One pass writes its feed rate here; several passes each write their own.
    plan.StopAt(PlanStage::Passes);
    if (!plan.namedPasses) {
        move = PlannedMove{};
        move.kind = PlannedMove::Kind::FeedRate;
        move.value = plan.feedRate.Get();
        out.Take(move);
    }
}

std::uint64_t FooterLines(const JobParameters& job, const ArcNotation& notation) {
    const std::uint64_t endBlock =
        job.StartBlock ? EndBlockLines(job).size() * LineCountOf(PlannedMove::Kind::Text, notation)
                       : 0;
    return endBlock + (job.Footer.empty() ? 0
                                          : LineCountOf(PlannedMove::Kind::Comment, notation) +
                                                LineCountOf(PlannedMove::Kind::Text, notation));
}

void PlanFooter(const JobParameters& job, OpeningPlanner& out) {
    if (job.StartBlock) {
        for (const std::string& line : EndBlockLines(job)) {
            out.Take(TextMove(line));
        }
    }
    if (!job.Footer.empty()) {
        out.Comment("Footer");
        out.Take(TextMove(job.Footer));
    }
}

PlannedMove Rapid(bool xy, const Point3& end) {
    PlannedMove move;
    move.kind = PlannedMove::Kind::Rapid;
    move.hasX = move.hasY = xy;
    move.hasZ = !xy;
    move.end = end;
    return move;
}

// The holes in order with their plans and the safe height; throws GenerationError when a
// hole's clearance height or the safe height is not a number the program can write.
HoleRun PlanHoleRun(const JobParameters& job, JobParameters& holeJob) {
    if (job.Holes.size() > kMaxHoles) {
        throw GenerationError(TooManyHolesMessage(job.Holes.size()));
    }
    HoleRun run;
    run.order = OrderHoles(job.Holes, OrderingOf(job));
    run.plans.reserve(run.order.size());
    double highest = -HUGE_VAL;
    for (const std::size_t index : run.order) {
        SetHole(holeJob, job.Holes[index]);
        run.plans.push_back(PlanThread(holeJob));
        // The program stops before its first line where a hole's clearance cannot be computed.
        run.plans.back().StopAt(PlanStage::Clearance);
        highest = std::max(highest, run.plans.back().clearanceZ.Get());
    }
    run.automaticSafeZ = !job.SafeZ.has_value();
    run.safeZ = job.SafeZ.value_or(highest);
    if (!std::isfinite(run.safeZ)) {
        throw GenerationError("The safe height between holes is not a number.");
    }
    return run;
}

void PlanSeveralHoles(const JobParameters& job, const ParameterTexts& texts, MoveSink& sink) {
    JobParameters holeJob = job;
    holeJob.Holes.clear();
    const HoleRun run = PlanHoleRun(job, holeJob);
    const ArcNotation notation = NotationOf(job);
    const std::size_t count = run.order.size();

    OpeningPlanner out(sink, notation);
    PlanOpening(job, run.plans.front(), texts, &run,
                WritesCuttingTime(job) ? CuttingMinutes(job) : std::nullopt, out);

    // Refuse, before the first start, a program that would be longer than the bound: every
    // hole's comment, the moves to it and away from it, and its starts.
    const std::uint64_t holeLines = LineCountOf(PlannedMove::Kind::Comment, notation) +
                                    3 * LineCountOf(PlannedMove::Kind::Rapid, notation);
    std::uint64_t total = out.Lines() + FooterLines(job, notation);
    for (std::size_t k = 0; k < count && total <= kMaxProgramLines; ++k) {
        SetHole(holeJob, job.Holes[run.order[k]]);
        total += holeLines + CountPassLines(holeJob, run.plans[k], notation);
    }
    if (total > kMaxProgramLines) {
        throw GenerationError(LengthLimitMessage());
    }

    for (std::size_t k = 0; k < count; ++k) {
        const Hole& hole = job.Holes[run.order[k]];
        SetHole(holeJob, hole);
        const ThreadPlan& plan = run.plans[k];
        out.Comment(HoleComment(run.order[k] + 1, count, hole, IsInch(job)));
        // Across at the safe height, down at rapid to the hole's clearance height, the
        // hole's thread as its own job cuts it, and up to the safe height again.
        out.Take(Rapid(true, Point3{hole.X, hole.Y, run.safeZ}));
        out.Take(Rapid(false, Point3{hole.X, hole.Y, plan.clearanceZ.Get()}));
        PlanPasses(holeJob, plan, sink);
        out.Take(Rapid(false, Point3{hole.X, hole.Y, run.safeZ}));
    }
    PlanFooter(job, out);
}

} // namespace

void SetHole(JobParameters& job, const Hole& hole) {
    job.CX = hole.X;
    job.CY = hole.Y;
    job.CZ = hole.Z;
}

double SafeHeight(const JobParameters& job) {
    if (job.SafeZ) {
        return *job.SafeZ;
    }
    JobParameters holeJob = job;
    holeJob.Holes.clear();
    double highest = -HUGE_VAL;
    for (const Hole& hole : job.Holes) {
        SetHole(holeJob, hole);
        highest = std::max(highest, ClearanceHeight(holeJob));
    }
    return job.Holes.empty() ? ClearanceHeight(job) : highest;
}

void PlanProgram(const JobParameters& job, const ThreadPlan& plan, const ParameterTexts& texts,
                 MoveSink& sink) {
    if (job.P == 0.0 || std::isnan(job.P)) {
        return;
    }
    if (!job.Holes.empty()) {
        PlanSeveralHoles(job, texts, sink);
        return;
    }
    plan.StopAt(PlanStage::Clearance);
    const ArcNotation notation = NotationOf(job);

    OpeningPlanner out(sink, notation);
    PlanOpening(job, plan, texts, nullptr,
                WritesCuttingTime(job) ? CuttingMinutes(job, plan) : std::nullopt, out);

    // Refuse, before the first start, a program that would be longer than the bound. The
    // starts of every pass are counted once, here.
    const std::uint64_t pathLines = CountPassLines(job, plan, notation);
    const std::uint64_t footerLines = FooterLines(job, notation);
    if (pathLines > kMaxProgramLines || out.Lines() + pathLines + footerLines > kMaxProgramLines) {
        throw GenerationError(LengthLimitMessage());
    }
    PlanPasses(job, plan, sink);
    PlanFooter(job, out);
}

void WriteProgram(const JobParameters& job, const ParameterTexts& texts, LineSink& sink) {
    ProgramWriter writer(NotationOf(job), sink);
    PlanProgram(job, texts, writer);
}

Normalisation Recalculate(JobParameters& job, ParameterTexts& texts, LineSink& sink,
                          char decimalSeparator) {
    const Normalisation changed = NormaliseJob(job, texts, decimalSeparator);
    WriteProgram(job, texts, sink);
    return changed;
}

} // namespace spirocut
