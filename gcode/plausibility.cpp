#include "gcode/plausibility.h"

#include "gcode/cutting_passes.h"
#include "gcode/line_sink.h"
#include "gcode/program.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_plan.h"
#include "params/controller_preset.h"
#include "params/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

namespace spirocut {
namespace {

// Inputs are quoted as the user would type them, computed values to a tenth of a micron.
constexpr int kComputedDecimals = 4;

std::string Input(double x) {
    return FormatGeneral(x, '.');
}
std::string Computed(double x) {
    return FormatFixed(x, kComputedDecimals, '.');
}

std::string Starts(std::int32_t n) {
    return FormatInteger(n) + (n == 1 ? " start" : " starts");
}

const char* NotationCaption(ArcCentre notation) {
    switch (notation) {
    case ArcCentre::Absolute:
        return "Absolute";
    case ArcCentre::CP1:
        return "C-P1";
    case ArcCentre::P1C:
        return "P1-C";
    case ArcCentre::CP2:
        return "C-P2";
    case ArcCentre::P2C:
        return "P2-C";
    }
    return "?";
}

CheckResult Quiet(std::string_view id) {
    return {id, false, {}};
}
CheckResult Fired(std::string_view id, std::string message) {
    return {id, true, std::move(message)};
}

// Checks that a positive number is positive; NaN fails too.
CheckResult MustBePositive(std::string_view id, double value, const std::string& what,
                           const std::string& unit, const std::string& why) {
    if (value > 0.0) {
        return Quiet(id);
    }
    return Fired(id,
                 what + " is " + Input(value) + " " + unit + ": it must be positive" + why + ".");
}

struct Geometry {
    std::optional<double> shankUpper;
    std::optional<double> pathRadius;
    std::string failure; // the generator's message when the path radius cannot be computed
};

// The shank and the path radius before the aim, where the plan has them.
Geometry GeometryOf(const ThreadPlan& plan) {
    Geometry geometry;
    if (const FitValues* fit = plan.shankFit.IfKnown()) {
        geometry.shankUpper = fit->shankUpper;
    }
    if (const double* radius = plan.nominalPathRadius.IfKnown()) {
        geometry.pathRadius = *radius;
    } else {
        geometry.failure = plan.nominalPathRadius.FaultMessage();
    }
    return geometry;
}

// The bore and the path of an internal thread, where they can be computed.
struct InternalGeometry {
    std::optional<BoreValues> bore;
    std::optional<double> pathRadius;
    // The radius the final pass runs on, aimed into the tolerance: every other pass runs
    // inside it, so the neck reaches farthest there.
    std::optional<double> cutRadius;
    std::string failure;
};

InternalGeometry InternalGeometryOf(const ThreadPlan& plan) {
    InternalGeometry geometry;
    if (!plan.boreRange.Known()) {
        geometry.failure = plan.boreRange.FaultMessage();
    } else if (!plan.nominalPathRadius.Known()) {
        geometry.bore = *plan.boreRange.IfKnown();
        geometry.failure = plan.nominalPathRadius.FaultMessage();
    } else {
        geometry.bore = *plan.boreRange.IfKnown();
        geometry.pathRadius = *plan.nominalPathRadius.IfKnown();
        if (const double* cut = plan.pathRadius.IfKnown()) {
            geometry.cutRadius = *cut;
        }
    }
    return geometry;
}

std::string CrestPitchText(const JobParameters& job) {
    return "the pitch between crests P / N = " + Input(job.P) + " / " + FormatInteger(job.N);
}

// The neck turns on the path radius r, so it reaches r + TD1/2 from the thread's axis, and
// the crests of the nut stand at D1/2; the tool goes into the bore when TD is below its
// smallest diameter D1. Both are quiet where the bore cannot be computed: the pitch and path
// checks speak then.
void CheckNeckAndBore(const JobParameters& job, const InternalGeometry& geometry,
                      std::vector<CheckResult>& checks) {
    if (!geometry.bore || !geometry.pathRadius) {
        checks.push_back(Quiet(CheckIds::NeckClearsCrest));
        checks.push_back(Quiet(CheckIds::ToolFitsBore));
        return;
    }
    // The radius written: aimed into the tolerance, the final pass runs farther out.
    const double radius = geometry.cutRadius.value_or(*geometry.pathRadius);
    const bool aimed = radius != *geometry.pathRadius;
    const double neckReach = radius + job.toolD1 / 2.0;
    const double crestRadius = geometry.bore->minorDiameter / 2.0;
    if (neckReach < crestRadius) {
        checks.push_back(Quiet(CheckIds::NeckClearsCrest));
    } else {
        checks.push_back(Fired(
            CheckIds::NeckClearsCrest,
            "The neck rubs the crests of the nut: it reaches " + Computed(neckReach) +
                " mm from the centre (" + (aimed ? "aimed path radius " : "path radius ") +
                Computed(radius) + " mm + TD1 " + Input(job.toolD1) +
                " mm / 2), not below the crest radius " + "D1 / 2 = " + Computed(crestRadius) +
                " mm. Use a tool with a thinner neck."));
    }
    if (job.toolD < geometry.bore->boreLower) {
        checks.push_back(Quiet(CheckIds::ToolFitsBore));
    } else {
        checks.push_back(Fired(CheckIds::ToolFitsBore,
                               "The tool (TD " + Input(job.toolD) + ") does not fit the bore (" +
                                   Computed(geometry.bore->boreLower) + " mm)."));
    }
}

// The pitch must leave a bore: D1 = D - 1.082532 p must be positive for a pitch above 0.
CheckResult InternalPitchCheck(const JobParameters& job, const InternalGeometry& geometry) {
    if (!geometry.bore) {
        return Quiet(CheckIds::PitchPerStart); // the path check says why
    }
    if (geometry.bore->pitch > 0.0 && geometry.bore->minorDiameter > 0.0) {
        return Quiet(CheckIds::PitchPerStart);
    }
    return Fired(CheckIds::PitchPerStart, "The pitch per start: " + CrestPitchText(job) +
                                              " mm leaves a bore D1 of " +
                                              Computed(geometry.bore->minorDiameter) +
                                              " mm; the pitch and the bore must be above 0.");
}

CheckResult InternalPathRadiusCheck(const JobParameters& job, const InternalGeometry& geometry) {
    // A pitch of 0 writes no program at all; the pitch check speaks for it.
    if (job.P == 0.0 || (geometry.pathRadius && *geometry.pathRadius > 0.0)) {
        return Quiet(CheckIds::PathRadiusPositive);
    }
    if (!geometry.pathRadius) {
        return Fired(CheckIds::PathRadiusPositive,
                     "The cutter path radius cannot be computed: " + geometry.failure + ".");
    }
    return Fired(CheckIds::PathRadiusPositive,
                 "The cutter path radius is " + Computed(*geometry.pathRadius) +
                     " mm (half the thread " + Input(job.D) + " mm plus H/8 for " +
                     CrestPitchText(job) + " mm, less half the tool " + Input(job.toolD) +
                     " mm): it must be positive, else the tool is too large for the thread.");
}

// Each radial pass should cut a measurable depth deeper than the one before it.
constexpr double kMinPassDepth = 0.005;

// The radii are those the program's passes run on, from the touch to the final (aimed)
// radius; quiet where the plan has no path (the other checks say why).
CheckResult PassDepthCheck(const JobParameters& job, const ThreadPlan& plan) {
    const double* touch = plan.touchRadius.IfKnown();
    const double* final = plan.pathRadius.IfKnown();
    if (touch == nullptr || final == nullptr) {
        return Quiet(CheckIds::PassesTooMany);
    }
    double previous = *touch;
    for (const double radius : plan.RadialPassRadii()) {
        if (!(std::fabs(radius - previous) >= kMinPassDepth)) {
            return Fired(
                CheckIds::PassesTooMany,
                "Radial passes too many for this depth: " + FormatInteger(job.RadialPasses) +
                    " passes share " + Computed(std::fabs(*final - *touch)) +
                    " mm, and a pass would cut less than " + Computed(kMinPassDepth) +
                    " mm deeper than the one before.");
        }
        previous = radius;
    }
    return Quiet(CheckIds::PassesTooMany);
}

// A set safe height must not lie below any hole's clearance height (its top + G + TL1), or
// the moves across between holes run lower than the rapids within a hole. The holes whose
// clearance is above it are named by their number in the list, the first few in full.
CheckResult SafeHeightCheck(const JobParameters& job) {
    if (!job.SafeZ) {
        return Quiet(CheckIds::SafeHeightClearsHoles); // the highest clearance: never below
    }
    const double safeZ = *job.SafeZ;
    if (!std::isfinite(safeZ)) {
        return Fired(CheckIds::SafeHeightClearsHoles,
                     "The safe height between holes is not a number: leave it empty to take the "
                     "clearance height of the highest hole.");
    }
    constexpr std::size_t kHolesNamed = 3;
    std::vector<std::size_t> below;
    double highest = safeZ;
    for (std::size_t k = 0; k < job.Holes.size(); ++k) {
        const Hole& hole = job.Holes[k];
        const double clearance = hole.Z + job.G + job.toolL1;
        if (safeZ < clearance) {
            below.push_back(k);
            highest = std::max(highest, clearance);
        }
    }
    if (below.empty()) {
        return Quiet(CheckIds::SafeHeightClearsHoles);
    }
    std::string named;
    for (std::size_t i = 0; i < below.size() && i < kHolesNamed; ++i) {
        const Hole& hole = job.Holes[below[i]];
        named += (i == 0 ? "" : "; ") + std::string("hole ") + std::to_string(below[i] + 1) +
                 " (Z " + Input(hole.Z + job.G + job.toolL1) + " = top Z " + Input(hole.Z) +
                 " + G " + Input(job.G) + " + TL1 " + Input(job.toolL1) + ")";
    }
    if (below.size() > kHolesNamed) {
        named += " and " + std::to_string(below.size() - kHolesNamed) + " more";
    }
    return Fired(CheckIds::SafeHeightClearsHoles,
                 "The safe height Z " + Input(safeZ) + " lies below the clearance height of " +
                     named +
                     ": the moves between holes would run lower than the rapids over a hole. "
                     "Raise the safe height to Z " +
                     Input(highest) + " or more, or leave it empty.");
}

} // namespace

std::vector<CheckResult> CheckPlausibility(const JobParameters& job) {
    return CheckPlausibility(job, PlanThread(job));
}

std::vector<CheckResult> CheckPlausibility(const JobParameters& job, const ThreadPlan& plan) {
    const bool internal = plan.internal;
    const Geometry geometry = internal ? Geometry{} : GeometryOf(plan);
    const InternalGeometry bore = internal ? InternalGeometryOf(plan) : InternalGeometry{};
    const double depth = ThreadDepth(job.P, job.N);
    const bool depthKnown = std::isfinite(depth);
    const std::string depthText = "the thread depth " + Computed(depth) + " mm (pitch " +
                                  Input(job.P) + " mm, " + Starts(job.N) + ")";
    std::vector<CheckResult> checks;

    // The neck must not reach the crest: the tips stand out (TD - TD1) / 2 beyond it. Aimed
    // into the tolerance, the final pass runs deeper by the aim's offset, and so does the neck.
    const double neckStep = (job.toolD - job.toolD1) / 2.0;
    const double aimDepth = internal ? 0.0 : plan.aimOffset;
    const double cutDepth = depth + aimDepth;
    if (internal) {
        CheckNeckAndBore(job, bore, checks);
    } else if (depthKnown && !(cutDepth < neckStep)) {
        const std::string cutText =
            aimDepth > 0.0 ? depthText + " and the aim " + Computed(aimDepth) +
                                 " mm into the tolerance, " + Computed(cutDepth) + " mm in all,"
                           : depthText;
        checks.push_back(Fired(CheckIds::NeckClearsCrest,
                               "The neck rubs the thread: " + cutText +
                                   " is not below the step from neck to tip (TD " +
                                   Input(job.toolD) + " mm - TD1 " + Input(job.toolD1) +
                                   " mm) / 2 = " + Computed(neckStep) +
                                   " mm. Use a tool with a thinner neck or a finer pitch."));
    } else {
        checks.push_back(Quiet(CheckIds::NeckClearsCrest));
    }

    if (job.toolD1 < job.toolD) {
        checks.push_back(Quiet(CheckIds::NeckThinnerThanTip));
    } else {
        checks.push_back(Fired(CheckIds::NeckThinnerThanTip,
                               "The neck is not thinner than the tip: TD1 " + Input(job.toolD1) +
                                   " mm against TD " + Input(job.toolD) +
                                   " mm, so the neck cuts into the thread."));
    }

    if (job.L <= job.toolL) {
        checks.push_back(Quiet(CheckIds::ThreadWithinTool));
    } else {
        checks.push_back(Fired(CheckIds::ThreadWithinTool,
                               "The thread is longer than the tool: L " + Input(job.L) +
                                   " mm against TL " + Input(job.toolL) + " mm."));
    }

    checks.push_back(MustBePositive(CheckIds::LengthBelowPoint, job.toolL1,
                                    "The length below the point TL1", "mm",
                                    ", since the tool's bottom lies that far below its cutting "
                                    "point"));

    const std::optional<double> shankRadius =
        geometry.shankUpper ? std::optional<double>(*geometry.shankUpper / 2.0) : std::nullopt;
    const double radiusLimit = shankRadius.value_or(job.D / 2.0);
    if (internal) {
        checks.push_back(InternalPitchCheck(job, bore));
    } else if (depthKnown && !(depth > 0.0 && depth < radiusLimit)) {
        checks.push_back(Fired(CheckIds::PitchPerStart,
                               "The pitch per start P / N = " + Input(job.P) + " / " +
                                   FormatInteger(job.N) + " gives " + depthText +
                                   ", which must lie above 0 and below the shank radius " +
                                   Computed(radiusLimit) + " mm."));
    } else {
        checks.push_back(Quiet(CheckIds::PitchPerStart));
    }

    checks.push_back(MustBePositive(CheckIds::ClearancePositive, job.G, "The clearance G", "mm",
                                    ", so that the rapid moves stay above the work"));
    checks.push_back(
        MustBePositive(CheckIds::FeedPositive, job.F, "The feed rate F", "mm/min", ""));
    checks.push_back(
        MustBePositive(CheckIds::ThreadDiameterPositive, job.D, "The thread diameter D", "mm", ""));
    checks.push_back(MustBePositive(CheckIds::ToolDiameterPositive, job.toolD,
                                    "The tool diameter TD", "mm", ""));
    checks.push_back(MustBePositive(CheckIds::NeckDiameterPositive, job.toolD1,
                                    "The neck diameter TD1", "mm", ""));

    if (job.N >= 1) {
        checks.push_back(Quiet(CheckIds::StartsAtLeastOne));
    } else {
        checks.push_back(
            Fired(CheckIds::StartsAtLeastOne, "The number of starts N is " + FormatInteger(job.N) +
                                                  ": at least one start is needed for a path."));
    }

    // A pitch of 0 writes no program at all; the pitch check speaks for it.
    if (internal) {
        checks.push_back(InternalPathRadiusCheck(job, bore));
    } else if (job.P == 0.0 || (geometry.pathRadius && *geometry.pathRadius > 0.0)) {
        checks.push_back(Quiet(CheckIds::PathRadiusPositive));
    } else if (!geometry.pathRadius) {
        checks.push_back(
            Fired(CheckIds::PathRadiusPositive,
                  "The cutter path radius cannot be computed: " + geometry.failure + "."));
    } else {
        checks.push_back(
            Fired(CheckIds::PathRadiusPositive,
                  "The cutter path radius is " + Computed(*geometry.pathRadius) +
                      " mm (half the shank " + Computed(*geometry.shankUpper) +
                      " mm plus half the tool " + Input(job.toolD) + " mm, less " + depthText +
                      "): it must be positive, else the feed-away move crosses the thread axis."));
    }

    if (StartsSpindle(job.Header)) {
        checks.push_back(Quiet(CheckIds::HeaderStartsSpindle));
    } else {
        checks.push_back(Fired(CheckIds::HeaderStartsSpindle,
                               "The program starts no spindle: put e.g. 'T1 M6 S3000 M3' in the "
                               "G Code Header."));
    }

    if (job.RadialPasses > 1) {
        checks.push_back(PassDepthCheck(job, plan));
    }

    const bool misread = job.CentreType == ArcCentre::P1C || job.CentreType == ArcCentre::CP2 ||
                         job.CentreType == ArcCentre::P2C;
    if (misread && job.UseG901) {
        checks.push_back(Fired(
            CheckIds::NotationWithG901,
            std::string("The arcs are written in the notation ") + NotationCaption(job.CentreType) +
                ", and \"Use G90.1 and G91.1 Codes\" puts G91.1 before them. G91.1 tells a "
                "controller to read I and J as the centre minus the arc's start (C-P1), so a "
                "controller that honours it cuts another path. Choose C-P1, or switch the "
                "codes off."));
    } else {
        checks.push_back(Quiet(CheckIds::NotationWithG901));
    }

    if (!job.Holes.empty()) {
        checks.push_back(SafeHeightCheck(job));
    }

    return checks;
}

bool StartsSpindle(std::string_view gcode) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    int commentDepth = 0;
    for (std::size_t i = 0; i < gcode.size(); ++i) {
        const char c = gcode[i];
        if (c == '(') {
            ++commentDepth;
        } else if (c == ')') {
            commentDepth = std::max(0, commentDepth - 1);
        } else if (c == ';') {
            // The rest of the line is a comment.
            while (i + 1 < gcode.size() && gcode[i + 1] != '\n' && gcode[i + 1] != '\r') {
                ++i;
            }
        } else if (c == '\n' || c == '\r') {
            commentDepth = 0;
        } else if (commentDepth == 0 && (c == 'M' || c == 'm') &&
                   (i == 0 || !isLetter(gcode[i - 1]))) {
            std::size_t end = i + 1;
            while (end < gcode.size() && gcode[end] == '0') {
                ++end;
            }
            const bool spindle = end < gcode.size() && (gcode[end] == '3' || gcode[end] == '4');
            const bool wordEnds =
                end + 1 >= gcode.size() || (!isDigit(gcode[end + 1]) && gcode[end + 1] != '.');
            if (spindle && wordEnds && end - (i + 1) <= 1) {
                return true;
            }
        }
    }
    return false;
}

