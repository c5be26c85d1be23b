// Pipe threads as callouts and sizes: G of ISO 228-1, Rp of ISO 7-1 and the taper threads (NPT,
// NPTF, R, Rc) through the registry's grammar and tables, and the taper callouts read alone.

#include "params/job_units.h"
#include "params/pipe_sizes.h"
#include "params/pipe_standards.h"
#include "params/size_tables.h"
#include "params/standard_registry.h"
#include "params/thread_callout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace spirocut {
namespace {

constexpr double kHalfInchPitch = 25.4 / 14.0;

struct PipeCalloutRow {
    const char* name;
    const char* text;
    std::int32_t standard;
    double diameter; // mm
    double pitch;    // mm
    ThreadKind kind;
    Fit fit;
    ThreadHand hand;
};

class PipeCallout : public ::testing::TestWithParam<PipeCalloutRow> {};

TEST_P(PipeCallout, shouldSetTheSizeAndTheClass) {
    const PipeCalloutRow& row = GetParam();
    const CalloutReading reading = ParseThreadCallout(row.text);
    ASSERT_TRUE(reading.callout.has_value()) << reading.error;
    const ThreadCallout& callout = *reading.callout;
    EXPECT_EQ(row.standard, callout.standard);
    EXPECT_EQ(row.diameter, callout.diameter);
    EXPECT_DOUBLE_EQ(row.pitch, callout.pitch);
    EXPECT_EQ(1, callout.starts);
    EXPECT_EQ(std::optional(row.kind), callout.kind);
    EXPECT_EQ(std::optional(row.fit), callout.fit);
    EXPECT_EQ(row.hand, callout.hand);
}

INSTANTIATE_TEST_SUITE_P(
    Callouts, PipeCallout,
    ::testing::Values(
        PipeCalloutRow{"gWithoutClassIsInternal", "G 1/2", kIso228Number, 20.955, kHalfInchPitch,
                       ThreadKind::Internal, kPipeInternalClass, ThreadHand::Right},
        PipeCalloutRow{"gClassA", "G 1/2 A", kIso228Number, 20.955, kHalfInchPitch,
                       ThreadKind::External, kIso228ClassA, ThreadHand::Right},
        PipeCalloutRow{"gClassBWithoutBlank", "G1/2 B", kIso228Number, 20.955, kHalfInchPitch,
                       ThreadKind::External, kIso228ClassB, ThreadHand::Right},
        PipeCalloutRow{"gLowerCaseClassLeftHand", "g 3/4 a LH", kIso228Number, 26.441,
                       kHalfInchPitch, ThreadKind::External, kIso228ClassA, ThreadHand::Left},
        PipeCalloutRow{"gWholeAndFraction", "G 1 1/4 B", kIso228Number, 41.910, 25.4 / 11.0,
                       ThreadKind::External, kIso228ClassB, ThreadHand::Right},
        PipeCalloutRow{"gWholeDashFraction", "G1-1/2", kIso228Number, 47.803, 25.4 / 11.0,
                       ThreadKind::Internal, kPipeInternalClass, ThreadHand::Right},
        PipeCalloutRow{"rp", "Rp 1/2", kIso7ParallelNumber, 20.955, kHalfInchPitch,
                       ThreadKind::Internal, kPipeInternalClass, ThreadHand::Right},
        PipeCalloutRow{"rpLowerCaseWithoutBlank", "rp1/16", kIso7ParallelNumber, 7.723, 25.4 / 28.0,
                       ThreadKind::Internal, kPipeInternalClass, ThreadHand::Right}),
    [](const ::testing::TestParamInfo<PipeCalloutRow>& info) {
        return std::string(info.param.name);
    });

TEST(PipeCallout, shouldTakeADepthInMillimetres) {
    const CalloutReading reading = ParseThreadCallout("G 3/4 X 16 DP");
    ASSERT_TRUE(reading.callout.has_value()) << reading.error;
    JobParameters job;
    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    ApplyThreadCallout(*reading.callout, job);
    EXPECT_EQ(kIso228Number, job.Standard);
    EXPECT_DOUBLE_EQ(26.441 / 25.4, job.D);
    EXPECT_DOUBLE_EQ(16.0 / 25.4, job.L);
    EXPECT_EQ(ThreadKind::Internal, job.ThreadType);
}

struct PipeRefusalRow {
    const char* name;
    const char* text;
    const char* error;
};

class PipeCalloutRefusal : public ::testing::TestWithParam<PipeRefusalRow> {};

TEST_P(PipeCalloutRefusal, shouldNameThePartNotUnderstood) {
    const CalloutReading reading = ParseThreadCallout(GetParam().text);
    EXPECT_FALSE(reading.callout.has_value());
    EXPECT_EQ(GetParam().error, reading.error);
}

INSTANTIATE_TEST_SUITE_P(
    Callouts, PipeCalloutRefusal,
    ::testing::Values(
        PipeRefusalRow{"noSuchGSize", "G 5/16",
                       "the size '5/16' is no ISO 228-1 size (G 1/16 to G 4)"},
        PipeRefusalRow{"gSizeOfAnotherTableQuotedAsTyped", "G 6  B",
                       "the size '6' is no ISO 228-1 size (G 1/16 to G 4)"},
        PipeRefusalRow{"gClassOfNoStandard", "G 1/2 C",
                       "the class 'C' is not understood; an ISO 228-1 thread takes A or B "
                       "(external) or none (internal)"},
        PipeRefusalRow{"unifiedClassOnG", "G 1/2-2A",
                       "the class '2A' is a Unified class; an ISO 228-1 thread takes A or B "
                       "(external) or none (internal), written after the size: G 1/2 A"},
        PipeRefusalRow{"isoClassOnRp", "Rp 1/2-6H",
                       "the class '6H' is an ISO metric class; an ISO 7-1 parallel thread takes "
                       "no class: Rp is internal with one tolerance"},
        PipeRefusalRow{"classOnRp", "Rp 1/2 A",
                       "the class 'A' is not understood; an Rp thread is internal and has one "
                       "tolerance"},
        PipeRefusalRow{"noSuchRpSize", "Rp 5/8",
                       "the size '5/8' is no ISO 7-1 size (Rp 1/16 to Rp 4)"}),
    [](const ::testing::TestParamInfo<PipeRefusalRow>& info) {
        return std::string(info.param.name);
    });

TEST(PipeSizeTable, shouldNameFindAndApplyItsSizes) {
    const std::optional<TableSize> g = ParseAnySize("g 1 1/4");
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(kIso228Number, g->standard->number);
    EXPECT_EQ("G 1 1/4", g->table->name(g->index));
    const std::optional<TableSize> rp = ParseAnySize("Rp1/2");
    ASSERT_TRUE(rp.has_value());
    EXPECT_EQ(kIso7ParallelNumber, rp->standard->number);
    EXPECT_EQ("Rp 1/2", rp->table->name(rp->index));
    EXPECT_FALSE(ParseAnySize("G 5/16").has_value());
    EXPECT_FALSE(ParseAnySize("Rp 5/8").has_value()) << "ISO 7-1 has no 5/8";

    JobParameters job;
    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    job.N = 1;
    g->table->apply(g->index, job);
    EXPECT_EQ(kIso228Number, job.Standard);
    EXPECT_DOUBLE_EQ(41.910 / 25.4, job.D);
    EXPECT_DOUBLE_EQ(1.0 / 11.0, job.P);
    const std::optional<TableSize> found = JobSize(job);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(g->index, found->index);
    // The same D and P under Rp is Rp's size, not G's.
    job.Standard = kIso7ParallelNumber;
    ASSERT_TRUE(JobSize(job).has_value());
    EXPECT_EQ(&Iso7ParallelSizeTable(), JobSize(job)->table);
}

TEST(PipeSizeTable, shouldMatchAFilterWithOrWithoutItsLetters) {
    const SizeTable& table = Iso228SizeTable();
    const std::size_t half = *table.parse("G1/2");
    EXPECT_TRUE(table.matches(half, "1/2"));
    EXPECT_TRUE(table.matches(half, "g 1/"));
    EXPECT_TRUE(table.matches(half, ""));
    EXPECT_FALSE(table.matches(half, "3/4"));
    EXPECT_FALSE(table.matches(half, "Rp"));
}

TEST(PipeClassName, shouldNameTheClassesAsTheStandardsDo) {
    EXPECT_EQ("class A", std::string(Iso228ClassName(kIso228ClassA, false)));
    EXPECT_EQ("class B", std::string(Iso228ClassName(kIso228ClassB, false)));
    EXPECT_EQ("", std::string(Iso228ClassName(Fit::FreeFit, false)));
    EXPECT_EQ("tolerance class", std::string(Iso228ClassName(kPipeInternalClass, true)));
    EXPECT_EQ("", std::string(Iso228ClassName(Fit::CloseFit, true)));
    EXPECT_EQ("Rp tolerance", std::string(Iso7ParallelClassName(kPipeInternalClass, true)));
    EXPECT_EQ("", std::string(Iso7ParallelClassName(kPipeInternalClass, false)));
}

struct TaperCalloutRow {
    const char* name;
    const char* text;
    TaperSeries series;
    const char* size;
    double diameter;
    double pitch;
    std::optional<ThreadKind> kind;
};

class TaperCalloutReadingTest : public ::testing::TestWithParam<TaperCalloutRow> {};

TEST_P(TaperCalloutReadingTest, shouldReadTheSeriesAndTheSize) {
    const TaperCalloutRow& row = GetParam();
    const TaperCalloutReading reading = ParseTaperCallout(row.text);
    ASSERT_TRUE(reading.callout.has_value()) << reading.error;
    EXPECT_EQ(row.series, reading.callout->series);
    EXPECT_EQ(row.size, reading.callout->size);
    EXPECT_EQ(row.diameter, reading.callout->diameter);
    EXPECT_DOUBLE_EQ(row.pitch, reading.callout->pitch);
    EXPECT_EQ(row.kind, reading.callout->kind);
}

INSTANTIATE_TEST_SUITE_P(
    Callouts, TaperCalloutReadingTest,
    ::testing::Values(TaperCalloutRow{"nptWithThreadsPerInch", "1/2-14 NPT", TaperSeries::Npt,
                                      "1/2", 0.840, 1.0 / 14.0, std::nullopt},
                      TaperCalloutRow{"nptWithoutThreadsPerInch", "1/2 NPT", TaperSeries::Npt,
                                      "1/2", 0.840, 1.0 / 14.0, std::nullopt},
                      TaperCalloutRow{"nptf", "3/4 NPTF", TaperSeries::Nptf, "3/4", 1.050,
                                      1.0 / 14.0, std::nullopt},
                      TaperCalloutRow{"nptDashedSizeAndHalfThreads", "1-1/4-11.5 npt",
                                      TaperSeries::Npt, "1 1/4", 1.660, 1.0 / 11.5, std::nullopt},
                      TaperCalloutRow{"r", "R 1/2", TaperSeries::R, "1/2", 20.955, kHalfInchPitch,
                                      ThreadKind::External},
                      TaperCalloutRow{"rWithoutBlank", "R1/2", TaperSeries::R, "1/2", 20.955,
                                      kHalfInchPitch, ThreadKind::External},
                      TaperCalloutRow{"rc", "Rc 3/4", TaperSeries::Rc, "3/4", 26.441,
                                      kHalfInchPitch, ThreadKind::Internal}),
    [](const ::testing::TestParamInfo<TaperCalloutRow>& info) {
        return std::string(info.param.name);
    });

class TaperCalloutRefusal : public ::testing::TestWithParam<PipeRefusalRow> {};

TEST_P(TaperCalloutRefusal, shouldNameThePartNotUnderstood) {
    const TaperCalloutReading reading = ParseTaperCallout(GetParam().text);
    EXPECT_FALSE(reading.callout.has_value());
    EXPECT_EQ(GetParam().error, reading.error);
}

INSTANTIATE_TEST_SUITE_P(
    Callouts, TaperCalloutRefusal,
    ::testing::Values(
        PipeRefusalRow{"threadsPerInchNotTheSizes", "1/2-18 NPT",
                       "the threads per inch '18' are not those of 1/2 NPT"},
        PipeRefusalRow{"noSuchNptSize", "5/8 NPT", "the size '5/8' is no NPT size (1/16 to 4)"},
        PipeRefusalRow{"unknownSeries", "1/2-14 NPTX",
                       "the series 'NPTX' is not understood (NPT or NPTF)"},
        PipeRefusalRow{"noSuchRSize", "R 5/8", "the size '5/8' is no ISO 7-1 size (R 1/16 to R 4)"},
        PipeRefusalRow{"noSuchRcSize", "Rc 7/8",
                       "the size '7/8' is no ISO 7-1 size (Rc 1/16 to Rc 4)"},
        PipeRefusalRow{"notATaper", "M12",
                       "the callout 'M12' is not understood: a taper pipe "
                       "thread is written 1/2-14 NPT, 3/4 NPTF, R 1/2 or Rc 3/4"}),
    [](const ::testing::TestParamInfo<PipeRefusalRow>& info) {
        return std::string(info.param.name);
    });

// The taper callouts through the registry's grammar, tried before Unified (which would take
// "1/2 NPT" for a size of its own): the standard, the size in the standard's units, the kind
// where the letters give it, the exact size as the fit, and the default length of the thread:
// ASME B1.20.1's L2 outside and L1 + L3 inside; ISO 7-1's useful thread for the basic gauge
// length outside and for the largest inside.
struct RegisteredTaperRow {
    const char* name;
    const char* text;
    ThreadKind jobKind; // the job's thread type before the callout
    std::int32_t standard;
    double diameter; // in the standard's units
    double pitch;
    std::optional<ThreadKind> kind;
    double length; // L, in the standard's units
};

class RegisteredTaperCallout : public ::testing::TestWithParam<RegisteredTaperRow> {};

TEST_P(RegisteredTaperCallout, shouldSetTheStandardSizeAndLength) {
    const RegisteredTaperRow& row = GetParam();
    const CalloutReading reading = ParseThreadCallout(row.text);
    ASSERT_TRUE(reading.callout.has_value()) << reading.error;
    EXPECT_EQ(row.standard, reading.callout->standard);
    EXPECT_EQ(row.diameter, reading.callout->diameter);
    EXPECT_DOUBLE_EQ(row.pitch, reading.callout->pitch);
    EXPECT_EQ(row.kind, reading.callout->kind);
    EXPECT_EQ(std::optional(Fit::ExactSize), reading.callout->fit);
    JobParameters job;
    job.Units = static_cast<std::int32_t>(FindStandard(row.standard)->units);
    job.ThreadType = row.jobKind;
    job.ThreadFit = Fit::MediumFit;
    job.L = 99.0;
    ApplyThreadCallout(*reading.callout, job);
    EXPECT_EQ(row.standard, job.Standard);
    EXPECT_EQ(Fit::ExactSize, job.ThreadFit);
    EXPECT_DOUBLE_EQ(row.length, job.L);
}

INSTANTIATE_TEST_SUITE_P(
    Callouts, RegisteredTaperCallout,
    ::testing::Values(
        RegisteredTaperRow{"nptOutside", "1/2-14 NPT", ThreadKind::External, kNptNumber, 0.840,
                           1.0 / 14.0, std::nullopt, 0.5337},
        RegisteredTaperRow{"nptInsideWithoutThreadsPerInch", "1/2 NPT", ThreadKind::Internal,
                           kNptNumber, 0.840, 1.0 / 14.0, std::nullopt, 0.320 + 0.2143},
        RegisteredTaperRow{"nptfOutside", "3/4 NPTF", ThreadKind::External, kNptfNumber, 1.050,
                           1.0 / 14.0, std::nullopt, 0.5457},
        RegisteredTaperRow{"nptEightThreadsInside", "3 NPT", ThreadKind::Internal, kNptNumber,
                           3.500, 1.0 / 8.0, std::nullopt, 0.766 + 0.25},
        RegisteredTaperRow{"rMakesAnExternalThread", "R 1/2", ThreadKind::Internal,
                           kIso7TaperNumber, 20.955, kHalfInchPitch, ThreadKind::External, 13.2},
        RegisteredTaperRow{"rWithoutBlank", "R1/2", ThreadKind::External, kIso7TaperNumber, 20.955,
                           kHalfInchPitch, ThreadKind::External, 13.2},
        RegisteredTaperRow{"rcMakesAnInternalThread", "Rc 3/4", ThreadKind::External,
                           kIso7TaperNumber, 26.441, kHalfInchPitch, ThreadKind::Internal, 16.3}),
    [](const ::testing::TestParamInfo<RegisteredTaperRow>& info) {
        return std::string(info.param.name);
    });

TEST(RegisteredTaperCallout, shouldKeepADepthGivenWithIt) {
    const CalloutReading reading = ParseThreadCallout("1/2-14 NPT X .4 DP");
    ASSERT_TRUE(reading.callout.has_value()) << reading.error;
    JobParameters job;
    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    ApplyThreadCallout(*reading.callout, job);
    EXPECT_DOUBLE_EQ(0.4, job.L);
}

INSTANTIATE_TEST_SUITE_P(
    RegisteredTapers, PipeCalloutRefusal,
    ::testing::Values(
        PipeRefusalRow{"noSuchNptSize", "5/8 NPT", "the size '5/8' is no NPT size (1/16 to 4)"},
        PipeRefusalRow{"noSuchNptfSize", "5 NPTF", "the size '5' is no NPT size (1/16 to 4)"},
        PipeRefusalRow{"threadsPerInchNotTheSizes", "1/2-18 NPT",
                       "the threads per inch '18' are not those of 1/2 NPT"},
        PipeRefusalRow{"noSuchRSize", "R 5/8", "the size '5/8' is no ISO 7-1 size (R 1/16 to R 4)"},
        PipeRefusalRow{"noSuchRcSize", "Rc 3 1/2",
                       "the size '3 1/2' is no ISO 7-1 size (Rc 1/16 to Rc 4)"}),
    [](const ::testing::TestParamInfo<PipeRefusalRow>& info) {
        return std::string(info.param.name);
    });

// The taper sizes in the tables that --size and the Thread Size dialog read: found by their
// callout, applied with the default length; the job's fit stays (a class is refused later).
TEST(TaperSizeTable, shouldFindAndApplyItsSizes) {
    const std::optional<TableSize> npt = ParseAnySize("1/2 NPT");
    ASSERT_TRUE(npt.has_value());
    EXPECT_EQ(kNptNumber, npt->standard->number);
    EXPECT_EQ("1/2-14 NPT", npt->table->name(npt->index));
    const std::optional<TableSize> rc = ParseAnySize("Rc 3/4");
    ASSERT_TRUE(rc.has_value());
    EXPECT_EQ(kIso7TaperNumber, rc->standard->number);
    EXPECT_EQ("R/Rc 3/4", rc->table->name(rc->index));
    const std::optional<TableSize> nptf = ParseAnySize("2-11.5 NPTF");
    ASSERT_TRUE(nptf.has_value());
    EXPECT_EQ(kNptfNumber, nptf->standard->number);

    JobParameters job;
    job.ThreadType = ThreadKind::Internal;
    job.ThreadFit = Fit::CloseFit;
    rc->table->apply(rc->index, job);
    EXPECT_EQ(kIso7TaperNumber, job.Standard);
    EXPECT_EQ(26.441, job.D);
    EXPECT_DOUBLE_EQ(kHalfInchPitch, job.P);
    EXPECT_EQ(Fit::CloseFit, job.ThreadFit);
    EXPECT_EQ(16.3, job.L);
    EXPECT_EQ(rc->index, rc->table->jobSize(job));
    EXPECT_TRUE(rc->table->matches(rc->index, "rc3"));
    EXPECT_TRUE(npt->table->matches(npt->index, "1/2-14"));
    EXPECT_FALSE(npt->table->matches(npt->index, "3/4"));
}

} // namespace
} // namespace spirocut
