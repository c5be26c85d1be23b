#include "tests/support/parallel55_standard.h"

#include "gcode/thread_geometry.h"
#include "params/callout_grammar.h"
#include "params/job_units.h"
#include "params/letter_case.h"
#include "params/size_tables.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace spirocut::testing_support {

namespace {

struct Size {
    std::string_view size;
    double diameter; // mm
};

constexpr std::array kSizes{Size{"1/2", kParallel55HalfDiameter}, Size{"3/4", 26.441}};

// The 55-degree form: H = 0.960491 p, a sixth of H off at the crests and the roots.
constexpr ThreadForm kFiftyFiveDegreeForm{55.0, 0.960491, 6.0, 6.0, 1.280654, 0.640327, false};

std::string Designation(std::size_t i) {
    return "TS " + std::string(kSizes[i].size) + " x 14";
}

// "TS1/2", "ts 3/4": the size after "TS", blanks and letter case free.
std::optional<std::size_t> SizeOf(std::string_view designation) {
    std::string compact;
    for (const char c : designation) {
        if (c != ' ') {
            compact.push_back(UpperLetter(c));
        }
    }
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        if (compact == "TS" + std::string(kSizes[i].size)) {
            return i;
        }
    }
    return std::nullopt;
}

bool ClaimsCallout(std::string_view designation) {
    return designation.size() >= 2 && UpperLetter(designation[0]) == 'T' &&
           UpperLetter(designation[1]) == 'S';
}

std::string ReadCallout(const TypedText& source, std::string_view designation,
                        ThreadCallout& callout) {
    const std::optional<std::size_t> size = SizeOf(designation);
    if (!size) {
        return source.Quoted(designation) + " is no size of the test table (TS1/2, TS3/4)";
    }
    callout.diameter = kSizes[*size].diameter;
    callout.pitch = kParallel55Pitch;
    return "";
}

std::optional<ClassOf> ReadClass(std::string_view text) {
    if (text == "1e") {
        return ClassOf{ThreadKind::External, Fit::MediumFit};
    }
    if (text == "1i") {
        return ClassOf{ThreadKind::Internal, Fit::MediumFit};
    }
    return std::nullopt;
}

const char* ClassName(Fit fit, bool internal) {
    return fit == Fit::MediumFit ? (internal ? "1i" : "1e") : "";
}

const CalloutGrammar kGrammar{
    ClaimsCallout,
    ReadCallout,
    ReadClass,
    [](std::string_view text) { return text.size() == 2 && (text[1] == 'e' || text[1] == 'i'); },
    "a TS",
    "a TS",
    "TS1/2",
    "1e (external), 1i (internal)"};

std::optional<std::size_t> JobSizeOf(const JobParameters& job) {
    if (StandardEntryOf(job).number != kParallel55Number) {
        return std::nullopt;
    }
    const double pitch = FromJobUnits(job, job.N >= 1 ? job.P / static_cast<double>(job.N) : job.P,
                                      LengthUnits::Millimetres);
    const double diameter = FromJobUnits(job, job.D, LengthUnits::Millimetres);
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        if (std::fabs(kSizes[i].diameter - diameter) < 0.0005 &&
            std::fabs(kParallel55Pitch - pitch) < 0.0005) {
            return i;
        }
    }
    return std::nullopt;
}

const SizeTable kTable{
    [] { return kSizes.size(); },
    Designation,
    SizeOf,
    [](std::size_t i, JobParameters& job) {
        job.Standard = kParallel55Number;
        const double pitch = ToJobUnits(job, kParallel55Pitch, LengthUnits::Millimetres);
        job.D = ToJobUnits(job, kSizes[i].diameter, LengthUnits::Millimetres);
        job.P = job.N >= 1 ? pitch * static_cast<double>(job.N) : pitch;
    },
    JobSizeOf,
    [](std::size_t i, std::string_view filter) {
        std::string wanted;
        for (const char c : filter) {
            if (c != ' ') {
                wanted.push_back(UpperLetter(c));
            }
        }
        const std::string name = "TS" + std::string(kSizes[i].size);
        return name.starts_with(wanted) || std::string(kSizes[i].size).starts_with(wanted);
    },
    [](std::size_t i) { return kSizes[i].diameter; },
    [](std::size_t) { return kParallel55Pitch; },
};

// The form's basic diameters, without tolerances: every fit is the exact size.
class Parallel55 final : public ThreadStandard {
public:
    std::int32_t Number() const override { return kParallel55Number; }
    const ThreadForm& Form() const override { return kFiftyFiveDegreeForm; }
    const char* FitName(Fit fit, bool internal) const override {
        return internal ? InternalFitText(fit) : FitText(fit);
    }
    FitValues ShankFit(const JobParameters& job) const override {
        FitValues values;
        values.shankUpper = job.D;
        return values;
    }
    BoreValues Bore(const JobParameters& job) const override {
        BoreValues values;
        values.pitch = job.P / static_cast<double>(job.N);
        values.minorDiameter = job.D - Form().basicMinorDepth * values.pitch;
        values.boreLower = values.minorDiameter;
        values.boreUpper = values.minorDiameter;
        return values;
    }
    PitchDiameterValues PitchDiameter(const JobParameters& job, double) const override {
        PitchDiameterValues values;
        values.maxMaterial =
            job.D - Form().pitchDiameterDepth * (job.P / static_cast<double>(job.N));
        values.minMaterial = values.maxMaterial;
        values.aimed = values.maxMaterial;
        return values;
    }
};

} // namespace

const StandardEntry& Parallel55Entry() {
    static const StandardEntry entry{
        .number = kParallel55Number,
        .name = "Test parallel 55",
        .units = LengthUnits::Millimetres,
        .meaning = "a test-only 55-degree parallel thread",
        .itemName = "TestParallel551",
        .itemText = "&Test Parallel 55",
        .itemHint = "A 55-degree parallel thread of the tests.",
        .itemShortcut = "Ctrl+Alt+5",
        .menuWords = "a test-only 55-degree thread",
        .naming = ThreadNaming::DiameterAndThreadsPerInch,
        .namePrefix = "TS ",
        .className = ClassName,
        .sizes = &kTable,
        .callout = &kGrammar,
        .calloutSamples = "TS1/2-1e",
        .depthSample = "TS3/4-1i X 12 DP",
        .sizeHelp = "a test size: \"TS1/2\"",
        .calloutHelp = "\"TS3/4-1i\"",
    };
    return entry;
}

const ThreadStandard& Parallel55Standard() {
    static const Parallel55 standard;
    return standard;
}

bool RegisterParallel55() {
    const bool entry = AddStandard(Parallel55Entry());
    return AddThreadStandard(Parallel55Standard()) && entry;
}

} // namespace spirocut::testing_support
