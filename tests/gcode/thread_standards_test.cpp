// The thread standards against the limits their tables publish: Unified inch threads
// (ASME B1.1) in their classes, and ISO metric threads with the tolerances as ISO 965-1
// tabulates them (Tolerances=1) against the limits of ISO 965-2.

#include "gcode/thread_geometry.h"
#include "gcode/thread_plan.h"
#include "params/number_text.h"
#include "params/thread_sizes.h"
#include "params/unified_sizes.h"
#include "program_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace spirocut {
namespace {

constexpr double kNone = -1.0; // a limit the row does not give

struct UnifiedRow {
    const char* name;
    double D;   // basic major diameter, inch
    double tpi; // threads per inch
    Fit fit;
    bool internal;
    double majorMin, majorMax; // external threads
    double pitchMin, pitchMax;
    double minorMin, minorMax; // internal threads
};

// Published limits. Sources: ASME B1.1 limits of size as tabulated on efunda.com ("Unified
// Screw Threads, Standard Series"), the UNC internal-thread table "Internal Thread
// Dimensions for Unified UNC Screw Threads" (scribd 395466526), and the 2A/2B values of the
// MachineCalcs unified thread limits calculator, which states that it reproduces the
// published tables; each row names the one it was read from, and the 1/4-20 and 1-8 rows
// agree in two of them.
class UnifiedPublishedLimits : public ::testing::TestWithParam<UnifiedRow> {};

TEST_P(UnifiedPublishedLimits, shouldMatchTheTableOfTheStandard) {
    const UnifiedRow& row = GetParam();
    const UnifiedLimits limits = ComputeUnifiedLimits(row.D, 1.0 / row.tpi, row.fit, row.internal);
    constexpr double kTenth = 1e-9;
    const auto expect = [&](double expected, double actual, const char* what) {
        if (expected != kNone) {
            EXPECT_NEAR(expected, actual, kTenth) << what;
        }
    };
    expect(row.majorMin, limits.majorMin, "major minimum");
    expect(row.majorMax, limits.majorMax, "major maximum");
    expect(row.pitchMin, limits.pitchMin, "pitch minimum");
    expect(row.pitchMax, limits.pitchMax, "pitch maximum");
    expect(row.minorMin, limits.minorMin, "minor minimum");
    expect(row.minorMax, limits.minorMax, "minor maximum");
}

INSTANTIATE_TEST_SUITE_P(
    AsmeB11, UnifiedPublishedLimits,
    ::testing::Values(
        // MachineCalcs and efunda: 1/4-20 UNC.
        UnifiedRow{"quarter20Unc2A", 0.25, 20, Fit::MediumFit, false, 0.2408, 0.2489, 0.2127,
                   0.2164, kNone, kNone},
        UnifiedRow{"quarter20Unc2B", 0.25, 20, Fit::MediumFit, true, kNone, kNone, 0.2175, 0.2224,
                   0.196, 0.207},
        // ASME B1.1 (efunda) and the scribd UNC table: 1-8 UNC.
        UnifiedRow{"one8Unc2A", 1.0, 8, Fit::MediumFit, false, 0.9830, 0.9980, kNone, kNone, kNone,
                   kNone},
        UnifiedRow{"one8Unc2B", 1.0, 8, Fit::MediumFit, true, kNone, kNone, 0.9188, 0.9276, 0.865,
                   0.890},
        // The scribd UNC table: #10-24 (the small-size rule of the nut's minor diameter, and
        // a minor maximum .1555 that goes to the even .156) and the pitch of 1/2-13.
        UnifiedRow{"number10x24Unc2B", 0.19, 24, Fit::MediumFit, true, kNone, kNone, 0.1629, 0.1672,
                   0.145, 0.156},
        UnifiedRow{"half13Unc2B", 0.5, 13, Fit::MediumFit, true, kNone, kNone, 0.4500, 0.4565,
                   kNone, 0.434},
        // efunda: 0-80 UNF in classes 2 and 3 (minor limits to four decimals below #6, the
        // minor tolerance held at 0.394 p), and 1-64 UNC.
        UnifiedRow{"zero80Unf2A", 0.06, 80, Fit::MediumFit, false, 0.0563, 0.0595, 0.0496, 0.0514,
                   kNone, kNone},
        UnifiedRow{"zero80Unf2B", 0.06, 80, Fit::MediumFit, true, kNone, kNone, 0.0519, 0.0542,
                   0.0465, 0.0514},
        UnifiedRow{"zero80Unf3A", 0.06, 80, Fit::CloseFit, false, 0.0568, 0.0600, 0.0506, 0.0519,
                   kNone, kNone},
        UnifiedRow{"zero80Unf3B", 0.06, 80, Fit::CloseFit, true, kNone, kNone, 0.0519, 0.0536,
                   0.0465, 0.0514},
        UnifiedRow{"one64Unc2A", 0.073, 64, Fit::MediumFit, false, 0.0686, 0.0724, 0.0603, 0.0623,
                   kNone, kNone},
        UnifiedRow{"one64Unc2B", 0.073, 64, Fit::MediumFit, true, kNone, kNone, 0.0629, 0.0655,
                   0.0561, 0.0623},
        // efunda, 5/8-11 UNC-1A: the allowance .0016 is 0.3 x the rounded Td2 .0055 of 2A, a
        // tie that goes to the even neighbour (from the unrounded Td2 it would be .0017).
        UnifiedRow{"fiveEighths11Unc1A", 0.625, 11, Fit::FreeFit, false, 0.6052, 0.6234, kNone,
                   kNone, kNone, kNone}),
    [](const ::testing::TestParamInfo<UnifiedRow>& info) { return std::string(info.param.name); });

JobParameters UnifiedJob(double D, double P, Fit fit, bool internal) {
    JobParameters job = test::FirstStartJob();
    job.Standard = kUnifiedNumber;
    job.D = D;
    job.P = P;
    job.N = 1;
    job.toolD = 4.0;
    job.ThreadFit = fit;
    job.ThreadType = internal ? ThreadKind::Internal : ThreadKind::External;
    return job;
}

// A Unified thread in millimetres is the same thread: its limits are the inch limits times
// 25.4.
TEST(UnifiedStandard, shouldGiveTheInchLimitsInMillimetresForAMillimetreJob) {
    const JobParameters job = UnifiedJob(0.25 * 25.4, 25.4 / 20.0, Fit::MediumFit, false);
    const FitValues fit = StandardOf(job).ShankFit(job);
    EXPECT_NEAR(0.2489 * 25.4, fit.shankUpper, 1e-9);
    EXPECT_NEAR(0.2408 * 25.4, fit.shankLower, 1e-9);
    JobParameters hole = UnifiedJob(0.25 * 25.4, 25.4 / 20.0, Fit::MediumFit, true);
    hole.FitTarget = 50.0;
    const BoreValues bore = StandardOf(hole).Bore(hole);
    EXPECT_NEAR(0.196 * 25.4, bore.boreLower, 1e-9);
    EXPECT_NEAR(0.207 * 25.4, bore.boreUpper, 1e-9);
    const PitchDiameterValues pitch = StandardOf(hole).PitchDiameter(hole, hole.D);
    EXPECT_NEAR(0.2175 * 25.4, pitch.maxMaterial, 1e-9);
    EXPECT_NEAR(0.2224 * 25.4, pitch.minMaterial, 1e-9);
    EXPECT_NEAR((0.2175 + 0.5 * 0.0049) * 25.4, pitch.aimed, 1e-9);
}

TEST(UnifiedStandard, shouldNameTheClassesInTheFitComment) {
    const JobParameters job = UnifiedJob(0.25, 0.05, Fit::FreeFit, false);
    EXPECT_STREQ("Free Fit - 1A", StandardOf(job).FitName(Fit::FreeFit, false));
    EXPECT_STREQ("Close Fit - 3B", StandardOf(job).FitName(Fit::CloseFit, true));
    EXPECT_STREQ("Medium Fit - 2B", StandardOf(job).FitName(Fit::MediumFit, true));
    EXPECT_STREQ(IsoMetricStandard().FitName(Fit::ExactSize, false),
                 StandardOf(job).FitName(Fit::ExactSize, false));
}

// The exact size of a Unified thread is its basic size, as for a metric one.
TEST(UnifiedStandard, shouldCutTheBasicSizeForTheExactSize) {
    const JobParameters job = UnifiedJob(0.25, 0.05, Fit::ExactSize, false);
    const FitValues fit = StandardOf(job).ShankFit(job);
    EXPECT_EQ(0.25, fit.shankUpper);
    EXPECT_FALSE(fit.hasLowerLimit);
    const JobParameters hole = UnifiedJob(0.25, 0.05, Fit::ExactSize, true);
    const BoreValues bore = StandardOf(hole).Bore(hole);
    EXPECT_FALSE(bore.hasUpperLimit);
    EXPECT_NEAR(0.25 - 1.082532 * 0.05, bore.boreLower, 1e-12);
}

TEST(UnifiedStandard, shouldStopOnANegativePitch) {
    EXPECT_THROW(ComputeUnifiedLimits(0.25, -0.05, Fit::MediumFit, false), GenerationError);
}

struct IsoRow {
    const char* name;
    double D, P;
    Fit fit;
    bool internal;
    const char* tolerance;        // the pitch-diameter tolerance, 3 decimals
    const char* pitchLimits;      // "low - high", 3 decimals; empty when the row gives none
    const char* boreLimits;       // internal threads
    const char* majorLimits = ""; // the shank of external threads
};

std::string Limits(double low, double high) {
    return FormatFixed(low, 3, '.') + " - " + FormatFixed(high, 3, '.');
}

// ISO 965-2 limits of size (medium quality); the major diameters of external threads from
// its tables of limits for the general-purpose sizes (ISO 965-2 table 1), which ISO 965-1
// tables 1 (the deviation es of g) and 2 (Td of grades 4, 6 and 8) give. Sources: ISO 965-2 as
// quoted in the work's own account (M12x1.75, M6x1 and M24x3 6H minor diameters), cross-checked
// against the tolerances of ISO 965-1 tables 3 to 6 in BS ISO 965-1 as a public thread-strength
// calculator tabulates them, and against the M12 pitch diameters of geartoolkit.com (6g, and
// Td2 of grade 4 from its 4g6g row: 10.829 - 10.734 = 0.095).
class IsoTabulatedLimits : public ::testing::TestWithParam<IsoRow> {};

TEST_P(IsoTabulatedLimits, shouldMatchTheLimitsOfTheTables) {
    const IsoRow& row = GetParam();
    JobParameters job = test::FirstStartJob();
    job.D = row.D;
    job.P = row.P;
    job.N = 1;
    job.ThreadFit = row.fit;
    job.ThreadType = row.internal ? ThreadKind::Internal : ThreadKind::External;
    job.Tolerances = static_cast<std::int32_t>(ToleranceSource::Tabulated);
    job.FitTarget = 50.0;
    const ThreadPlan plan = PlanThread(job);
    ASSERT_FALSE(plan.fault.has_value());
    const PitchDiameterValues& pitch = plan.pitchDiameter.Get();
    EXPECT_EQ(row.tolerance, FormatFixed(pitch.tolerance, 3, '.'));
    if (*row.pitchLimits != '\0') {
        const double low = row.internal ? pitch.maxMaterial : pitch.minMaterial;
        const double high = row.internal ? pitch.minMaterial : pitch.maxMaterial;
        EXPECT_EQ(row.pitchLimits, Limits(low, high));
    }
    if (*row.boreLimits != '\0') {
        const BoreValues& bore = plan.boreRange.Get();
        EXPECT_EQ(row.boreLimits, Limits(bore.boreLower, bore.boreUpper));
    }
    if (*row.majorLimits != '\0') {
        const FitValues& shank = plan.shankFit.Get();
        ASSERT_TRUE(shank.hasLowerLimit);
        EXPECT_EQ(row.majorLimits, Limits(shank.shankLower, shank.shankUpper));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Iso965, IsoTabulatedLimits,
    ::testing::Values(IsoRow{"m12x175Grade6H", 12, 1.75, Fit::MediumFit, true, "0.200",
                             "10.863 - 11.063", "10.106 - 10.441"},
                      IsoRow{"m6x1Grade6H", 6, 1, Fit::MediumFit, true, "0.150", "5.350 - 5.500",
                             "4.917 - 5.153"},
                      IsoRow{"m24x3Grade6H", 24, 3, Fit::MediumFit, true, "0.265",
                             "22.051 - 22.316", "20.752 - 21.252"},
                      IsoRow{"m12x175Grade6g", 12, 1.75, Fit::MediumFit, false, "0.150",
                             "10.679 - 10.829", "", "11.701 - 11.966"},
                      IsoRow{"m12x15Grade6g", 12, 1.5, Fit::MediumFit, false, "0.140",
                             "10.854 - 10.994", ""},
                      // The upper limits 11.160 and 11.972 come from the tabulated deviation es =
                      // -28 um (the formula gives -28.75 um).
                      IsoRow{"m12x125Grade6g", 12, 1.25, Fit::MediumFit, false, "0.132",
                             "11.028 - 11.160", "", "11.760 - 11.972"},
                      IsoRow{"m12x175Grade4h", 12, 1.75, Fit::CloseFit, false, "0.095",
                             "10.768 - 10.863", "", "11.830 - 12.000"},
                      // The formulas give the M10 6g shank 9.735 - 9.969 (es -31.5 um, Td 233 um).
                      IsoRow{"m10x15Grade6g", 10, 1.5, Fit::MediumFit, false, "0.132",
                             "8.862 - 8.994", "", "9.732 - 9.968"},
                      IsoRow{"m36x4Grade6g", 36, 4, Fit::MediumFit, false, "0.224",
                             "33.118 - 33.342", "", "35.465 - 35.940"},
                      IsoRow{"m20x25Grade8g", 20, 2.5, Fit::FreeFit, false, "0.265",
                             "18.069 - 18.334", "", "19.428 - 19.958"},
                      IsoRow{"m6x1Grade6g", 6, 1, Fit::MediumFit, false, "0.112", "5.212 - 5.324",
                             "", "5.794 - 5.974"}),
    [](const ::testing::TestParamInfo<IsoRow>& info) { return std::string(info.param.name); });

// The formulas, which stay the default, give the M12 6H bore to 10.446: the tabulated value
// is what changes it.
TEST(IsoTabulatedTolerances, shouldKeepTheFormulasAtTheDefault) {
    JobParameters job = test::FirstStartJob();
    job.D = 12;
    job.P = 1.75;
    job.N = 1;
    job.ThreadFit = Fit::MediumFit;
    job.ThreadType = ThreadKind::Internal;
    const BoreValues bore = StandardOf(job).Bore(job);
    EXPECT_EQ("10.106 - 10.446", Limits(bore.boreLower, bore.boreUpper));
    // And the M10 6g shank from the formulas: es = -31.5 um, Td = 233 um.
    job.D = 10;
    job.P = 1.5;
    job.ThreadType = ThreadKind::External;
    const FitValues shank = StandardOf(job).ShankFit(job);
    EXPECT_EQ("9.735 - 9.969", Limits(shank.shankLower, shank.shankUpper));
}

// The shank's tables, every row against the formulas it rounds (ISO 965-1: es of g =
// -(15 + 11 p) um, Td of grade 6 = 180 p^(2/3) - 3.15 / sqrt(p) um, grade 4 0.63 and grade 8
// 1.6 times it): each within one and a half steps of the R40 series, so a mistyped value is
// caught; grade 8 only from a pitch of 0.8 mm.
TEST(IsoTabulatedTolerances, shouldLieNearTheFormulaForTheShank) {
    const double step = std::pow(10.0, 1.5 / 40.0);
    const double pitches[] = {0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.6, 0.7, 0.75, 0.8, 1, 1.25,
                              1.5, 1.75, 2,   2.5,  3,   3.5,  4,   4.5, 5,   5.5,  6,   8};
    int grade8 = 0;
    for (const double p : pitches) {
        const std::optional<double> deviation = TabulatedDeviationG(p);
        ASSERT_TRUE(deviation.has_value()) << p;
        const double deviationFormula = -(15.0 + 11.0 * p) / 1000.0;
        EXPECT_LT(*deviation / deviationFormula, step) << p;
        EXPECT_GT(*deviation / deviationFormula, 1.0 / step) << p;
        const double grade6Formula = (180.0 * std::cbrt(p * p) - 3.15 / std::sqrt(p)) / 1000.0;
        for (const auto& [fit, factor] :
             {std::pair{Fit::CloseFit, 0.63}, std::pair{Fit::MediumFit, 1.0},
              std::pair{Fit::FreeFit, 1.6}}) {
            const std::optional<double> tolerance = TabulatedMajorDiameterTolerance(p, fit);
            if (fit == Fit::FreeFit && p < 0.8) {
                EXPECT_FALSE(tolerance.has_value()) << p;
                continue;
            }
            ASSERT_TRUE(tolerance.has_value()) << p;
            grade8 += fit == Fit::FreeFit ? 1 : 0;
            EXPECT_LT(*tolerance / (grade6Formula * factor), step) << p;
            EXPECT_GT(*tolerance / (grade6Formula * factor), 1.0 / step) << p;
        }
    }
    EXPECT_EQ(15, grade8);
    EXPECT_FALSE(TabulatedDeviationG(1.1));
    EXPECT_FALSE(TabulatedMajorDiameterTolerance(1.75, Fit::ExactSize));
}

// Every tabulated tolerance of the metric sizes lies within one and a half steps of the R40
// series (the series ISO 965-1 rounds to) of its formula: a mistyped value is caught.
TEST(IsoTabulatedTolerances, shouldLieNearTheFormulaForEverySize) {
    const double step = std::pow(10.0, 1.5 / 40.0);
    int checked = 0;
    for (const ThreadSize& size : ThreadSizes()) {
        for (const Fit fit : {Fit::CloseFit, Fit::MediumFit, Fit::FreeFit}) {
            for (const bool internal : {false, true}) {
                const std::optional<double> tabulated =
                    TabulatedPitchDiameterTolerance(size.diameter, size.pitch, fit, internal);
                if (!tabulated) {
                    continue;
                }
                const double formula =
                    PitchDiameterTolerance(size.diameter, size.pitch, 1, fit, internal);
                EXPECT_LT(*tabulated / formula, step) << ThreadSizeDesignation(size);
                EXPECT_GT(*tabulated / formula, 1.0 / step) << ThreadSizeDesignation(size);
                ++checked;
            }
        }
        for (const Fit fit : {Fit::CloseFit, Fit::MediumFit, Fit::FreeFit}) {
            const std::optional<double> tabulated =
                TabulatedMinorDiameterTolerance(size.pitch, fit);
            if (!tabulated) {
                continue;
            }
            const double factor = fit == Fit::CloseFit ? 0.63 : fit == Fit::FreeFit ? 1.25 : 1.0;
            const double formula = MinorDiameterTolerance6(size.pitch) * factor;
            EXPECT_LT(*tabulated / formula, step) << ThreadSizeDesignation(size);
            EXPECT_GT(*tabulated / formula, 1.0 / step) << ThreadSizeDesignation(size);
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);
}

// The same for every row of the pitch-diameter table, the large diameters (over 90 up to
// 355 mm, beyond the sizes of the size table) included: each range at its mean diameter,
// every pitch the tables list.
TEST(IsoTabulatedTolerances, shouldLieNearTheFormulaInEveryRange) {
    const double step = std::pow(10.0, 1.5 / 40.0);
    const double limits[] = {0.99, 1.4, 2.8, 5.6, 11.2, 22.4, 45, 90, 180, 355};
    const double pitches[] = {0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.6, 0.7, 0.75, 0.8, 1, 1.25,
                              1.5, 1.75, 2,   2.5,  3,   3.5,  4,   4.5, 5,   5.5,  6,   8};
    int rows = 0;
    for (std::size_t range = 0; range + 1 < std::size(limits); ++range) {
        const double D = std::sqrt(limits[range] * limits[range + 1]);
        for (const double p : pitches) {
            bool row = false;
            for (const Fit fit : {Fit::CloseFit, Fit::MediumFit, Fit::FreeFit}) {
                for (const bool internal : {false, true}) {
                    const std::optional<double> tabulated =
                        TabulatedPitchDiameterTolerance(D, p, fit, internal);
                    if (!tabulated) {
                        continue;
                    }
                    row = true;
                    const double formula = PitchDiameterTolerance(D, p, 1, fit, internal);
                    EXPECT_LT(*tabulated / formula, step) << D << " " << p;
                    EXPECT_GT(*tabulated / formula, 1.0 / step) << D << " " << p;
                }
            }
            rows += row ? 1 : 0;
        }
    }
    EXPECT_EQ(47, rows);
}

TEST(IsoTabulatedTolerances, shouldHaveNoValueOutsideTheTables) {
    EXPECT_FALSE(TabulatedPitchDiameterTolerance(12, 1.1, Fit::MediumFit, false));
    EXPECT_FALSE(TabulatedPitchDiameterTolerance(400, 3, Fit::MediumFit, false));
    EXPECT_FALSE(TabulatedPitchDiameterTolerance(12, 1.75, Fit::ExactSize, true));
    EXPECT_FALSE(TabulatedMinorDiameterTolerance(0.2, Fit::MediumFit));
    EXPECT_FALSE(TabulatedMinorDiameterTolerance(1.1, Fit::MediumFit));
    EXPECT_EQ(0.335, TabulatedMinorDiameterTolerance(1.75, Fit::MediumFit).value_or(0.0));
}

} // namespace
} // namespace spirocut
