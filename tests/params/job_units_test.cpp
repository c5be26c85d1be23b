// Switching a job's units: the same physical job in inches, and back again the same job.

#include "params/job_fields.h"
#include "params/job_parameters.h"
#include "params/units_change.h"

#include "params/job_units.h"
#include "params/number_text.h"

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

// Each field converts by what it measures: lengths and feeds by 25.4 (mm to in, mm/min to
// in/min), the cutting speed by 0.3048 (m/min to ft/min), an angle or a share not at all.
struct QuantityRow {
    const char* key;
    double inInches; // the value 30.48 in millimetres units, in inch units
};

class FieldUnits : public ::testing::TestWithParam<QuantityRow> {};

TEST_P(FieldUnits, shouldConvertEachFieldByWhatItMeasures) {
    JobParameters job = StoredDefaults();
    job.SafeZ = 0.0;
    for (const JobField& field : JobFileFields()) {
        if (double* value = RealValue(field, job)) {
            *value = 30.48;
        }
    }
    ConvertJobUnits(job, LengthUnits::Inches);
    const JobField* field = FindJobField(GetParam().key);
    ASSERT_NE(nullptr, field);
    const double* value = RealValue(*field, job);
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(GetParam().inInches, *value);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FieldUnits,
    ::testing::Values(QuantityRow{"toolD", 1.2}, QuantityRow{"toolD1", 1.2},
                      QuantityRow{"toolL", 1.2}, QuantityRow{"toolL1", 1.2}, QuantityRow{"CX", 1.2},
                      QuantityRow{"CY", 1.2}, QuantityRow{"CZ", 1.2}, QuantityRow{"D", 1.2},
                      QuantityRow{"G", 1.2}, QuantityRow{"L", 1.2}, QuantityRow{"P", 1.2},
                      QuantityRow{"F", 1.2}, QuantityRow{"SafeZ", 1.2}, QuantityRow{"Fz", 1.2},
                      QuantityRow{"MinPitch", 1.2}, QuantityRow{"MaxPitch", 1.2},
                      QuantityRow{"Vc", 100.0}, QuantityRow{"SA", 30.48},
                      QuantityRow{"FitTarget", 30.48}),
    [](const ::testing::TestParamInfo<QuantityRow>& info) { return std::string(info.param.key); });

// An empty safe height stays empty: there is nothing to convert.
TEST(FieldUnits, shouldLeaveAnEmptySafeHeightEmpty) {
    JobParameters job = StoredDefaults();
    ConvertJobUnits(job, LengthUnits::Inches);
    EXPECT_FALSE(job.SafeZ.has_value());
}

TEST(JobLength, shouldGiveMillimetresInTheJobsUnits) {
    JobParameters job;
    EXPECT_EQ(0.005, JobLength(job, 0.005));
    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    EXPECT_DOUBLE_EQ(1.0, JobLength(job, 25.4));
}

// There and back again through ChangeJobUnits gives the values from before, digit for digit,
// while the job holds what the first change gave (also as read back from 15 digits); a value
// changed in between is converted.
struct UnitsTripRow {
    const char* name;
    double inBetween; // L set while in inches; 0: left alone
    bool readBackFromFields;
    double expectedL;
};

class UnitsRoundTrip : public testing::TestWithParam<UnitsTripRow> {};

TEST_P(UnitsRoundTrip, shouldGiveTheValuesFromBeforeTheChange) {
    const UnitsTripRow& row = GetParam();
    JobParameters job = StoredDefaults();
    job.L = 9.87654321;
    job.CX = -123.456789012;
    std::optional<UnitsChange> last;
    ChangeJobUnits(job, LengthUnits::Inches, last);
    ASSERT_TRUE(IsInch(job));
    ChangeJobUnits(job, LengthUnits::Inches, last); // no change: the last one stands
    if (row.readBackFromFields) {
        job.L = 0.3888; // as the field shows it and reads it back
    }
    if (row.inBetween != 0.0) {
        job.L = row.inBetween;
    }
    ChangeJobUnits(job, LengthUnits::Millimetres, last);
    EXPECT_FALSE(IsInch(job));
    EXPECT_EQ(row.expectedL, job.L);
    if (row.inBetween == 0.0) {
        EXPECT_EQ(-123.456789012, job.CX);
    } else {
        // Converted there (-4.8605 in, as shown) and back, to the millimetres' decimals.
        EXPECT_EQ(-123.457, job.CX) << "converted there and back";
    }
}

