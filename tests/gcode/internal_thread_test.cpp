// The internal thread: its geometry against the ISO 965-2 limits, whole programs in every
// fit, for two starts and in the C-P1 notation, the program read back arc by arc, its line
// count and bound, and its checks.

#include "gcode/plausibility.h"
#include "gcode/program.h"
#include "gcode/program_reader.h"
#include "gcode/program_text.h"
#include "gcode/program_writer.h"
#include "gcode/start_path.h"
#include "gcode/thread_geometry.h"
#include "gcode/thread_plan.h"
#include "params/number_text.h"
#include "program_lines.h"
#include "tests/support/generated_program.h"
#include "tests/support/pass_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using spirocut::testing_support::CountStartLines;

namespace spirocut {
namespace {

using test::Lines;
using test::SameLines;
using testing_support::ProgramLines;

// Used by the hand derivations of helix angles and by the half-circle sweep check; fourteen
// decimals are far finer than the five decimals the program writes.
constexpr double kPi = 3.14159265358979;

// M12 x 1.75 in a hole about (10, 20), top at Z0, start angle 10 degrees, 10 long; a tool of
// 6 mm with a neck of 3.5 mm, 2 mm below its point, 1 mm clearance; arcs in Absolute without
// the mode codes.
JobParameters NutJob() {
    JobParameters job = testing_support::WorkedExampleJob();
    // Pitch and kind are set here explicitly; every test below starts from this job and changes
    // only the fields it exercises.
    job.P = 1.75;
    job.ThreadType = ThreadKind::Internal;
    return job;
}

// ---- Geometry ------------------------------------------------------------------------------

struct IsoRow {
    const char* name;
    // Nominal major diameter and pitch in mm, passed to ComputeBore with one start.
    double D;
    double P;
    double boreMin; // ISO 965-2, 6H: D1 min and max
    double boreMax;
};

// Runs the ISO check once per row; gtest names each instance after IsoRow::name.
class InternalGeometryIso : public testing::TestWithParam<IsoRow> {};

// The formulas give the standard's table to within its rounding of TD1 (a few microns).
TEST_P(InternalGeometryIso, shouldGiveTheBoreOfTheStandardsMediumFit) {
    const IsoRow& row = GetParam();
    // One start and the medium fit, the fit whose limits the 6H columns of the rows hold.
    const BoreValues bore = ComputeBore(row.D, row.P, 1, Fit::MediumFit);
    // The standard rounds D1 to three decimals: for M12 x 1.75, 12 - 1.082532 x 1.75 = 10.105569
    // against the table's 10.106, inside the 0.0005 allowed.
    EXPECT_NEAR(bore.boreLower, row.boreMin, 0.0005);
    // The upper limit carries the rounding of TD1 as well: M12 x 1.75 gives 10.105569 + 0.340294 =
    // 10.445863 against 10.441, a gap of about 0.0049, inside 0.006.
    EXPECT_NEAR(bore.boreUpper, row.boreMax, 0.006);
    // Medium fit sets an upper limit; exact size is the fit without one, as the next test shows.
    EXPECT_TRUE(bore.hasUpperLimit);
    // By hand: D1 = D - 1.082532 P; TD1 = 230 P^0.7 microns for these coarse pitches.
    EXPECT_DOUBLE_EQ(bore.boreLower, row.D - 1.082532 * row.P);
    // The span equals TD1 to 1e-12, so the upper limit is the lower plus the unrounded tolerance.
    EXPECT_NEAR(bore.boreUpper - bore.boreLower, 0.230 * std::pow(row.P, 0.7), 1e-12);
    // r = D/2 + H/8 - TD/2 with H = 0.866025404 P.
    EXPECT_NEAR(InternalPathRadius(row.D, 4.0, row.P, 1), row.D / 2 + 0.866025404 * row.P / 8 - 2,
                1e-12);
}

// All three pitches are above 0.8, so the 230 P^0.7 branch of the tolerance applies to each row.
INSTANTIATE_TEST_SUITE_P(Metric, InternalGeometryIso,
                         testing::Values(IsoRow{"M6x1", 6.0, 1.0, 4.917, 5.153},
                                         IsoRow{"M12x1_75", 12.0, 1.75, 10.106, 10.441},
                                         IsoRow{"M24x3", 24.0, 3.0, 20.752, 21.252}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InternalGeometry, shouldScaleTheGradeSixToleranceForTheOtherFits) {
    // For pitch 1.75 this is 0.340294 mm.
    const double t6 = MinorDiameterTolerance6(1.75);
    const double d1 = 12.0 - 1.082532 * 1.75;
    const BoreValues exact = ComputeBore(12.0, 1.75, 1, Fit::ExactSize);
    EXPECT_FALSE(exact.hasUpperLimit);
    EXPECT_DOUBLE_EQ(exact.boreLower, d1);
    // 10.105569 + 0.63 x 0.340294 = 10.319954, which the close-fit program writes as 10.320.
    EXPECT_NEAR(ComputeBore(12.0, 1.75, 1, Fit::CloseFit).boreUpper, d1 + 0.63 * t6, 1e-12);
    // 10.105569 + 1.25 x 0.340294 = 10.530937, written as 10.531 in the free-fit program.
    EXPECT_NEAR(ComputeBore(12.0, 1.75, 1, Fit::FreeFit).boreUpper, d1 + 1.25 * t6, 1e-12);
}

TEST(InternalGeometry, shouldUseTheFinePitchFormulaUpToPointEight) {
    // 433 p - 190 p^1.22 microns: at p = 0.8 that is 346.4 - 143.66 = 202.7.
    EXPECT_NEAR(MinorDiameterTolerance6(0.8), (433 * 0.8 - 190 * std::pow(0.8, 1.22)) / 1000,
                1e-12);
    // ISO 965-2 lists 140 microns for M3 x 0.5; the formula gives 134.9 before the rounding.
    EXPECT_NEAR(MinorDiameterTolerance6(0.5), 0.140, 0.006);
    // Just past 0.8 the coarse-pitch formula takes over, so 0.8 is the last pitch of the fine
    // formula.
    EXPECT_NEAR(MinorDiameterTolerance6(0.81), 0.230 * std::pow(0.81, 0.7), 1e-12);
}

// Both the bore and the path radius use lead divided by starts, the pitch between neighbouring
// crests, not the lead itself.
TEST(InternalGeometry, shouldTakeThePitchBetweenCrestsForManyStarts) {
    // Lead 3.5 in two starts is a pitch of 1.75 between crests.
    EXPECT_DOUBLE_EQ(ComputeBore(12.0, 3.5, 2, Fit::MediumFit).boreUpper,
                     ComputeBore(12.0, 1.75, 1, Fit::MediumFit).boreUpper);
    EXPECT_DOUBLE_EQ(InternalPathRadius(12.0, 6.0, 3.5, 2), InternalPathRadius(12.0, 6.0, 1.75, 1));
    // Zero starts and a negative pitch throw GenerationError instead of returning a bore.
    EXPECT_THROW(ComputeBore(12.0, 1.75, 0, Fit::MediumFit), GenerationError);
    EXPECT_THROW(ComputeBore(12.0, -1.0, 1, Fit::MediumFit), GenerationError);
}

// ---- Whole programs ------------------------------------------------------------------------

const Lines kExactProgram = {
    "(Internal Thread, 1 Start)",
    "(Tool Dia 6mm)",
    "(M12x1.75, 10 Long)",
    "(Centre X10, Y20, Z0, Start Angle 10deg.)",
    "(Thread Fit Specified: Exact Size - Clearance from Cutter)",
    "(Bore diameter prior to threading: 10.106mm)",
    "(XY Plane, Metric units, Abs co-ords, Abs arc centre pos'ns if possible)",
    "G17 G21 G90",
    "(Rapid to Clearance Height)",
    "G0 Z3",
    "(Major Diameter = 12.37889mm )",
    "(Set Feed Rate. Surface feed rate = 100.00mm/min)",
    "(The tool is at a smaller radius, so moves slower)",
    "F53.16",
    "(Rapid to Thread 1 Start above the hole centre at clearance height)",
    "G0 X10.00000 Y20.00000",
    "(NOTE Bottom of tool feeds down to Z-12.00000 It MUST be clear below the thread)",
    "(Feed down the hole centre to the bottom of the thread)",
    "G1 Z-10",
    "(Half circle out to the start of Thread 1)",
    "G3 X8.76111 Y22.93900 Z-10.00000 I9.38055 J21.46950",
    "(Complete circles up to the top of the thread)",
    "G3 X8.76111 Y22.93900 Z-8.25000 I10.00000 J20.00000",
    "G3 X8.76111 Y22.93900 Z-6.50000 I10.00000 J20.00000",
    "G3 X8.76111 Y22.93900 Z-4.75000 I10.00000 J20.00000",
    "G3 X8.76111 Y22.93900 Z-3.00000 I10.00000 J20.00000",
    "G3 X8.76111 Y22.93900 Z-1.25000 I10.00000 J20.00000",
    "G3 X8.76111 Y22.93900 Z0.50000 I10.00000 J20.00000",
    "(Final partial Arc)",
    "G3 X6.85901 Y19.44616 Z0.87500 I10.00000 J20.00000",
    "(Half circle back to the hole centre from the end of Thread 1)",
    "G3 X10.00000 Y20.00000 Z0.87500 I8.42951 J19.72308",
    "(Rapid to Clearance Height)",
    "G0 Z3",
    "(Footer)",
    "M2",
};

// Lead 3.5 in two starts: each start rises 3.5 per circle, so three circles from Z-10 reach Z0.5,
// and start 2's points are start 1's turned half a turn about (10, 20), e.g. X11.52536 becomes 10
// - 1.52536 = 8.47464.
const Lines kTwoStartsMediumProgram = {
    "(Internal Thread, 2 Start)",
    "(Tool Dia 6mm)",
    "(M12x3.5, 10 Long)",
    "(Centre X10, Y20, Z0, Start Angle 10deg.)",
    "(Thread Fit Specified: Medium Fit - 6H)",
    "(Bore diameter prior to threading: 10.106mm - 10.446mm)",
    "(XY Plane, Metric units, Abs co-ords, Abs arc centre pos'ns if possible)",
    "G17 G21 G90",
    "(Rapid to Clearance Height)",
    "G0 Z3",
    "(Major Diameter = 12.37889mm )",
    "(Set Feed Rate. Surface feed rate = 100.00mm/min)",
    "(The tool is at a smaller radius, so moves slower)",
    "F53.16",
    "(Rapid to Thread 1 Start above the hole centre at clearance height)",
    "G0 X10.00000 Y20.00000",
    "(NOTE Bottom of tool feeds down to Z-12.00000 It MUST be clear below the thread)",
    "(Feed down the hole centre to the bottom of the thread)",
    "G1 Z-10",
    "(Half circle out to the start of Thread 1)",
    "G3 X11.52536 Y22.80104 Z-10.00000 I10.76268 J21.40052",
    "(Complete circles up to the top of the thread)",
    "G3 X11.52536 Y22.80104 Z-6.50000 I10.00000 J20.00000",
    "G3 X11.52536 Y22.80104 Z-3.00000 I10.00000 J20.00000",
    "G3 X11.52536 Y22.80104 Z0.50000 I10.00000 J20.00000",
    "(Final partial Arc)",
    "G3 X9.44616 Y23.14099 Z0.87500 I10.00000 J20.00000",
    "(Half circle back to the hole centre from the end of Thread 1)",
    "G3 X10.00000 Y20.00000 Z0.87500 I9.72308 J21.57049",
    "(Rapid to Clearance Height)",
    "G0 Z3",
    "(Rapid to Thread 2 Start above the hole centre at clearance height)",
    "G0 X10.00000 Y20.00000",
    "(NOTE Bottom of tool feeds down to Z-12.00000 It MUST be clear below the thread)",
    "(Feed down the hole centre to the bottom of the thread)",
    "G1 Z-10",
    "(Half circle out to the start of Thread 2)",
    "G3 X8.47464 Y17.19896 Z-10.00000 I9.23732 J18.59948",
    "(Complete circles up to the top of the thread)",
    "G3 X8.47464 Y17.19896 Z-6.50000 I10.00000 J20.00000",
    "G3 X8.47464 Y17.19896 Z-3.00000 I10.00000 J20.00000",
    "G3 X8.47464 Y17.19896 Z0.50000 I10.00000 J20.00000",
    "(Final partial Arc)",
    "G3 X10.55384 Y16.85901 Z0.87500 I10.00000 J20.00000",
    "(Half circle back to the hole centre from the end of Thread 2)",
    "G3 X10.00000 Y20.00000 Z0.87500 I10.27692 J18.42951",
    "(Rapid to Clearance Height)",
    "G0 Z3",
    "(Footer)",
    "M2",
};

// The moves of the exact-size program written as centre minus start in G91: the first arc's
// X-1.23889 is 8.76111 - 10 and its I-0.61945 is 9.38055 - 10; G91 and G91.1 come before the arcs
// and G90 and G90.1 restore absolute mode before the rapid up.
const Lines kCentreMinusStartProgram = {
    "(Internal Thread, 1 Start)",
    "(Tool Dia 6mm)",
    "(M12x1.75, 10 Long)",
    "(Centre X10, Y20, Z0, Start Angle 10deg.)",
    "(Thread Fit Specified: Exact Size - Clearance from Cutter)",
    "(Bore diameter prior to threading: 10.106mm)",
    "(XY Plane, Metric units, Abs co-ords, Abs arc centre pos'ns if possible)",
    "G17 G21 G90 G90.1",
    "(Rapid to Clearance Height)",
    "G0 Z3",
    "(Major Diameter = 12.37889mm )",
    "(Set Feed Rate. Surface feed rate = 100.00mm/min)",
    "(The tool is at a smaller radius, so moves slower)",
    "F53.16",
    "(Rapid to Thread 1 Start above the hole centre at clearance height)",
    "G0 X10.00000 Y20.00000",
    "(NOTE Bottom of tool feeds down to Z-12.00000 It MUST be clear below the thread)",
    "(Feed down the hole centre to the bottom of the thread)",
    "G1 Z-10",
    "(Half circle out to the start of Thread 1)",
    "G91",
    "G91.1",
    "G3 X-1.23889 Y2.93900 Z0.00000 I-0.61945 J1.46950",
    "(Complete circles up to the top of the thread)",
    "G3 X0.00000 Y0.00000 Z1.75000 I1.23889 J-2.93900",
    "G3 X0.00000 Y0.00000 Z1.75000 I1.23889 J-2.93900",
    "G3 X0.00000 Y0.00000 Z1.75000 I1.23889 J-2.93900",
    "G3 X0.00000 Y0.00000 Z1.75000 I1.23889 J-2.93900",
    "G3 X0.00000 Y0.00000 Z1.75000 I1.23889 J-2.93900",
    "G3 X0.00000 Y0.00000 Z1.75000 I1.23889 J-2.93900",
    "(Final partial Arc)",
    "G3 X-1.90210 Y-3.49284 Z0.37500 I1.23889 J-2.93900",
    "(Half circle back to the hole centre from the end of Thread 1)",
    "G3 X3.14099 Y0.55384 Z0.00000 I1.57049 J0.27692",
    "G90",
    "G90.1",
    "(Rapid to Clearance Height)",
    "G0 Z3",
    "(Footer)",
    "M2",
};

// NutJob's own fit is exact size, so this listing is the base the fit rows below edit.
TEST(InternalProgram, shouldWriteTheExactSizeProgram) {
    EXPECT_TRUE(SameLines(kExactProgram, ProgramLines(NutJob())));
}

// The numbers of the exact-size program, derived by hand from the job.
TEST(InternalProgram, shouldHoldTheNumbersTheFormulasGive) {
    // 6 + 0.189443 - 3: half the major diameter plus H/8, less the tool radius.
    const double r = 12.0 / 2 + 0.866025404 * 1.75 / 8 - 6.0 / 2; // 3.189443057
    // The start angle less 2 pi per pitch of depth: 10 / 1.75 = 5.714 turns down from Z0 to Z-10.
    const double bottom = 10 * kPi / 180 - 2 * kPi * 10 / 1.75;   // the helix at Z-10
    // The partial arc ends half a turn past the start angle, which at 1.75 per turn is 0.875 above
    // Z0.
    const double top = 10 * kPi / 180 + kPi;                      // 0.875 above CZ: half a turn
    const auto fixed = [](double v) { return FormatFixed(v, 5, '.'); };
    // The half circle out ends on the helix at the bottom, and its centre lies halfway between the
    // hole centre and that point, at radius r/2.
    EXPECT_EQ("G3 X" + fixed(10 + r * std::cos(bottom)) + " Y" + fixed(20 + r * std::sin(bottom)) +
                  " Z-10.00000 I" + fixed(10 + r / 2 * std::cos(bottom)) + " J" +
                  fixed(20 + r / 2 * std::sin(bottom)),
              kExactProgram[20]);
    EXPECT_EQ("G3 X" + fixed(10 + r * std::cos(top)) + " Y" + fixed(20 + r * std::sin(top)) +
                  " Z0.87500 I10.00000 J20.00000",
              kExactProgram[29]);
    // The tool centre's circle of 2r = 6.37889 is 0.5316 of D's 12, so the 100 mm/min surface feed
    // becomes F53.16.
    EXPECT_EQ("F" + FormatFixed(100 * 2 * r / 12, 2, '.'), kExactProgram[13]);
    // The path diameter plus the 6 mm tool: 6.37889 + 6 = 12.37889.
    EXPECT_EQ("(Major Diameter = " + fixed(2 * r + 6) + "mm )", kExactProgram[10]);
    // Six circles of 1.75 from Z-10 end at 0.5; the partial arc rises the last 0.375.
    EXPECT_EQ("G3 X" + fixed(10 + r * std::cos(bottom)) + " Y" + fixed(20 + r * std::sin(bottom)) +
                  " Z0.50000 I10.00000 J20.00000",
              kExactProgram[27]);
}

// fitLine and boreLine replace the exact program's fit line (index 4) and bore line (index 5).
struct FitRow {
    const char* name;
    Fit fit;
    const char* fitLine;
    const char* boreLine;
};

class InternalProgramFits : public testing::TestWithParam<FitRow> {};

// Every fit writes the exact-size program with its own fit and bore lines: D1 = 10.105569
// and TD1 = 0.230 x 1.75^0.7 = 0.340294 mm, times 0.63, 1 and 1.25.
TEST_P(InternalProgramFits, shouldWriteTheFitsBoreAndOtherwiseTheSameProgram) {
    const FitRow& row = GetParam();
    JobParameters job = NutJob();
    job.ThreadFit = row.fit;
    // A copy of the exact listing; only the two lines that name the fit and the bore may differ.
    Lines expected = kExactProgram;
    expected[4] = row.fitLine;
    expected[5] = row.boreLine;
    EXPECT_TRUE(SameLines(expected, ProgramLines(job)));
}

// The bore lines follow from D1 = 10.105569 plus 0, 0.63, 1 and 1.25 times 0.340294, rounded to
// three decimals.
INSTANTIATE_TEST_SUITE_P(
    Fits, InternalProgramFits,
    testing::Values(FitRow{"ExactSize", Fit::ExactSize,
                           "(Thread Fit Specified: Exact Size - Clearance from Cutter)",
                           "(Bore diameter prior to threading: 10.106mm)"},
                    FitRow{"CloseFit4H", Fit::CloseFit, "(Thread Fit Specified: Close Fit - 4H)",
                           "(Bore diameter prior to threading: 10.106mm - 10.320mm)"},
                    FitRow{"MediumFit6H", Fit::MediumFit, "(Thread Fit Specified: Medium Fit - 6H)",
                           "(Bore diameter prior to threading: 10.106mm - 10.446mm)"},
                    FitRow{"FreeFit7H", Fit::FreeFit, "(Thread Fit Specified: Free Fit - 7H)",
                           "(Bore diameter prior to threading: 10.106mm - 10.531mm)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InternalProgram, shouldWriteTwoStartsHalfATurnApart) {
    JobParameters job = NutJob();
    job.P = 3.5;
    // With N = 2 the program repeats the start sequence for Thread 2, rising from the same Z-10
    // half a turn round, as the expected listing shows.
    job.N = 2;
    job.ThreadFit = Fit::MediumFit;
    EXPECT_TRUE(SameLines(kTwoStartsMediumProgram, ProgramLines(job)));
}

TEST(InternalProgram, shouldWriteCentreMinusStartWithTheModeCodes) {
    JobParameters job = NutJob();
    job.CentreType = ArcCentre::CP1;
    // UseG901 adds G90.1 to the set-up line and the G91.1/G90.1 pair around the incremental arcs.
    job.UseG901 = true;
    EXPECT_TRUE(SameLines(kCentreMinusStartProgram, ProgramLines(job)));
}

TEST(InternalProgram, shouldLeaveTheExternalProgramAsItWas) {
    JobParameters job = NutJob();
    job.ThreadType = ThreadKind::External;
    const Lines external = ProgramLines(job);
    // Guards the index below: an empty program would make external[0] undefined.
    ASSERT_FALSE(external.empty());
    EXPECT_EQ("(External Thread, 1 Start)", external[0]);
    job.ThreadType = static_cast<ThreadKind>(7); // any other value is external too
    EXPECT_EQ(external, ProgramLines(job));
}

// ---- Read back -----------------------------------------------------------------------------

struct ReadBackRow {
    const char* name;
    ArcCentre notation;
    bool useG901;
    double P;
    std::int32_t N;
    // Start angle in degrees; the rows cover 0, 10, 45, 200 and 359.
    double SA;
};

class InternalReadBack : public testing::TestWithParam<ReadBackRow> {};

// Every arc about the thread centre lies on the path radius, turns anticlockwise and rises;
// the others are the level half circles between the axis and the helix.
TEST_P(InternalReadBack, shouldFindTheHelixAboutTheCentreAnticlockwiseAndRising) {
    const ReadBackRow& row = GetParam();
    JobParameters job = NutJob();
    job.CentreType = row.notation;
    job.UseG901 = row.useG901;
    job.P = row.P;
    job.N = row.N;
    job.SA = row.SA;
    ReaderOptions options;
    // The reader falls back on the job's notation; rows with useG901 false write no G90.1 or G91.1
    // for it to read.
    options.fallbackNotation = row.notation;
    const ProgramReading reading = ReadProgram(ProgramLines(job), options);
    // The streamed reason is only built when the assertion fails, so front() is reached only when
    // problems exist.
    ASSERT_TRUE(reading.problems.empty()) << reading.problems.front().reason;
    const double r = InternalPathRadius(job.D, job.toolD, job.P, job.N);
    // Pitch between crests of one start; the top check below needs half of it.
    const double p = job.P / job.N;
    std::size_t helix = 0;
    std::size_t halves = 0;
    double highest = -1e9;
    double lowest = 1e9;
    std::set<std::int32_t> starts;
    for (const PlannedMove& move : reading.moves) {
        // The internal thread climbs anticlockwise, so any clockwise arc is a failure, not merely
        // skipped.
        if (IsArcIn(move, ArcSense::Clockwise)) {
            ADD_FAILURE() << "clockwise arc on line " << move.line;
        }
        if (!IsArcIn(move, ArcSense::CounterClockwise)) {
            continue;
        }
        starts.insert(move.threadStart);
        // Five written decimals round each word by at most 5e-6, well inside the 1e-5 allowed.
        const bool aboutCentre =
            std::fabs(move.centreX - job.CX) < 1e-5 && std::fabs(move.centreY - job.CY) < 1e-5;
        if (aboutCentre) {
            ++helix;
            EXPECT_NEAR(std::hypot(move.start.X - job.CX, move.start.Y - job.CY), r, 1e-5);
            EXPECT_NEAR(std::hypot(move.end.X - job.CX, move.end.Y - job.CY), r, 1e-5);
            EXPECT_GT(move.end.Z, move.start.Z) << "line " << move.line;
            // Lowest and highest collect the bottom and top of the helix over every start.
            lowest = std::min(lowest, move.start.Z);
            highest = std::max(highest, move.end.Z);
        } else {
            // A half circle's diameter runs from the axis to the helix, so it is level, sweeps pi
            // and has its centre at r/2 from the hole centre.
            ++halves;
            EXPECT_DOUBLE_EQ(move.start.Z, move.end.Z) << "line " << move.line;
            EXPECT_NEAR(ArcSweep(move), kPi, 1e-4) << "line " << move.line;
            // Under the incremental notations the rounding of each written word adds up.
            EXPECT_NEAR(std::hypot(move.centreX - job.CX, move.centreY - job.CY), r / 2, 5e-5);
        }
    }
    // Each start makes two half circles: one out from the axis and one back to it.
    EXPECT_EQ(2u * static_cast<std::size_t>(job.N), halves);
    EXPECT_GT(helix, 0u);
    // Every start number must appear on some anticlockwise arc.
    EXPECT_EQ(static_cast<std::size_t>(job.N), starts.size());
    // The helix begins at the bottom of the thread, CZ - L = -10 for NutJob.
    EXPECT_NEAR(lowest, job.CZ - job.L, 1e-5);
    // The final partial arc rises at least half a pitch above the top: 0.875 for pitch 1.75 in the
    // exact program.
    EXPECT_GE(highest, job.CZ + p / 2 - 1e-5);
}

// Three starts at lead 4.5 make a pitch of 1.5; lead 0.5 fits exactly 20 turns into the length of
// 10.
INSTANTIATE_TEST_SUITE_P(
    Notations, InternalReadBack,
    testing::Values(ReadBackRow{"Absolute", ArcCentre::Absolute, true, 1.75, 1, 10.0},
                    ReadBackRow{"CentreMinusStart", ArcCentre::CP1, true, 1.75, 1, 10.0},
                    ReadBackRow{"StartMinusCentre", ArcCentre::P1C, false, 1.75, 1, 200.0},
                    ReadBackRow{"CentreMinusEnd", ArcCentre::CP2, false, 3.5, 2, 0.0},
                    ReadBackRow{"EndMinusCentre", ArcCentre::P2C, false, 4.5, 3, 359.0},
                    ReadBackRow{"FinePitchEndsOnACircle", ArcCentre::CP1, false, 0.5, 1, 45.0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Line count and bound ------------------------------------------------------------------

class InternalLineCount : public testing::TestWithParam<ArcCentre> {};

// PlanStarts writes the start lines through the writer into the sink; CountStartLines gets the
// same job, plan, flag, sense and notation and must give the same count for every combination.
TEST_P(InternalLineCount, shouldCountTheLinesTheStartsMake) {
    // Pitch 10 over a length of 10 is a single turn, and 0.5 makes 20 turns, so the counts span
    // few to many circles.
    for (const double P : {0.5, 1.75, 3.5, 10.0}) {
        for (const std::int32_t N : {1, 2, 5}) {
            for (const bool useG901 : {false, true}) {
                JobParameters job = NutJob();
                job.P = P;
                job.N = N;
                job.CentreType = GetParam();
                job.UseG901 = useG901;
                LineListSink sink;
                ProgramWriter writer(NotationOf(job), sink);
                const ThreadPlan plan = PlanThread(job);
                PlanStarts(job, plan, true, ArcSense::CounterClockwise,
                           InternalPathRadius(job.D, job.toolD, P, N), writer);
                EXPECT_EQ(
                    sink.lines.size(),
                    CountStartLines(job, plan, true, ArcSense::CounterClockwise, NotationOf(job)))
                    << "P " << P << ", N " << N;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Notations, InternalLineCount,
                         testing::Values(ArcCentre::Absolute, ArcCentre::CP1, ArcCentre::P2C));

TEST(InternalProgram, shouldRefuseAProgramLongerThanTheBoundBeforeTheFirstStart) {
    JobParameters job = NutJob();
    job.P = 0.00001; // a million circles
    LineListSink sink;
    try {
        // WriteProgram must throw GenerationError with the length-limit message; reaching the next
        // line fails the test.
        WriteProgram(job, testing_support::TextsOf(job), sink);
        FAIL() << "no error";
    } catch (const GenerationError& error) {
        EXPECT_EQ(LengthLimitMessage(), error.what());
    }
    // No G3 in the sink shows the refusal comes before any arc of the first start is written.
    for (const std::string& line : sink.lines) {
        EXPECT_EQ(line.find("G3"), std::string::npos) << line;
    }
    // The count the bound is checked against exceeds kMaxProgramLines for this job.
    EXPECT_GT(
        CountStartLines(job, PlanThread(job), true, ArcSense::CounterClockwise, NotationOf(job)),
        kMaxProgramLines);
    job.P = 1.75;
    // Each start brings its own lines, so many starts exceed the bound even when each has only a
    // few circles.
    job.N = 200'000; // few circles, too many starts
    EXPECT_GT(
        CountStartLines(job, PlanThread(job), true, ArcSense::CounterClockwise, NotationOf(job)),
        kMaxProgramLines);
}

// ---- Checks --------------------------------------------------------------------------------

struct InternalTripRow {
    const char* name;
    // Edits NutJob into the case; the quiet row leaves it as it is.
    void (*change)(JobParameters&);
    // The exact set of fired check ids; any extra or missing id fails the row.
    std::set<std::string> fired;
    // A piece of text one of the fired messages must contain.
    const char* saying;
};

class InternalChecks : public testing::TestWithParam<InternalTripRow> {};

TEST_P(InternalChecks, shouldFireExactlyTheChecksTheCaseTrips) {
    const InternalTripRow& row = GetParam();
    JobParameters job = NutJob();
    // A header that starts the spindle, so that each row fires only the checks of the nut.
    job.Header = "T1 M6 S3000 M3";
    // The change is applied after the header, so a row may still override it.
    row.change(job);
    std::set<std::string> fired;
    std::string messages;
    // Fired messages are joined with newlines, both for the substring search and for the failure
    // output.
    for (const CheckResult& check : FiredChecks(job)) {
        fired.emplace(check.id);
        messages += check.message + "\n";
        // Every fired message must end with a full stop.
        EXPECT_EQ('.', check.message.back()) << check.id;
    }
    EXPECT_EQ(row.fired, fired) << messages;
    // An empty saying is found at position 0, so the quiet row passes with no messages at all.
    EXPECT_NE(std::string::npos, messages.find(row.saying)) << messages;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InternalChecks,
    testing::Values(InternalTripRow{"QuietOnTheNut", [](JobParameters&) {}, {}, ""},
                    // D1 = 10.1056: a tool of 10.2 does not go in (and its radius goes negative?
                    // no: r = 6.1894 - 5.1 = 1.0894, the neck 1.0894 + 1.75 stays inside 5.0528).
                    InternalTripRow{"ToolTooLargeForTheBore",
                                    [](JobParameters& j) { j.toolD = 10.2; },
                                    {"tool-fits-bore"},
                                    "The tool (TD 10.2) does not fit the bore (10.1056 mm)."},
                    // r = 3.1894; the neck of 3.8 reaches 5.0894, beyond the crests at 5.0528.
                    InternalTripRow{"NeckRubsTheCrests",
                                    [](JobParameters& j) { j.toolD1 = 3.8; },
                                    {"neck-clears-crest"},
                                    "crest radius D1 / 2 = 5.0528 mm"},
                    // A tool of 12.5 leaves r = 6.1894 - 6.25 < 0, and it does not fit either.
                    InternalTripRow{"PathRadiusNegative",
                                    [](JobParameters& j) {
                                        // r = 6.1894 - 6.25 = -0.0606, the value in the message.
                                        j.toolD = 12.5;
                                        // A neck of 2 keeps neck-clears-crest out of this row's
                                        // expected set.
                                        j.toolD1 = 2.0;
                                    },
                                    {"path-radius-positive", "tool-fits-bore"},
                                    "The cutter path radius is -0.0606 mm"},
                    InternalTripRow{"PitchLeavesNoBore",
                                    [](JobParameters& j) {
                                        // D1 = 12 - 1.082532 x 12 = -0.9904, so no bore is left
                                        // and three checks fire.
                                        j.P = 12.0;
                                        j.toolD = 1.0;
                                        j.toolD1 = 0.5;
                                    },
                                    {"pitch-per-start", "tool-fits-bore", "neck-clears-crest"},
                                    "leaves a bore D1 of -0.9904 mm"},
                    InternalTripRow{"NegativePitchCannotBeComputed",
                                    [](JobParameters& j) { j.P = -1.0; },
                                    {"path-radius-positive"},
                                    "cannot be computed"},
                    InternalTripRow{"NoStarts",
                                    [](JobParameters& j) { j.N = 0; },
                                    {"path-radius-positive", "starts-at-least-one"},
                                    "at least one start"}),
    [](const auto& info) { return std::string(info.param.name); });

// CheckPlausibility lists every check with its fired flag, so the list's length and order can be
// tested.
TEST(InternalChecks, shouldListTheBoreCheckOnlyForInternalThreads) {
    JobParameters job = NutJob();
    std::vector<std::string_view> ids;
    for (const CheckResult& check : CheckPlausibility(job)) {
        ids.push_back(check.id);
    }
    // An internal job lists 15 checks, with the bore check in second place.
    ASSERT_EQ(15u, ids.size());
    EXPECT_EQ(CheckIds::ToolFitsBore, ids[1]);
    // The same job made external must not list the bore check at all.
    job.ThreadType = ThreadKind::External;
    for (const CheckResult& check : CheckPlausibility(job)) {
        EXPECT_NE(CheckIds::ToolFitsBore, check.id);
    }
}

} // namespace
} // namespace spirocut
