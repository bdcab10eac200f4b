#pragma once

#include <vector>

namespace pricer_two_factor {

// One axis of the solver's state grid: strictly increasing nodes from the
// lower to the upper end, dense about the valuation point.
struct StateAxis {
    std::vector<double> nodes;
    // Where the valuation point sits, counted in intervals from the first
    // node along the axis' smooth map: a whole number where it is a node.
    double anchor = 0.0;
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

// Both builders step evenly in u by (u at upper - u at lower) / intervals,
// so that the axes of a refinement are one map sampled ever finer, with no
// rounding of where a node must fall to bend the map from grid to grid.
// The threshold's axis: the lower end (the threshold) and the upper end are
// nodes, the centre in general is not (intervals at least 3).
[[nodiscard]] StateAxis thresholdAxis(const AxisShape& shape, int intervals);
// The centred axis: the centre is a node, and each end moves out to the
// node that ends its last whole step (intervals at least 2).
[[nodiscard]] StateAxis centredAxis(const AxisShape& shape, int intervals);

// The four weights of the cubic through the four nodes about a position
// counted in intervals (the first or last four at the ends), from node
// first on.
struct CubicReading {
    int first = 0;
    double weights[4] = {0.0, 0.0, 0.0, 0.0};
};

[[nodiscard]] CubicReading cubicReading(double position, int nodes);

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
