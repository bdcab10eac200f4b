#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace charts {

// The points of a curve, x ascending, that draw it at `columns` pixel columns
// across [from, to] as the whole curve would be drawn: each column's lowest
// and highest point in the order of x, and the nearest point beyond either
// end so that the line runs on to the edge. Points whose y is not finite are
// left out. Indices into x and y, ascending.
[[nodiscard]] std::vector<std::size_t> thinnedPoints(std::span<const double> x,
                                                     std::span<const double> y, double from,
                                                     double to, int columns);

}  // namespace charts