std::vector<CheckResult> FiredChecks(const JobParameters& job) {
    std::vector<CheckResult> fired;
    for (CheckResult& check : CheckPlausibility(job)) {
        if (check.fired) {
            fired.push_back(std::move(check));
        }
    }
    return fired;
}

namespace {

constexpr int kG901 = 901;
constexpr int kG911 = 911;
// Cutter radius compensation: G41, G42 and their dynamic forms G41.1, G42.1.
constexpr std::array<int, 4> kCompensationCodes = {410, 411, 420, 421};
// Digits of a G code's whole number that are read at most.
constexpr std::size_t kMaxCodeDigits = 5;

bool IsCodeDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsCodeLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The number after a G as ten times its value, or -1 when it has a second decimal or none.
int CodeTenths(std::string_view number) {
    const std::size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);
    if (whole.empty() || whole.size() > kMaxCodeDigits ||
        fraction.find('.') != std::string_view::npos) {
        return -1;
    }
    int tenths = 0;
    for (const char c : whole) {
        tenths = tenths * 10 + (c - '0');
    }
    tenths *= 10;
    if (!fraction.empty()) {
        tenths += fraction[0] - '0';
        if (fraction.find_first_not_of('0', 1) != std::string_view::npos) {
            return -1;
        }
    }
    return tenths;
}

