// The pipe-thread tables against the formulas they follow. Public copies of these tables carry
// typos, so every row is recomputed from its standard's formulas and must agree within the
// table's rounding.
//
// Sources of the rows:
// - NPT: ASME B1.20.1-2013, table 2 (basic dimensions), as reproduced at
//   https://www.unifiedalloys.com/p/pipe-threads/ ("ASME B1.20.1 (NPT/API)"). That copy has
//   three misprints, found by the formulas below and corrected here: the L2 of 3/8 is printed
//   0.0478 (the formula gives 0.40778: 0.4078, and its turns column, 7.34, agrees); the L1 of
//   1 1/2 is printed 0.402 (its turns column, 4.83, gives 0.420, the L1 of 1 1/4 beside it);
//   and the E1 of 2 1/2 is printed 2.76215 where E0 + L1/16 = 2.7621562 rounds to 2.76216.
// - ISO 7-1:1994, table 1, and ISO 228-1:2000, table 1 (the same diameters for the sizes both
//   have), as tabulated by makers of pipe-thread gauges; the diameters follow from h below.

#include "gcode/pipe_threads.h"
#include "params/pipe_sizes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace spirocut {
namespace {

// Half a unit of the last decimal a table gives, and a little for the binary fractions.
constexpr double HalfUnit(int decimals) {
    double unit = 1.0;
    for (int i = 0; i < decimals; ++i) {
        unit /= 10.0;
    }
    return unit / 2.0 + 1e-9;
}

// Why an NPT row disagrees with ASME B1.20.1's formulas; empty when it agrees.
std::string NptRowFault(const NptSize& row) {
    const double e0 = NptE0(row.diameter, row.threadsPerInch);
    if (std::fabs(row.e0 - e0) > HalfUnit(5)) {
        return "E0 is not D - (0.05 D + 1.1) p";
    }
    if (std::fabs(row.e1 - NptE1(e0, row.l1)) > HalfUnit(5)) {
        return "E1 is not E0 + L1/16";
    }
    if (std::fabs(row.l1 * row.threadsPerInch - row.l1Turns) > HalfUnit(2)) {
        return "L1 is not its turns";
    }
    if (std::fabs(row.l2 - NptL2(row.diameter, row.threadsPerInch)) > HalfUnit(4)) {
        return "L2 is not (0.8 D + 6.8) p";
    }
    if (std::fabs(row.l3 - NptL3(row.threadsPerInch)) > HalfUnit(4)) {
        return "L3 is not 3 turns (2 at 8 threads per inch)";
    }
    return "";
}

TEST(NptTable, shouldHoldEverySizeFromOneSixteenthToFour) {
    ASSERT_EQ(14u, NptSizes().size());
    EXPECT_EQ("1/16", NptSizes().front().size);
    EXPECT_EQ("4", NptSizes().back().size);
}

TEST(NptTable, shouldAgreeRowByRowWithTheFormulas) {
    for (const NptSize& row : NptSizes()) {
        EXPECT_EQ("", NptRowFault(row)) << row.size;
    }
}

// The misprints of the public copy are caught by the same cross-check.
TEST(NptTable, shouldCatchThePublishedMisprints) {
    NptSize row = *FindNptSize("3/8");
    row.l2 = 0.0478;
    EXPECT_EQ("L2 is not (0.8 D + 6.8) p", NptRowFault(row));
    row = *FindNptSize("1 1/2");
    row.l1 = 0.402;
    EXPECT_EQ("E1 is not E0 + L1/16", NptRowFault(row));
    row = *FindNptSize("1/2");
    row.e0 = 0.75834; // two digits swapped
    EXPECT_EQ("E0 is not D - (0.05 D + 1.1) p", NptRowFault(row));
}

TEST(NptTable, shouldFindSizesAsTheyAreWritten) {
    ASSERT_NE(nullptr, FindNptSize("1-1/4"));
    EXPECT_EQ(1.660, FindNptSize("1-1/4")->diameter);
    EXPECT_EQ(FindNptSize("1 1/4"), FindNptSize("11/4"));
    EXPECT_EQ(14.0, FindNptSize(" 1/2 ")->threadsPerInch);
    EXPECT_EQ(nullptr, FindNptSize("5/8")) << "no NPT size";
    EXPECT_EQ(nullptr, FindNptSize(""));
}

// The 55-degree form's constants follow from its angle: H = p / (2 tan 27.5), h = 2H/3 and the
// rounding r that takes H/6 off each apex; on a 1:16 cone H = p (cot a - tan^2 b tan a) / 2.
TEST(WhitworthForm, shouldFollowFromItsAngle) {
    const double half = 27.5 * std::numbers::pi / 180.0;
    const double H = 1.0 / (2.0 * std::tan(half));
    EXPECT_NEAR(H, kWhitworthParallelForm.triangleHeight, HalfUnit(6));
    EXPECT_NEAR(2.0 * H / 3.0, kWhitworthParallelForm.pitchDiameterDepth, HalfUnit(6));
    // The minor diameter lies 2h inside the major one with h to six decimals: 1.280654, where
    // 4H/3 would round to 1.280655.
    EXPECT_EQ(2.0 * kWhitworthParallelForm.pitchDiameterDepth,
              kWhitworthParallelForm.basicMinorDepth);
    EXPECT_NEAR(H / 6.0 * std::sin(half) / (1.0 - std::sin(half)), kWhitworthParallelRadius,
                HalfUnit(6));
    EXPECT_DOUBLE_EQ(H / kWhitworthParallelForm.majorTruncation, H / 6.0);
    const double beta = std::atan(kPipeTaper / 2.0);
    const double taperH =
        (1.0 / std::tan(half) - std::tan(beta) * std::tan(beta) * std::tan(half)) / 2.0;
    EXPECT_NEAR(taperH, kWhitworthTaperForm.triangleHeight, HalfUnit(6));
    // The taper's h is the parallel one's: its truncations are what is left of its H.
    EXPECT_NEAR(kWhitworthTaperForm.triangleHeight *
                    (1.0 - 2.0 / kWhitworthTaperForm.majorTruncation),
                0.640327, 1e-9);
    EXPECT_TRUE(kWhitworthTaperForm.tapers);
    EXPECT_FALSE(kWhitworthParallelForm.tapers);
}

// NPT's 60-degree form: H = p sqrt(3)/2 truncated to h = 0.8 p, 0.033 p off crest and root.
TEST(NptForm, shouldTruncateTheSixtyDegreeTriangleToFourFifthsOfThePitch) {
    const double H = std::sqrt(3.0) / 2.0;
    EXPECT_NEAR(H, kNptForm.triangleHeight, 1e-9);
    const double truncation = kNptForm.triangleHeight / kNptForm.majorTruncation;
    EXPECT_NEAR(0.033, truncation, HalfUnit(3)) << "ASME B1.20.1's least truncation, 0.033 p";
    EXPECT_NEAR(0.8, kNptForm.triangleHeight - 2.0 * truncation, 1e-12);
    EXPECT_NEAR(0.8, kNptForm.pitchDiameterDepth, 1e-12) << "the pitch line 0.4 p below the crest";
    EXPECT_TRUE(kNptForm.tapers);
    EXPECT_TRUE(kNptfForm.tapers);
}

// Why an ISO 7-1 row disagrees with the form and the gauging rules; empty when it agrees.
std::string Iso7RowFault(const Iso7Size& row) {
    const double p = PipePitchMillimetres(row.threadsPerInch);
    const bool coarseSize = row.gaugeDiameter > 70.0; // 2 1/2 and up
    if (std::fabs(row.h - WhitworthHeight(p)) > 1e-9) {
        return "h is not 0.640327 P";
    }
    if (std::fabs(row.pitchDiameter - (row.gaugeDiameter - row.h)) > 1e-9 ||
        std::fabs(row.minorDiameter - (row.gaugeDiameter - 2.0 * row.h)) > 1e-9) {
        return "the diameters are not h apart";
    }
    // External: the gauge plane +-1 turn (1 1/2 from 2 1/2 up); internal taper +-1 1/4 turns
    // (1 1/2); the parallel internal thread the diametral equivalent, turns x p / 16.
    const double externalTurns = coarseSize ? 1.5 : 1.0;
    const double internalTurns = coarseSize ? 1.5 : 1.25;
    if (std::fabs(row.gaugeLengthTolerance - externalTurns * p) > HalfUnit(1)) {
        return "the gauge length's tolerance is not its turns";
    }
    if (std::fabs(row.internalPlaneTolerance - internalTurns * p) > HalfUnit(1)) {
        return "the internal gauge plane's tolerance is not its turns";
    }
    if (std::fabs(row.parallelDiameterTolerance - internalTurns * p * kPipeTaper) > HalfUnit(3)) {
        return "Rp's diametral tolerance is not its turns on the taper";
    }
    if (std::fabs(row.usefulLengthMax - row.usefulLength - row.gaugeLengthTolerance) > 1e-9 ||
        std::fabs(row.usefulLength - row.usefulLengthMin - row.gaugeLengthTolerance) > 1e-9) {
        return "the useful lengths do not follow the gauge length's tolerance";
    }
    if (!(row.usefulLength > row.gaugeLength)) {
        return "the useful length does not pass the gauge plane";
    }
    return "";
}

TEST(Iso7Table, shouldAgreeRowByRowWithTheForm) {
    ASSERT_EQ(13u, Iso7Sizes().size());
    EXPECT_EQ("1/16", Iso7Sizes().front().size);
    EXPECT_EQ("4", Iso7Sizes().back().size);
    for (const Iso7Size& row : Iso7Sizes()) {
        EXPECT_EQ("", Iso7RowFault(row)) << row.size;
    }
}

TEST(Iso7Table, shouldCatchAMisprintedRow) {
    Iso7Size row = *FindIso7Size("1/2");
    row.minorDiameter = 18.632; // d - 1.280654 P unrounded; the table subtracts 2h
    EXPECT_EQ("the diameters are not h apart", Iso7RowFault(row));
    row = *FindIso7Size("1");
    row.parallelDiameterTolerance = 0.108;
    EXPECT_EQ("Rp's diametral tolerance is not its turns on the taper", Iso7RowFault(row));
}

// Why an ISO 228-1 row disagrees; empty when it agrees.
std::string Iso228RowFault(const Iso228Size& row) {
    const double p = PipePitchMillimetres(row.threadsPerInch);
    if (std::fabs(row.h - WhitworthHeight(p)) > 1e-9) {
        return "h is not 0.640327 P";
    }
    if (std::fabs(row.pitchDiameter - (row.majorDiameter - row.h)) > 1e-9 ||
        std::fabs(row.minorDiameter - (row.majorDiameter - 2.0 * row.h)) > 1e-9) {
        return "the diameters are not h apart";
    }
    // Class A and the internal class share one pitch-diameter tolerance; class B has twice
    // it, as the external major diameter has.
    if (row.internalPitchTolerance != row.classAPitchTolerance ||
        std::fabs(row.classBPitchTolerance - 2.0 * row.classAPitchTolerance) > 1e-9 ||
        row.externalMajorTolerance != row.classBPitchTolerance) {
        return "the tolerances are not those of their classes";
    }
    return "";
}

TEST(Iso228Table, shouldAgreeRowByRowWithTheForm) {
    ASSERT_EQ(20u, Iso228Sizes().size());
    // Larger sizes never take a smaller tolerance nor a finer pitch.
    const Iso228Size* previous = nullptr;
    for (const Iso228Size& row : Iso228Sizes()) {
        EXPECT_EQ("", Iso228RowFault(row)) << row.size;
        if (previous != nullptr) {
            EXPECT_GT(row.majorDiameter, previous->majorDiameter) << row.size;
            EXPECT_GE(row.internalPitchTolerance, previous->internalPitchTolerance) << row.size;
            EXPECT_GE(row.internalMinorTolerance, previous->internalMinorTolerance) << row.size;
            EXPECT_LE(row.threadsPerInch, previous->threadsPerInch) << row.size;
        }
        previous = &row;
    }
}

// ISO 7-1 and ISO 228-1 share their diameters: the gauge diameter of R is the major diameter
// of G.
TEST(Iso228Table, shouldShareItsDiametersWithIso7) {
    for (const Iso7Size& taper : Iso7Sizes()) {
        const Iso228Size* parallel = FindIso228Size(taper.size);
        ASSERT_NE(nullptr, parallel) << taper.size;
        EXPECT_EQ(taper.gaugeDiameter, parallel->majorDiameter) << taper.size;
        EXPECT_EQ(taper.pitchDiameter, parallel->pitchDiameter) << taper.size;
        EXPECT_EQ(taper.minorDiameter, parallel->minorDiameter) << taper.size;
        EXPECT_EQ(taper.threadsPerInch, parallel->threadsPerInch) << taper.size;
    }
}

TEST(Iso228Table, shouldCatchAMisprintedRow) {
    Iso228Size row = *FindIso228Size("3/4");
    row.pitchDiameter = 25.297;
    EXPECT_EQ("the diameters are not h apart", Iso228RowFault(row));
    row = *FindIso228Size("3/4");
    row.classBPitchTolerance = 0.248;
    EXPECT_EQ("the tolerances are not those of their classes", Iso228RowFault(row));
}

} // namespace
} // namespace spirocut
