// The section as cut against a brute-force sweep written here without calculus: the orbit is
// sampled densely, the distance from the cutter's axis computed exactly, and the highest flank
// kept; and against the small-angle closed form of the sweep's widening.

#include "gcode/section_as_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>

namespace spirocut {
namespace {

constexpr double kPi = std::numbers::pi;

struct CutRow {
    const char* name;
    double flankAngle; // degrees
    double D;          // the thread's major diameter
    double P;          // the lead
    int starts;
    double cutterShare; // TD / D
    double tipFlat;
    bool internal;
};

std::ostream& operator<<(std::ostream& out, const CutRow& row) {
    return out << row.name;
}

double TanHalf(double angle) {
    return std::tan(angle / 2.0 * kPi / 180.0);
}

// The cutter of a row: its tip's apex on the apex of the fundamental triangle an eighth of its
// height beyond the major diameter (in a hole) or seven eighths inside it (on a stud).
SectionCutter CutterOf(const CutRow& row) {
    const double p = row.P / row.starts;
    const double H = p / (2.0 * TanHalf(row.flankAngle));
    const double R = row.cutterShare * row.D / 2.0;
    // A flat f moves the tip inward by f / (2 tan(a/2)) from the V's apex.
    const double flatDepth = row.tipFlat / (2.0 * TanHalf(row.flankAngle));
    SectionCutter cutter;
    cutter.flankAngle = row.flankAngle;
    cutter.lead = row.P;
    cutter.pitch = p;
    cutter.toolRadius = R;
    cutter.tipFlat = row.tipFlat;
    cutter.internal = row.internal;
    cutter.pathRadius = row.internal ? row.D / 2.0 + H / 8.0 - R - flatDepth
                                     : row.D / 2.0 - 7.0 * H / 8.0 + R + flatDepth;
    return cutter;
}

// The highest flank over the orbit, by sampling: a coarse pass over every angle at which the
// tooth reaches, then a fine one around the best sample.
double BruteHalfWidth(const SectionCutter& cutter, double rho) {
    const double e = cutter.pathRadius;
    const double R = cutter.toolRadius;
    const double t = TanHalf(cutter.flankAngle);
    const double rise = cutter.lead / (2.0 * kPi);
    const auto flank = [&](double phi) {
        const double d = std::sqrt(rho * rho + e * e - 2.0 * rho * e * std::cos(phi));
        if (d > R) {
            return -std::numeric_limits<double>::infinity();
        }
        return rise * phi + (R - d) * t + cutter.tipFlat / 2.0;
    };
    constexpr int kCoarse = 20000;
    constexpr int kFine = 20000;
    double best = -std::numeric_limits<double>::infinity();
    double bestPhi = 0.0;
    for (int k = 0; k <= kCoarse; ++k) {
        const double phi = kPi * k / kCoarse;
        const double value = flank(phi);
        if (value > best) {
            best = value;
            bestPhi = phi;
        }
    }
    const double step = kPi / kCoarse;
    const double from = std::max(0.0, bestPhi - 2.0 * step);
    for (int k = 0; k <= kFine; ++k) {
        best = std::max(best, flank(from + 4.0 * step * k / kFine));
    }
    return best;
}

// The radius where the brute half-width is the target, by halving a bracket that the tooth's
// V and its tip give.
double BruteRadius(const SectionCutter& cutter, double target, double wide, double narrow) {
    for (int k = 0; k < 60; ++k) {
        const double middle = 0.5 * (wide + narrow);
        (BruteHalfWidth(cutter, middle) >= target ? wide : narrow) = middle;
    }
    return 0.5 * (wide + narrow);
}

double PitchRadiusOfV(const SectionCutter& cutter) {
    const double depth = (cutter.pitch / 4.0 - cutter.tipFlat / 2.0) / TanHalf(cutter.flankAngle);
    return cutter.internal ? cutter.pathRadius + cutter.toolRadius - depth
                           : cutter.pathRadius - cutter.toolRadius + depth;
}

class SectionAgainstSweep : public ::testing::TestWithParam<CutRow> {};

TEST_P(SectionAgainstSweep, shouldFindThePitchDiameterTheSweepFinds) {
    const SectionCutter cutter = CutterOf(GetParam());
    const std::optional<SectionAsCut> section =
        ComputeSectionAsCut(cutter, cutter.pathRadius, cutter.pathRadius);
    ASSERT_TRUE(section.has_value());
    const double planned = PitchRadiusOfV(cutter);
    const double tip = cutter.internal ? cutter.pathRadius + cutter.toolRadius
                                       : cutter.pathRadius - cutter.toolRadius;
    const double brute = 2.0 * BruteRadius(cutter, cutter.pitch / 4.0, planned, tip);
    EXPECT_NEAR(2.0 * planned, section->pitchDiameterPlanned, 1e-9);
    EXPECT_NEAR(brute, section->pitchDiameterAsCut, 0.0001);
    // The sweep widens the groove: a hole grows, a stud shrinks.
    if (cutter.internal) {
        EXPECT_GT(section->pitchDiameterAsCut, section->pitchDiameterPlanned);
        EXPECT_DOUBLE_EQ(2.0 * tip, section->rootDiameter);
    } else {
        EXPECT_LT(section->pitchDiameterAsCut, section->pitchDiameterPlanned);
        EXPECT_DOUBLE_EQ(2.0 * tip, section->rootDiameter);
    }
}

// Across the flank, from the tip to well past the pitch diameter, the half-width as cut is the
// sweep's.
TEST_P(SectionAgainstSweep, shouldLeaveTheFlankTheSweepLeaves) {
    const SectionCutter cutter = CutterOf(GetParam());
    const double pitchRadius = PitchRadiusOfV(cutter);
    const double tip = cutter.internal ? cutter.pathRadius + cutter.toolRadius
                                       : cutter.pathRadius - cutter.toolRadius;
    for (int k = 1; k <= 8; ++k) {
        const double rho = tip + (pitchRadius - tip) * 1.6 * k / 8.0;
        SCOPED_TRACE("rho " + std::to_string(rho));
        EXPECT_NEAR(BruteHalfWidth(cutter, rho), HalfWidthAsCut(cutter, rho), 2e-7);
        EXPECT_GE(HalfWidthAsCut(cutter, rho), PlannedHalfWidth(cutter, rho) - 1e-12);
    }
}

// Where neighbouring grooves meet, the sweep's groove is a whole pitch wide.
TEST_P(SectionAgainstSweep, shouldPutTheCrestWhereTheGroovesMeet) {
    const SectionCutter cutter = CutterOf(GetParam());
    const std::optional<SectionAsCut> section =
        ComputeSectionAsCut(cutter, cutter.pathRadius, cutter.pathRadius);
    ASSERT_TRUE(section.has_value());
    ASSERT_TRUE(section->crestDiameter.has_value());
    const double crest = *section->crestDiameter / 2.0;
    EXPECT_NEAR(cutter.pitch / 2.0, BruteHalfWidth(cutter, crest), 1e-6);
    // The crest lies beyond the pitch diameter, on the far side from the tip.
    EXPECT_EQ(cutter.internal, *section->crestDiameter < section->pitchDiameterAsCut);
}

const CutRow kSweepRows[] = {
    {"M12x1_75InternalHalf", 60.0, 12.0, 1.75, 1, 0.5, 0.0, true},
    {"M12x1_75InternalTwoThirds", 60.0, 12.0, 1.75, 1, 0.67, 0.0, true},
    {"M12x1_75InternalFourFifths", 60.0, 12.0, 1.75, 1, 0.8, 0.0, true},
    {"M20x2_5InternalTwoThirdsFlat", 60.0, 20.0, 2.5, 1, 0.67, 2.5 / 8.0, true},
    {"M6x1InternalSmallCutter", 60.0, 6.0, 1.0, 1, 0.3, 0.0, true},
    {"M30x7TwoStartInternal", 60.0, 30.0, 7.0, 2, 0.6, 0.0, true},
    {"Whitworth55Internal", 55.0, 12.7, 25.4 / 12.0, 1, 0.7, 0.0, true},
    {"Whitworth55External", 55.0, 12.7, 25.4 / 12.0, 1, 0.8, 0.0, false},
    {"M12x1_75ExternalSmallCutter", 60.0, 12.0, 1.75, 1, 0.5, 0.0, false},
    {"M12x1_75ExternalLargeCutter", 60.0, 12.0, 1.75, 1, 2.0, 0.0, false},
    {"M20x2_5ExternalFlat", 60.0, 20.0, 2.5, 1, 1.0, 2.5 / 8.0, false},
};

INSTANTIATE_TEST_SUITE_P(Cutters, SectionAgainstSweep, ::testing::ValuesIn(kSweepRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The widening at the pitch radius against (P / 2 pi)^2 |rho - e| / (2 tan(a/2) rho e), which
// holds while the summit's angle stays small and inside the tooth's reach.
class SectionAgainstClosedForm : public ::testing::TestWithParam<CutRow> {};

TEST_P(SectionAgainstClosedForm, shouldWidenTheGrooveAsTheSmallAngleFormSays) {
    const SectionCutter cutter = CutterOf(GetParam());
    const double rho = PitchRadiusOfV(cutter);
    const double e = cutter.pathRadius;
    const double rise = cutter.lead / (2.0 * kPi);
    const double closed =
        rise * rise * std::abs(rho - e) / (2.0 * TanHalf(cutter.flankAngle) * rho * e);
    const double widening = HalfWidthAsCut(cutter, rho) - PlannedHalfWidth(cutter, rho);
    EXPECT_NEAR(closed, widening, 0.03 * closed);
}

const CutRow kClosedFormRows[] = {
    {"M12x1_75InternalHalf", 60.0, 12.0, 1.75, 1, 0.5, 0.0, true},
    {"M20x2_5InternalHalf", 60.0, 20.0, 2.5, 1, 0.5, 0.0, true},
    {"M12x1_75InternalThird", 60.0, 12.0, 1.75, 1, 0.33, 0.0, true},
    {"Whitworth55InternalHalf", 55.0, 25.4, 25.4 / 8.0, 1, 0.5, 0.0, true},
    {"M20x2_5External", 60.0, 20.0, 2.5, 1, 0.8, 0.0, false},
    {"Whitworth55External", 55.0, 12.7, 25.4 / 12.0, 1, 0.8, 0.0, false},
};

INSTANTIATE_TEST_SUITE_P(SmallAngles, SectionAgainstClosedForm,
                         ::testing::ValuesIn(kClosedFormRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The flank's deviation is the largest distance, normal to the flank, between the sweep's
// flank and the straight flank through the pitch diameter as cut, across the span.
TEST_P(SectionAgainstSweep, shouldDeviateFromTheStraightFlankAsTheSweepDoes) {
    const CutRow& row = GetParam();
    const SectionCutter cutter = CutterOf(row);
    const double H = cutter.pitch / (2.0 * TanHalf(row.flankAngle));
    const double low = row.D / 2.0 - 5.0 * H / 8.0;
    const double high = row.D / 2.0;
    const std::optional<SectionAsCut> section = ComputeSectionAsCut(cutter, low, high);
    ASSERT_TRUE(section.has_value());
    const double pitchRadius = section->pitchDiameterAsCut / 2.0;
    const double toward = cutter.internal ? -1.0 : 1.0;
    double largest = 0.0;
    for (int k = 0; k <= 48; ++k) {
        const double rho = low + (high - low) * k / 48.0;
        const double brute = BruteHalfWidth(cutter, rho);
        if (!std::isfinite(brute)) {
            continue;
        }
        const double straight =
            cutter.pitch / 4.0 + toward * TanHalf(row.flankAngle) * (rho - pitchRadius);
        largest = std::max(largest, std::abs(brute - straight) *
                                        std::cos(row.flankAngle / 2.0 * kPi / 180.0));
    }
    EXPECT_GT(section->flankDeviation, 0.0);
    EXPECT_NEAR(largest, section->flankDeviation, 1e-6);
}

// Without a rise the orbit never lifts the tooth: the groove is the tooth's own V.
TEST(SectionWithoutRise, shouldCutTheToothsOwnV) {
    SectionCutter cutter = CutterOf({"M12", 60.0, 12.0, 1.75, 1, 0.67, 0.0, true});
    cutter.lead = 1e-9;
    const std::optional<SectionAsCut> section = ComputeSectionAsCut(cutter, 5.0, 6.0);
    ASSERT_TRUE(section.has_value());
    EXPECT_NEAR(section->pitchDiameterPlanned, section->pitchDiameterAsCut, 1e-9);
    EXPECT_NEAR(0.0, section->flankDeviation, 1e-9);
}

struct RefusedRow {
    const char* name;
    SectionCutter cutter;
};

class SectionRefused : public ::testing::TestWithParam<RefusedRow> {};

TEST_P(SectionRefused, shouldGiveNoSection) {
    EXPECT_FALSE(ComputeSectionAsCut(GetParam().cutter, 1.0, 2.0).has_value());
}

const RefusedRow kRefusedRows[] = {
    {"ZeroPitch", {60.0, 1.0, 0.0, 2.0, 0.0, 3.0, true}},
    {"ZeroLead", {60.0, 0.0, 1.0, 2.0, 0.0, 3.0, true}},
    {"NegativePath", {60.0, 1.0, 1.0, 2.0, 0.0, -3.0, true}},
    {"FlatAsWideAsHalfThePitch", {60.0, 1.0, 1.0, 2.0, 0.5, 3.0, true}},
    {"NotANumberRadius",
     {60.0, 1.0, 1.0, std::numeric_limits<double>::quiet_NaN(), 0.0, 3.0, false}},
    {"FlatAngle", {180.0, 1.0, 1.0, 2.0, 0.0, 3.0, false}},
};

INSTANTIATE_TEST_SUITE_P(Inputs, SectionRefused, ::testing::ValuesIn(kRefusedRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
