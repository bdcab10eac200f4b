/*
 * Picks the indices that are enough to draw a curve at a given pixel width. Binary search finds
 * the visible stretch, which needs x ascending; one pass then keeps the lowest and highest finite
 * point of each column, framed by one neighbour on either side.
 */
#include "charts/column_thinning.hpp"

#include <algorithm>
#include <cmath>

namespace charts {

std::vector<std::size_t> thinnedPoints(std::span<const double> x, std::span<const double> y,
                                       double from, double to, int columns) {
    const std::size_t first =
        static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), from) - x.begin());
    const std::size_t end =
        static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), to) - x.begin());
    std::vector<std::size_t> kept;
    const auto keep = [&](std::size_t i) {
        // Indices arrive in ascending order, so comparing with the last one is enough to drop the
        // repeat when a column's lowest and highest are the same point.
        if (std::isfinite(y[i]) && (kept.empty() || kept.back() != i)) {
            kept.push_back(i);
        }
    };
    if (first > 0) {
        keep(first - 1);
    }
    const double width = to - from;
    // The negated test also catches a NaN width. Up to two points a column, thinning would save
    // nothing.
    if (columns <= 0 || !(width > 0.0) || end - first <= 2 * static_cast<std::size_t>(columns)) {
        for (std::size_t i = first; i < end; ++i) {
            keep(i);
        }
    } else {
        long column = -1;
        std::size_t lowest = 0;
        std::size_t highest = 0;
        const auto flush = [&] {
            if (column >= 0) {
                keep(std::min(lowest, highest));
                keep(std::max(lowest, highest));
            }
        };
        for (std::size_t i = first; i < end; ++i) {
            if (!std::isfinite(y[i])) {
                continue;
            }
            // With 100 columns over [0, 10], x = 10 computes to column 100 and is held to 99, the
            // last.
            const long at = std::min(static_cast<long>(columns) - 1,
                                     static_cast<long>((x[i] - from) / width * columns));
            if (at != column) {
                flush();
                column = at;
                lowest = i;
                highest = i;
            } else if (y[i] < y[lowest]) {
                lowest = i;
            } else if (y[i] > y[highest]) {
                highest = i;
            }
        }
        flush();
    }
    if (end < x.size()) {
        keep(end);
    }
    return kept;
}

}  // namespace charts
