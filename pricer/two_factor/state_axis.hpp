#pragma once

#include <vector>

namespace pricer_two_factor {

// One axis of the solver's state grid: strictly increasing nodes from the
// lower to the upper end, dense about the valuation point, which is itself a
// node so that no interpolation stands between the grid and the answer.
struct StateAxis {
    std::vector<double> nodes;
    int anchor = 0;  // index of the valuation point
};

// intervals (at least 4) intervals from lower to upper, spaced as
// centre + spread sinh(u) over equal steps of u: within about spread of
// centre the nodes are nearly even, and beyond it they widen geometrically.
// The node nearest centre is moved onto it. lower < centre < upper.
[[nodiscard]] StateAxis concentratedAxis(double lower, double upper, double centre, double spread,
                                         int intervals);

// The three weights of a derivative at an interior node of a nonuniform axis,
// for the node below, the node itself and the node above; second order in
// the spacing on either side.
struct StencilWeights {
    double below = 0.0;
    double at = 0.0;
    double above = 0.0;
};

[[nodiscard]] StencilWeights firstDerivativeWeights(const StateAxis& axis, int node);
[[nodiscard]] StencilWeights secondDerivativeWeights(const StateAxis& axis, int node);

}  // namespace pricer_two_factor
