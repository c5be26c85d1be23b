// The cutting data: the spindle speed and the edge feed from the cutter maker's numbers, the
// start block's options as the program reads them, the passes suggested by pitch and the
// cutting time's text.

#include "params/cutting_data.h"
#include "params/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace spirocut {
namespace {

struct CuttingRow {
    const char* name;
    std::int32_t teeth;
    double vc;
    double fz;
    double toolD;
    std::optional<double> speed; // rev/min, worked out by hand
    std::optional<double> edgeFeed;
};

class CuttingDataFormula : public testing::TestWithParam<CuttingRow> {};

TEST_P(CuttingDataFormula, shouldGiveTheSpindleSpeedAndEdgeFeedOfTheCutter) {
    const CuttingRow& row = GetParam();
    JobParameters job = StoredDefaults();
    job.Teeth = row.teeth;
    job.Vc = row.vc;
    job.Fz = row.fz;
    job.toolD = row.toolD;
    job.F = 250.0;
    EXPECT_EQ(row.speed.has_value(), HasCuttingData(job));
    const std::optional<double> speed = SpindleSpeed(job);
    const std::optional<double> feed = EdgeFeed(job);
    ASSERT_EQ(row.speed.has_value(), speed.has_value());
    ASSERT_EQ(row.edgeFeed.has_value(), feed.has_value());
    if (!row.speed) {
        EXPECT_EQ(250.0, SurfaceFeed(job)) << "without cutting data F is the typed one";
        EXPECT_FALSE(ApplyCuttingData(job));
        EXPECT_EQ(250.0, job.F);
        return;
    }
    EXPECT_EQ(*row.speed, *speed);
    EXPECT_NEAR(*row.edgeFeed, *feed, 1e-9);
    EXPECT_EQ(*feed, SurfaceFeed(job));
    EXPECT_TRUE(ApplyCuttingData(job));
    EXPECT_EQ(*feed, job.F);
    EXPECT_FALSE(ApplyCuttingData(job)) << "applied once, F holds the edge feed";
}

INSTANTIATE_TEST_SUITE_P(
    Cutters, CuttingDataFormula,
    testing::Values(
        // 1000 x 120 / (pi x 10) = 3819.72; 3820 x 0.05 x 3 = 573.
        CuttingRow{"ThreeTeethTenMillimetres", 3, 120.0, 0.05, 10.0, 3820.0, 573.0},
        // 1000 x 80 / (pi x 6) = 4244.13; 4244 x 0.03 x 4 = 509.28.
        CuttingRow{"FourTeethSixMillimetres", 4, 80.0, 0.03, 6.0, 4244.0, 509.28},
        // 1000 x 200 / (pi x 12.7) = 5012.75, rounded up; 5013 x 0.1 x 2 = 1002.6.
        CuttingRow{"TwoTeethHalfInch", 2, 200.0, 0.1, 12.7, 5013.0, 1002.6},
        // 1000 x 50 / (pi x 3) = 5305.16; 5305 x 0.02 = 106.1.
        CuttingRow{"OneToothThreeMillimetres", 1, 50.0, 0.02, 3.0, 5305.0, 106.1},
        // 1000 x 150 / (pi x 16) = 2984.16; 2984 x 0.08 x 5 = 1193.6.
        CuttingRow{"FiveTeethSixteenMillimetres", 5, 150.0, 0.08, 16.0, 2984.0, 1193.6},
        // 1000 x 250 / (pi x 2) = 39788.74; 39789 x 0.04 x 4 = 6366.24.
        CuttingRow{"FourTeethTwoMillimetres", 4, 250.0, 0.04, 2.0, 39789.0, 6366.24},
        CuttingRow{"NoTeeth", 0, 120.0, 0.05, 10.0, std::nullopt, std::nullopt},
        CuttingRow{"NegativeTeeth", -2, 120.0, 0.05, 10.0, std::nullopt, std::nullopt},
        CuttingRow{"NoCuttingSpeed", 3, 0.0, 0.05, 10.0, std::nullopt, std::nullopt},
        CuttingRow{"NoFeedPerTooth", 3, 120.0, 0.0, 10.0, std::nullopt, std::nullopt},
        CuttingRow{"FeedPerToothNotANumber", 3, 120.0, std::nan(""), 10.0, std::nullopt,
                   std::nullopt}),
    [](const testing::TestParamInfo<CuttingRow>& info) { return std::string(info.param.name); });

// A tool diameter of 0 gives no speed a spindle can take.
// In an inch job Vc is in feet per minute and TD and Fz in inches: S = round(12 Vc / (pi TD)),
// the edge feed in inches per minute. The same cutter given in millimetres turns as fast.
TEST(CuttingData, shouldTakeFeetPerMinuteAndInchesInAnInchJob) {
    JobParameters job;
    job.Units = static_cast<std::int32_t>(LengthUnits::Inches);
    job.Teeth = 3;
    job.Vc = 400.0; // ft/min
    job.Fz = 0.002; // in
    job.toolD = 0.5;
    // 12 x 400 / (pi x 0.5) = 3055.77
    EXPECT_EQ(SpindleSpeed(job), 3056.0);
    ASSERT_TRUE(EdgeFeed(job).has_value());
    EXPECT_NEAR(*EdgeFeed(job), 3056.0 * 0.002 * 3, 1e-12);
    JobParameters millimetres = job;
    ConvertJobUnits(millimetres, LengthUnits::Millimetres);
    EXPECT_NEAR(millimetres.Vc, 121.92, 1e-9);
    EXPECT_EQ(SpindleSpeed(millimetres), SpindleSpeed(job));
    EXPECT_NEAR(*EdgeFeed(millimetres), *EdgeFeed(job) * 25.4, 1e-9);
}

TEST(CuttingData, shouldGiveNoFiniteSpeedForAToolOfNoDiameter) {
    JobParameters job = StoredDefaults();
    job.Teeth = 3;
    job.Vc = 120.0;
    job.Fz = 0.05;
    job.toolD = 0.0;
    ASSERT_TRUE(SpindleSpeed(job).has_value());
    EXPECT_FALSE(std::isfinite(*SpindleSpeed(job)));
}

struct PassRow {
    double pitch;
    std::int32_t passes;
};

class SuggestedPasses : public testing::TestWithParam<PassRow> {};

TEST_P(SuggestedPasses, shouldSuggestTheCutterMakersPassesForThePitch) {
    EXPECT_EQ(GetParam().passes, SuggestedRadialPasses(GetParam().pitch)) << GetParam().pitch;
}

INSTANTIATE_TEST_SUITE_P(Pitches, SuggestedPasses,
                         testing::Values(PassRow{0.0, 0}, PassRow{-1.0, 0}, PassRow{0.35, 2},
                                         PassRow{0.7, 2}, PassRow{0.75, 3}, PassRow{1.0, 3},
                                         PassRow{1.25, 4}, PassRow{1.5, 5}, PassRow{1.75, 5},
                                         PassRow{2.0, 6}, PassRow{2.5, 7}, PassRow{6.0, 7}));

struct StartBlockRow {
    std::int32_t coolant;
    CoolantKind kind;
    std::int32_t workOffset;
    std::int32_t offsetRead;
};

class StartBlockOptions : public testing::TestWithParam<StartBlockRow> {};

TEST_P(StartBlockOptions, shouldReadAValueOutsideTheItemsAsNone) {
    JobParameters job = StoredDefaults();
    job.Coolant = GetParam().coolant;
    job.WorkOffset = GetParam().workOffset;
    EXPECT_EQ(GetParam().kind, CoolantOf(job));
    EXPECT_EQ(GetParam().offsetRead, WorkOffsetOf(job));
}

INSTANTIATE_TEST_SUITE_P(Values, StartBlockOptions,
                         testing::Values(StartBlockRow{0, CoolantKind::None, 0, 0},
                                         StartBlockRow{1, CoolantKind::Flood, 1, 1},
                                         StartBlockRow{2, CoolantKind::Mist, 6, 6},
                                         StartBlockRow{3, CoolantKind::None, 7, 0},
                                         StartBlockRow{-1, CoolantKind::None, -1, 0}));

struct PitchRangeRow {
    const char* name;
    double P;
    std::int32_t N;
    double minPitch;
    double maxPitch;
    bool ranged;
    bool within;
};

class CutterPitchRange : public testing::TestWithParam<PitchRangeRow> {};

TEST_P(CutterPitchRange, shouldTellWhetherTheCrestPitchIsOneTheCutterCuts) {
    const PitchRangeRow& row = GetParam();
    JobParameters job = StoredDefaults();
    job.P = row.P;
    job.N = row.N;
    job.MinPitch = row.minPitch;
    job.MaxPitch = row.maxPitch;
    EXPECT_EQ(row.ranged, HasPitchRange(job));
    EXPECT_EQ(row.within, PitchWithinCutter(job));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CutterPitchRange,
    testing::Values(PitchRangeRow{"AnyPitch", 3.0, 1, 0.0, 0.0, false, true},
                    PitchRangeRow{"Inside", 1.5, 1, 1.0, 2.0, true, true},
                    PitchRangeRow{"OnTheLowerBound", 1.0, 1, 1.0, 2.0, true, true},
                    PitchRangeRow{"OnTheUpperBound", 2.0, 1, 1.0, 2.0, true, true},
                    PitchRangeRow{"TooCoarse", 3.0, 1, 1.0, 2.0, true, false},
                    PitchRangeRow{"TooFine", 0.75, 1, 1.0, 2.0, true, false},
                    // Three starts of lead 6 have crests 2 mm apart.
                    PitchRangeRow{"CrestPitchOfThreeStarts", 6.0, 3, 1.0, 2.0, true, true},
                    PitchRangeRow{"OnlyAFinestPitch", 0.5, 1, 1.0, 0.0, true, false},
                    PitchRangeRow{"OnlyACoarsestPitch", 0.5, 1, 0.0, 1.0, true, true},
                    PitchRangeRow{"NoStarts", 1.5, 0, 1.0, 2.0, true, false}),
    [](const testing::TestParamInfo<PitchRangeRow>& info) { return std::string(info.param.name); });

struct DurationRow {
    double minutes;
    const char* text;
};

class MinutesAndSeconds : public testing::TestWithParam<DurationRow> {};

TEST_P(MinutesAndSeconds, shouldWriteWholeMinutesAndTwoDigitSeconds) {
    EXPECT_EQ(GetParam().text, FormatMinutesSeconds(GetParam().minutes)) << GetParam().minutes;
}

INSTANTIATE_TEST_SUITE_P(Durations, MinutesAndSeconds,
                         testing::Values(DurationRow{0.0, "0:00"}, DurationRow{7.0 / 60.0, "0:07"},
                                         DurationRow{0.5, "0:30"}, DurationRow{12.5, "12:30"},
                                         DurationRow{59.999, "60:00"}, DurationRow{125.0, "125:00"},
                                         DurationRow{1.0 + 9.4 / 60.0, "1:09"},
                                         DurationRow{1.0 + 9.6 / 60.0, "1:10"},
                                         DurationRow{-1.0, ""}, DurationRow{std::nan(""), ""},
                                         DurationRow{HUGE_VAL, ""}));

} // namespace
} // namespace spirocut
