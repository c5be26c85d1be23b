// The order of the holes: as listed, and the shortest travel (nearest neighbour from the
// first hole, improved by 2-opt) against a brute force over every order of small lists.

#include "gcode/hole_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace spirocut {
namespace {

using Order = std::vector<std::size_t>;

std::vector<std::size_t> Identity(std::size_t n) {
    Order order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    return order;
}

// The shortest travel over every order that starts at the first hole.
double BruteForceShortest(const std::vector<Hole>& holes) {
    Order order = Identity(holes.size());
    double best = TravelLength(holes, order);
    while (std::next_permutation(order.begin() + 1, order.end())) {
        best = std::min(best, TravelLength(holes, order));
    }
    return best;
}

bool IsPermutationFromFirst(const Order& order, std::size_t n) {
    if (order.size() != n || (n > 0 && order[0] != 0)) {
        return false;
    }
    Order sorted = order;
    std::sort(sorted.begin(), sorted.end());
    return sorted == Identity(n);
}

// No reversal of a stretch of the order (the first hole kept first) shortens it.
bool NoReversalShortens(const std::vector<Hole>& holes, const Order& order) {
    const double length = TravelLength(holes, order);
    for (std::size_t s = 1; s < order.size(); ++s) {
        for (std::size_t t = s + 1; t < order.size(); ++t) {
            Order reversed = order;
            std::reverse(reversed.begin() + static_cast<std::ptrdiff_t>(s),
                         reversed.begin() + static_cast<std::ptrdiff_t>(t) + 1);
            if (TravelLength(holes, reversed) < length - 1e-9) {
                return false;
            }
        }
    }
    return true;
}

struct ListedRow {
    const char* name;
    std::int32_t holeOrder;
    std::size_t count;
};

class AsListedRow : public ::testing::TestWithParam<ListedRow> {};

TEST_P(AsListedRow, shouldKeepTheListsOrder) {
    const ListedRow& row = GetParam();
    std::vector<Hole> holes;
    for (std::size_t k = 0; k < row.count; ++k) {
        // Far apart and back again: any reordering would shorten this.
        holes.push_back({k % 2 == 0 ? 0.0 : 100.0, static_cast<double>(k), 0.0});
    }
    JobParameters job;
    job.HoleOrder = row.holeOrder;
    EXPECT_EQ(OrderHoles(holes, OrderingOf(job)), Identity(row.count));
}

INSTANTIATE_TEST_SUITE_P(Orders, AsListedRow,
                         ::testing::Values(ListedRow{"defaultOrder", 0, 6},
                                           ListedRow{"unknownOrderActsAsListed", 7, 6},
                                           ListedRow{"negativeOrderActsAsListed", -1, 5},
                                           ListedRow{"shortestOfNoHoles", 1, 0},
                                           ListedRow{"shortestOfOneHole", 1, 1},
                                           ListedRow{"shortestOfTwoHoles", 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Layouts whose shortest order the brute force knows; the first hole stays first.
struct LayoutRow {
    const char* name;
    std::vector<Hole> holes;
};

class ShortestLayoutRow : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(ShortestLayoutRow, shouldFindTheBruteForcesShortestTravel) {
    const std::vector<Hole>& holes = GetParam().holes;
    const Order order = OrderHoles(holes, HoleOrdering::ShortestTravel);
    ASSERT_TRUE(IsPermutationFromFirst(order, holes.size()));
    EXPECT_NEAR(TravelLength(holes, order), BruteForceShortest(holes), 1e-9);
}

std::vector<Hole> Shuffled(std::vector<Hole> holes, unsigned seed) {
    std::mt19937 random(seed);
    std::shuffle(holes.begin() + 1, holes.end(), random);
    return holes;
}

std::vector<Hole> Circle(std::size_t n, double radius) {
    std::vector<Hole> holes;
    for (std::size_t k = 0; k < n; ++k) {
        const double a = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
        holes.push_back({radius * std::cos(a), radius * std::sin(a), 0.0});
    }
    return holes;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ShortestLayoutRow,
    ::testing::Values(
        LayoutRow{"lineFromTheMiddle", {{0, 0, 0}, {3, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {-2, 0, 0}}},
        LayoutRow{
            "lineFromTheEnd",
            Shuffled({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}},
                     3)},
        LayoutRow{"boltCircleOfEightShuffled", Shuffled(Circle(8, 40.0), 5)},
        LayoutRow{
            "gridTwoByThreeShuffled",
            Shuffled({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {0, 10, 0}, {10, 10, 0}, {20, 10, 0}}, 8)},
        LayoutRow{"twoClusters",
                  {{0, 0, 0}, {100, 0, 0}, {1, 1, 0}, {101, 1, 0}, {0, 2, 0}, {100, 2, 0}}},
        LayoutRow{"crossingListed", {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}}},
        LayoutRow{"duplicatePoints", {{0, 0, 0}, {5, 5, 0}, {0, 0, 1}, {5, 5, 2}, {9, 0, 0}}},
        LayoutRow{"threeHoles", {{0, 0, 0}, {10, 0, 0}, {-1, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Random small lists: every order is a permutation that keeps the first hole first, no
// longer than the list's own order, no shorter than the brute force's, and no reversal of a
// stretch shortens it (every reversal of a list this small is tried).
TEST(ShortestTravel, shouldBeTwoOptimalOnRandomSmallLists) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    int optimal = 0;
    const int runs = 300;
    for (int run = 0; run < runs; ++run) {
        const std::size_t n = 3 + static_cast<std::size_t>(run % 6); // 3 to 8
        std::vector<Hole> holes;
        for (std::size_t k = 0; k < n; ++k) {
            holes.push_back({coordinate(random), coordinate(random), 0.0});
        }
        const Order order = OrderHoles(holes, HoleOrdering::ShortestTravel);
        ASSERT_TRUE(IsPermutationFromFirst(order, n)) << "run " << run;
        const double length = TravelLength(holes, order);
        const double best = BruteForceShortest(holes);
        EXPECT_GE(length, best - 1e-9) << "run " << run;
        EXPECT_LE(length, TravelLength(holes, Identity(n)) + 1e-9) << "run " << run;
        EXPECT_TRUE(NoReversalShortens(holes, order)) << "run " << run;
        if (n == 3) {
            EXPECT_NEAR(length, best, 1e-9) << "run " << run;
        }
        optimal += length <= best + 1e-9 ? 1 : 0;
    }
    // 2-opt is a heuristic: how often it finds the optimum is reported, not asserted.
    RecordProperty("optimal_orders", optimal);
}

TEST(ShortestTravel, shouldGiveTheSameOrderEveryTime) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 500.0);
    std::vector<Hole> holes;
    for (int k = 0; k < 300; ++k) {
        holes.push_back({coordinate(random), coordinate(random), 0.0});
    }
    const Order first = OrderHoles(holes, HoleOrdering::ShortestTravel);
    EXPECT_EQ(OrderHoles(holes, HoleOrdering::ShortestTravel), first);
    ASSERT_TRUE(IsPermutationFromFirst(first, holes.size()));
    // Far shorter than the random list's own order.
    EXPECT_LT(TravelLength(holes, first), TravelLength(holes, Identity(holes.size())) / 5.0);
}

TEST(ShortestTravel, shouldOrderHolesWhoseCoordinatesAreNotNumbers) {
    const std::vector<Hole> holes = {{0, 0, 0}, {NAN, 1, 0},      {5, 5, 0},
                                     {1, 1, 0}, {INFINITY, 0, 0}, {2, 2, 0}};
    const Order order = OrderHoles(holes, HoleOrdering::ShortestTravel);
    EXPECT_TRUE(IsPermutationFromFirst(order, holes.size()));
}

} // namespace
} // namespace spirocut
