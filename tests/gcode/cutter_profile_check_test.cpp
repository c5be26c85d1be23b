// The checks of the cutter's tooth form against the thread: its profile angle against the
// flank angle of the thread's standard, and the root a dryseal thread's cutter tip cuts against
// the limits of truncation of ASME B1.20.3.

#include "gcode/dryseal_truncation.h"
#include "gcode/plausibility.h"
#include "gcode/thread_standard.h"
#include "params/number_text.h"
#include "params/thread_callout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace spirocut {
namespace {

bool Listed(const std::vector<CheckResult>& checks, std::string_view id) {
    return std::any_of(checks.begin(), checks.end(),
                       [id](const CheckResult& check) { return check.id == id; });
}

JobParameters CalloutJob(const char* callout) {
    JobParameters job = StoredDefaults();
    job.toolD = 6.0;
    const CalloutReading reading = ParseThreadCallout(callout);
    EXPECT_TRUE(reading.callout) << callout << ": " << reading.error;
    if (reading.callout) {
        ApplyThreadCallout(*reading.callout, job);
    }
    return job;
}

struct AngleRow {
    const char* name;
    const char* callout;
    double toolAngle;
    bool listed;
    bool fired;
};

class ToolAngleCheckTest : public testing::TestWithParam<AngleRow> {};

// A 55-degree thread (G, Rp) wants a 55-degree cutter, a 60-degree thread (ISO metric, Unified)
// a 60-degree one; a 60-degree cutter on a 60-degree thread, every job of old, lists no check.
TEST_P(ToolAngleCheckTest, shouldFireWhenTheCuttersAngleIsNotTheThreads) {
    const AngleRow& row = GetParam();
    JobParameters job = CalloutJob(row.callout);
    job.ToolAngle = row.toolAngle;
    const CheckResult check = ToolAngleCheck(job);
    EXPECT_EQ(CheckIds::ToolAngleMatchesThread, check.id);
    EXPECT_EQ(row.fired, check.fired) << check.message;
    EXPECT_EQ(row.fired, check.message.find("profile angle of " +
                                            FormatGeneral(row.toolAngle, '.')) != std::string::npos)
        << check.message;
    EXPECT_EQ(row.listed, Listed(CheckPlausibility(job), CheckIds::ToolAngleMatchesThread));
    EXPECT_EQ(row.fired, Listed(FiredChecks(job), CheckIds::ToolAngleMatchesThread));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ToolAngleCheckTest,
    testing::Values(AngleRow{"sixtyDegreeCutterOnG", "G 1/2", 60.0, true, true},
                    AngleRow{"whitworthCutterOnG", "G 1/2 A", 55.0, true, false},
                    AngleRow{"sixtyDegreeCutterOnRp", "Rp 3/4", 60.0, true, true},
                    AngleRow{"whitworthCutterOnMetric", "M12x1.75", 55.0, true, true},
                    AngleRow{"sixtyDegreeCutterOnMetric", "M12x1.75", 60.0, false, false},
                    AngleRow{"sixtyDegreeCutterOnUnified", "1/2-13 UNC", 60.0, false, false},
                    AngleRow{"angleOfNoCutterOnUnified", "1/2-13 UNC", 45.0, true, true}),
    [](const testing::TestParamInfo<AngleRow>& info) { return std::string(info.param.name); });

TEST(ToolAngleCheck, shouldNameBothAnglesAndTheStandard) {
    const CheckResult check = ToolAngleCheck(CalloutJob("G 1/2"));
    EXPECT_EQ("The cutter's tooth has a profile angle of 60\u00B0; this ISO 228-1 thread's "
              "flanks stand at 55\u00B0, so the cutter would cut them at the wrong angle. Pick a "
              "55\u00B0 cutter (Cutting Data: profile angle).",
              check.message);
}

// ASME B1.20.3 (Dryseal Pipe Threads, Inch), Table 1, limits on crest and root: the least and
// largest truncation of the crest and of the root in inches as the table gives them, beside the
// formulas (multiples of p) the code holds. Each formula times p, rounded to the table's four
// decimals, must give the table's inches.
struct TabulatedTruncation {
    double threadsPerInch;
    double crestLeast;
    double crestLargest;
    double rootLeast;
    double rootLargest;
};

constexpr TabulatedTruncation kTable1[] = {
    {27.0, 0.0017, 0.0035, 0.0035, 0.0052}, {18.0, 0.0026, 0.0043, 0.0043, 0.0061},
    {14.0, 0.0026, 0.0043, 0.0043, 0.0061}, {11.5, 0.0035, 0.0052, 0.0052, 0.0078},
    {8.0, 0.0052, 0.0069, 0.0069, 0.0095},
};

TEST(DrysealTruncation, shouldGiveTheTablesInchesFromItsFormulas) {
    constexpr double halfUnitOfTheTable = 0.00005 + 1e-12;
    for (const TabulatedTruncation& row : kTable1) {
        const double p = 1.0 / row.threadsPerInch;
        const std::optional<DrysealTruncation> limits = DrysealTruncationOf(p);
        ASSERT_TRUE(limits) << row.threadsPerInch;
        EXPECT_EQ(row.threadsPerInch, limits->threadsPerInch);
        EXPECT_NEAR(row.crestLeast, limits->crest.least * p, halfUnitOfTheTable)
            << row.threadsPerInch;
        EXPECT_NEAR(row.crestLargest, limits->crest.largest * p, halfUnitOfTheTable)
            << row.threadsPerInch;
        EXPECT_NEAR(row.rootLeast, limits->root.least * p, halfUnitOfTheTable)
            << row.threadsPerInch;
        EXPECT_NEAR(row.rootLargest, limits->root.largest * p, halfUnitOfTheTable)
            << row.threadsPerInch;
        // The roots are cut off more than the crests, from where the crests' limit ends.
        EXPECT_EQ(limits->crest.largest, limits->root.least) << row.threadsPerInch;
        EXPECT_LT(limits->crest.least, limits->crest.largest) << row.threadsPerInch;
        EXPECT_LT(limits->root.least, limits->root.largest) << row.threadsPerInch;
        // Every truncation lies well inside the sharp V's height 0.866p.
        EXPECT_LT(limits->root.largest, 0.866 / 4.0) << row.threadsPerInch;
    }
}

TEST(DrysealTruncation, shouldKnowNoOtherPitch) {
    for (const double pitchInches :
         {1.0 / 13.0, 1.0 / 14.01, 1.0 / 25.4, 0.0, -1.0 / 14.0,
          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(DrysealTruncationOf(pitchInches)) << pitchInches;
    }
    EXPECT_TRUE(DrysealTruncationOf(25.4 / 14.0 / 25.4));
}

// A 60-degree tooth's tip flat f and the truncation t it cuts: f = 2 t tan 30°.
TEST(DrysealTruncation, shouldTurnATipFlatIntoTheTruncationItCuts) {
    EXPECT_NEAR(0.0433013, RootTruncationOfFlat(0.05), 1e-7);
    EXPECT_NEAR(0.05, FlatOfTruncation(0.0433013), 1e-7);
    EXPECT_NEAR(0.1, FlatOfTruncation(RootTruncationOfFlat(0.1)), 1e-15);
}

struct RootRow {
    const char* name;
    bool inch;
    double truncationPerPitch; // of the tip flat given to the cutter
    bool fired;
};

class DrysealRootCheckTest : public testing::TestWithParam<RootRow> {};

// 1/2 NPTF, 14 threads per inch: the roots take 0.060p to 0.085p; the cutter's tip flat is
// given for a truncation a little inside and outside either limit, in an inch and in a
// millimetre job.
TEST_P(DrysealRootCheckTest, shouldFireWhenTheTipCutsARootOutsideTheLimits) {
    const RootRow& row = GetParam();
    JobParameters job = StoredDefaults();
    job.Units = row.inch ? 1 : 0;
    job.N = 1;
    job.D = row.inch ? 0.84 : 0.84 * 25.4;
    job.P = row.inch ? 1.0 / 14.0 : 25.4 / 14.0;
    job.TipFlat = FlatOfTruncation(row.truncationPerPitch * job.P);
    const CheckResult check = DrysealRootCheck(job);
    EXPECT_EQ(CheckIds::DrysealRootTruncation, check.id);
    EXPECT_EQ(row.fired, check.fired) << check.message;
    if (row.fired) {
        EXPECT_NE(std::string::npos, check.message.find("14 threads per inch needs its roots "
                                                        "0.06p to 0.085p"))
            << check.message;
        EXPECT_NE(std::string::npos,
                  check.message.find(row.inch ? "Use a tip flat of 0.0049 - 0.0070 in."
                                              : "Use a tip flat of 0.1257 - 0.1781 mm."))
            << check.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DrysealRootCheckTest,
                         testing::Values(RootRow{"sharpTip", true, 0.0, true},
                                         RootRow{"justBelowTheLeast", true, 0.059, true},
                                         RootRow{"justAboveTheLeast", true, 0.061, false},
                                         RootRow{"midway", true, 0.0725, false},
                                         RootRow{"justBelowTheLargest", true, 0.084, false},
                                         RootRow{"justAboveTheLargest", true, 0.086, true},
                                         RootRow{"millimetresSharpTip", false, 0.0, true},
                                         RootRow{"millimetresMidway", false, 0.0725, false},
                                         RootRow{"millimetresTooWide", false, 0.09, true}),
                         [](const testing::TestParamInfo<RootRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(DrysealRootCheck, shouldFireForAPitchOfNoDrysealThread) {
    JobParameters job = StoredDefaults();
    job.P = 1.5;
    job.TipFlat = 0.1;
    const CheckResult check = DrysealRootCheck(job);
    EXPECT_TRUE(check.fired);
    EXPECT_NE(std::string::npos, check.message.find("The pitch 1.5 mm is none of a dryseal thread"))
        << check.message;
}

// The check is listed for the jobs of a standard of dryseal roots, and for no other: NPTF is
// one, NPT on the same cone is none.
TEST(DrysealRootCheck, shouldBeListedOnlyForAStandardOfDrysealRoots) {
    EXPECT_TRUE(NptfStandard().DrysealRoots());
    EXPECT_FALSE(NptStandard().DrysealRoots());
    for (const ThreadStandard* standard : ThreadStandards()) {
        JobParameters job = StoredDefaults();
        job.Standard = standard->Number();
        EXPECT_EQ(standard->DrysealRoots(),
                  Listed(CheckPlausibility(job), CheckIds::DrysealRootTruncation))
            << standard->Name();
    }
}

} // namespace
} // namespace spirocut
