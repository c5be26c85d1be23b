// Programs in inches: a job switched to inches writes the same moves as in millimetres, in
// G20 with four decimals, and its checks fire as the millimetre job's do.

#include "gcode/plausibility.h"
#include "gcode/program.h"
#include "params/number_text.h"
#include "params/unified_sizes.h"
#include "program_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace spirocut {
namespace {

struct InchRow {
    const char* name;
    double D, P;
    std::int32_t N;
    ThreadKind kind;
    Fit fit;
    ArcCentre notation;
    std::int32_t standard;
    std::int32_t passes;
    double fitTarget;
};

JobParameters JobOf(const InchRow& row) {
    JobParameters job = test::FirstStartJob();
    job.D = row.D;
    job.P = row.P;
    job.N = row.N;
    job.toolD = 6.0;
    job.toolD1 = 4.0;
    job.ThreadType = row.kind;
    job.ThreadFit = row.fit;
    job.CentreType = row.notation;
    job.Standard = row.standard;
    job.RadialPasses = row.passes;
    job.FitTarget = row.fitTarget;
    job.CX = 12.7;
    job.CY = -3.3;
    job.CZ = 1.5;
    return job;
}

// The numbers of a program line: each letter followed by its number ("X1.2345" -> 1.2345);
// empty for a comment.
std::vector<std::pair<char, double>> Words(const std::string& line) {
    std::vector<std::pair<char, double>> words;
    if (line.empty() || line.front() == '(') {
        return words;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char letter = line[i];
        if (letter < 'A' || letter > 'Z') {
            continue;
        }
        std::size_t end = i + 1;
        while (end < line.size() && line[end] != ' ') {
            ++end;
        }
        if (const std::optional<double> value = ParseReal(line.substr(i + 1, end - i - 1), '.')) {
            words.emplace_back(letter, *value);
        }
        i = end;
    }
    return words;
}

class InchPrograms : public ::testing::TestWithParam<InchRow> {};

// Line for line, the inch program is the millimetre program divided by 25.4: the same codes,
// every coordinate, centre and height within the rounding of four decimals, the feeds within
// that of two. An incremental arc's distances are differences of two rounded positions, so
// they may differ by the rounding of both, a unit of the last decimal; what they add up to
// never drifts (the machine-ready program tests walk it).
TEST_P(InchPrograms, shouldWriteTheMillimetreMovesInInches) {
    const JobParameters millimetres = JobOf(GetParam());
    JobParameters inches = millimetres;
    ConvertJobUnits(inches, LengthUnits::Inches);
    const test::RunResult metric = test::RunProgram(millimetres, TextsOfValues(millimetres));
    const test::RunResult inch = test::RunProgram(inches, TextsOfValues(inches));
    ASSERT_EQ("", metric.error);
    ASSERT_EQ("", inch.error);
    ASSERT_EQ(metric.lines.size(), inch.lines.size());
    int compared = 0;
    bool setUp = false;
    bool incremental = false;
    for (std::size_t i = 0; i < metric.lines.size(); ++i) {
        incremental = inch.lines[i] == "G91" || (incremental && inch.lines[i] != "G90");
        const bool arc = inch.lines[i].rfind("G2 ", 0) == 0 || inch.lines[i].rfind("G3 ", 0) == 0;
        const auto metricWords = Words(metric.lines[i]);
        const auto inchWords = Words(inch.lines[i]);
        ASSERT_EQ(metricWords.size(), inchWords.size()) << inch.lines[i];
        for (std::size_t k = 0; k < metricWords.size(); ++k) {
            const auto [letter, value] = metricWords[k];
            ASSERT_EQ(letter, inchWords[k].first) << inch.lines[i];
            if (letter == 'G' || letter == 'M') {
                if (letter == 'G' && value == 21.0) {
                    EXPECT_EQ(20.0, inchWords[k].second) << inch.lines[i];
                    setUp = true;
                } else {
                    EXPECT_EQ(value, inchWords[k].second) << inch.lines[i];
                }
                continue;
            }
            const double rounding = incremental && arc ? 0.0001 : 0.00005;
            const double tolerance = letter == 'F' ? 0.005 + 1e-9 : rounding + 0.000005 / 25.4;
            EXPECT_NEAR(value / 25.4, inchWords[k].second, tolerance) << inch.lines[i];
            if (letter != 'F') {
                const std::string text = inch.lines[i];
                const std::size_t at = text.find(letter);
                const std::size_t end = text.find(' ', at);
                const std::string number = text.substr(at + 1, end - at - 1);
                const std::size_t point = number.find('.');
                if (letter != 'Z' || text.rfind("G0 ", 0) != 0) {
                    EXPECT_EQ(4u, number.size() - point - 1) << text;
                }
            }
            ++compared;
        }
    }
    EXPECT_TRUE(setUp) << "the set-up line reads G20";
    EXPECT_GT(compared, 20);
    const auto mode = std::find_if(inch.lines.begin(), inch.lines.end(), [](const std::string& l) {
        return l.rfind("(XY Plane, ", 0) == 0;
    });
    ASSERT_NE(inch.lines.end(), mode);
    EXPECT_EQ("(XY Plane, Inch units, Abs co-ords, Abs arc centre pos'ns if possible)", *mode);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, InchPrograms,
    ::testing::Values(InchRow{"metricExternalAbsolute", 12, 1.75, 1, ThreadKind::External,
                              Fit::MediumFit, ArcCentre::Absolute, 0, 1, 0},
                      InchRow{"metricInternalIncremental", 16, 2, 2, ThreadKind::Internal,
                              Fit::CloseFit, ArcCentre::CP1, 0, 3, 50},
                      InchRow{"unifiedExternalP2C", 12.7, 25.4 / 13, 1, ThreadKind::External,
                              Fit::MediumFit, ArcCentre::P2C, 1, 2, 25},
                      InchRow{"unifiedInternalAimed", 15.875, 25.4 / 11, 1, ThreadKind::Internal,
                              Fit::FreeFit, ArcCentre::Absolute, 1, 1, 100}),
    [](const ::testing::TestParamInfo<InchRow>& info) { return std::string(info.param.name); });

// The published shank range of 1/4-20 UNC-2A in an inch program, to four decimals.
TEST(InchProgram, shouldGiveTheUnifiedShankRangeInInches) {
    JobParameters job = test::FirstStartJob();
    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    job.Standard = kUnifiedNumber;
    job.D = 0.25;
    job.P = 0.05;
    job.toolD = 0.19;
    job.toolD1 = 0.12;
    job.toolL = 0.6;
    job.toolL1 = 0.05;
    job.L = 0.4;
    job.G = 0.1;
    job.F = 4;
    job.ThreadFit = Fit::MediumFit;
    const test::RunResult run = test::RunProgram(job, TextsOfValues(job));
    ASSERT_EQ("", run.error);
    const std::vector<std::string> expected = {
        "(Tool Dia 0.19in)",
        "(Unified 0.25 Dia, 20 TPI, 0.4 Long)",
        "(Thread Fit Specified: Medium Fit - 2A)",
        "(Shank diameter prior to threading: 0.2408in - 0.2489in)",
        "G17 G20 G90 G90.1",
        "(Set Feed Rate. Surface feed rate = 4.00in/min)",
    };
    for (const std::string& line : expected) {
        EXPECT_NE(run.lines.end(), std::find(run.lines.begin(), run.lines.end(), line)) << line;
    }
}

struct CheckRow {
    const char* name;
    std::int32_t passes;
    bool cutterComp;
    double toolD;
    const char* fires; // a check the millimetre job fires; empty: neither of the two
};

class InchChecks : public ::testing::TestWithParam<CheckRow> {};

// The limits of the checks are lengths: converted, a job fires the same checks in inches as in
// millimetres (a pass depth of 0.005 mm, a wear radius of 0.1 mm).
TEST_P(InchChecks, shouldFireAsTheMillimetreJobDoes) {
    JobParameters millimetres = test::FirstStartJob();
    millimetres.Header = "M3 S10000";
    millimetres.ThreadType = ThreadKind::Internal;
    millimetres.D = 12;
    millimetres.P = 0.5;
    millimetres.RadialPasses = GetParam().passes;
    millimetres.CutterComp = GetParam().cutterComp;
    millimetres.toolN = 3;
    millimetres.toolD = GetParam().toolD;
    millimetres.toolD1 = GetParam().toolD - 1;
    JobParameters inches = millimetres;
    ConvertJobUnits(inches, LengthUnits::Inches);
    const auto ids = [](const std::vector<CheckResult>& checks) {
        std::vector<std::string> fired;
        for (const CheckResult& check : checks) {
            if (check.fired) {
                fired.emplace_back(check.id);
            }
        }
        return fired;
    };
    const std::vector<CheckResult> inchChecks = CheckPlausibility(inches);
    const std::vector<std::string> fired = ids(CheckPlausibility(millimetres));
    EXPECT_EQ(fired, ids(inchChecks));
    const std::string fires = GetParam().fires;
    const std::vector<std::string> watched = {std::string(CheckIds::PassesTooMany),
                                              std::string(CheckIds::CompensationEntryFits)};
    for (const std::string& id : watched) {
        EXPECT_EQ(id == fires, std::find(fired.begin(), fired.end(), id) != fired.end()) << id;
    }
    for (const CheckResult& check : inchChecks) {
        EXPECT_EQ(std::string::npos, check.message.find(" mm")) << check.message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, InchChecks,
    ::testing::Values(CheckRow{"passesFitTheDepth", 10, false, 6, ""},
                      CheckRow{"passesTooMany", 50, false, 6, "passes-too-many"},
                      CheckRow{"wearRadiusRoomy", 1, true, 6, ""},
                      CheckRow{"wearRadiusTight", 1, true, 11.8, "compensation-entry-fits"}),
    [](const ::testing::TestParamInfo<CheckRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