// The first line of the program that holds one of the codes, with its number (from 1).
struct LineFound {
    std::size_t number = 0;
    std::string text;
    int code = 0;
};

// Takes the program's lines and remembers the first of each kind a controller may refuse.
class RefusalScan final : public LineSink {
public:
    void AppendLine(std::string_view line) override {
        ++lineNumber_;
        for (const int code : GCodesOf(line)) {
            if ((code == kG901 || code == kG911) && !arcCentreCode) {
                arcCentreCode = Found(line, code);
            }
            if (code == kG901 && !absoluteCentreCode) {
                absoluteCentreCode = Found(line, code);
            }
            if (std::find(kCompensationCodes.begin(), kCompensationCodes.end(), code) !=
                    kCompensationCodes.end() &&
                !compensation) {
                compensation = Found(line, code);
            }
        }
        const std::size_t length = GrblLineLength(line);
        if (length > kGrblMaxLineLength && !longLine) {
            longLine = Found(line, 0);
            longLineLength = length;
        }
    }

    std::optional<LineFound> arcCentreCode;      // G90.1 or G91.1
    std::optional<LineFound> absoluteCentreCode; // G90.1
    std::optional<LineFound> compensation;       // G41, G42
    std::optional<LineFound> longLine;
    std::size_t longLineLength = 0;

private:
    LineFound Found(std::string_view line, int code) const {
        constexpr std::size_t kQuoted = 60;
        std::string text(line.substr(0, kQuoted));
        if (line.size() > kQuoted) {
            text += "...";
        }
        return {lineNumber_, std::move(text), code};
    }

