#include "gcode/program_plan.h"
#include "gcode/program_limits.h"

#include "gcode/checked_math.h"
#include "gcode/cutting_passes.h"
#include "gcode/cutting_time.h"
#include "gcode/gcode_words.h"
#include "gcode/hole_order.h"
#include "gcode/program_text.h"
#include "gcode/program_units.h"
#include "gcode/program_writer.h"
#include "gcode/thread_geometry.h"
#include "params/controller_preset.h"
#include "params/cutting_data.h"
#include "params/number_text.h"
#include "params/standard_registry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spirocut {

namespace {

void EmitMoves(const ProgramPlan& program, MoveSink& sink);
void PlanSubprograms(ProgramPlan& program);
void TallySubprograms(ProgramPlan& program);

// A program with the start block goes to the machine as it stands: a position it is already
// at is not written again.
bool WritesEachMoveOnce(const JobParameters& job) {
    return job.StartBlock;
}

std::string ShankComment(const FitValues& fit, const ProgramUnits& units) {
    const std::string upper =
        FormatFixed(fit.shankUpper, units.stockDecimals, '.') + units.words.length;
    if (!fit.hasLowerLimit) {
        return "Shank diameter prior to threading: " + upper;
    }
    return "Shank diameter prior to threading: " +
           FormatFixed(fit.shankLower, units.stockDecimals, '.') + units.words.length + " - " +
           upper;
}

std::string BoreComment(const BoreValues& bore, const ProgramUnits& units) {
    const std::string lower =
        FormatFixed(bore.boreLower, units.stockDecimals, '.') + units.words.length;
    if (!bore.hasUpperLimit) {
        return "Bore diameter prior to threading: " + lower;
    }
    return "Bore diameter prior to threading: " + lower + " - " +
           FormatFixed(bore.boreUpper, units.stockDecimals, '.') + units.words.length;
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

std::string PitchDiameterComment(const PitchDiameterValues& values, const ProgramUnits& units) {
    const bool internal = values.minMaterial > values.maxMaterial;
    const double low = internal ? values.maxMaterial : values.minMaterial;
    const double high = internal ? values.minMaterial : values.maxMaterial;
    const int decimals = units.stockDecimals;
    return "Pitch diameter " + FormatFixed(low, decimals, '.') + units.words.length + " - " +
           FormatFixed(high, decimals, '.') + units.words.length + ", aimed at " +
           FormatFixed(values.aimed, decimals, '.') + units.words.length;
}

// Whether the opening tells the pitch diameter as cut: with the profile correction, which moves
// the path for it. Without it the program stays the one the tooth's V is aimed by; the checks
// tell when the sweep takes more than a quarter of the tolerance.
bool WritesSectionAsCut(const JobParameters& job, const ThreadPlan& plan) {
    const PlannedSection* section = plan.section.IfKnown();
    if (section == nullptr) {
        return false;
    }
    if (job.ProfileCorrection) {
        return true;
    }
    // Asked for, where the sweep takes more than a quarter of the tolerance.
    const PitchDiameterValues* zone = plan.pitchDiameterZone.IfKnown();
    return job.SweepComment && zone != nullptr && std::abs(section->sweep) > zone->tolerance / 4.0;
}

// "Pitch diameter as cut 10.9427, planned 10.8715: the cutter's sweep adds 0.0712"; with the
// profile correction the path allows for the sweep, and the comment says so.
std::string SectionAsCutComment(const PlannedSection& section, bool corrected,
                                const ProgramUnits& units) {
    const int decimals = units.sectionDecimals;
    const std::string length(units.words.length);
    std::string text =
        "Pitch diameter as cut " + FormatFixed(section.pitchDiameterAsCut, decimals, '.') + length +
        ", planned " + FormatFixed(section.pitchDiameterPlanned, decimals, '.') + length +
        ": the cutter's sweep " + (section.sweep < 0.0 ? "takes " : "adds ") +
        FormatFixed(std::abs(section.sweep), decimals, '.') + length;
    if (corrected) {
        text += ", which the path allows for";
    }
    return text;
}

// The thread as its standard names it in the program: "M12x1.75" with the fields' texts for an
// ISO thread; a Unified one by its diameter and threads per inch, "0.25 Dia, 20 TPI"; a pipe
// thread of a size of its table by its callout, "G 1/2 A".
std::string ThreadComment(const JobParameters& job, const ParameterTexts& texts) {
    const bool inch = ProgramUnitsOf(job).inch;
    const StandardEntry& standard = StandardEntryOf(job);
    if (standard.calloutOf != nullptr) {
        if (const std::string callout = standard.calloutOf(job); !callout.empty()) {
            return CommentSafeText(callout) + ", " + CommentSafeText(texts.L) + " Long";
        }
    }
    const std::string prefix(standard.namePrefix);
    if (standard.naming == ThreadNaming::DiameterByPitch && !inch) {
        return prefix + CommentSafeText(texts.D) + "x" + CommentSafeText(texts.P) + ", " +
               CommentSafeText(texts.L) + " Long";
    }
    if (standard.naming == ThreadNaming::DiameterByPitch) {
        // A thread of a metric standard in inches is named in millimetres, as its size is.
        const auto millimetres = [](double inches) {
            std::string text = FormatFixed(inches * kMillimetresPerInch, 4, '.');
            while (text.find('.') != std::string::npos &&
                   (text.back() == '0' || text.back() == '.')) {
                text.pop_back();
            }
            return text;
        };
        return prefix + millimetres(job.D) + "x" + millimetres(job.P) + ", " +
               CommentSafeText(texts.L) + " Long";
    }
    const double inchesPerUnit = inch ? 1.0 : 1.0 / kMillimetresPerInch;
    const double pitch = job.N >= 1 ? job.P / static_cast<double>(job.N) : job.P;
    std::string tpi = FormatFixed(1.0 / (pitch * inchesPerUnit), 3, '.');
    while (tpi.find('.') != std::string::npos && (tpi.back() == '0' || tpi.back() == '.')) {
        tpi.pop_back();
    }
    return prefix + CommentSafeText(texts.D) + " Dia, " + tpi + " TPI, " +
           CommentSafeText(texts.L) + " Long";
}

constexpr std::size_t kOrderNumbersPerLine = 16;

// The opening comment of a job with cutter compensation whose controller has none.
std::string CompensationLeftOutText(const ControllerDialect& row) {
    return "Cutter compensation left out: " + std::string(row.shortName) +
           " has no G41/G42, so the program cuts the tool centre's path";
}

std::string HoleComment(std::size_t number, std::size_t count, const Hole& hole,
                        const ProgramUnits& units) {
    std::string text(words::kHolePrefix);
    text.append(std::to_string(number))
        .append(words::kHoleOf)
        .append(std::to_string(count))
        .append(words::kHoleAt)
        .append("X")
        .append(FormatCoordinate(hole.X, units))
        .append(" Y")
        .append(FormatCoordinate(hole.Y, units))
        .append(" Z")
        .append(FormatCoordinate(hole.Z, units));
    return text;
}

// The blocks of a header or footer typed on one line: a "|" outside parentheses separates
// two blocks; inside a comment it stays as typed, so no comment is ever broken in two.
// Empty blocks are left out.
std::vector<std::string> TypedBlocks(std::string_view text) {
    std::vector<std::string> blocks;
    std::string block;
    int depth = 0;
    for (const char c : text) {
        if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        }
        if (c == kBlockSeparator && depth == 0) {
            if (!block.empty()) {
                blocks.push_back(std::move(block));
            }
            block.clear();
            continue;
        }
        block.push_back(c);
    }
    if (!block.empty()) {
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// Collects the items of the opening or the footer.
class ItemList {
public:
    explicit ItemList(std::vector<PlanItem>& items) : items_(items) {}

    void Comment(std::string text) {
        PlanItem item;
        item.move.kind = PlannedMove::Kind::Comment;
        item.text = std::move(text);
        items_.push_back(std::move(item));
    }
    void Text(std::string text) {
        PlanItem item;
        item.move.kind = PlannedMove::Kind::Text;
        item.text = std::move(text);
        items_.push_back(std::move(item));
    }
    void Take(const PlannedMove& move, std::string text = {}) {
        PlanItem item;
        item.move = move;
        item.text = std::move(text);
        items_.push_back(std::move(item));
    }
    // The header or footer under its comment, block by block.
    void Typed(const char* comment, const std::string& text) {
        if (text.empty()) {
            return;
        }
        Comment(comment);
        for (std::string& block : TypedBlocks(text)) {
            Text(std::move(block));
        }
    }

private:
    std::vector<PlanItem>& items_;
};

// The opening comment of a job with a hole list that asks for subprograms: how the holes
// call the thread, or why every hole is written out.
std::string SubprogramComment(const ProgramPlan& program, const ControllerDialect& row) {
    const std::string first = FormatInteger(program.subprogramNumber);
    switch (program.subprograms) {
    case SubprogramForm::OWordSub:
        return "Each hole calls o" + first + " with its X, Y and top Z";
    case SubprogramForm::M98WithShift: {
        std::string text = "Each hole: G52 shifts X and Y to its centre, M98 P" + first;
        if (program.subprogramTops.size() > 1) {
            text += " to P" +
                    FormatInteger(program.subprogramNumber +
                                  static_cast<std::int32_t>(program.subprogramTops.size()) - 1) +
                    " by the height of its top";
        }
        return text + " cuts its thread";
    }
    case SubprogramForm::None:
        break;
    }
    return row.shortName.empty()
               ? std::string("Subprogram per hole left out: no controller with "
                             "subprograms is chosen, so every hole is written out")
               : "Subprogram per hole left out: " + std::string(row.shortName) +
                     " has no subprograms, so every hole is written out";
}

// The comments that say where the thread is cut: its centre for one hole; for several, their
// number, the safe height and the order (the hole comments below give each centre).
void LocationComments(const ProgramPlan& program, ItemList& out) {
    const JobParameters& job = program.job;
    const ParameterTexts& texts = program.texts;
    if (program.holes.empty()) {
        out.Comment("Centre X" + CommentSafeText(texts.CX) + ", Y" + CommentSafeText(texts.CY) +
                    ", Z" + CommentSafeText(texts.CZ) + ", Start Angle " +
                    CommentSafeText(texts.SA) + "deg.");
        return;
    }
    const std::size_t count = program.holes.size();
    out.Comment(std::to_string(count) + " Holes, Start Angle " + CommentSafeText(texts.SA) +
                "deg.");
    // No parentheses inside: a controller refuses a nested comment.
    out.Comment(
        "Safe Height Z" + FormatHeight(ProgramHeight(job, program.safeZ), ProgramUnitsOf(job)) +
        " between Holes" + (program.automaticSafeZ ? ", the Clearance of the Highest Hole" : ""));
    if (OrderingOf(job) != HoleOrdering::ShortestTravel) {
        out.Comment(std::string(words::kHoleOrderAsListed));
        return;
    }
    out.Comment(std::string(words::kHoleOrderShortestTravel));
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        text.append(text.empty() ? std::string(words::kHoleOrderPrefix) : std::string(" "))
            .append(std::to_string(program.holes[k].number));
        if ((k + 1) % kOrderNumbersPerLine == 0 || k + 1 == count) {
            out.Comment(text);
            text.clear();
        }
    }
}

// The opening of the program, from the header to the feed rate of a single pass. Throws
// GenerationError where it stops, the items before staying in the list.
// A taper's comments: where its gauge plane lies and what its diameters are there, which way
// the cone runs, and how the controller takes its spiral pieces.
void TaperComments(const ProgramPlan& program, ItemList& out) {
    const JobParameters& job = program.job;
    const ThreadPlan& plan = program.thread;
    if (plan.radiusPerRise == 0.0) {
        return;
    }
    const ProgramUnits units = ProgramUnitsOf(job);
    const std::optional<TaperPlacement> taper = plan.standard->Taper(job);
    if (!taper) {
        return;
    }
    const auto length = [&](double value) {
        return FormatFixed(value, units.stockDecimals, '.') + units.words.length;
    };
    out.Comment("Taper 1:16 on the diameter, " +
                std::string(IsInternal(job) ? "smaller with depth" : "larger with depth") +
                ": the gauge plane lies " + length(taper->gaugePlaneDepth) +
                " below CZ, its pitch diameter " + length(taper->pitchDiameterAtGauge) +
                ", its major diameter " + length(taper->majorDiameterAtGauge));
    // The radius changes by P/32 a turn, P/128 over a quarter turn.
    const double quarterTurnChange = std::fabs(job.P) / 128.0;
    switch (DialectOf(job.Controller).spirals) {
    case SpiralRendering::ArcsWithNote:
        out.Comment("NOTE The taper's arcs end " + length(quarterTurnChange) +
                    " off their start radius each quarter turn: the arc radius error parameter "
                    "must allow it");
        break;
    case SpiralRendering::LineSegments:
        out.Comment("The taper's helix is written as straight feeds on the cone, " +
                    FormatInteger(static_cast<std::int32_t>(SpiralSegmentsOf(job))) +
                    " per quarter turn");
        break;
    case SpiralRendering::Arcs:
        break;
    }
}

void PlanOpening(const ProgramPlan& program, ItemList& out) {
    const JobParameters& job = program.job;
    const ThreadPlan& plan = program.thread;
    const ParameterTexts& texts = program.texts;
    const bool severalHoles = !program.holes.empty();
    const double clearanceZ = plan.clearanceZ.Get();
    const ControllerDialect& row = DialectOf(job.Controller);
    const ProgramUnits units = ProgramUnitsOf(job);
    // A control that numbers its programs takes them between "%" lines, its number first.
    if (ProgramNumberOf(job) > 0) {
        PlannedMove frame;
        frame.kind = PlannedMove::Kind::ProgramStart;
        frame.value = static_cast<double>(ProgramNumberOf(job));
        out.Take(frame, ThreadComment(job, texts));
    }
    out.Typed("Header", job.Header);
    if (job.StartBlock) {
        for (const PlannedMove& move : StartBlockMoves(job)) {
            out.Take(move);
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
    out.Comment("Tool Dia " + CommentSafeText(texts.toolD) + units.words.length);
    out.Comment(ThreadComment(job, texts));
    LocationComments(program, out);
    out.Comment(std::string("Thread Fit Specified: ") +
                plan.standard->FitName(job.ThreadFit, internal));
    TaperComments(program, out);
    if (!HasDefaultStrategy(job)) {
        out.Comment(StrategyComment(job));
    }
    if (job.CutterComp && Refuses(row, ControllerCode::CutterCompensation)) {
        out.Comment(CompensationLeftOutText(row));
    } else if (job.CutterComp) {
        out.Comment("Cutter compensation G41/G42 D" + FormatInteger(job.toolN) +
                    " for wear: a positive value leaves an external thread larger and an "
                    "internal one smaller, a negative one cuts deeper");
    }
    if (job.Subprograms && severalHoles) {
        out.Comment(SubprogramComment(program, row));
    }
    if (WritesToolEndHeights(job)) {
        out.Comment("Z is the tool's end, as G43 H" + FormatInteger(job.toolN) +
                    " measures it: the cutting point is TL1 " +
                    FormatFixed(job.toolL1, units.cutDecimals, '.') + units.words.length +
                    " above it");
    }
    if (program.cuttingMinutes) {
        out.Comment(CuttingTimeComment(*program.cuttingMinutes));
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
    if (WritesSectionAsCut(job, plan)) {
        out.Comment(SectionAsCutComment(*plan.section.IfKnown(), job.ProfileCorrection, units));
    }
    out.Comment("XY Plane, " + std::string(units.name) +
                " units, Abs co-ords, Abs arc centre pos'ns if possible");
    PlannedMove move;
    move.kind = PlannedMove::Kind::Setup;
    out.Take(move);
    // Several holes: the tool starts at the safe height, from where it goes to each hole.
    out.Comment(severalHoles ? "Rapid to Safe Height" : "Rapid to Clearance Height");
    move.kind = PlannedMove::Kind::Rapid;
    if (job.StartBlock) {
        // Over the first hole at the height the tool stands at, then down to the safe height
        // with the tool's length offset: never down first wherever the tool stands.
        move.hasX = move.hasY = true;
        move.end.X = severalHoles ? program.holes.front().hole.X : job.CX;
        move.end.Y = severalHoles ? program.holes.front().hole.Y : job.CY;
        out.Take(move);
        move.hasX = move.hasY = false;
    }
    move.hasZ = true;
    move.end.Z = severalHoles ? program.safeZ : clearanceZ;
    if (job.StartBlock && !Refuses(row, ControllerCode::ToolLengthOffset)) {
        move.lengthOffset = job.toolN;
    }
    out.Take(move);
    move.lengthOffset.reset();

    // The tip's reach across the roots; inside a hole the tool runs on a smaller circle.
    plan.StopAt(PlanStage::PathRadius);
    out.Comment((internal ? "Major Diameter = " : "Minor Diameter = ") +
                FormatFixed(plan.cutDiameter.Get(), units.cutDecimals, '.') + units.words.length +
                " ");
    out.Comment("Set Feed Rate. Surface feed rate = " +
                FormatFixed(SurfaceFeed(job), kFeedDecimals, '.') + units.words.feed);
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

void PlanFooter(const JobParameters& job, ItemList& out) {
    if (job.StartBlock) {
        for (const PlannedMove& move : EndBlockMoves(job)) {
            out.Take(move);
        }
    }
    out.Typed("Footer", job.Footer);
    if (ProgramNumberOf(job) > 0) {
        PlannedMove frame;
        frame.kind = PlannedMove::Kind::ProgramEnd;
        out.Take(frame);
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

// The job of one hole: the job's own, without the list, at the hole's centre and top.
JobParameters HoleJob(const JobParameters& job) {
    JobParameters holeJob = job;
    holeJob.Holes.clear();
    return holeJob;
}

// The holes in order, the thread planned once at the first of them and the heights of each,
// and the safe height; throws GenerationError when a hole's clearance height or the safe
// height is not a number the program can write.
void PlanHoles(ProgramPlan& program) {
    const JobParameters& job = program.job;
    if (job.Holes.size() > kMaxHoles) {
        throw GenerationError(TooManyHolesMessage(job.Holes.size()));
    }
    const std::vector<std::size_t> order = OrderHoles(job.Holes, OrderingOf(job));
    JobParameters holeJob = HoleJob(job);
    program.holes.reserve(order.size());
    double highest = -HUGE_VAL;
    for (const std::size_t index : order) {
        SetHole(holeJob, job.Holes[index]);
        if (program.holes.empty()) {
            program.thread = PlanThread(holeJob);
        }
        PlannedHole hole;
        hole.number = index + 1;
        hole.hole = job.Holes[index];
        hole.heights = HeightsAt(program.thread, holeJob);
        // The program stops before its first line where a hole's clearance cannot be computed.
        if (hole.heights.clearanceZ.Faulted()) {
            throw GenerationError(hole.heights.clearanceZ.FaultMessage());
        }
        highest = std::max(highest, hole.heights.clearanceZ.Get());
        program.holes.push_back(std::move(hole));
    }
    program.automaticSafeZ = !job.SafeZ.has_value();
    // A typed safe height is a height of the program: of the tool's end where the program's
    // heights are.
    program.safeZ = job.SafeZ ? PlannedHeight(job, *job.SafeZ) : highest;
    if (!std::isfinite(program.safeZ)) {
        throw GenerationError("The safe height between holes is not a number.");
    }
    const std::size_t count = program.holes.size();
    for (PlannedHole& hole : program.holes) {
        hole.comment = HoleComment(hole.number, count, hole.hole, ProgramUnitsOf(job));
    }
}

// The tally of every hole's passes, stopping once the program is too long.
void TallyHoles(ProgramPlan& program, const ArcNotation& notation) {
    const JobParameters& job = program.job;
    JobParameters holeJob = HoleJob(job);
    ThreadPlan placed = program.thread;
    for (PlannedHole& hole : program.holes) {
        SetHole(holeJob, hole.hole);
        PlaceHeights(placed, hole.heights);
        hole.passes = TallyPasses(holeJob, placed);
        program.tally.Add(PlannedMove::Kind::Comment);
        program.tally.Add(PlannedMove::Kind::Rapid, 3);
        program.tally.Add(hole.passes);
        if (LinesOf(program.tally, notation) > kMaxProgramLines) {
            return;
        }
    }
}

// Leaves out a rapid move to where the tool already is: the move down to a hole, its own
// approach and the moves between holes name some positions twice.
class RepeatedRapids final : public MoveSink {
public:
    explicit RepeatedRapids(MoveSink& sink) : sink_(sink) {}

    void Take(const PlannedMove& move) override {
        switch (move.kind) {
        case PlannedMove::Kind::Rapid:
            if (Repeats(move)) {
                return;
            }
            Note(move);
            break;
        case PlannedMove::Kind::Feed:
            Note(move);
            break;
        case PlannedMove::Kind::Arc:
            for (std::size_t axis = 0; axis < 3; ++axis) {
                known_[axis] = true;
            }
            at_ = move.end;
            break;
        default:
            break;
        }
        sink_.Take(move);
    }

private:
    // Exactly where the tool is, on every axis the move names; a move with words of its own
    // (the tool length offset) is always written.
    bool Repeats(const PlannedMove& move) const {
        if (move.lengthOffset || !(move.hasX || move.hasY || move.hasZ)) {
            return false;
        }
        return (!move.hasX || (known_[0] && at_.X == move.end.X)) &&
               (!move.hasY || (known_[1] && at_.Y == move.end.Y)) &&
               (!move.hasZ || (known_[2] && at_.Z == move.end.Z));
    }
    void Note(const PlannedMove& move) {
        if (move.hasX) {
            known_[0] = true;
            at_.X = move.end.X;
        }
        if (move.hasY) {
            known_[1] = true;
            at_.Y = move.end.Y;
        }
        if (move.hasZ) {
            known_[2] = true;
            at_.Z = move.end.Z;
        }
    }

    MoveSink& sink_;
    std::array<bool, 3> known_ = {false, false, false};
    Point3 at_;
};

// Runs the whole turns of a helix that follow one another, falling evenly, as one arc with
// their count; hands every other move on as it comes. Flush hands on the turns still held.
class WholeTurns final : public MoveSink {
public:
    explicit WholeTurns(MoveSink& sink) : sink_(sink) {}

    void Take(const PlannedMove& move) override {
        if (move.kind == PlannedMove::Kind::Arc && move.fullTurn) {
            if (held_ && Continues(move)) {
                held_->end = move.end;
                ++held_->turns;
                return;
            }
            Flush();
            held_ = move;
            held_->turns = 1;
            fall_ = move.start.Z - move.end.Z;
            return;
        }
        Flush();
        sink_.Take(move);
    }

    void Flush() {
        if (!held_) {
            return;
        }
        PlannedMove arc = *held_;
        held_.reset();
        if (arc.turns == 1) {
            arc.turns = 0;
        }
        sink_.Take(arc);
    }

private:
    // The next turn of the same helix: from where the last ended, about the same centre, in
    // the same sense, falling as far as the first.
    bool Continues(const PlannedMove& turn) const {
        // Far below the fifth decimal of any coordinate written.
        constexpr double kEvenFall = 1.0e-9;
        const PlannedMove& last = *held_;
        return turn.sense == last.sense && turn.centreX == last.centreX &&
               turn.centreY == last.centreY && turn.start.X == last.end.X &&
               turn.start.Y == last.end.Y && turn.start.Z == last.end.Z &&
               std::abs((turn.start.Z - turn.end.Z) - fall_) <= kEvenFall;
    }

    MoveSink& sink_;
    std::optional<PlannedMove> held_;
    double fall_ = 0.0;
};

// The footer ends the program (M2 or M30 outside comments): subprograms may follow it.
bool EndsProgram(const std::vector<PlanItem>& footer) {
    for (const PlanItem& item : footer) {
        if (item.move.kind != PlannedMove::Kind::Text) {
            continue;
        }
        WordLexer lexer(item.text);
        LineToken token;
        while (lexer.Next(token)) {
            if (token.kind == LineToken::Kind::Word && !token.followsLetter &&
                (token.letter == 'M' || token.letter == 'm') && token.hasDigits &&
                token.separator == '\0') {
                const std::string_view digits = token.text;
                const std::size_t first = digits.find_first_not_of('0');
                const std::string_view value =
                    first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
                if (value == "2" || value == "30") {
                    return true;
                }
            }
        }
    }
    return false;
}

// Tallies the moves handed to it.
class TallyingSink final : public MoveSink {
public:
    void Take(const PlannedMove& move) override {
        tally.Add(move.kind);
        if (move.spiral) {
            tally.AddSpirals(1);
        }
    }
    MoveTally tally;
};

void Emit(const std::vector<PlanItem>& items, MoveSink& sink) {
    for (const PlanItem& item : items) {
        if (item.text.empty()) {
            sink.Take(item.move);
            continue;
        }
        PlannedMove move = item.move;
        move.text = item.text;
        sink.Take(move);
    }
}

void Tally(const std::vector<PlanItem>& items, MoveTally& tally) {
    for (const PlanItem& item : items) {
        tally.Add(item.move.kind);
    }
}

// The cutting time of one placed thread: its passes and starts, from the clearance height.
std::optional<double> ThreadMinutes(const JobParameters& job, const ThreadPlan& plan,
                                    const ArcNotation& notation) {
    if (plan.fault) {
        return std::nullopt;
    }
    try {
        if (LinesOf(TallyPasses(job, plan), notation) > kMaxProgramLines) {
            return std::nullopt;
        }
        CuttingTimeSink sink;
        // The passes start at the clearance height the opening (or the move down to the hole)
        // leaves the tool at.
        sink.SetHeight(plan.clearanceZ.Get());
        // A single pass runs at the feed the opening sets; named passes set their own.
        if (!plan.namedPasses) {
            sink.SetFeed(plan.feedRate.Get());
        }
        PlanPasses(job, plan, sink);
        return sink.Minutes();
    } catch (const GenerationError&) {
        return std::nullopt;
    }
}

} // namespace

ProgramPlan PlanProgram(const JobParameters& job, const ParameterTexts& texts) {
    ProgramPlan program;
    program.job = job;
    program.texts = texts;
    if (job.P == 0.0 || std::isnan(job.P)) {
        // No program, but the checks still read the thread's plan.
        program.empty = true;
        program.thread = PlanThread(HoleJob(job));
        return program;
    }
    const ArcNotation notation = NotationOf(job);
    if (job.CutterComp && !notation.compensation) {
        program.notices.push_back(CompensationLeftOutText(DialectOf(job.Controller)));
    }
    try {
        if (job.Holes.empty()) {
            program.thread = PlanThread(job);
            program.thread.StopAt(PlanStage::Clearance);
        } else {
            PlanHoles(program);
        }
        PlanSubprograms(program);
        if (WritesCuttingTime(job)) {
            program.cuttingMinutes = CuttingMinutes(program);
        }
        ItemList opening(program.opening);
        PlanOpening(program, opening);
    } catch (const GenerationError& error) {
        program.fault = error.what();
    }
    if (program.thread.standard == nullptr) {
        // The holes stopped the program before the thread was planned; the checks still
        // read its plan.
        program.thread = PlanThread(HoleJob(job));
    }
    Tally(program.opening, program.tally);
    if (program.fault) {
        program.lines = LinesOf(program.tally, notation);
        return program;
    }
    ItemList footer(program.footer);
    PlanFooter(job, footer);
    Tally(program.footer, program.tally);
    // Refuse, before the first start, a program that would be longer than the bound: the
    // starts of every pass (of every hole) are counted once, here.
    if (program.holes.empty()) {
        program.tally.Add(TallyPasses(job, program.thread));
    } else if (program.subprograms != SubprogramForm::None) {
        TallySubprograms(program);
    } else {
        TallyHoles(program, notation);
    }
    program.lines = LinesOf(program.tally, notation);
    if (program.lines > kMaxProgramLines) {
        program.fault = LengthLimitMessage();
    } else if (WritesEachMoveOnce(job) || !WrittenAsPlanned(program)) {
        // The moves written, counted as written: without the rapids that repeat a position,
        // with the subprograms and their calls, the whole turns of an arc as one.
        TallyingSink counted;
        try {
            EmitWrittenProgram(program, counted);
            program.tally = counted.tally;
            program.lines = LinesOf(program.tally, notation);
        } catch (const GenerationError&) {
            // The writer stops at the same fault; the count keeps every move planned.
        }
    }
    return program;
}

void EmitProgram(const ProgramPlan& program, MoveSink& sink) {
    if (program.empty) {
        return;
    }
    if (WritesEachMoveOnce(program.job)) {
        RepeatedRapids once(sink);
        EmitMoves(program, once);
        return;
    }
    EmitMoves(program, sink);
}

namespace {

void EmitMoves(const ProgramPlan& program, MoveSink& sink) {
    Emit(program.opening, sink);
    if (program.fault) {
        throw GenerationError(*program.fault);
    }
    if (program.holes.empty()) {
        PlanPasses(program.job, program.thread, sink);
    } else {
        JobParameters holeJob = HoleJob(program.job);
        ThreadPlan placed = program.thread;
        for (const PlannedHole& planned : program.holes) {
            const Hole& hole = planned.hole;
            SetHole(holeJob, hole);
            PlaceHeights(placed, planned.heights);
            PlannedMove comment;
            comment.kind = PlannedMove::Kind::Comment;
            comment.text = planned.comment;
            sink.Take(comment);
            // Across at the safe height, down at rapid to the hole's clearance height, the
            // hole's thread as its own job cuts it, and up to the safe height again.
            sink.Take(Rapid(true, Point3{hole.X, hole.Y, program.safeZ}));
            sink.Take(Rapid(false, Point3{hole.X, hole.Y, placed.clearanceZ.Get()}));
            PlanPasses(holeJob, placed, sink);
            sink.Take(Rapid(false, Point3{hole.X, hole.Y, program.safeZ}));
        }
    }
    Emit(program.footer, sink);
}

// The subprograms of the plan, each the thread about X0 Y0 at a hole's top: across to the
// centre at the height the tool stands at (the safe height), down to the clearance height,
// the passes, and up to the safe height. An O-word subroutine's heights count from the top
// in its parameter, so it is planned at a top of 0.
void EmitSubprograms(const ProgramPlan& program, MoveSink& sink) {
    JobParameters holeJob = HoleJob(program.job);
    ThreadPlan placed = program.thread;
    const ProgramUnits units = ProgramUnitsOf(program.job);
    for (std::size_t k = 0; k < program.subprogramTops.size(); ++k) {
        const double top =
            program.subprograms == SubprogramForm::OWordSub ? 0.0 : program.subprogramTops[k];
        SetHole(holeJob, Hole{0.0, 0.0, top});
        const PlanHeights heights = HeightsAt(program.thread, holeJob);
        if (heights.clearanceZ.Faulted()) {
            throw GenerationError(heights.clearanceZ.FaultMessage());
        }
        PlaceHeights(placed, heights);
        PlannedMove frame;
        frame.kind = PlannedMove::Kind::SubprogramStart;
        frame.value = static_cast<double>(program.subprogramNumber + static_cast<std::int32_t>(k));
        const std::string name =
            program.subprograms == SubprogramForm::OWordSub
                ? std::string("Thread about the hole's X, Y and top Z")
                : "Thread about X0 Y0, top at Z" + FormatCoordinate(top, units);
        frame.text = name;
        sink.Take(frame);
        RepeatedRapids once(sink);
        MoveSink& inside = WritesEachMoveOnce(program.job) ? static_cast<MoveSink&>(once) : sink;
        PlannedMove across = Rapid(true, Point3{0.0, 0.0, program.safeZ});
        inside.Take(across);
        inside.Take(Rapid(false, Point3{0.0, 0.0, placed.clearanceZ.Get()}));
        PlanPasses(holeJob, placed, inside);
        PlannedMove rise = Rapid(false, Point3{0.0, 0.0, program.safeZ});
        rise.ownHeight = true;
        inside.Take(rise);
        frame.kind = PlannedMove::Kind::SubprogramEnd;
        frame.text = {};
        sink.Take(frame);
    }
}

// The program of a plan with subprograms: the opening, an O-word subroutine before its first
// call, a call for each hole, the footer, and subprograms called by M98 after the main
// program's end.
void EmitSubprogramForm(const ProgramPlan& program, MoveSink& sink) {
    Emit(program.opening, sink);
    if (program.fault) {
        throw GenerationError(*program.fault);
    }
    const bool oWord = program.subprograms == SubprogramForm::OWordSub;
    if (oWord) {
        EmitSubprograms(program, sink);
    }
    for (const PlannedHole& hole : program.holes) {
        PlannedMove call;
        call.kind = PlannedMove::Kind::SubprogramCall;
        call.value = static_cast<double>(program.subprogramNumber +
                                         static_cast<std::int32_t>(hole.subprogram));
        call.end = Point3{hole.hole.X, hole.hole.Y, hole.hole.Z};
        call.text = hole.comment;
        sink.Take(call);
    }
    if (oWord) {
        Emit(program.footer, sink);
        return;
    }
    PlannedMove move;
    move.kind = PlannedMove::Kind::ShiftCancel;
    sink.Take(move);
    // The subprograms follow the main program's end, inside the frame of a numbered program.
    const bool framed =
        !program.footer.empty() && program.footer.back().move.kind == PlannedMove::Kind::ProgramEnd;
    const std::vector<PlanItem> footer(program.footer.begin(),
                                       program.footer.end() - (framed ? 1 : 0));
    Emit(footer, sink);
    if (!EndsProgram(footer)) {
        move.kind = PlannedMove::Kind::MainProgramEnd;
        sink.Take(move);
    }
    EmitSubprograms(program, sink);
    if (framed) {
        sink.Take(program.footer.back().move);
    }
}

void EmitWrittenMoves(const ProgramPlan& program, MoveSink& sink) {
    if (program.subprograms == SubprogramForm::None || program.empty) {
        EmitProgram(program, sink);
        return;
    }
    EmitSubprogramForm(program, sink);
}

// The distinct tops of the holes, in the order first met, and the subprogram of each hole.
void PlanSubprograms(ProgramPlan& program) {
    const JobParameters& job = program.job;
    program.subprograms = SubprogramFormOf(job);
    program.turnsInOneArc = WritesTurnsInOneArc(job);
    if (program.subprograms == SubprogramForm::None || program.holes.empty()) {
        if (job.Subprograms && !program.holes.empty()) {
            program.notices.push_back(SubprogramComment(program, DialectOf(job.Controller)));
        }
        program.subprograms = SubprogramForm::None;
        return;
    }
    const std::vector<std::int32_t> numbers = SubprogramNumbers(job);
    if (numbers.empty()) {
        program.subprograms = SubprogramForm::None;
        program.notices.push_back("Subprogram per hole left out: the heights of the holes' tops "
                                  "need more subprogram numbers than there are");
        return;
    }
    program.subprogramNumber = numbers.front();
    if (program.subprograms == SubprogramForm::OWordSub) {
        program.subprogramTops = {0.0};
        return;
    }
    for (PlannedHole& hole : program.holes) {
        const auto found =
            std::find(program.subprogramTops.begin(), program.subprogramTops.end(), hole.hole.Z);
        hole.subprogram = static_cast<std::size_t>(found - program.subprogramTops.begin());
        if (found == program.subprogramTops.end()) {
            program.subprogramTops.push_back(hole.hole.Z);
        }
    }
}

// The tally of the program with subprograms: each subprogram's moves, and a call for each
// hole (with the shift's end and the main program's end under M98).
void TallySubprograms(ProgramPlan& program) {
    JobParameters holeJob = HoleJob(program.job);
    ThreadPlan placed = program.thread;
    for (const double top : program.subprogramTops) {
        SetHole(holeJob, Hole{0.0, 0.0, top});
        PlaceHeights(placed, HeightsAt(program.thread, holeJob));
        program.tally.Add(PlannedMove::Kind::SubprogramStart);
        program.tally.Add(PlannedMove::Kind::SubprogramEnd);
        program.tally.Add(PlannedMove::Kind::Rapid, 3);
        program.tally.Add(TallyPasses(holeJob, placed));
    }
    program.tally.Add(PlannedMove::Kind::SubprogramCall, program.holes.size());
    program.tally.Add(PlannedMove::Kind::ShiftCancel);
    program.tally.Add(PlannedMove::Kind::MainProgramEnd);
}

} // namespace

namespace {

// The first subprogram's number in a program the controller does not number.
constexpr std::int32_t kUnnumberedSubprogram = 100;

// The program's own number, where the controller numbers programs; else 0.
std::int32_t OwnProgramNumber(const JobParameters& job) {
    return DialectOf(job.Controller).numbersPrograms ? ProgramNumberOf(job) : 0;
}

} // namespace

void EmitWrittenProgram(const ProgramPlan& program, MoveSink& sink) {
    if (!program.turnsInOneArc) {
        EmitWrittenMoves(program, sink);
        return;
    }
    WholeTurns merged(sink);
    try {
        EmitWrittenMoves(program, merged);
    } catch (const GenerationError&) {
        merged.Flush();
        throw;
    }
    merged.Flush();
}

bool WrittenAsPlanned(const ProgramPlan& program) {
    return program.subprograms == SubprogramForm::None && !program.turnsInOneArc;
}

SubprogramForm SubprogramFormOf(const JobParameters& job) {
    if (!job.Subprograms || job.Holes.empty()) {
        return SubprogramForm::None;
    }
    return DialectOf(job.Controller).subprograms;
}

std::vector<std::int32_t> SubprogramNumbers(const JobParameters& job) {
    const SubprogramForm form = SubprogramFormOf(job);
    if (form == SubprogramForm::None) {
        return {};
    }
    // One O-word subroutine; under M98 one subprogram for each height of the holes' tops.
    std::int32_t count = 1;
    if (form == SubprogramForm::M98WithShift) {
        std::vector<double> tops;
        for (const Hole& hole : job.Holes) {
            if (std::find(tops.begin(), tops.end(), hole.Z) == tops.end()) {
                tops.push_back(hole.Z);
            }
        }
        count = static_cast<std::int32_t>(tops.size());
    }
    // After the program's own number, or before it where they would pass the range's end.
    const std::int32_t own = OwnProgramNumber(job);
    std::int32_t first = own == 0 ? kUnnumberedSubprogram : own + 1;
    if (count - 1 > kLargestProgramNumber - first) {
        first = own - count;
    }
    if (first < 1 || count - 1 > kLargestProgramNumber - first) {
        return {};
    }
    std::vector<std::int32_t> numbers;
    for (std::int32_t k = 0; k < count; ++k) {
        numbers.push_back(first + k);
    }
    return numbers;
}

bool WritesTurnsInOneArc(const JobParameters& job) {
    return job.TurnsInOneArc && DialectOf(job.Controller).arcTurns;
}

void PlanProgram(const JobParameters& job, const ParameterTexts& texts, MoveSink& sink) {
    EmitProgram(PlanProgram(job, texts), sink);
}

std::optional<double> CuttingMinutes(const ProgramPlan& program) {
    if (program.empty) {
        return std::nullopt;
    }
    const ArcNotation notation = NotationOf(program.job);
    if (program.job.Holes.empty()) {
        return ThreadMinutes(program.job, program.thread, notation);
    }
    if (program.holes.size() != program.job.Holes.size()) {
        return std::nullopt; // the program stops before its first line
    }
    JobParameters holeJob = HoleJob(program.job);
    ThreadPlan placed = program.thread;
    double minutes = 0.0;
    // Hole by hole in the list's order, each its own job.
    std::vector<const PlannedHole*> listed(program.holes.size());
    for (const PlannedHole& hole : program.holes) {
        listed[hole.number - 1] = &hole;
    }
    for (const PlannedHole* hole : listed) {
        SetHole(holeJob, hole->hole);
        PlaceHeights(placed, hole->heights);
        const std::optional<double> one = ThreadMinutes(holeJob, placed, notation);
        if (!one) {
            return std::nullopt;
        }
        minutes += *one;
    }
    return minutes;
}

std::optional<double> CuttingMinutes(const JobParameters& job) {
    return CuttingMinutes(PlanProgram(job, TextsOfValues(job)));
}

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

std::string StockComment(const JobParameters& job) {
    const ThreadPlan plan = PlanThread(job);
    if (plan.internal) {
        return BoreComment(plan.boreRange.Get(), ProgramUnitsOf(job));
    }
    return ShankComment(plan.shankFit.Get(), ProgramUnitsOf(job));
}

} // namespace spirocut
