#include "pricer/two_factor/state_axis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pricer_two_factor {

AxisShape axisShape(double lower, double upper, double centre, double spread) {
    const double first = std::asinh((lower - centre) / spread);
    const double last = std::asinh((upper - centre) / spread);
    return {.lower = lower,
            .upper = upper,
            .centre = centre,
            .spread = spread,
            .shareBelow = -first / (last - first)};
}

StateAxis concentratedAxis(const AxisShape& shape, int intervals) {
    const double first = std::asinh((shape.lower - shape.centre) / shape.spread);
    const int below =
        std::clamp(static_cast<int>(std::lround(shape.shareBelow * intervals)), 1, intervals - 1);
    const double step = -first / below;
    StateAxis axis;
    axis.nodes.resize(static_cast<std::size_t>(intervals) + 1);
    for (int i = 0; i <= intervals; ++i) {
        axis.nodes[static_cast<std::size_t>(i)] =
            i == below ? shape.centre : shape.centre + shape.spread * std::sinh(first + step * i);
    }
    axis.nodes.front() = shape.lower;
    axis.anchor = below;
    return axis;
}

namespace {

struct Spacing {
    double below;
    double above;
};

Spacing spacingAt(const StateAxis& axis, int node) {
    const auto at = static_cast<std::size_t>(node);
    return {axis.nodes[at] - axis.nodes[at - 1], axis.nodes[at + 1] - axis.nodes[at]};
}

}  // namespace

StencilWeights firstDerivativeWeights(const StateAxis& axis, int node) {
    const auto [below, above] = spacingAt(axis, node);
    return {.below = -above / (below * (below + above)),
            .at = (above - below) / (below * above),
            .above = below / (above * (below + above))};
}

StencilWeights secondDerivativeWeights(const StateAxis& axis, int node) {
    const auto [below, above] = spacingAt(axis, node);
    return {.below = 2.0 / (below * (below + above)),
            .at = -2.0 / (below * above),
            .above = 2.0 / (above * (below + above))};
}

}  // namespace pricer_two_factor