    std::size_t lineNumber_ = 0;
};

// The whole program of the job, scanned line by line. The quoted field texts only reach
// comments, which no controller reads, so the record's own values stand in for them.
RefusalScan ScanProgram(const JobParameters& job) {
    RefusalScan scan;
    ParameterTexts texts;
    texts.toolD = FormatGeneral(job.toolD, '.');
    texts.D = FormatGeneral(job.D, '.');
    texts.P = FormatGeneral(job.P, '.');
    texts.L = FormatGeneral(job.L, '.');
    texts.CX = FormatGeneral(job.CX, '.');
    texts.CY = FormatGeneral(job.CY, '.');
    texts.CZ = FormatGeneral(job.CZ, '.');
    texts.SA = FormatGeneral(job.SA, '.');
    try {
        WriteProgram(job, texts, scan);
    } catch (const std::exception&) {
        // The lines written before the fault are what the controller would get.
    }
    return scan;
}

std::string LineText(const LineFound& found) {
    return "line " + FormatInteger(static_cast<std::int32_t>(found.number)) + " \"" + found.text +
           "\"";
}

std::string CodeName(int tenths) {
    std::string name = "G" + FormatInteger(tenths / 10);
    if (tenths % 10 != 0) {
        name += "." + FormatInteger(tenths % 10);
    }
    return name;
}

