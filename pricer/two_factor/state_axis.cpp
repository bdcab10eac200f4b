/*
 * Builds grids evenly spaced in asinh((x - centre) / spread), so nodes crowd near the centre and
 * thin out away from it, and gives the weights to read and differentiate on them. thresholdAxis
 * ends exactly on the bounds and lets the centre fall between nodes; centredAxis puts a node on
 * the centre and may reach past the bounds.
 */
#include "pricer/two_factor/state_axis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pricer_two_factor {

AxisShape axisShape(double lower, double upper, double centre, double spread) {
    const double first = std::asinh((lower - centre) / spread);
    const double last = std::asinh((upper - centre) / spread);
    // shareBelow is measured in the asinh coordinate: ends at -1 and 3 give 0.25.
    return {.lower = lower,
            .upper = upper,
            .centre = centre,
            .spread = spread,
            .shareBelow = -first / (last - first)};
}

StateAxis thresholdAxis(const AxisShape& shape, int intervals) {
    const double first = std::asinh((shape.lower - shape.centre) / shape.spread);
    const double last = std::asinh((shape.upper - shape.centre) / shape.spread);
    const double step = (last - first) / intervals;
    StateAxis axis;
    axis.nodes.resize(static_cast<std::size_t>(intervals) + 1);
    for (int i = 0; i <= intervals; ++i) {
        axis.nodes[static_cast<std::size_t>(i)] =
            shape.centre + shape.spread * std::sinh(first + step * i);
    }
    // sinh of asinh can miss the bounds by rounding, so the end nodes are set outright.
    axis.nodes.front() = shape.lower;
    axis.nodes.back() = shape.upper;
    // The centre's position in node units, often fractional: -first = 1 with step 0.4 gives 2.5.
    axis.anchor = -first / step;
    return axis;
}

StateAxis centredAxis(const AxisShape& shape, int intervals) {
    const double first = std::asinh((shape.lower - shape.centre) / shape.spread);
    const double last = std::asinh((shape.upper - shape.centre) / shape.spread);
    const double step = (last - first) / intervals;
    // Rounding up can add an interval: ends at -1 and 2 with 10 intervals give 4 below and 7
    // above. The 1e-9 keeps rounding noise from adding one to a whole count.
    const int below = std::max(1, static_cast<int>(std::ceil(-first / step - 1e-9)));
    const int above = std::max(1, static_cast<int>(std::ceil(last / step - 1e-9)));
    StateAxis axis;
    axis.nodes.resize(static_cast<std::size_t>(below + above) + 1);
    for (int i = -below; i <= above; ++i) {
        axis.nodes[static_cast<std::size_t>(i + below)] =
            i == 0 ? shape.centre : shape.centre + shape.spread * std::sinh(step * i);
    }
    axis.anchor = below;
    return axis;
}

CubicReading cubicReading(double position, int nodes) {
    CubicReading reading;
    // Position 5.3 reads nodes 4 to 7; near an end the window shifts inward. At least four nodes
    // are needed.
    reading.first = std::clamp(static_cast<int>(std::floor(position)) - 1, 0, nodes - 4);
    for (int a = 0; a < 4; ++a) {
        double weight = 1.0;
        for (int b = 0; b < 4; ++b) {
            if (b != a) {
                weight *= (position - (reading.first + b)) / (a - b);
            }
        }
        reading.weights[a] = weight;
    }
    return reading;
}

namespace {

struct Spacing {
    double below;
    double above;
};

// node must be interior, as both neighbours are read.
Spacing spacingAt(const StateAxis& axis, int node) {
    const auto at = static_cast<std::size_t>(node);
    return {axis.nodes[at] - axis.nodes[at - 1], axis.nodes[at + 1] - axis.nodes[at]};
}

}  // namespace

StencilWeights firstDerivativeWeights(const StateAxis& axis, int node) {
    const auto [below, above] = spacingAt(axis, node);
    // Spacings 1 and 2 give -2/3, 1/2 and 1/6, which sum to 0, so a constant has no slope.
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
