// The table of ISO metric thread sizes against published values, and the ways a machinist
// names or looks for a size.

#include "params/thread_sizes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace spirocut {
namespace {

struct PublishedSize {
    double diameter;
    double pitch;
    bool coarse;
};

class PublishedThreadSize : public testing::TestWithParam<PublishedSize> {};

TEST_P(PublishedThreadSize, shouldBeInTheTableWithItsKindOfPitch) {
    const PublishedSize& published = GetParam();
    const std::optional<ThreadSize> size = FindThreadSize(published.diameter, published.pitch);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(published.coarse, size->coarse);
}

INSTANTIATE_TEST_SUITE_P(Iso261, PublishedThreadSize,
                         testing::Values(PublishedSize{1.6, 0.35, true},
                                         PublishedSize{8, 1.25, true}, PublishedSize{8, 1, false},
                                         PublishedSize{12, 1.75, true},
                                         PublishedSize{12, 1.5, false},
                                         PublishedSize{12, 1.25, false},
                                         PublishedSize{20, 2.5, true}, PublishedSize{20, 2, false},
                                         PublishedSize{20, 1.5, false}, PublishedSize{36, 4, true},
                                         PublishedSize{64, 6, true}, PublishedSize{64, 4, false}));

TEST(ThreadSizeTable, shouldHoldOneCoarsePitchPerDiameterAboveItsFinePitches) {
    std::map<double, double> coarse;
    for (const ThreadSize& size : ThreadSizes()) {
        if (size.coarse) {
            EXPECT_TRUE(coarse.emplace(size.diameter, size.pitch).second) << size.diameter;
        }
    }
    for (const ThreadSize& size : ThreadSizes()) {
        EXPECT_GE(size.diameter, 1.0);
        EXPECT_LE(size.diameter, 64.0);
        const auto found = coarse.find(size.diameter);
        if (!size.coarse && found != coarse.end()) {
            EXPECT_LT(size.pitch, found->second) << ThreadSizeName(size);
        }
    }
    // Every diameter of the first choice has its coarse pitch; some of the third have none.
    EXPECT_EQ(21u, std::count_if(ThreadSizes().begin(), ThreadSizes().end(), [](auto& s) {
                  return s.coarse && s.choice == DiameterChoice::First;
              }));
    EXPECT_FALSE(FindThreadSize(5.5, 0.5)->coarse);
    EXPECT_FALSE(FindThreadSize(13, 1.5).has_value()); // no such diameter
    EXPECT_FALSE(FindThreadSize(12, 2).has_value());   // no such pitch for M12
}

TEST(ThreadSizeTable, shouldBeOrderedByDiameterWithCoarseFirstThenFallingPitch) {
    const auto sizes = ThreadSizes();
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        const ThreadSize& a = sizes[i - 1];
        const ThreadSize& b = sizes[i];
        if (a.diameter == b.diameter) {
            EXPECT_FALSE(b.coarse) << ThreadSizeName(b);
            EXPECT_GT(a.pitch, b.pitch) << ThreadSizeName(b);
        } else {
            EXPECT_LT(a.diameter, b.diameter) << ThreadSizeName(b);
        }
    }
}

TEST(ThreadSizeNames, shouldReadAsAMachinistWritesThem) {
    EXPECT_EQ("M12 \xC3\x97 1.75 coarse", ThreadSizeName(*FindThreadSize(12, 1.75)));
    EXPECT_EQ("M1.6 \xC3\x97 0.2 fine", ThreadSizeName(*FindThreadSize(1.6, 0.2)));
    EXPECT_EQ("M20x1.5", ThreadSizeDesignation(*FindThreadSize(20, 1.5)));
}

struct DesignationCase {
    const char* text;
    double diameter; // 0: names no size
    double pitch;
};

class ThreadSizeDesignationCase : public testing::TestWithParam<DesignationCase> {};