// The advice on arc-centre codes the job's own option writes, or that the header or footer
// holds.
std::string CodeAdvice(const JobParameters& job) {
    return job.UseG901 ? "switch \"Use G90.1 and G91.1 Codes\" off (Edit menu)"
                       : "take the code out of the G Code Header or Footer";
}

CheckResult ArcsReadAsWrittenCheck(const JobParameters& job) {
    const ArcCentre notation = job.CentreType;
    const bool incremental =
        notation == ArcCentre::P1C || notation == ArcCentre::CP2 || notation == ArcCentre::P2C;
    const bool absolute = notation == ArcCentre::Absolute;
    if (job.UseG901 || !(incremental || absolute)) {
        return Quiet(CheckIds::ArcsReadAsWritten);
    }
    const ControllerPreset preset = EffectivePreset(job.Controller);
    const std::string_view name = ControllerName(preset);
    const bool takesG901 =
        preset != ControllerPreset::Grbl && preset != ControllerPreset::FanucHaas;
    std::string message = std::string("The arcs are written as ") + NotationCaption(notation) +
                          (absolute ? " centres without G90.1. " : " without a mode code. ");
    if (name.empty()) {
        message += "LinuxCNC, GRBL, Fanuc, Haas and Mach follow the common convention: they "
                   "read I and J as the centre minus the arc's start";
    } else {
        message += std::string(name) + " reads I and J as the centre minus the arc's start";
    }
    message += absolute && takesG901 ? " unless G90.1 is in effect" : "";
    message += name.empty() ? ", so there this program cuts around other centres"
                            : ", so it cuts this program around other centres";
    message += absolute ? " or is refused. " : ". ";
    if (name.empty()) {
        message += absolute ? "Choose C-P1, switch \"Use G90.1 and G91.1 Codes\" on, or choose a "
                              "controller preset (Machining > Controller)."
                            : "Choose C-P1, or a controller preset (Machining > Controller).";
    } else {
        message += std::string("Choose C-P1") +
                   (absolute && takesG901 ? ", switch \"Use G90.1 and G91.1 Codes\" on," : "") +
                   " or choose \"" + std::string(name) + "\" in Machining > Controller again.";
    }
    return Fired(CheckIds::ArcsReadAsWritten, std::move(message));
}