// A change of units shows, and keeps, each length in the new units' decimals and the feed in
// the program's; the thread's size and the cutter's data keep every digit of the conversion.
struct ShownDecimalsRow {
    const char* name;
    LengthUnits from;
    double JobParameters::*member;
    double value;    // in the units `from`
    double expected; // in the other units; kExact: every digit of the conversion
};

constexpr double kExact = -1.0;

class UnitsShownDecimals : public testing::TestWithParam<ShownDecimalsRow> {};

TEST_P(UnitsShownDecimals, shouldRoundWhatTheFieldsShow) {
    const ShownDecimalsRow& row = GetParam();
    JobParameters job = StoredDefaults();
    job.Units = static_cast<std::int32_t>(row.from);
    job.toolL = 100.0; // L stays below it in either units
    job.*row.member = row.value;
    std::optional<UnitsChange> last;
    const LengthUnits to =
        row.from == LengthUnits::Inches ? LengthUnits::Millimetres : LengthUnits::Inches;
    JobParameters converted = job;
    ConvertJobUnits(converted, to);
    ChangeJobUnits(job, to, last);
    if (row.expected == kExact) {
        EXPECT_EQ(converted.*row.member, job.*row.member);
        EXPECT_NE(RoundDecimal(job.*row.member, 4), job.*row.member) << "not rounded";
    } else {
        EXPECT_EQ(row.expected, job.*row.member);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UnitsShownDecimals,
    testing::Values(ShownDecimalsRow{"lengthToInches", LengthUnits::Millimetres, &JobParameters::L,
                                     10.0, 0.3937},
                    ShownDecimalsRow{"exactInchStaysExact", LengthUnits::Millimetres,
                                     &JobParameters::toolD, 6.35, 0.25},
                    ShownDecimalsRow{"negativeCentre", LengthUnits::Millimetres, &JobParameters::CX,
                                     -123.456789012, -4.8605},
                    ShownDecimalsRow{"feedToProgramDecimals", LengthUnits::Millimetres,
                                     &JobParameters::F, 100.0, 3.94},
                    ShownDecimalsRow{"threadDiameterExact", LengthUnits::Millimetres,
                                     &JobParameters::D, 12.0, kExact},
                    ShownDecimalsRow{"pitchExact", LengthUnits::Millimetres, &JobParameters::P,
                                     1.75, kExact},
                    ShownDecimalsRow{"feedPerToothExact", LengthUnits::Millimetres,
                                     &JobParameters::Fz, 0.05, kExact},
                    ShownDecimalsRow{"lengthToMillimetres", LengthUnits::Inches, &JobParameters::L,
                                     0.3937, 10.0},
                    ShownDecimalsRow{"inchToolToMillimetres", LengthUnits::Inches,
                                     &JobParameters::toolD1, 0.1234, 3.134},
                    ShownDecimalsRow{"inchFeedToMillimetres", LengthUnits::Inches,
                                     &JobParameters::F, 13.75, 349.25}),
    [](const testing::TestParamInfo<ShownDecimalsRow>& info) {
        return std::string(info.param.name);
    });

TEST(UnitsShownDecimals, shouldRoundTheHolesAndTheSafeHeight) {
    JobParameters job = StoredDefaults();
    job.Holes = {Hole{50.0, -12.345678, 1.0}};
    job.SafeZ = 5.0;
    std::optional<UnitsChange> last;
    ChangeJobUnits(job, LengthUnits::Inches, last);
    ASSERT_EQ(1u, job.Holes.size());
    EXPECT_EQ((Hole{1.9685, -0.4861, 0.0394}), job.Holes.front());
    EXPECT_EQ(std::optional<double>(0.1969), job.SafeZ);
    ChangeJobUnits(job, LengthUnits::Millimetres, last);
    EXPECT_EQ((Hole{50.0, -12.345678, 1.0}), job.Holes.front()) << "back: as it was";
}

INSTANTIATE_TEST_SUITE_P(Rows, UnitsRoundTrip,
                         testing::Values(UnitsTripRow{"leftAlone", 0.0, false, 9.87654321},
                                         UnitsTripRow{"readBackFromItsText", 0.0, true, 9.87654321},
                                         UnitsTripRow{"changedInInches", 0.25, false, 6.35}),
                         [](const testing::TestParamInfo<UnitsTripRow>& info) {
                             return std::string(info.param.name);
                         });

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
