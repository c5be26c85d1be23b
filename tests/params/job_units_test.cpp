// Switching a job's units: the same physical job in inches, and back again the same job.

#include "params/job_parameters.h"
#include "params/job_units.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace spirocut {
namespace {

struct UnitsRow {
    const char* name;
    JobParameters job;
};

JobParameters FirstStart() {
    JobParameters job;
    job.toolD = 6.35;
    job.toolD1 = 4.0;
    job.toolL = 12.5;
    job.toolL1 = 1.5;
    job.F = 100;
    job.D = 12;
    job.G = 2;
    job.L = 10;
    job.N = 1;
    job.P = 1;
    return job;
}

JobParameters Odd() {
    JobParameters job = FirstStart();
    job.CX = -123.456;
    job.CY = 0.001;
    job.CZ = 7.25;
    job.D = 15.875;
    job.P = 25.4 / 11.0; // 11 TPI in millimetres, with all of a double's digits
    job.F = 333.3;
    job.SA = 45;
    job.N = 3;
    job.FitTarget = 40;
    job.Holes = {{10.5, -20.25, 0}, {0.3, 0.7, -4.4}};
    job.SafeZ = 25.0;
    job.Teeth = 3;
    job.Vc = 120.0;
    job.Fz = 0.05;
    job.MinPitch = 1.0;
    job.MaxPitch = 2.5;
    return job;
}

void ExpectSameJob(const JobParameters& expected, const JobParameters& actual) {
    for (double JobParameters::*member :
         {&JobParameters::toolD, &JobParameters::toolD1, &JobParameters::toolL,
          &JobParameters::toolL1, &JobParameters::CX, &JobParameters::CY, &JobParameters::CZ,
          &JobParameters::D, &JobParameters::F, &JobParameters::G, &JobParameters::L,
          &JobParameters::P, &JobParameters::SA, &JobParameters::FitTarget, &JobParameters::Vc,
          &JobParameters::Fz, &JobParameters::MinPitch, &JobParameters::MaxPitch}) {
        EXPECT_DOUBLE_EQ(expected.*member, actual.*member);
    }
    EXPECT_EQ(expected.N, actual.N);
    EXPECT_EQ(expected.Units, actual.Units);
    ASSERT_EQ(expected.Holes.size(), actual.Holes.size());
    for (std::size_t i = 0; i < expected.Holes.size(); ++i) {
        EXPECT_DOUBLE_EQ(expected.Holes[i].X, actual.Holes[i].X);
        EXPECT_DOUBLE_EQ(expected.Holes[i].Y, actual.Holes[i].Y);
        EXPECT_DOUBLE_EQ(expected.Holes[i].Z, actual.Holes[i].Z);
    }
    EXPECT_EQ(expected.SafeZ, actual.SafeZ);
}

class JobUnits : public ::testing::TestWithParam<UnitsRow> {};

TEST_P(JobUnits, shouldBeTheSameJobAfterInchesAndBack) {
    const JobParameters millimetres = GetParam().job;
    JobParameters job = millimetres;
    ConvertJobUnits(job, LengthUnits::Inches);
    EXPECT_TRUE(IsInch(job));
    EXPECT_NEAR(millimetres.D / 25.4, job.D, 1e-14 * millimetres.D);
    EXPECT_NEAR(millimetres.F / 25.4, job.F, 1e-14 * millimetres.F);
    EXPECT_EQ(millimetres.SA, job.SA) << "an angle has no units";
    EXPECT_NEAR(millimetres.Vc / 0.3048, job.Vc, 1e-12 * (1.0 + millimetres.Vc)) << "ft/min";
    EXPECT_NEAR(millimetres.Fz / 25.4, job.Fz, 1e-14 * (1.0 + millimetres.Fz));
    EXPECT_EQ(millimetres.N, job.N);
    ConvertJobUnits(job, LengthUnits::Millimetres);
    ExpectSameJob(millimetres, job);
    // Switching to the units the job is in already changes nothing.
    JobParameters same = millimetres;
    ConvertJobUnits(same, LengthUnits::Millimetres);
    ExpectSameJob(millimetres, same);
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobUnits,
                         ::testing::Values(UnitsRow{"firstStart", FirstStart()},
                                           UnitsRow{"holesAndOddValues", Odd()}),
                         [](const ::testing::TestParamInfo<UnitsRow>& info) {
                             return std::string(info.param.name);
                         });

// An inch job of typed values is the same job after millimetres and back, and its values
// in millimetres are exact: 1/4 inch is 6.35 mm.
TEST(JobUnits, shouldKeepTypedInchValuesExact) {
    JobParameters job = FirstStart();
    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    job.D = 0.25;
    job.P = 0.05;
    job.toolD = 0.19;
    job.F = 4.5;
    const JobParameters inches = job;
    ConvertJobUnits(job, LengthUnits::Millimetres);
    EXPECT_EQ(6.35, job.D);
    EXPECT_EQ(1.27, job.P);
    EXPECT_EQ(114.3, job.F);
    ConvertJobUnits(job, LengthUnits::Inches);
    EXPECT_EQ(inches.D, job.D);
    EXPECT_EQ(inches.P, job.P);
    EXPECT_EQ(inches.toolD, job.toolD);
    EXPECT_EQ(inches.F, job.F);
}

TEST(JobLength, shouldGiveMillimetresInTheJobsUnits) {
    JobParameters job;
    EXPECT_EQ(0.005, JobLength(job, 0.005));
    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    EXPECT_DOUBLE_EQ(1.0, JobLength(job, 25.4));
}

// A length of a table or a standard comes into the job's units by one conversion, and goes
// back by the inverse one; the unit words are those of the job's units.
struct EdgeRow {
    const char* name;
    LengthUnits job;
    LengthUnits table;
    double length; // in the table's units
    double inJob;  // the same length in the job's units
    const char* lengthWord;
    const char* feedWord;
};

class JobUnitsAtTheEdges : public testing::TestWithParam<EdgeRow> {};

TEST_P(JobUnitsAtTheEdges, shouldConvertOnceAndNameTheJobsUnits) {
    const EdgeRow& row = GetParam();
    JobParameters job;
    job.Units = static_cast<std::int32_t>(row.job);
    EXPECT_EQ(row.inJob, ToJobUnits(job, row.length, row.table));
    EXPECT_EQ(row.length, FromJobUnits(job, row.inJob, row.table));
    EXPECT_STREQ(row.lengthWord, UnitWordsOf(job).length);
    EXPECT_STREQ(row.feedWord, UnitWordsOf(job).feed);
}

INSTANTIATE_TEST_SUITE_P(
    Units, JobUnitsAtTheEdges,
    testing::Values(EdgeRow{"millimetresInAMillimetreJob", LengthUnits::Millimetres,
                            LengthUnits::Millimetres, 12.0, 12.0, "mm", "mm/min"},
                    EdgeRow{"inchesInAMillimetreJob", LengthUnits::Millimetres, LengthUnits::Inches,
                            0.5, 12.7, "mm", "mm/min"},
                    EdgeRow{"millimetresInAnInchJob", LengthUnits::Inches, LengthUnits::Millimetres,
                            25.4, 1.0, "in", "in/min"},
                    EdgeRow{"inchesInAnInchJob", LengthUnits::Inches, LengthUnits::Inches, 0.25,
                            0.25, "in", "in/min"}),
    [](const testing::TestParamInfo<EdgeRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace spirocut
