// The checks of the section as cut: the pitch diameter the cutter's sweep leaves against its
// zone, the sweep's share of the tolerance, an aim on a limit of the zone, and with the profile
// correction the root the moved path cuts.

#include "gcode/plausibility.h"
#include "gcode/thread_plan.h"
#include "params/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace spirocut {
namespace {

struct CheckRow {
    const char* name;
    bool internal;
    double toolD;
    double fitTarget;
    bool correction;
    double tipFlat;
    Fit fit;
    std::vector<std::string_view> fired; // of the section's checks
};

std::ostream& operator<<(std::ostream& out, const CheckRow& row) {
    return out << row.name;
}

// M12 x 1.75, 6H in a hole or 6g on a stud.
JobParameters JobOf(const CheckRow& row) {
    JobParameters job = StoredDefaults();
    job.ThreadType = row.internal ? ThreadKind::Internal : ThreadKind::External;
    job.D = 12.0;
    job.P = 1.75;
    job.N = 1;
    job.L = 12.0;
    job.toolD = row.toolD;
    job.toolD1 = row.toolD * 0.7;
    job.toolL = 25.0;
    job.ThreadFit = row.fit;
    job.FitTarget = row.fitTarget;
    job.ProfileCorrection = row.correction;
    job.TipFlat = row.tipFlat;
    return job;
}

const std::string_view kSectionChecks[] = {CheckIds::PitchDiameterAsCut,
                                           CheckIds::SweepWithinTolerance,
                                           CheckIds::AimLeavesMargin, CheckIds::RootDiameterAsCut};

class SectionCheck : public ::testing::TestWithParam<CheckRow> {};

TEST_P(SectionCheck, shouldFireExactlyTheSectionChecksOfTheRow) {
    const JobParameters job = JobOf(GetParam());
    for (const std::string_view id : kSectionChecks) {
        const std::vector<CheckResult> checks = CheckPlausibility(job, PlanThread(job));
        const auto found = std::find_if(checks.begin(), checks.end(),
                                        [&](const CheckResult& check) { return check.id == id; });
        const bool expected = std::find(GetParam().fired.begin(), GetParam().fired.end(), id) !=
                              GetParam().fired.end();
        const bool fired = found != checks.end() && found->fired;
        EXPECT_EQ(expected, fired)
            << id << ": " << (found != checks.end() ? found->message : "not listed");
        if (fired) {
            EXPECT_FALSE(found->message.empty());
        }
    }
}

const CheckRow kCheckRows[] = {
    // A cutter of 9.6 mm in the 10.1 mm bore aimed at the top of the zone: its sweep takes
    // the pitch diameter beyond the zone.
    {"LargeCutterAimedAtTheTop",
     true,
     9.6,
     100.0,
     false,
     0.0,
     Fit::MediumFit,
     {CheckIds::PitchDiameterAsCut, CheckIds::SweepWithinTolerance}},
    // A 4 mm cutter in the middle of the zone: every check quiet.
    {"SmallCutterInTheMiddle", true, 4.0, 50.0, false, 0.0, Fit::MediumFit, {}},
    // An 8 mm cutter in the middle: inside, but the sweep takes over a quarter of the zone.
    {"EightMillimetresInTheMiddle",
     true,
     8.0,
     50.0,
     false,
     0.0,
     Fit::MediumFit,
     {CheckIds::SweepWithinTolerance}},
    // The correction allows for the sweep: the large cutter aimed at the top is inside.
    {"LargeCutterCorrected", true, 9.6, 100.0, true, 0.0, Fit::MediumFit, {}},
    // An aim of 0 % sits on the zone's maximum-material limit, in a hole and on a stud.
    {"SmallCutterAtTheMaterialLimit",
     true,
     4.0,
     0.0,
     false,
     0.0,
     Fit::MediumFit,
     {CheckIds::AimLeavesMargin}},
    {"StudAtTheMaterialLimit",
     false,
     12.0,
     0.0,
     false,
     0.0,
     Fit::MediumFit,
     {CheckIds::AimLeavesMargin}},
    // A stud's sweep is a few micrometres.
    {"StudInTheMiddle", false, 12.0, 50.0, false, 0.0, Fit::MediumFit, {}},
    // Corrected with a flat of most of half the pitch, the tip reaches less deep than D.
    {"CorrectedWideFlatLeavesShallowRoots",
     true,
     9.6,
     10.0,
     true,
     0.7,
     Fit::MediumFit,
     {CheckIds::RootDiameterAsCut}},
    // Without a tolerance there is no zone: none of the section's checks is listed.
    {"ExactSizeHasNoZone", true, 9.6, 0.0, false, 0.0, Fit::ExactSize, {}},
};

INSTANTIATE_TEST_SUITE_P(Jobs, SectionCheck, ::testing::ValuesIn(kCheckRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The message names the pitch diameter as cut, the planned one and the cutter's share of the
// bore.
TEST(SectionCheckMessage, shouldNameBothPitchDiametersAndTheCuttersShare) {
    const JobParameters job = JobOf(kCheckRows[0]);
    const ThreadPlan plan = PlanThread(job);
    const PlannedSection& section = plan.section.Get();
    for (const CheckResult& check : CheckPlausibility(job, plan)) {
        if (check.id != CheckIds::PitchDiameterAsCut) {
            continue;
        }
        EXPECT_NE(std::string::npos,
                  check.message.find(FormatFixed(section.pitchDiameterAsCut, 4, '.') + " mm"));
        EXPECT_NE(
            std::string::npos,
            check.message.find("planned " + FormatFixed(section.pitchDiameterPlanned, 4, '.')));
        const double share = 9.6 / plan.boreRange.Get().boreLower * 100.0;
        EXPECT_NE(std::string::npos,
                  check.message.find(FormatFixed(share, 0, '.') + " % of the bore"))
            << check.message;
        return;
    }
    ADD_FAILURE() << "the pitch diameter's check is not listed";
}

} // namespace
} // namespace spirocut
