#include "gcode/hole_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

namespace spirocut {

namespace {

// A reversal is taken only when it shortens the path by more than this (mm), so that the
// rounding of the sums never makes two orders take turns.
constexpr double kMinGain = 1e-9;
// Each hole's candidates for a new neighbour: its closest holes. With at most this many
// other holes, every reversal is tried.
constexpr std::size_t kCandidates = 12;
// Reversals taken at most per hole of the list: the 2-opt ends in bounded time.
constexpr std::size_t kReversalsPerHole = 100;

class Distances {
public:
    explicit Distances(const std::vector<Hole>& holes) : holes_(holes) {}

    double operator()(std::size_t a, std::size_t b) const {
        const double dx = holes_[a].X - holes_[b].X;
        const double dy = holes_[a].Y - holes_[b].Y;
        return std::sqrt(dx * dx + dy * dy);
    }

private:
    const std::vector<Hole>& holes_;
};

std::vector<std::size_t> NearestNeighbourWalk(std::size_t n, const Distances& distance) {
    std::vector<std::size_t> order;
    order.reserve(n);
    std::vector<std::size_t> remaining(n - 1);
    std::iota(remaining.begin(), remaining.end(), std::size_t{1});
    std::size_t current = 0;
    order.push_back(current);
    while (!remaining.empty()) {
        // The nearest remaining hole, the first in list order on a tie; the first remaining
        // when no distance is a number.
        std::size_t best = 0;
        double bestDistance = 0.0;
        bool found = false;
        for (std::size_t k = 0; k < remaining.size(); ++k) {
            const double d = distance(current, remaining[k]);
            if (!found ? d == d : d < bestDistance) {
                best = k;
                bestDistance = d;
                found = true;
            }
        }
        current = remaining[best];
        order.push_back(current);
        // Keeps the remaining holes in list order, so that ties go to the lower index.
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return order;
}

// Each hole's closest other holes, nearest first (the lower index on a tie).
std::vector<std::vector<std::size_t>> Candidates(std::size_t n, const Distances& distance) {
    const std::size_t count = std::min(kCandidates, n - 1);
    std::vector<std::vector<std::size_t>> candidates(n);
    std::vector<std::pair<double, std::size_t>> others;
    others.reserve(n - 1);
    for (std::size_t a = 0; a < n; ++a) {
        others.clear();
        for (std::size_t b = 0; b < n; ++b) {
            if (b != a) {
                const double d = distance(a, b);
                // A distance that is not a number sorts last.
                others.emplace_back(d == d ? d : HUGE_VAL, b);
            }
        }
        std::partial_sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(count),
                          others.end());
        candidates[a].reserve(count);
        for (std::size_t k = 0; k < count; ++k) {
            candidates[a].push_back(others[k].second);
        }
    }
    return candidates;
}

// 2-opt on an open path whose first hole stays first: reversing order[s..t] replaces the
// edges (order[s-1], order[s]) and (order[t], order[t+1]) (none past the end) by
// (order[s-1], order[t]) and (order[s], order[t+1]).
void ImproveByTwoOpt(std::vector<std::size_t>& order, const Distances& distance) {
    const std::size_t n = order.size();
    const std::vector<std::vector<std::size_t>> candidates = Candidates(n, distance);
    std::vector<std::size_t> position(n);
    for (std::size_t k = 0; k < n; ++k) {
        position[order[k]] = k;
    }
    const auto edge = [&](std::size_t k) {
        // The edge from order[k] to the next hole; 0 past the end of the path.
        return k + 1 < n ? distance(order[k], order[k + 1]) : 0.0;
    };
    const auto reverse = [&](std::size_t s, std::size_t t) {
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(s),
                     order.begin() + static_cast<std::ptrdiff_t>(t) + 1);
        for (std::size_t k = s; k <= t; ++k) {
            position[order[k]] = k;
        }
    };
    std::size_t reversals = 0;
    const std::size_t maxReversals = kReversalsPerHole * n;
    bool improved = true;
    while (improved && reversals < maxReversals) {
        improved = false;
        for (std::size_t i = 1; i < n && reversals < maxReversals; ++i) {
            for (const std::size_t c : candidates[order[i - 1]]) {
                // order[i - 1] joined to c: c either ends the stretch from i, or starts the
                // stretch that ends before i - 1.
                const std::size_t a = order[i - 1];
                const std::size_t j = position[c];
                std::size_t s = 0;
                std::size_t t = 0;
                double gain = 0.0;
                if (j > i) {
                    s = i;
                    t = j;
                    const double after = t + 1 < n ? distance(order[s], order[t + 1]) : 0.0;
                    gain = edge(s - 1) + edge(t) - distance(a, c) - after;
                } else if (j + 2 < i) {
                    s = j + 1;
                    t = i - 1;
                    gain = edge(j) + edge(t) - distance(c, a) - distance(order[s], order[t + 1]);
                } else {
                    continue; // a neighbour already, or a stretch of one hole
                }
                if (gain > kMinGain) {
                    reverse(s, t);
                    ++reversals;
                    improved = true;
                    break;
                }
            }
        }
    }
}

} // namespace

std::vector<std::size_t> OrderHoles(const std::vector<Hole>& holes, HoleOrdering ordering) {
    const std::size_t n = holes.size();
    if (ordering != HoleOrdering::ShortestTravel || n < 3) {
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), std::size_t{0});
        return order;
    }
    const Distances distance(holes);
    std::vector<std::size_t> order = NearestNeighbourWalk(n, distance);
    ImproveByTwoOpt(order, distance);
    return order;
}

double TravelLength(const std::vector<Hole>& holes, const std::vector<std::size_t>& order) {
    const Distances distance(holes);
    double length = 0.0;
    for (std::size_t k = 1; k < order.size(); ++k) {
        length += distance(order[k - 1], order[k]);
    }
    return length;
}

} // namespace spirocut
