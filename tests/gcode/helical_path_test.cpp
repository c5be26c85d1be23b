// The blocks of every start: the worked example and its variants, the mended faults of the
// path, the line count that the length bound relies on, and the bound itself.

#include "gcode/start_path.h"
#include "gcode/thread_geometry.h"
#include "params/number_text.h"
#include "program_lines.h"
#include "tests/support/pass_lines.h"

#include <gtest/gtest.h>

#include <string>

using spirocut::testing_support::CountHelicalPathLines;
using spirocut::testing_support::WriteHelicalPaths;

namespace spirocut {
namespace {

using test::Lines;
using test::SameLines;

// The worked example: an M12x1.5 thread, 10 long, centred at (10, 20), starting at 10 degrees.
JobParameters WorkedExampleJob() {
    JobParameters job;
    // Each value here feeds the expected lines below. Clearance Z3 is CZ 0 + G 1 + toolL1 2. The
    // note's Z-12 is CZ 0 - L 10 - toolL1 2. The rapid point X17.74388 Y21.36545 is the centre
    // plus the radius 7.86334 at SA 10 degrees (7.86334 × cos 10 ≈ 7.74388, 7.86334 × sin 10 ≈
    // 1.36545).
    job.CX = 10;
    job.CY = 20;
    job.CZ = 0;
    job.SA = 10;
    job.P = 1.5;
    job.L = 10;
    job.G = 1;
    job.toolL1 = 2;
    job.N = 1;
    job.D = 12;
    job.toolD = 6;
    job.toolL = 12;
    job.CentreType = ArcCentre::Absolute;
    job.UseG901 = false;
    return job;
}

// The radius comes from the fit's shankUpper together with the tool diameter, the pitch and the
// starts. Tests that pass a radius of their own, such as 7.5, skip this step.
double RadiusOf(const JobParameters& job) {
    return PathRadius(ComputeFit(job.D, job.P, job.N, job.ThreadFit).shankUpper, job.toolD, job.P,
                      job.N);
}

// Collects every line the writer emits, in order, so tests can compare the whole list or single
// indices.
Lines PathLines(const JobParameters& job) {
    LineListSink sink;
    WriteHelicalPaths(job, RadiusOf(job), sink);
    return sink.lines;
}

const Lines kWorkedExample = {
    "(Rapid to Thread 1 Start at clearance height)",
    "G0 X17.74388 Y21.36545",
    "(NOTE Bottom of tool feeds down to Z-12.00000 It MUST be clear around thread)",
    "(Initial partial Arc)",
    "G2 X4.94554 Y26.02367 Z2.00000 I10.00000 J20.00000",
    "(Complete circles down to the bottom of the thread)",
    "G2 X4.94554 Y26.02367 Z0.50000 I10.00000 J20.00000",
    "G2 X4.94554 Y26.02367 Z-1.00000 I10.00000 J20.00000",
    "G2 X4.94554 Y26.02367 Z-2.50000 I10.00000 J20.00000",
    "G2 X4.94554 Y26.02367 Z-4.00000 I10.00000 J20.00000",
    "G2 X4.94554 Y26.02367 Z-5.50000 I10.00000 J20.00000",
    "G2 X4.94554 Y26.02367 Z-7.00000 I10.00000 J20.00000",
    "G2 X4.94554 Y26.02367 Z-8.50000 I10.00000 J20.00000",
    "G2 X4.94554 Y26.02367 Z-10.00000 I10.00000 J20.00000",
    "(Feed away from end of Thread 1)",
    "G1 X3.25073 Y28.04347",
    "(Rapid to Clearance Height)",
    "G0 Z3",
};

TEST(HelicalPath, shouldWriteTheWorkedExample) {
    const double radius = RadiusOf(WorkedExampleJob());
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the radius must agree to
    // nearly full double precision.
    EXPECT_DOUBLE_EQ(radius, 7.86334165725);
    EXPECT_TRUE(SameLines(kWorkedExample, PathLines(WorkedExampleJob())));
}

TEST(HelicalPath, shouldWriteTheWorkedExampleIncrementallyWithModeLines) {
    JobParameters job = WorkedExampleJob();
    job.CentreType = ArcCentre::CP1;
    job.UseG901 = true;
    // The first four lines, through the initial-arc comment, are the same as in the absolute form.
    Lines expected(kWorkedExample.begin(), kWorkedExample.begin() + 4);
    expected.insert(expected.end(),
                    {"G91", "G91.1", "G2 X-12.79834 Y4.65821 Z-1.00000 I-7.74388 J-1.36545",
                     "(Complete circles down to the bottom of the thread)"});
    expected.insert(expected.end(), 8, "G2 X0.00000 Y0.00000 Z-1.50000 I5.05446 J-6.02367");
    // G90 and G90.1 return after the feed-away comment and before its G1. That G1 then keeps the
    // absolute coordinates of the worked example's last three lines.
    expected.insert(expected.end(), {"(Feed away from end of Thread 1)", "G90", "G90.1"});
    expected.insert(expected.end(), kWorkedExample.end() - 3, kWorkedExample.end());
    EXPECT_TRUE(SameLines(expected, PathLines(job)));
}

TEST(HelicalPath, shouldCutAFullTurnFirstWhenTheDescentIsWholePitches) {
    JobParameters job = WorkedExampleJob();
    // L 12 makes the drop from Z3 to Z-12 exactly 15, which is 10 pitches with nothing left for a
    // partial arc. The initial arc is therefore a whole turn ending at its start point, and nine
    // circles follow.
    job.L = 12;
    Lines expected = {
        "(Rapid to Thread 1 Start at clearance height)",
        "G0 X17.74388 Y21.36545",
        "(NOTE Bottom of tool feeds down to Z-14.00000 It MUST be clear around thread)",
        "(Initial partial Arc)",
        "G2 X17.74388 Y21.36545 Z1.50000 I10.00000 J20.00000",
        "(Complete circles down to the bottom of the thread)",
    };
    // The nine circle bottoms, one pitch of 1.5 apart, running from 0 down to -12.
    for (const char* z : {"0.00000", "-1.50000", "-3.00000", "-4.50000", "-6.00000", "-7.50000",
                          "-9.00000", "-10.50000", "-12.00000"}) {
        expected.push_back(std::string("G2 X17.74388 Y21.36545 Z") + z + " I10.00000 J20.00000");
    }
    // The path ends at its start angle of 10 degrees, so the feed-away point is 10.5 out on that
    // angle: 10 + 10.5 × cos 10 ≈ 20.34048.
    expected.insert(expected.end(), {"(Feed away from end of Thread 1)", "G1 X20.34048 Y21.82331",
                                     "(Rapid to Clearance Height)", "G0 Z3"});
    EXPECT_TRUE(SameLines(expected, PathLines(job)));
}

TEST(HelicalPath, shouldWriteNoCircleWhenTheDescentIsUnderOnePitch) {
    JobParameters job = WorkedExampleJob();
    // Clearance becomes Z1 and the bottom Z-0.25, a drop of 1.25, which is under the 1.5 pitch.
    // The initial arc covers all of it, so no circle follows the circles' comment. By SA + 360 × Z
    // / P, the start lies at 250 degrees and the end at 310 degrees, 300 degrees (1.25/1.5 of a
    // turn) clockwise.
    job.L = 0.25;
    job.G = 0.5;
    job.toolL1 = 0.5;
    const Lines expected = {
        "(Rapid to Thread 1 Start at clearance height)",
        "G0 X7.31058 Y12.61088",
        "(NOTE Bottom of tool feeds down to Z-0.75000 It MUST be clear around thread)",
        "(Initial partial Arc)",
        "G2 X15.05446 Y13.97633 Z-0.25000 I10.00000 J20.00000",
        "(Complete circles down to the bottom of the thread)",
        "(Feed away from end of Thread 1)",
        "G1 X16.74927 Y11.95653",
        "(Rapid to Clearance Height)",
        "G0 Z1",
    };
    EXPECT_TRUE(SameLines(expected, PathLines(job)));
}

TEST(HelicalPath, shouldTurnTheSecondStartHalfATurnAboutTheCentre) {
    JobParameters job = WorkedExampleJob();
    job.N = 2;
    const Lines lines = PathLines(job);
    // Both starts have as many lines as the worked example, so slicing at that size separates
    // them.
    ASSERT_EQ(lines.size(), 2 * kWorkedExample.size());
    // Two starts halve the depth, so the radius is larger than in the worked example.
    const Lines first(lines.begin(), lines.begin() + kWorkedExample.size());
    const Lines second(lines.begin() + kWorkedExample.size(), lines.end());
    // The first start keeps the 10-degree angle at the larger radius. The second is that point
    // reflected through the centre (10 - 8.30357, 20 - 1.46414), half a turn round.
    EXPECT_EQ(first[1], "G0 X18.30357 Y21.46414");
    EXPECT_EQ(second[0], "(Rapid to Thread 2 Start at clearance height)");
    EXPECT_EQ(second[1], "G0 X1.69643 Y18.53586");
    EXPECT_EQ(second[2], first[2]) << "the note is the same for both starts";
    // Both starts keep Z steps of P = 1.5 from Z2 down to Z-10, so their lines differ only in X
    // and Y at each index.
    EXPECT_EQ(first[4], "G2 X4.58023 Y26.45903 Z2.00000 I10.00000 J20.00000");
    EXPECT_EQ(second[4], "G2 X15.41977 Y13.54097 Z2.00000 I10.00000 J20.00000");
    EXPECT_EQ(first[13], "G2 X4.58023 Y26.45903 Z-10.00000 I10.00000 J20.00000");
    EXPECT_EQ(second[13], "G2 X15.41977 Y13.54097 Z-10.00000 I10.00000 J20.00000");
    EXPECT_EQ(first[14], "(Feed away from end of Thread 1)");
    EXPECT_EQ(second[14], "(Feed away from end of Thread 2)");
    EXPECT_EQ(first[15], "G1 X3.25073 Y28.04347");
    EXPECT_EQ(second[15], "G1 X16.74927 Y11.95653");
    // Each start ends with its own retract to clearance.
    EXPECT_EQ(second[17], "G0 Z3");
}

TEST(HelicalPath, shouldRapidToThePlusXSideWhenTheStartAngleIsZero) {
    JobParameters job = WorkedExampleJob();
    job.SA = 0;
    const Lines lines = PathLines(job);
    ASSERT_GE(lines.size(), 2u);
    // At zero start angle the rapid point is the centre plus the whole radius in X: 10 + 7.86334.
    EXPECT_EQ(lines[1], "G0 X17.86334 Y20.00000");
}

TEST(HelicalPath, shouldWriteTheUnknownNotationCommentInPlaceOfEveryArc) {
    // Two codes outside the named notations, one positive and one negative, are cast into
    // ArcCentre.
    for (const int code : {5, -1}) {
        JobParameters job = WorkedExampleJob();
        job.CentreType = static_cast<ArcCentre>(code);
        job.UseG901 = true;
        Lines expected;
        for (const std::string& line : kWorkedExample) {
            // Every arc line becomes the unknown-notation comment, and no G91 or G91.1 is expected
            // before it. G90 and G90.1 still follow the feed-away comment because UseG901 is set.
            if (line.starts_with("G2 ")) {
                expected.push_back("(Unknown Incremental Arc Definition Encountered. Please "
                                   "contact Technical Support at support@spirocut.example)");
            } else {
                expected.push_back(line);
            }
            if (line.starts_with("(Feed away")) {
                expected.insert(expected.end(), {"G90", "G90.1"});
            }
        }
        EXPECT_TRUE(SameLines(expected, PathLines(job))) << "CentreType " << code;
    }
}

TEST(HelicalPath, shouldWriteNoStartForFewerThanOneStart) {
    // -2147483647 - 1 is the lowest 32-bit int. It is written this way because the literal
    // 2147483648 does not fit an int before the minus applies.
    for (const int starts : {0, -2, -2147483647 - 1}) {
        JobParameters job = WorkedExampleJob();
        job.N = starts;
        LineListSink sink;
        // The radius is passed directly, so no fit is computed for these start counts.
        WriteHelicalPaths(job, 7.5, sink);
        EXPECT_TRUE(sink.lines.empty()) << starts;
        // The counter must agree with the writer at zero lines as well.
        EXPECT_EQ(CountHelicalPathLines(job, 7.5), 0u) << starts;
    }
}

// Mended: the circles stop on the thread bottom, not one pitch below it, however the
// rounding of Z and of CZ - L falls.
TEST(HelicalPath, shouldEndTheCirclesAtTheThreadBottom) {
    JobParameters job = test::FirstStartJob();
    // The bottom CZ - L = -2.9 comes from two decimals that binary cannot hold exactly, so the
    // last circle must still land on Z-2.90000.
    job.CZ = -1.8;
    job.L = 1.1;
    const Lines lines = PathLines(job);
    ASSERT_GE(lines.size(), 6u);
    const Lines tail(lines.end() - 6, lines.end());
    const Lines expected = {
        "G2 X6.80968 Y-4.94752 Z-1.90000 I0.00000 J0.00000",
        "G2 X6.80968 Y-4.94752 Z-2.90000 I0.00000 J0.00000",
        "(Feed away from end of Thread 1)",
        "G1 X8.23175 Y-5.98071",
        "(Rapid to Clearance Height)",
        "G0 Z1.7",
    };
    EXPECT_TRUE(SameLines(expected, tail));
}

// The same over a grid of thread tops and lengths: the last arc of every start ends at the
// thread bottom, whichever way the rounding falls.
TEST(HelicalPath, shouldEndEveryPathAtTheThreadBottomOverAGrid) {
    int checked = 0;
    // top takes 34 values (-50, -47, ..., 49) and length takes 120. With two starts each, that
    // gives the 8160 feed-away lines counted at the end.
    for (int top = -50; top <= 50; top += 3) {
        for (int length = 1; length <= 120; ++length) {
            JobParameters job = test::FirstStartJob();
            job.CZ = top * 0.1;
            job.L = length * 0.1;
            job.N = 2;
            const Lines lines = PathLines(job);
            // The bottom is formatted as the arc lines format Z. The spaces on both sides keep,
            // for example, Z-1.00000 from matching inside Z-11.00000.
            const std::string bottom = " Z" + FormatFixed(job.CZ - job.L, 5, '.') + " ";
            for (std::size_t i = 1; i < lines.size(); ++i) {
                // The line before each feed-away comment is the last arc of its start.
                if (lines[i].starts_with("(Feed away")) {
                    ASSERT_NE(lines[i - 1].find(bottom), std::string::npos)
                        << "CZ " << job.CZ << ", L " << job.L << ": " << lines[i - 1];
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 2 * 34 * 120);
}

// Mended: a partial arc lowered by one pitch while its end angle lies a hair clockwise of
// its start is a full turn ending exactly at its start point.
TEST(HelicalPath, shouldEndALoweredHairlineArcAtItsStartPoint) {
    // Default values apart from these fields. The expected start at clearance Z2 lies at 240
    // degrees, which is 360 × 2 / 3 for pitch 3.
    JobParameters job;
    job.toolD = 10;
    job.toolL = 20;
    job.toolL1 = 1;
    job.D = 20;
    job.P = 3;
    job.G = 1;
    // The drop from Z2 to Z-10.0001 is 12.0001, four pitches and 0.0001 over. The partial arc's
    // end therefore lies a hair clockwise of its start. Lowered by one pitch, it becomes a whole
    // first turn from Z2 to Z-1.0001, and three circles follow.
    job.L = 10.0001;
    job.N = 1;
    const Lines expected = {
        "(Rapid to Thread 1 Start at clearance height)",
        "G0 X-6.36334 Y-11.02163",
        "(NOTE Bottom of tool feeds down to Z-11.00010 It MUST be clear around thread)",
        "(Initial partial Arc)",
        "G2 X-6.36334 Y-11.02163 Z-1.00010 I0.00000 J0.00000",
        "(Complete circles down to the bottom of the thread)",
        "G2 X-6.36334 Y-11.02163 Z-4.00010 I0.00000 J0.00000",
        "G2 X-6.36334 Y-11.02163 Z-7.00010 I0.00000 J0.00000",
        "G2 X-6.36334 Y-11.02163 Z-10.00010 I0.00000 J0.00000",
        "(Feed away from end of Thread 1)",
        "G1 X-9.00326 Y-15.58657",
        "(Rapid to Clearance Height)",
        "G0 Z2",
    };
    EXPECT_TRUE(SameLines(expected, PathLines(job)));
    // In incremental notation the full turn moves by nothing in X and Y.
    job.CentreType = ArcCentre::P1C;
    const Lines incremental = PathLines(job);
    ASSERT_GE(incremental.size(), 6u);
    EXPECT_EQ(incremental[5], "G2 X0.00000 Y0.00000 Z-3.00010 I-6.36334 J-11.02163");
}

TEST(HelicalPath, shouldWriteTheRetractHeightWithoutResidue) {
    JobParameters job = test::FirstStartJob();
    // CZ -7.9 + G 5 + toolL1 2.9 is zero in decimal, but the binary sum need not be exactly zero.
    // The retract must still read Z0, not a tiny residue.
    job.CZ = -7.9;
    job.G = 5;
    job.toolL1 = 2.9;
    const Lines lines = PathLines(job);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "G0 Z0");
}

struct CountRow {
    // The name is used by the name printer at the end of the instantiation to label each case.
    const char* name;
    JobParameters job;
};

// Takes the job by value, lets change edit that copy and returns it, so every row starts from a
// fresh base job. The auto parameter makes this a template that accepts any lambda.
JobParameters With(JobParameters job, auto change) {
    change(job);
    return job;
}

class LineCount : public ::testing::TestWithParam<CountRow> {};

TEST_P(LineCount, shouldCountExactlyTheLinesWritten) {
    const JobParameters& job = GetParam().job;
    const double radius = RadiusOf(job);
    LineListSink sink;
    WriteHelicalPaths(job, radius, sink);
    // The two must agree exactly, because the length bound is judged on the count before any line
    // is written.
    EXPECT_EQ(CountHelicalPathLines(job, radius), sink.lines.size());
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, LineCount,
    ::testing::Values(CountRow{"WorkedExample", WorkedExampleJob()},
                      CountRow{"FirstStart", test::FirstStartJob()},
                      CountRow{"ThreeStartsIncrementalWithG901", With(WorkedExampleJob(),
                                                                      [](JobParameters& j) {
                                                                          j.N = 3;
                                                                          j.CentreType =
                                                                              ArcCentre::CP2;
                                                                          j.UseG901 = true;
                                                                      })},
                      CountRow{"FourStartsIncrementalWithoutG901", With(WorkedExampleJob(),
                                                                        [](JobParameters& j) {
                                                                            j.N = 4;
                                                                            j.CentreType =
                                                                                ArcCentre::P2C;
                                                                        })},
                      CountRow{"UnknownNotation", With(WorkedExampleJob(),
                                                       [](JobParameters& j) {
                                                           j.N = 2;
                                                           j.CentreType = static_cast<ArcCentre>(9);
                                                           j.UseG901 = true;
                                                       })},
                      CountRow{"ClearanceBelowTheBottom", With(WorkedExampleJob(),
                                                               [](JobParameters& j) {
                                                                   // The clearance, 0 - 20 + 1 = -19, lies below the
                                                                   // thread bottom at -10.
                                                                   j.G = -20;
                                                                   j.toolL1 = 1;
                                                               })},
                      CountRow{"FinePitchManyStarts", With(test::FirstStartJob(),
                                                           [](JobParameters& j) {
                                                               // The same fine-pitch, 150-start thread that the
                                                               // several-hole bound test measures at over 90,000
                                                               // lines.
                                                               j.P = 0.02;
                                                               j.N = 150;
                                                           })}),
    [](const auto& info) { return std::string(info.param.name); });

// A path that would not fit the bound is refused before any of its lines is written, and in
// bounded time, however small the pitch or large the number of starts.
struct BoundRow {
    const char* name;
    JobParameters job;
};

class LengthBound : public ::testing::TestWithParam<BoundRow> {};

TEST_P(LengthBound, shouldRefuseThePathWithoutWritingIt) {
    const JobParameters& job = GetParam().job;
    // The counter alone must report more than the bound for every row. The writer must then throw
    // before handing the sink any line.
    EXPECT_GT(CountHelicalPathLines(job, 7.5), kMaxProgramLines);
    LineListSink sink;
    try {
        WriteHelicalPaths(job, 7.5, sink);
        FAIL() << "the path was not refused";
    } catch (const GenerationError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The program would be longer than 1000000 lines; check the pitch P and the "
                  "number of starts N");
    }
    EXPECT_TRUE(sink.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, LengthBound,
    ::testing::Values(
        BoundRow{"TinyPitch", With(test::FirstStartJob(), [](JobParameters& j) { j.P = 1e-300; })},
        BoundRow{"SmallPitch", With(test::FirstStartJob(), [](JobParameters& j) { j.P = 1e-5; })},
        BoundRow{"MostStarts",
                 With(test::FirstStartJob(), [](JobParameters& j) { j.N = 2147483647; })},
        BoundRow{"ManyStartsOfFewLines", With(test::FirstStartJob(),
                                              [](JobParameters& j) {
                                                  j.N = 100000;
                                                  j.L = 0;
                                              })},
        BoundRow{"HugeClearance",
                 With(test::FirstStartJob(), [](JobParameters& j) { j.G = 1e12; })},
        BoundRow{"ClimbingNegativePitch",
                 With(test::FirstStartJob(), [](JobParameters& j) { j.P = -1; })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelicalPath, shouldStopAtAnOverflowingAngleAfterNoLine) {
    JobParameters job = test::FirstStartJob();
    // 1e-310 lies below the smallest normal double, unlike TinyPitch's 1e-300 that the bound
    // refuses. Here the angle itself overflows, and the throw comes with the sink still empty.
    job.P = 1e-310; // the top angle divides by a subnormal pitch
    LineListSink sink;
    try {
        WriteHelicalPaths(job, 7.5, sink);
        FAIL() << "no fault raised";
    } catch (const GenerationError& e) {
        EXPECT_STREQ(e.what(), kOverflowMessage);
    }
    EXPECT_TRUE(sink.lines.empty());
}

TEST(HelicalPath, shouldStopAtAnOverflowingCoordinateWithTheLinesBeforeItDelivered) {
    // Every point of the first start lies below the centre (sines of -1), every point of the
    // second start above it, where CY + radius overflows.
    JobParameters job = test::FirstStartJob();
    // 1.7e308 + 1e308 exceeds the largest double (about 1.8e308), but 1.7e308 - 1e308 does not, so
    // only the second start's coordinates overflow.
    job.CY = 1.7e308;
    job.SA = 90;
    job.L = 10.5;
    job.N = 2;
    const double radius = 1e308;
    LineListSink sink;
    try {
        WriteHelicalPaths(job, radius, sink);
        FAIL() << "no fault raised";
    } catch (const GenerationError& e) {
        EXPECT_STREQ(e.what(), kOverflowMessage);
    }
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_EQ(sink.lines.back(), "G0 Z3.5") << "the first start is written whole";
    // The two starts are the same length, so the first start written whole is exactly half the
    // count. Lines reach the sink start by start until the failing one.
    EXPECT_EQ(2 * sink.lines.size(), CountHelicalPathLines(job, radius));
}

} // namespace
} // namespace spirocut