TEST_P(ThreadSizeDesignationCase, shouldNameTheSize) {
    const DesignationCase& c = GetParam();
    const std::optional<ThreadSize> size = ParseThreadSize(c.text);
    if (c.diameter == 0) {
        EXPECT_FALSE(size.has_value()) << c.text;
        return;
    }
    ASSERT_TRUE(size.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(c.diameter, size->diameter);
    EXPECT_DOUBLE_EQ(c.pitch, size->pitch);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ThreadSizeDesignationCase,
    testing::Values(DesignationCase{"M12", 12, 1.75}, DesignationCase{"M12x1.25", 12, 1.25},
                    DesignationCase{"m12X1,25", 12, 1.25},
                    DesignationCase{"M12 \xC3\x97 1.5", 12, 1.5},
                    DesignationCase{"20x1.5", 20, 1.5}, DesignationCase{"M1.6", 1.6, 0.35},
                    DesignationCase{"M5.5", 0, 0},   // fine pitches only: no coarse size
                    DesignationCase{"M12x2", 0, 0},  // not a pitch of M12
                    DesignationCase{"M13", 0, 0},    // not a diameter of the table
                    DesignationCase{"M12x", 0, 0},   // a pitch missing after the sign
                    DesignationCase{"", 0, 0},       //
                    DesignationCase{"bolt", 0, 0})); //

TEST(NearestThreadSizes, shouldOfferTheNeighboursOfAnUnknownSize) {
    const std::vector<ThreadSize> near = NearestThreadSizes("M13", 3);
    ASSERT_EQ(3u, near.size());
    for (const ThreadSize& size : near) {
        EXPECT_TRUE(size.diameter == 12 || size.diameter == 14) << ThreadSizeName(size);
    }
    EXPECT_TRUE(near[0].coarse);
    const std::vector<ThreadSize> pitches = NearestThreadSizes("M12x1.4", 2);
    ASSERT_EQ(2u, pitches.size());
    EXPECT_DOUBLE_EQ(1.5, pitches[0].pitch);
    EXPECT_DOUBLE_EQ(1.25, pitches[1].pitch);
    EXPECT_TRUE(NearestThreadSizes("bolt", 3).empty());
}

struct FilterCase {
    const char* filter;
    double diameter;
    double pitch;
    bool matches;
};

class ThreadSizeFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(ThreadSizeFilter, shouldNarrowTheList) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(c.matches, ThreadSizeMatches(*FindThreadSize(c.diameter, c.pitch), c.filter))
        << '"' << c.filter << "\" and M" << c.diameter << "x" << c.pitch;
}

INSTANTIATE_TEST_SUITE_P(
    Filters, ThreadSizeFilter,
    testing::Values(FilterCase{"", 64, 6, true}, FilterCase{"M12", 12, 1.5, true},
                    FilterCase{"12", 12, 1.75, true}, FilterCase{"M12", 16, 2, false},
                    FilterCase{"m12x1.5", 12, 1.5, true}, FilterCase{"M12 x 1,5", 12, 1.5, true},
                    FilterCase{"m12x1.5", 12, 1.25, false}, FilterCase{"12 fine", 12, 1.5, true},
                    FilterCase{"12 fine", 12, 1.75, false}, FilterCase{"Coarse", 8, 1.25, true},
                    FilterCase{"coarse", 8, 1, false}));

struct JobSizeCase {
    const char* designation;
    std::int32_t starts;
    double expectedD;
    double expectedP; // the lead: pitch times starts
};

class JobThreadSizeCase : public testing::TestWithParam<JobSizeCase> {};

TEST_P(JobThreadSizeCase, shouldSetTheLeadAndBeFoundAgainInTheJob) {
    const JobSizeCase& c = GetParam();
    JobParameters job = StoredDefaults();
    job.N = c.starts;
    ApplyThreadSize(*ParseThreadSize(c.designation), job);
    EXPECT_EQ(c.expectedD, job.D);
    EXPECT_EQ(c.expectedP, job.P);
    const std::optional<ThreadSize> found = JobThreadSize(job);
    ASSERT_TRUE(found.has_value()) << c.designation;
    EXPECT_EQ(ThreadSizeDesignation(*ParseThreadSize(c.designation)),
              ThreadSizeDesignation(*found));
}

INSTANTIATE_TEST_SUITE_P(Sizes, JobThreadSizeCase,
                         testing::Values(JobSizeCase{"M12", 1, 12, 1.75},
                                         JobSizeCase{"M20x1.5", 1, 20, 1.5},
                                         JobSizeCase{"M20x1.5", 3, 20, 4.5},
                                         JobSizeCase{"M1.6", 2, 1.6, 0.7},
                                         JobSizeCase{"M8x1", 0, 8, 1}));

TEST(JobThreadSize, shouldNameNoSizeForAPitchOffTheTable) {
    JobParameters job = StoredDefaults();
    job.D = 12;
    job.P = 1.3;
    EXPECT_FALSE(JobThreadSize(job).has_value());
    job.P = 3.0; // M12 x 1.5 with two starts is a lead of 3
    job.N = 2;
    ASSERT_TRUE(JobThreadSize(job).has_value());
    EXPECT_EQ("M12x1.5", ThreadSizeDesignation(*JobThreadSize(job)));
}

} // namespace
} // namespace spirocut
