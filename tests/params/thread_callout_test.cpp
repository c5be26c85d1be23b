// The thread callout: a table of texts and what each sets, the refusals with the part they
// name, and the Unified sizes it reads.

#include "params/thread_callout.h"
#include "params/thread_sizes.h"
#include "params/unified_sizes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace spirocut {
namespace {

struct CalloutRow {
    const char* name;
    const char* text;
    std::int32_t standard;
    double diameter;
    double pitch;
    std::int32_t starts;
    std::optional<ThreadKind> kind;
    std::optional<Fit> fit;
    ThreadHand hand;
    std::optional<double> depth = std::nullopt;
};

constexpr auto kIso = kIsoMetricNumber;
constexpr auto kUnified = kUnifiedNumber;
constexpr auto kExternal = ThreadKind::External;
constexpr auto kInternal = ThreadKind::Internal;
constexpr auto kRight = ThreadHand::Right;
constexpr auto kLeft = ThreadHand::Left;
constexpr std::optional<ThreadKind> kNoKind;
constexpr std::optional<Fit> kNoFit;

class CalloutTable : public ::testing::TestWithParam<CalloutRow> {};

TEST_P(CalloutTable, shouldSetWhatTheCalloutNames) {
    const CalloutRow& row = GetParam();
    const CalloutReading reading = ParseThreadCallout(row.text);
    ASSERT_TRUE(reading.callout.has_value()) << reading.error;
    const ThreadCallout& callout = *reading.callout;
    EXPECT_EQ(row.standard, callout.standard);
    EXPECT_DOUBLE_EQ(row.diameter, callout.diameter);
    EXPECT_DOUBLE_EQ(row.pitch, callout.pitch);
    EXPECT_EQ(row.starts, callout.starts);
    EXPECT_EQ(row.kind, callout.kind);
    EXPECT_EQ(row.fit, callout.fit);
    EXPECT_EQ(row.hand, callout.hand);
    EXPECT_EQ(row.depth, callout.depth);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CalloutTable,
    ::testing::Values(
        CalloutRow{"isoCoarse", "M12", kIso, 12, 1.75, 1, kNoKind, kNoFit, kRight},
        CalloutRow{"isoFine", "M12x1.25", kIso, 12, 1.25, 1, kNoKind, kNoFit, kRight},
        CalloutRow{"isoInternalMedium", "M12x1.75-6H", kIso, 12, 1.75, 1, kInternal, Fit::MediumFit,
                   kRight},
        CalloutRow{"isoExternalLeftHand", "M20x1.5-6g LH", kIso, 20, 1.5, 1, kExternal,
                   Fit::MediumFit, kLeft},
        CalloutRow{"isoMultiStart", "M16xPh3P1.5-6g", kIso, 16, 1.5, 2, kExternal, Fit::MediumFit,
                   kRight},
        CalloutRow{"isoLowerCaseTimesSignAndBlanks", "m 12 \xC3\x97 1.5 - 4h", kIso, 12, 1.5, 1,
                   kExternal, Fit::CloseFit, kRight},
        CalloutRow{"isoFree", "M8x1.25-8g", kIso, 8, 1.25, 1, kExternal, Fit::FreeFit, kRight},
        CalloutRow{"isoInternalFree", "M8-7H", kIso, 8, 1.25, 1, kInternal, Fit::FreeFit, kRight},
        CalloutRow{"unifiedInternal", "1/4-20 UNC-2B", kUnified, 0.25, 0.05, 1, kInternal,
                   Fit::MediumFit, kRight},
        CalloutRow{"unifiedNumbered", "#10-32 UNF-3A", kUnified, 0.19, 1.0 / 32.0, 1, kExternal,
                   Fit::CloseFit, kRight},
        CalloutRow{"unifiedLeftHand", "1/2-13 UNC-2A LH", kUnified, 0.5, 1.0 / 13.0, 1, kExternal,
                   Fit::MediumFit, kLeft},
        CalloutRow{"unifiedDecimalNoClass", "0.250-28 UNF", kUnified, 0.25, 1.0 / 28.0, 1, kNoKind,
                   kNoFit, kRight},
        CalloutRow{"unifiedNoSeries", "1/4-20", kUnified, 0.25, 0.05, 1, kNoKind, kNoFit, kRight},
        CalloutRow{"unifiedClass1B", "3/8-16 unc-1b", kUnified, 0.375, 1.0 / 16.0, 1, kInternal,
                   Fit::FreeFit, kRight},
        CalloutRow{"unifiedMixedNumber", "1 1/8-8 UN-2A", kUnified, 1.125, 0.125, 1, kExternal,
                   Fit::MediumFit, kRight},
        CalloutRow{"unifiedWithoutBlank", "1/4-20UNC-2A", kUnified, 0.25, 0.05, 1, kExternal,
                   Fit::MediumFit, kRight},
        CalloutRow{"unifiedLeftHandWithoutBlanks", "3/4-10UNC-2ALH", kUnified, 0.75, 0.1, 1,
                   kExternal, Fit::MediumFit, kLeft},
        CalloutRow{"isoClassAfterABlank", "M10x1.5 6H", kIso, 10, 1.5, 1, kInternal, Fit::MediumFit,
                   kRight},
        CalloutRow{"unifiedClassAfterABlank", "1/4-20 UNC 2B", kUnified, 0.25, 0.05, 1, kInternal,
                   Fit::MediumFit, kRight},
        CalloutRow{"unifiedDepthInWords", "1/2-13 UNC-2B X .75 DP", kUnified, 0.5, 1.0 / 13.0, 1,
                   kInternal, Fit::MediumFit, kRight, 0.75},
        CalloutRow{"isoDepthSign",
                   "M10x1.5-6H \xE2\x86\xA7"
                   "15",
                   kIso, 10, 1.5, 1, kInternal, Fit::MediumFit, kRight, 15.0},
        CalloutRow{"isoDepthSignBlankAndHandAfter", "M10x1.5-6H \xE2\x86\xA7 12.5 LH", kIso, 10,
                   1.5, 1, kInternal, Fit::MediumFit, kLeft, 12.5},
        CalloutRow{"unifiedDepthThenHand", "1/2-13 UNC-2B LH x 0.75 deep", kUnified, 0.5,
                   1.0 / 13.0, 1, kInternal, Fit::MediumFit, kLeft, 0.75},
        CalloutRow{"isoDepthWordJoined", "M8 7H X12DEPTH", kIso, 8, 1.25, 1, kInternal,
                   Fit::FreeFit, kRight, 12.0},
        CalloutRow{"isoDepthWithoutClass", "M12x1.25 X 20 DP", kIso, 12, 1.25, 1, kNoKind, kNoFit,
                   kRight, 20.0}),
    [](const ::testing::TestParamInfo<CalloutRow>& info) { return std::string(info.param.name); });

struct RefusalRow {
    const char* name;
    const char* text;
    const char* named; // the part the message must name
};

class CalloutRefusals : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(CalloutRefusals, shouldNameThePartNotUnderstood) {
    const RefusalRow& row = GetParam();
    const CalloutReading reading = ParseThreadCallout(row.text);
    EXPECT_FALSE(reading.callout.has_value());
    EXPECT_NE(std::string::npos, reading.error.find(row.named)) << reading.error;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CalloutRefusals,
    ::testing::Values(
        RefusalRow{"mixesSystems", "M12x1.75-2B", "'2B' is a Unified class"},
        RefusalRow{"isoClassOnUnified", "1/4-20 UNC-6H", "'6H' is an ISO metric"},
        RefusalRow{"noSuchIsoSize", "M13", "M13 is no ISO metric size"},
        RefusalRow{"noSuchIsoPitch", "M12x1.3", "M12x1.3 is no ISO metric size"},
        RefusalRow{"notAFit", "M12x1.75-6h", "'6h' is not understood"},
        RefusalRow{"unknownSize", "Q12", "'Q12' is not understood"},
        RefusalRow{"noSuchTpi", "1/4-21 UNC", "1/4-21 is no size"},
        RefusalRow{"wrongSeries", "1/4-20 UNF", "is UNC, not UNF"},
        RefusalRow{"unknownSeries", "1/4-20 UNX", "'UNX' is not understood"},
        RefusalRow{"badPitch", "M12xabc", "the pitch 'abc'"},
        RefusalRow{"twoClasses", "M12x1.75-4h-6g", "the callout has two classes, '4h' and '6g'"},
        RefusalRow{"textAfterThePitch", "M12x1.75-4-6g",
                   "'-4' after the pitch '1.75' is not understood"},
        RefusalRow{"leadNotWhole", "M16xPh2.5P1.5", "not a whole number of pitches"},
        RefusalRow{"noTpi", "1/4 UNC", "needs its threads per inch"},
        RefusalRow{"badFraction", "1/0-20 UNC", "the size '1/0'"},
        RefusalRow{"empty", "  ", "empty"},
        RefusalRow{"unknownSizeNamesEveryStandard", "Q12",
                   "the size 'Q12' is not understood: an ISO thread is written M12 "
                   "or M12x1.25, a Unified one 1/4-20 UNC, an ISO 228-1 one G 1/2, an ISO 7-1 "
                   "one Rp 1/2"},
        RefusalRow{"spacedIsoSize", "M 13 x 2", "M13x2 is no ISO metric size"},
        RefusalRow{"unknownUnifiedClass", "1/4-20 UNC-4A",
                   "the class '4A' is not understood; a Unified thread takes 1A, 2A "
                   "or 3A (external), 1B, 2B or 3B (internal)"},
        RefusalRow{"isoClassOnUnifiedInFull", "1/4-20 UNC-6g",
                   "the class '6g' is an ISO metric class; a Unified thread takes "
                   "1A, 2A or 3A (external), 1B, 2B or 3B (internal)"},
        RefusalRow{"classAfterABlankNotAFit", "M10x1.5 7g", "the class '7g' is not understood"},
        RefusalRow{"depthNotANumber",
                   "M10x1.5-6H \xE2\x86\xA7"
                   "abc",
                   "the depth 'abc' is not a number"},
        RefusalRow{"depthWithoutLength", "M10x1.5-6H \xE2\x86\xA7",
                   "the depth '\xE2\x86\xA7' needs its length"},
        RefusalRow{"depthZero", "1/2-13 UNC-2B X 0 DP", "the depth '0' is not above 0"},
        RefusalRow{"depthWordWithoutNumber", "1/2-13 UNC-2B X DP",
                   "the depth 'X' is not a number"}),
    [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

// A message quotes the part as it was typed: blanks, tabs, the times sign and letter case
// as they were, never the spelling the parser reads.
struct TypedQuoteRow {
    const char* name;
    const char* text;
    const char* message; // the whole message
};

class CalloutQuotesWhatWasTyped : public ::testing::TestWithParam<TypedQuoteRow> {};

TEST_P(CalloutQuotesWhatWasTyped, shouldQuoteTheTypedText) {
    const TypedQuoteRow& row = GetParam();
    const CalloutReading reading = ParseThreadCallout(row.text);
    EXPECT_FALSE(reading.callout.has_value());
    EXPECT_EQ(row.message, reading.error);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CalloutQuotesWhatWasTyped,
    ::testing::Values(
        TypedQuoteRow{"pitchWithBlanks", "M10 x 1.5 abc", "the pitch '1.5 abc' is not understood"},
        TypedQuoteRow{"leadInLowerCase", "M16xph3", "the lead 'ph3' needs its pitch: Ph3P1.5"},
        TypedQuoteRow{"textAfterPitchWithTimesSign", "M12 \xC3\x97 1.75 - 4 - 6g",
                      "'- 4' after the pitch '1.75' is not understood"},
        TypedQuoteRow{"diameterWithTab", "M1\t2a x1", "the diameter '1?2a' is not a number"},
        TypedQuoteRow{"seriesInLowerCase", "1/4-20 unx",
                      "the series 'unx' is not understood (UNC, UNF, UNEF or UN)"},
        TypedQuoteRow{"wrongSeriesAsTyped", "1/4-20 unf", "1/4-20 is UNC, not unf"},
        TypedQuoteRow{"unknownSizeWithBlanks", "Mx 12",
                      "the size 'Mx 12' is not understood: an "
                      "ISO thread is written M12 or M12x1.25, "
                      "a Unified one 1/4-20 UNC, an ISO 228-1 one G 1/2, "
                      "an ISO 7-1 one Rp 1/2, an NPT one 1/2-14 NPT, an NPTF one 3/4 NPTF, an "
                      "ISO 7-1 taper one R 1/2 or Rc 3/4"},
        TypedQuoteRow{"classOfTheOtherSystem", "M12x1.75  2b",
                      "the class '2b' is a Unified class; an ISO metric thread takes 4h, 6g or "
                      "8g (external), 4H, 6H or 7H (internal)"}),
    [](const ::testing::TestParamInfo<TypedQuoteRow>& info) {
        return std::string(info.param.name);
    });

// The callout's sizes go into the job in its units, P as the lead.
TEST(ApplyThreadCallout, shouldSetTheJobInItsUnits) {
    JobParameters job;
    job.ThreadType = ThreadKind::Internal;
    job.ThreadFit = Fit::FreeFit;
    ApplyThreadCallout(*ParseThreadCallout("M16xPh3P1.5 LH").callout, job);
    EXPECT_EQ(16.0, job.D);
    EXPECT_EQ(3.0, job.P);
    EXPECT_EQ(2, job.N);
    EXPECT_EQ(ThreadHand::Left, job.Hand);
    EXPECT_EQ(ThreadKind::Internal, job.ThreadType) << "no class: the thread type stays";
    EXPECT_EQ(Fit::FreeFit, job.ThreadFit) << "no class: the fit stays";

    ApplyThreadCallout(*ParseThreadCallout("1/4-20 UNC-2A").callout, job);
    EXPECT_TRUE(IsUnified(job));
    EXPECT_DOUBLE_EQ(0.25 * 25.4, job.D);
    EXPECT_DOUBLE_EQ(0.05 * 25.4, job.P);
    EXPECT_EQ(1, job.N);
    EXPECT_EQ(ThreadHand::Right, job.Hand);
    EXPECT_EQ(ThreadKind::External, job.ThreadType);
    EXPECT_EQ(Fit::MediumFit, job.ThreadFit);

    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    ApplyThreadCallout(*ParseThreadCallout("1/4-20 UNC-2A").callout, job);
    EXPECT_EQ(0.25, job.D);
    EXPECT_EQ(0.05, job.P);
    ApplyThreadCallout(*ParseThreadCallout("M12x1.75").callout, job);
    EXPECT_FALSE(IsUnified(job));
    EXPECT_DOUBLE_EQ(12.0 / 25.4, job.D);
    job.L = 0.7;
    ApplyThreadCallout(*ParseThreadCallout("M12x1.75-6g").callout, job);
    EXPECT_EQ(0.7, job.L) << "no depth: the length stays";

    // A depth is in the unit of the callout's sizes and sets L in the job's units.
    ApplyThreadCallout(*ParseThreadCallout("1/2-13 UNC-2B X .75 DP").callout, job);
    EXPECT_EQ(0.75, job.L);
    ApplyThreadCallout(*ParseThreadCallout("M10x1.5-6H \xE2\x86\xA7"
                                           "15")
                            .callout,
                       job);
    EXPECT_DOUBLE_EQ(15.0 / 25.4, job.L);
    job.Units = static_cast<std::int32_t>(LengthUnits::Millimetres);
    ApplyThreadCallout(*ParseThreadCallout("1/2-13 UNC-2B X .75 DP").callout, job);
    EXPECT_DOUBLE_EQ(0.75 * 25.4, job.L);
}

struct UnifiedSizeRow {
    const char* designation;
    double diameter;
    double tpi;
    UnifiedSeries series;
};

class UnifiedSizeTable : public ::testing::TestWithParam<UnifiedSizeRow> {};

// ASME B1.1 table 1 (standard series), as efunda.com lists it.
TEST_P(UnifiedSizeTable, shouldReadTheDesignation) {
    const UnifiedSizeRow& row = GetParam();
    const std::optional<UnifiedSize> size = ParseUnifiedSize(row.designation);
    ASSERT_TRUE(size.has_value());
    EXPECT_DOUBLE_EQ(row.diameter, size->diameter);
    EXPECT_EQ(row.tpi, size->tpi);
    EXPECT_EQ(row.series, size->series);
    EXPECT_TRUE(UnifiedSizeMatches(*size, row.designation));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, UnifiedSizeTable,
    ::testing::Values(UnifiedSizeRow{"1/4-20 UNC", 0.25, 20, UnifiedSeries::Coarse},
                      UnifiedSizeRow{"#10-32 UNF", 0.19, 32, UnifiedSeries::Fine},
                      UnifiedSizeRow{"#0-80 UNF", 0.06, 80, UnifiedSeries::Fine},
                      UnifiedSizeRow{"1/2-28 UNEF", 0.5, 28, UnifiedSeries::ExtraFine},
                      UnifiedSizeRow{"1 1/2-8 UN", 1.5, 8, UnifiedSeries::EightUn},
                      UnifiedSizeRow{"2-4.5 UNC", 2.0, 4.5, UnifiedSeries::Coarse},
                      UnifiedSizeRow{"1-8 UNC", 1.0, 8, UnifiedSeries::Coarse}));

TEST(UnifiedSizes, shouldListEachSizeOnceAndFilterBySeries) {
    int coarse = 0;
    for (const UnifiedSize& size : UnifiedSizes()) {
        EXPECT_EQ(size.diameter, FindUnifiedSize(size.diameter, size.tpi)->diameter);
        EXPECT_EQ(size.series, ParseUnifiedSize(UnifiedSizeDesignation(size))->series)
            << UnifiedSizeDesignation(size);
        coarse += UnifiedSizeMatches(size, "UNC") ? 1 : 0;
    }
    EXPECT_EQ(33, coarse); // #1 to 4 inch
    EXPECT_FALSE(ParseUnifiedSize("1/4-20 UNF"));
    EXPECT_FALSE(ParseUnifiedSize("1/4-19"));
}

} // namespace
} // namespace spirocut