CheckResult GrblCheck(const JobParameters& job, const RefusalScan& scan) {
    std::vector<std::string> faults;
    if (scan.absoluteCentreCode) {
        faults.push_back(LineText(*scan.absoluteCentreCode) +
                         " holds G90.1, which GRBL does not have: " + CodeAdvice(job));
    }
    if (scan.longLine) {
        faults.push_back(LineText(*scan.longLine) + " keeps " +
                         FormatInteger(static_cast<std::int32_t>(scan.longLineLength)) +
                         " characters once blanks and comments are stripped, and GRBL takes at "
                         "most " +
                         FormatInteger(static_cast<std::int32_t>(kGrblMaxLineLength)) +
                         ": shorten the G Code Header or Footer");
    }
    if (scan.compensation) {
        faults.push_back(LineText(*scan.compensation) + " asks for cutter compensation (" +
                         CodeName(scan.compensation->code) + "), which GRBL does not have");
    }
    if (faults.empty()) {
        return Quiet(CheckIds::GrblAcceptsProgram);
    }
    std::string message = "GRBL / grblHAL refuses this program: ";
    for (std::size_t i = 0; i < faults.size(); ++i) {
        message += (i == 0 ? "" : "; ") + faults[i];
    }
    return Fired(CheckIds::GrblAcceptsProgram, message + ".");
}

