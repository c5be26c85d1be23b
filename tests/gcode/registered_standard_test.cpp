// A standard registered after the built-in ones, as a new standard is: its entry and its
// implementation only. The Standard field's range and meaning, the size tables, the callouts,
// the thread's comment and the generator take it up from the registry.

#include "gcode/thread_standard.h"
#include "params/cutting_data.h"
#include "params/field_reading.h"
#include "params/job_fields.h"
#include "params/size_tables.h"
#include "params/standard_registry.h"
#include "params/thread_callout.h"
#include "params/thread_sizes.h"
#include "tests/support/generated_program.h"
#include "tests/support/parallel55_standard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace spirocut {
namespace {

using testing_support::kParallel55HalfDiameter;
using testing_support::kParallel55Number;
using testing_support::kParallel55Pitch;
using testing_support::Parallel55Entry;
using testing_support::Parallel55Standard;

bool gRegistered = false;

class RegisterTheStandard : public ::testing::Environment {
public:
    void SetUp() override { gRegistered = testing_support::RegisterParallel55(); }
};

const JobField& StandardField() {
    return *FindJobField(FieldMember(&JobParameters::Standard));
}

TEST(RegisteredStandard, shouldBeTakenOnceAfterTheBuiltInStandards) {
    ASSERT_TRUE(gRegistered);
    ASSERT_EQ(8u, Standards().size());
    EXPECT_EQ(&Parallel55Entry(), Standards().back());
    EXPECT_EQ(&Parallel55Standard(), ThreadStandards().back());
    EXPECT_EQ(&Parallel55Entry(), &Parallel55Standard().Entry());
    // A second registration of either side is refused and changes nothing.
    EXPECT_FALSE(testing_support::RegisterParallel55());
    EXPECT_EQ(8u, Standards().size());
    EXPECT_EQ(8u, ThreadStandards().size());
}

TEST(RegisteredStandard, shouldBeFollowedByAJobOfItsNumber) {
    JobParameters job;
    job.Standard = kParallel55Number;
    EXPECT_EQ(&Parallel55Entry(), &StandardEntryOf(job));
    EXPECT_EQ(&Parallel55Standard(), &StandardOf(job));
    EXPECT_EQ(55.0, StandardOf(job).Form().flankAngle);
    EXPECT_EQ("Test parallel 55", StandardOf(job).Name());
    job.Standard = kParallel55Number + 1;
    EXPECT_EQ(Standards().front(), &StandardEntryOf(job)) << "a number no standard has";
}

// The Standard field takes its number without a warning, names the next as out of range, and
// the key list tells what its number means.
TEST(RegisteredStandard, shouldWidenTheStandardFieldsRangeAndMeaning) {
    EXPECT_EQ(std::nullopt, StoredValueWarning(StandardField(), "7", '.'));
    EXPECT_EQ(std::optional<std::string>("Standard=8 is not one of 0 to 7; 8 is used"),
              StoredValueWarning(StandardField(), "8", '.'));
    const std::string meaning = FieldMeaning(StandardField());
    EXPECT_TRUE(meaning.ends_with(", 7 a test-only 55-degree parallel thread")) << meaning;
    EXPECT_NE(std::string::npos, meaning.find("0 ISO metric, 1 Unified")) << meaning;
}

TEST(RegisteredStandard, shouldListItsSizesAfterTheOthers) {
    ASSERT_EQ(8u, SizeTables().size());
    EXPECT_EQ(&Parallel55Entry(), SizeTables().back().standard);
    const std::optional<TableSize> size = ParseAnySize("ts 3/4");
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(&Parallel55Entry(), size->standard);
    EXPECT_EQ(1u, size->index);
    EXPECT_EQ("TS 3/4 x 14", size->table->name(size->index));

    JobParameters job;
    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    job.N = 2;
    size->table->apply(size->index, job);
    EXPECT_EQ(kParallel55Number, job.Standard);
    EXPECT_DOUBLE_EQ(2.0 * kParallel55Pitch / kMillimetresPerInch, job.P);
    const std::optional<TableSize> found = JobSize(job);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(size->table, found->table);
    EXPECT_EQ(1u, found->index);
}

// A job of the new standard whose D and P are an ISO size is no ISO size: only the table of
// the job's standard names it.
TEST(RegisteredStandard, shouldKeepTheOtherTablesFromNamingItsJobs) {
    JobParameters job;
    job.Standard = kParallel55Number;
    job.N = 1;
    job.D = 12.0;
    job.P = 1.75;
    EXPECT_FALSE(JobThreadSize(job).has_value());
    EXPECT_FALSE(JobSize(job).has_value());
    job.Standard = kIsoMetricNumber;
    EXPECT_TRUE(JobSize(job).has_value());
}

TEST(RegisteredStandard, shouldReadItsCallouts) {
    const CalloutReading reading = ParseThreadCallout("TS 3/4-1i LH");
    ASSERT_TRUE(reading.callout.has_value()) << reading.error;
    const ThreadCallout& callout = *reading.callout;
    EXPECT_EQ(kParallel55Number, callout.standard);
    EXPECT_EQ(26.441, callout.diameter);
    EXPECT_EQ(kParallel55Pitch, callout.pitch);
    EXPECT_EQ(std::optional(ThreadKind::Internal), callout.kind);
    EXPECT_EQ(std::optional(Fit::MediumFit), callout.fit);
    EXPECT_EQ(ThreadHand::Left, callout.hand);

    JobParameters job;
    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    ApplyThreadCallout(*ParseThreadCallout("TS1/2 X 12 DP").callout, job);
    EXPECT_EQ(kParallel55Number, job.Standard);
    EXPECT_DOUBLE_EQ(kParallel55HalfDiameter / kMillimetresPerInch, job.D);
    EXPECT_DOUBLE_EQ(12.0 / kMillimetresPerInch, job.L) << "the depth in the standard's units";
}

struct RefusalRow {
    const char* name;
    const char* text;
    const char* error;
};

class RegisteredStandardRefusal : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(RegisteredStandardRefusal, shouldNameWhatItDoesNotKnow) {
    const CalloutReading reading = ParseThreadCallout(GetParam().text);
    EXPECT_FALSE(reading.callout.has_value());
    EXPECT_EQ(GetParam().error, reading.error);
}

INSTANTIATE_TEST_SUITE_P(
    Callouts, RegisteredStandardRefusal,
    ::testing::Values(
        RefusalRow{"sizeNotInItsTable", "TS5/8",
                   "'TS5/8' is no size of the test table (TS1/2, TS3/4)"},
        RefusalRow{"classOfAnotherStandard", "TS1/2-2B",
                   "the class '2B' is a Unified class; a TS thread takes 1e (external), 1i "
                   "(internal)"},
        RefusalRow{"itsClassOnAnotherStandard", "M12x1.75-1e",
                   "the class '1e' is a TS class; an ISO metric thread takes 4h, 6g or 8g "
                   "(external), 4H, 6H or 7H (internal)"},
        RefusalRow{"unknownSizeNamesItsWriting", "Q12",
                   "the size 'Q12' is not understood: an ISO thread is written M12 or M12x1.25, "
                   "a Unified one 1/4-20 UNC, an ISO 228-1 one G 1/2, an ISO 7-1 one Rp 1/2, an "
                   "NPT one 1/2-14 NPT, an NPTF one 3/4 NPTF, an ISO 7-1 taper one R 1/2 or Rc "
                   "3/4, a TS one TS1/2"}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

// The program names the thread as the standard's entry says, and the path follows its form.
TEST(RegisteredStandard, shouldNameItsThreadInTheProgram) {
    JobParameters job = StoredDefaults();
    job.ThreadFit = Fit::ExactSize;
    Parallel55Entry().sizes->apply(0, job);
    job.toolD = 10.0;
    const std::string program = testing_support::ProgramText(job);
    EXPECT_NE(std::string::npos, program.find("(TS 20.955 Dia, 14 TPI, 10 Long)\r\n")) << program;
    EXPECT_EQ("1.814 mm (14 threads per inch)", CrestPitchText(job, '.'));
    // The cutter's tips reach the 55-degree triangle's apex: D/2 + TD/2 less the cut depth.
    const double depth = 0.960491 * kParallel55Pitch * 5.0 / 6.0;
    EXPECT_NEAR(kParallel55HalfDiameter / 2.0 + 5.0 - depth,
                StandardOf(job).ExternalPathRadius(job, job.D), 1e-9);
}

} // namespace
} // namespace spirocut

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new spirocut::RegisterTheStandard);
    return RUN_ALL_TESTS();
}
