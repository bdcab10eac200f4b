#include "charts/column_thinning.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const std::vector<double> x = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const std::vector<double> y = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8};

TEST(ColumnThinning, KeepsEachColumnsLowestAndHighestAndTheEdges) {
    std::vector<double> withGap = y;
    withGap[5] = std::nan("");
    const struct {
        const char* what;
        const std::vector<double>& values;
        double from;
        double to;
        int columns;
        std::vector<std::size_t> kept;
    } cases[] = {
        // Columns [0, 5.5) and [5.5, 11]: 1 and 9, then 2 and 8.
        {"two columns", y, 0, 11, 2, {1, 5, 6, 11}},
        // One column over x 2 ... 9, and the points just outside it.
        {"a zoomed range", y, 2, 9, 1, {1, 3, 5, 10}},
        // The unreadable point is left out of its column.
        {"a gap", withGap, 0, 11, 2, {1, 4, 6, 11}},
        // Few points for the columns: all of them.
        {"room for all", y, 0, 11, 6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"room for all but the gap", withGap, 0, 11, 6, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}},
    };
    for (const auto& known : cases) {
        EXPECT_EQ(charts::thinnedPoints(x, known.values, known.from, known.to, known.columns),
                  known.kept)
            << known.what;
    }
}

TEST(ColumnThinning, FiftyThousandPointsComeDownToTwoAPixelColumn) {
    std::vector<double> t;
    std::vector<double> wave;
    for (int i = 1; i <= 50000; ++i) {
        t.push_back(i * 0.01);
        wave.push_back(std::sin(i * 0.01));
    }
    const std::vector<std::size_t> kept = charts::thinnedPoints(t, wave, 0.01, 500, 700);
    EXPECT_LE(kept.size(), 2u * 700);
    EXPECT_GE(kept.size(), 700u);
    // The wave's crests and troughs survive.
    double lowest = 1;
    double highest = -1;
    for (const std::size_t i : kept) {
        lowest = std::min(lowest, wave[i]);
        highest = std::max(highest, wave[i]);
    }
    EXPECT_GT(highest, 0.99999);
    EXPECT_LT(lowest, -0.99999);
}

}  // namespace