CheckResult FanucCheck(const JobParameters& job, const RefusalScan& scan) {
    if (!scan.arcCentreCode) {
        return Quiet(CheckIds::FanucAcceptsCodes);
    }
    return Fired(CheckIds::FanucAcceptsCodes,
                 "Fanuc and Haas controls have no arc-centre mode codes, and " +
                     LineText(*scan.arcCentreCode) + " holds " +
                     CodeName(scan.arcCentreCode->code) + ": " + CodeAdvice(job) + ".");
}

} // namespace

std::vector<CheckResult> CheckController(const JobParameters& job) {
    std::vector<CheckResult> checks;
    checks.push_back(ArcsReadAsWrittenCheck(job));
    const ControllerPreset preset = EffectivePreset(job.Controller);
    const bool scans = preset == ControllerPreset::Grbl || preset == ControllerPreset::FanucHaas;
    const RefusalScan scan = scans ? ScanProgram(job) : RefusalScan{};
    checks.push_back(preset == ControllerPreset::Grbl ? GrblCheck(job, scan)
                                                      : Quiet(CheckIds::GrblAcceptsProgram));
    checks.push_back(preset == ControllerPreset::FanucHaas ? FanucCheck(job, scan)
                                                           : Quiet(CheckIds::FanucAcceptsCodes));
    return checks;
}

std::vector<CheckResult> AllFiredChecks(const JobParameters& job) {
    std::vector<CheckResult> fired = FiredChecks(job);
    for (CheckResult& check : CheckController(job)) {
        if (check.fired) {
            fired.push_back(std::move(check));
        }
    }
    return fired;
}

std::vector<int> GCodesOf(std::string_view gcode) {
    std::vector<int> codes;
    bool inComment = false;
    for (std::size_t i = 0; i < gcode.size(); ++i) {
        const char c = gcode[i];
        if (inComment) {
            inComment = c != ')' && c != '\n' && c != '\r';
        } else if (c == '(') {
            inComment = true;
        } else if (c == ';') {
            while (i + 1 < gcode.size() && gcode[i + 1] != '\n' && gcode[i + 1] != '\r') {
                ++i;
            }
        } else if ((c == 'G' || c == 'g') && (i == 0 || !IsCodeLetter(gcode[i - 1]))) {
            std::size_t begin = i + 1;
            while (begin < gcode.size() && (gcode[begin] == ' ' || gcode[begin] == '\t')) {
                ++begin;
            }
            std::size_t end = begin;
            while (end < gcode.size() && (IsCodeDigit(gcode[end]) || gcode[end] == '.')) {
                ++end;
            }
            if (end > begin) {
                codes.push_back(CodeTenths(gcode.substr(begin, end - begin)));
                i = end - 1;
            }
        }
    }
    return codes;
}

std::size_t GrblLineLength(std::string_view line) {
    std::size_t length = 0;
    bool inComment = false;
    for (const char c : line) {
        if (inComment) {
            inComment = c != ')';
        } else if (c == '(') {
            inComment = true;
        } else if (c == ';') {
            break;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            ++length;
        }
    }
    return length;
}

} // namespace spirocut
