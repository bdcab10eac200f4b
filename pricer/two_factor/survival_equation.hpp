#pragma once

#include <span>
#include <stop_token>
#include <vector>

#include "pricer/model/credit_params.hpp"
#include "pricer/two_factor/state_axis.hpp"

namespace pricer_two_factor {

// The survival probability to each maturity under that maturity's forward
// measure, solved in the two state variables: the log ratio x of asset value
// to threshold and the short rate r. With w(tau, x, r) the probability that
// the log ratio stays above 0 for a time tau from (x, r), weighted by the
// discount over that time and divided by the discount factor D(tau, r), the
// dynamics
//   dr = (alpha - beta r) dt + eta dZ,  dx = (r - sigma^2 / 2) dt + sigma dW,
//   dW dZ = rho dt
// give, with B(tau) = (1 - exp(-beta tau)) / beta,
//   w_tau = sigma^2/2 w_xx + rho sigma eta w_xr + eta^2/2 w_rr
//           + (r - sigma^2/2 - rho sigma eta B(tau)) w_x
//           + (alpha - beta r - eta^2 B(tau)) w_r,
// w = 1{x > 0} at tau = 0, w = 0 at the threshold x = 0. The equation holds
// in time to maturity because the dynamics do not depend on calendar time,
// so one solve gives every maturity: the default probability to tau is
// 1 - w(tau, ln X, r) at today's state.

// How finely one solve resolves the state and time.
struct GridResolution {
    int logRatioIntervals = 0;
    int rateIntervals = 0;
    // Steps to the last maturity, even in the solve's clock (TimeMap); at
    // least 3, and the log ratio's intervals too, for the cubic readings.
    int timeSteps = 0;
};

// The solve's clock: the position of time to maturity tau from 0 to 2,
//   root(tau / longest) + ln(1 + tau / onset) / ln(1 + longest / onset),
// onset a quarter of the shortest maturity. The root's half resolves the
// jump at the threshold as it smooths out; the logarithm's half keeps the
// steps a bounded share of the time itself, so that a maturity far shorter
// than the longest still meets many steps while the threshold's layer, some
// sigma root(tau) wide, is sharp. Steps even in the position refine one
// smooth map from grid to grid, whatever the maturities asked, as the
// extrapolation needs; the maturities are read between the steps.
struct TimeMap {
    double onset = 0.0;
    double longest = 0.0;
};

// maturities ascend and are positive and finite.
[[nodiscard]] TimeMap timeMapFor(std::span<const double> maturities);
[[nodiscard]] double clockPosition(const TimeMap& map, double tau);
[[nodiscard]] double timeAtPosition(const TimeMap& map, double position);
inline constexpr double clockLength = 2.0;

// What the solve gives at today's state: the probability of the event by
// each maturity, under that maturity's forward measure.
enum class ForwardEvent {
    // The log ratio reached 0 by the maturity: the default probability.
    firstPassage,
    // The log ratio ends below 0 at the maturity, with no threshold on the
    // way: the Gaussian check of the dynamics.
    endsBelowThreshold,
};

// Where the grid runs in both state variables, from the spreads the record
// can reach by horizon.
struct GridFrame {
    AxisShape logRatio;
    AxisShape rate;
};

[[nodiscard]] GridFrame gridFrameFor(const pricer_model::CreditParams& params, double horizon,
                                     ForwardEvent event = ForwardEvent::firstPassage);

// frame about a nudged record's own ln X and r: the rate's axis moves with
// r, the log ratio's keeps its ends.
[[nodiscard]] GridFrame frameAbout(GridFrame frame, const pricer_model::CreditParams& nudged);

// params.T is ignored; maturities ascend and are positive and finite. Entry
// i belongs to maturities[i]. Nothing once stop is requested (an empty
// vector). Single-threaded, so the same bits wherever it runs.
[[nodiscard]] std::vector<double> forwardProbabilitiesOnGrid(
    const pricer_model::CreditParams& params, std::span<const double> maturities,
    GridResolution resolution, ForwardEvent event = ForwardEvent::firstPassage,
    std::stop_token stop = {});

// The same on a given frame, about the frame's own centres.
[[nodiscard]] std::vector<double> forwardProbabilitiesOnGrid(
    const pricer_model::CreditParams& params, std::span<const double> maturities,
    GridResolution resolution, const GridFrame& frame,
    ForwardEvent event = ForwardEvent::firstPassage, std::stop_token stop = {});

// The variance of the log ratio's change over t under the dynamics above:
// the integral of sigma^2 + 2 rho sigma eta B(s) + eta^2 B(s)^2.
[[nodiscard]] double logRatioVariance(const pricer_model::CreditParams& params, double t);

}  // namespace pricer_two_factor
