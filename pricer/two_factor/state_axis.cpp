#include "pricer/two_factor/state_axis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pricer_two_factor {

StateAxis concentratedAxis(double lower, double upper, double centre, double spread,
                           int intervals) {
    // Equal steps of u from the lower end, sized so that centre falls on a
    // node: the upper end moves out to the node that ends the last step.
    // The lower end stays where it is asked (the threshold), and the axes
    // of finer grids are refinements of one smooth map, so that the
    // solutions converge evenly, as extrapolation needs.
    const double first = std::asinh((lower - centre) / spread);
    const double last = std::asinh((upper - centre) / spread);
    const double share = -first / (last - first);
    const int below =
        std::clamp(static_cast<int>(std::lround(share * intervals)), 1, intervals - 1);
    const double step = -first / below;
    StateAxis axis;
    axis.nodes.resize(static_cast<std::size_t>(intervals) + 1);
    for (int i = 0; i <= intervals; ++i) {
        axis.nodes[static_cast<std::size_t>(i)] =
            i == below ? centre : centre + spread * std::sinh(first + step * i);
    }
    axis.nodes.front() = lower;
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
