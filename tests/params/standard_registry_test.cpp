// The registry of standards as it is built in: the numbers jobs keep, the standard a number no
// standard has acts as, the refusals of a registration, and the texts made from it that read
// as they did when they were written out by hand.

#include "params/job_fields.h"
#include "params/pipe_standards.h"
#include "params/standard_registry.h"
#include "params/thread_sizes.h"
#include "params/unified_sizes.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace spirocut {
namespace {

TEST(StandardRegistry, shouldNumberTheStandardsByTheirPlace) {
    ASSERT_EQ(7u, Standards().size());
    for (std::size_t i = 0; i < Standards().size(); ++i) {
        EXPECT_EQ(static_cast<std::int32_t>(i), Standards()[i]->number) << Standards()[i]->name;
        EXPECT_EQ(Standards()[i], FindStandard(static_cast<std::int32_t>(i)));
    }
    EXPECT_EQ("ISO metric", FindStandard(kIsoMetricNumber)->name);
    EXPECT_EQ(LengthUnits::Inches, FindStandard(kUnifiedNumber)->units);
    EXPECT_EQ("ISO 228-1", FindStandard(kIso228Number)->name);
    EXPECT_EQ("ISO 7-1 Rp", FindStandard(kIso7ParallelNumber)->name);
    EXPECT_EQ("NPT", FindStandard(kNptNumber)->name);
    EXPECT_EQ("NPTF", FindStandard(kNptfNumber)->name);
    EXPECT_EQ(LengthUnits::Inches, FindStandard(kNptfNumber)->units);
    EXPECT_EQ("ISO 7-1 taper", FindStandard(kIso7TaperNumber)->name);
    EXPECT_EQ(nullptr, FindStandard(7));
}

class UnknownStandardNumber : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(UnknownStandardNumber, shouldActAsTheFirstStandard) {
    JobParameters job;
    job.Standard = GetParam();
    EXPECT_EQ(Standards().front(), &StandardEntryOf(job));
    EXPECT_TRUE(Follows(job, *Standards().front()));
    EXPECT_FALSE(Follows(job, *FindStandard(kUnifiedNumber)));
}

INSTANTIATE_TEST_SUITE_P(Numbers, UnknownStandardNumber,
                         ::testing::Values(-1, 7, 99, INT_MIN, INT_MAX));

// A number that is taken, or one past the next, is refused: the menu's items stand for the
// numbers from 0 in order.
TEST(StandardRegistry, shouldRefuseATakenNumberOrAGap) {
    StandardEntry taken = *Standards().back();
    EXPECT_FALSE(AddStandard(taken));
    StandardEntry gap = taken;
    gap.number = static_cast<std::int32_t>(Standards().size()) + 1;
    EXPECT_FALSE(AddStandard(gap));
    EXPECT_EQ(7u, Standards().size());
}

TEST(StandardRegistry, shouldGiveEveryStandardItsOwnMenuItem) {
    std::set<std::string_view> names;
    for (const StandardEntry* standard : Standards()) {
        EXPECT_TRUE(names.insert(standard->itemName).second) << standard->itemName;
        EXPECT_NE(nullptr, standard->sizes) << standard->name;
        EXPECT_NE(nullptr, standard->callout) << standard->name;
    }
    // The classes as each standard's callouts write them.
    EXPECT_EQ("2A", std::string(FindStandard(kUnifiedNumber)->className(Fit::MediumFit, false)));
    EXPECT_EQ("7H", std::string(FindStandard(kIsoMetricNumber)->className(Fit::FreeFit, true)));
    EXPECT_EQ("", std::string(FindStandard(kIsoMetricNumber)->className(Fit::ExactSize, false)));
}

// The texts made from the registry read as they did when they were written out by hand: the
// list of keys, the Standard menu's hint and the Thread Callout dialog's caption.
TEST(StandardRegistry, shouldMakeTheTextsThatNameEveryStandard) {
    EXPECT_EQ("the thread standard: 0 ISO metric, 1 Unified inch threads (ASME B1.1; fits 1, 2, 3 "
              "are the classes 3A/3B, 2A/2B, 1A/1B), 2 ISO 228-1 parallel pipe threads G (fits "
              "1, 2 are the external classes A, B; fit 2 the internal class), 3 ISO 7-1 internal "
              "parallel pipe threads Rp (fit 2 is their tolerance), 4 NPT taper pipe threads (ASME "
              "B1.20.1; fit 0 only), 5 NPTF dryseal taper pipe threads (ASME B1.20.3; fit 0 "
              "only), 6 ISO 7-1 taper pipe threads R (external) and Rc (internal) (fit 0 only)",
              FieldMeaning(*FindJobField(FieldMember(&JobParameters::Standard))));
    EXPECT_EQ("The thread standard: ISO metric, Unified inch threads with the classes 1A to 3B, "
              "parallel pipe threads G (ISO 228-1), internal parallel pipe threads Rp (ISO "
              "7-1), taper pipe threads NPT (ASME B1.20.1), dryseal taper pipe threads NPTF "
              "(ASME B1.20.3), or taper pipe threads R and Rc (ISO 7-1).",
              StandardMenuHint());
    EXPECT_EQ("The thread as the drawing calls it out: M12x1.75-6H, M20x1.5-6g LH, "
              "M16xPh3P1.5-6g, 1/4-20 UNC-2B, #10-32 UNF-3A, G 1/2 (internal), G 1/2 A, G1/2 B, "
              "Rp 1/2, 1/2-14 NPT, 1/2 NPT, 3/4 NPTF, R 1/2, R1/2, Rc 3/4; a depth at the end sets "
              "the length L: M10x1.5-6H \u21A715, 1/2-13 UNC-2B "
              "X .75 DP, G 3/4 X 16 DP",
              CalloutSamplesText());
    // A field without a list keeps its meaning as it is.
    const JobField& units = *FindJobField(FieldMember(&JobParameters::Units));
    EXPECT_EQ(units.meaning, FieldMeaning(units));
}

} // namespace
} // namespace spirocut
