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

// Where an axis runs and how its nodes crowd, apart from how many there
// are: nodes at centre + spread sinh(u) over equal steps of u from the lower
// end, a share shareBelow of the intervals below centre. The lower end (the
// threshold) is kept exactly; the upper end moves out to the node that ends
// the last step. A shape serves every grid of a refinement, so that finer
// grids refine one smooth map and the solutions converge evenly, as
// extrapolation needs; and a record nudged for a difference keeps its
// base's shape about its own centre, so that the difference sees the record
// move and not the grid.
struct AxisShape {
    double lower = 0.0;
    double upper = 0.0;
    double centre = 0.0;
    double spread = 0.0;
    double shareBelow = 0.0;
};

// The shape from lower to upper about centre; lower < centre < upper.
[[nodiscard]] AxisShape axisShape(double lower, double upper, double centre, double spread);

// The axis of shape cut into intervals (at least 2) intervals, centre a node.
[[nodiscard]] StateAxis concentratedAxis(const AxisShape& shape, int intervals);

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
