#include "pricer/two_factor/survival_equation.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "pricer/two_factor/state_axis.hpp"

namespace pricer_two_factor {

namespace {

using pricer_model::CreditParams;

// B(t) without the cancellation of 1 - exp(-beta t) at small beta t.
double bondB(double beta, double t) {
    return beta == 0.0 ? t : -std::expm1(-beta * t) / beta;
}

// The integral of B(s) from 0 to t, and of B(s)^2.
double integralOfB(double beta, double t) {
    if (std::fabs(beta * t) < 1e-4) {
        return t * t / 2.0 - beta * t * t * t / 6.0;
    }
    return (t - bondB(beta, t)) / beta;
}

double integralOfBSquared(double beta, double t) {
    if (std::fabs(beta * t) < 1e-4) {
        return t * t * t / 3.0 - beta * t * t * t * t / 4.0;
    }
    return (t - 2.0 * bondB(beta, t) + bondB(2.0 * beta, t)) / (beta * beta);
}

// How many spreads of the log ratio and of the rate the grid reaches beyond
// where either can be expected: the mass left outside is below 1e-12.
constexpr double reachInSpreads = 7.5;

// The nodes of the two axes in one flat array, the log ratio running fastest.
class StateGrid {
  public:
    StateGrid(StateAxis logRatio, StateAxis rate)
        : logRatio_(std::move(logRatio)), rate_(std::move(rate)) {}

    [[nodiscard]] int logRatioNodes() const { return static_cast<int>(logRatio_.nodes.size()); }
    [[nodiscard]] int rateNodes() const { return static_cast<int>(rate_.nodes.size()); }
    [[nodiscard]] std::size_t size() const { return logRatio_.nodes.size() * rate_.nodes.size(); }
    [[nodiscard]] std::size_t at(int logRatioNode, int rateNode) const {
        return static_cast<std::size_t>(rateNode) * logRatio_.nodes.size() +
               static_cast<std::size_t>(logRatioNode);
    }
    [[nodiscard]] const StateAxis& logRatio() const { return logRatio_; }
    [[nodiscard]] const StateAxis& rate() const { return rate_; }

  private:
    StateAxis logRatio_;
    StateAxis rate_;
};

// A tridiagonal system 1 - step A factored once for the two solves of a
// step that share it: the multipliers of the forward sweep and the pivots'
// reciprocals.
struct FactoredLine {
    std::vector<double> lower;
    std::vector<double> upper;
    std::vector<double> multiplier;
    std::vector<double> inversePivot;

    void factor(std::size_t count) {
        multiplier.resize(count);
        inversePivot.resize(count);
        double pivot = 1.0 + 0.0;
        for (std::size_t j = 0; j < count; ++j) {
            multiplier[j] = j == 0 ? 0.0 : lower[j] * inversePivot[j - 1];
            pivot = diagonal[j] - (j == 0 ? 0.0 : multiplier[j] * upper[j - 1]);
            inversePivot[j] = 1.0 / pivot;
        }
    }

    std::vector<double> diagonal;
};

// The equation's three parts, each on its own direction for the splitting:
// the log ratio's diffusion and drift, the rate's, and the mixed derivative,
// which is only ever taken explicitly. The rows hold the coefficients of one
// time to maturity at a time; only the drifts depend on it, through B.
class SurvivalOperator {
  public:
    SurvivalOperator(const CreditParams& params, const StateGrid& grid)
        : params_(params), grid_(grid), nx_(grid.logRatioNodes()), nr_(grid.rateNodes()) {
        const auto interior = static_cast<std::size_t>(nx_);
        for (auto* weights : {&xFirst_, &xSecond_}) {
            weights->below.assign(interior, 0.0);
            weights->at.assign(interior, 0.0);
            weights->above.assign(interior, 0.0);
        }
        for (int i = 1; i + 1 < nx_; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const StencilWeights first = firstDerivativeWeights(grid.logRatio(), i);
            const StencilWeights second = secondDerivativeWeights(grid.logRatio(), i);
            xFirst_.below[at] = first.below;
            xFirst_.at[at] = first.at;
            xFirst_.above[at] = first.above;
            xSecond_.below[at] = second.below;
            xSecond_.at[at] = second.at;
            xSecond_.above[at] = second.above;
        }
        rateFirst_.resize(static_cast<std::size_t>(nr_));
        rateSecond_.resize(static_cast<std::size_t>(nr_));
        for (int k = 1; k + 1 < nr_; ++k) {
            rateFirst_[static_cast<std::size_t>(k)] = firstDerivativeWeights(grid.rate(), k);
            rateSecond_[static_cast<std::size_t>(k)] = secondDerivativeWeights(grid.rate(), k);
        }
        xDrift_.resize(static_cast<std::size_t>(nr_));
        rateRows_.resize(static_cast<std::size_t>(nr_));
    }

    // Sets the drifts to those of time to maturity tau.
    void setTime(double tau) {
        if (tau == tau_) {
            return;
        }
        tau_ = tau;
        const CreditParams& p = params_;
        const double bond = bondB(p.beta, tau);
        const std::vector<double>& r = grid_.rate().nodes;
        const double rateDiffusion = 0.5 * p.eta * p.eta;
        for (int k = 0; k < nr_; ++k) {
            const auto at = static_cast<std::size_t>(k);
            xDrift_[at] = r[at] - 0.5 * p.sigma * p.sigma - p.rho * p.sigma * p.eta * bond;
            const double drift = p.alpha - p.beta * r[at] - p.eta * p.eta * bond;
            // At the two ends, where the drift points into the grid, only
            // the drift is kept, taken one-sided toward the inside: nothing
            // flows in from beyond.
            if (k == 0) {
                const double step = r[1] - r[0];
                rateRows_[at] = {0.0, -drift / step, drift / step};
            } else if (k + 1 == nr_) {
                const double step = r[at] - r[at - 1];
                rateRows_[at] = {-drift / step, drift / step, 0.0};
            } else {
                const StencilWeights& first = rateFirst_[at];
                const StencilWeights& second = rateSecond_[at];
                rateRows_[at] = {rateDiffusion * second.below + drift * first.below,
                                 rateDiffusion * second.at + drift * first.at,
                                 rateDiffusion * second.above + drift * first.above};
            }
        }
    }

    void applyLogRatioPart(const std::vector<double>& w, std::vector<double>& out) const {
        const double diffusion = 0.5 * params_.sigma * params_.sigma;
        for (int k = 0; k < nr_; ++k) {
            const double drift = xDrift_[static_cast<std::size_t>(k)];
            const double* in = w.data() + grid_.at(0, k);
            double* result = out.data() + grid_.at(0, k);
            result[0] = 0.0;
            result[nx_ - 1] = 0.0;
            for (int i = 1; i + 1 < nx_; ++i) {
                const auto at = static_cast<std::size_t>(i);
                const double second = xSecond_.below[at] * in[i - 1] + xSecond_.at[at] * in[i] +
                                      xSecond_.above[at] * in[i + 1];
                const double first = xFirst_.below[at] * in[i - 1] + xFirst_.at[at] * in[i] +
                                     xFirst_.above[at] * in[i + 1];
                result[i] = diffusion * second + drift * first;
            }
        }
    }

    void applyRatePart(const std::vector<double>& w, std::vector<double>& out) const {
        for (int k = 0; k < nr_; ++k) {
            const StencilWeights& row = rateRows_[static_cast<std::size_t>(k)];
            const double* at = w.data() + grid_.at(0, k);
            const double* below = k > 0 ? at - nx_ : at;
            const double* above = k + 1 < nr_ ? at + nx_ : at;
            double* result = out.data() + grid_.at(0, k);
            result[0] = 0.0;
            result[nx_ - 1] = 0.0;
            for (int i = 1; i + 1 < nx_; ++i) {
                result[i] = row.below * below[i] + row.at * at[i] + row.above * above[i];
            }
        }
    }

    void applyMixedPart(const std::vector<double>& w, std::vector<double>& out) const {
        const double coefficient = params_.rho * params_.sigma * params_.eta;
        std::fill(out.begin(), out.end(), 0.0);
        if (coefficient == 0.0) {
            return;
        }
        for (int k = 1; k + 1 < nr_; ++k) {
            const StencilWeights& r = rateFirst_[static_cast<std::size_t>(k)];
            const double* below = w.data() + grid_.at(0, k - 1);
            const double* at = w.data() + grid_.at(0, k);
            const double* above = w.data() + grid_.at(0, k + 1);
            double* result = out.data() + grid_.at(0, k);
            for (int i = 1; i + 1 < nx_; ++i) {
                const auto n = static_cast<std::size_t>(i);
                const double x0 = xFirst_.below[n];
                const double x1 = xFirst_.at[n];
                const double x2 = xFirst_.above[n];
                const double down = x0 * below[i - 1] + x1 * below[i] + x2 * below[i + 1];
                const double level = x0 * at[i - 1] + x1 * at[i] + x2 * at[i + 1];
                const double up = x0 * above[i - 1] + x1 * above[i] + x2 * above[i + 1];
                result[i] = coefficient * (r.below * down + r.at * level + r.above * up);
            }
        }
    }

    // Factors 1 - step A along both directions at the time last set. The
    // log ratio's lines are factored side by side, node by node, so that
    // no line waits on its own divisions.
    void factor(double step) {
        const double diffusion = 0.5 * params_.sigma * params_.sigma;
        const auto lines = static_cast<std::size_t>(nr_);
        const auto count = static_cast<std::size_t>(nx_);
        xLower_.assign(count * lines, 0.0);
        xUpper_.assign(count * lines, 0.0);
        xMultiplier_.assign(count * lines, 0.0);
        xInversePivot_.assign(count * lines, 1.0);
        for (std::size_t i = 1; i + 1 < count; ++i) {
            for (std::size_t k = 0; k < lines; ++k) {
                const double drift = xDrift_[k];
                const std::size_t n = i * lines + k;
                const double lower =
                    -step * (diffusion * xSecond_.below[i] + drift * xFirst_.below[i]);
                const double diagonal =
                    1.0 - step * (diffusion * xSecond_.at[i] + drift * xFirst_.at[i]);
                xUpper_[n] = -step * (diffusion * xSecond_.above[i] + drift * xFirst_.above[i]);
                // Row 0 is the threshold's identity row, whose upper entry is 0.
                const double multiplier = lower * xInversePivot_[n - lines];
                xMultiplier_[n] = multiplier;
                xInversePivot_[n] = 1.0 / (diagonal - multiplier * xUpper_[n - lines]);
            }
        }
        const auto rates = static_cast<std::size_t>(nr_);
        rateLine_.lower.assign(rates, 0.0);
        rateLine_.diagonal.assign(rates, 1.0);
        rateLine_.upper.assign(rates, 0.0);
        for (std::size_t k = 0; k < rates; ++k) {
            rateLine_.lower[k] = -step * rateRows_[k].below;
            rateLine_.diagonal[k] = 1.0 - step * rateRows_[k].at;
            rateLine_.upper[k] = -step * rateRows_[k].above;
        }
        rateLine_.factor(rates);
    }

    // Solves the factored system along every line of the log ratio, the
    // lines side by side; the threshold and far nodes keep their fixed
    // values, and the far node's row is the identity.
    void solveLogRatioPart(const std::vector<double>& rhs, std::vector<double>& y) const {
        const auto lines = static_cast<std::size_t>(nr_);
        const auto count = static_cast<std::size_t>(nx_);
        const auto stride = count;
        for (std::size_t k = 0; k < lines; ++k) {
            y[k * stride] = rhs[k * stride];
            y[k * stride + count - 1] = rhs[k * stride + count - 1];
        }
        for (std::size_t i = 1; i + 1 < count; ++i) {
            for (std::size_t k = 0; k < lines; ++k) {
                const std::size_t n = k * stride + i;
                y[n] = rhs[n] - xMultiplier_[i * lines + k] * y[n - 1];
            }
        }
        for (std::size_t i = count - 2; i >= 1; --i) {
            for (std::size_t k = 0; k < lines; ++k) {
                const std::size_t n = k * stride + i;
                const std::size_t f = i * lines + k;
                y[n] = (y[n] - xUpper_[f] * y[n + 1]) * xInversePivot_[f];
            }
        }
    }

    // The rate's lines share one matrix, so the sweeps run across the log
    // ratio's nodes at once; its end nodes keep their fixed values.
    void solveRatePart(const std::vector<double>& rhs, std::vector<double>& y) const {
        for (int k = 0; k < nr_; ++k) {
            const double m = rateLine_.multiplier[static_cast<std::size_t>(k)];
            const double* b = rhs.data() + grid_.at(0, k);
            double* x = y.data() + grid_.at(0, k);
            const double* previous = k > 0 ? x - nx_ : x;
            x[0] = b[0];
            x[nx_ - 1] = b[nx_ - 1];
            for (int i = 1; i + 1 < nx_; ++i) {
                x[i] = b[i] - m * previous[i];
            }
        }
        for (int k = nr_ - 1; k >= 0; --k) {
            const auto at = static_cast<std::size_t>(k);
            const double inverse = rateLine_.inversePivot[at];
            const double upper = rateLine_.upper[at];
            double* x = y.data() + grid_.at(0, k);
            const double* next = k + 1 < nr_ ? x + nx_ : x;
            for (int i = 1; i + 1 < nx_; ++i) {
                x[i] = (x[i] - upper * (k + 1 < nr_ ? next[i] : 0.0)) * inverse;
            }
        }
    }

  private:
    struct Weights {
        std::vector<double> below;
        std::vector<double> at;
        std::vector<double> above;
    };

    CreditParams params_;
    const StateGrid& grid_;
    int nx_;
    int nr_;
    Weights xFirst_;
    Weights xSecond_;
    std::vector<StencilWeights> rateFirst_;
    std::vector<StencilWeights> rateSecond_;
    std::vector<double> xDrift_;
    std::vector<StencilWeights> rateRows_;
    // The log ratio's factored lines, node-major: entry i * lines + k.
    std::vector<double> xLower_;
    std::vector<double> xUpper_;
    std::vector<double> xMultiplier_;
    std::vector<double> xInversePivot_;
    FactoredLine rateLine_;
    double tau_ = -1.0;
};

// The Hundsdorfer-Verwer splitting: second order with the mixed derivative
// explicit, and unconditionally stable at this theta.
const double hundsdorferVerwerTheta = 0.5 + std::sqrt(3.0) / 6.0;

class SurvivalStepper {
  public:
    SurvivalStepper(const CreditParams& params, const StateGrid& grid)
        : operator_(params, grid),
          size_(grid.size()),
          y0_(size_),
          y1_(size_),
          rhs_(size_),
          logRatioPart_(size_),
          ratePart_(size_),
          mixedPart_(size_),
          logRatioPartNew_(size_),
          ratePartNew_(size_),
          mixedPartNew_(size_) {}

    // One Douglas step with theta 1: first order, but it damps the initial
    // step's discontinuity at the threshold, which the second-order step
    // would carry along as a slowly decaying oscillation.
    void dampedStep(std::vector<double>& w, double tau, double step) {
        partsAt(tau, w, logRatioPart_, ratePart_, mixedPart_);
        for (std::size_t n = 0; n < size_; ++n) {
            y0_[n] = w[n] + step * (logRatioPart_[n] + ratePart_[n] + mixedPart_[n]);
            rhs_[n] = y0_[n] - step * logRatioPart_[n];
        }
        operator_.setTime(tau + step);
        operator_.factor(step);
        operator_.solveLogRatioPart(rhs_, y1_);
        for (std::size_t n = 0; n < size_; ++n) {
            rhs_[n] = y1_[n] - step * ratePart_[n];
        }
        operator_.solveRatePart(rhs_, w);
    }

    void step(std::vector<double>& w, double tau, double step) {
        const double next = tau + step;
        const double theta = hundsdorferVerwerTheta * step;
        partsAt(tau, w, logRatioPart_, ratePart_, mixedPart_);
        for (std::size_t n = 0; n < size_; ++n) {
            y0_[n] = w[n] + step * (logRatioPart_[n] + ratePart_[n] + mixedPart_[n]);
            rhs_[n] = y0_[n] - theta * logRatioPart_[n];
        }
        operator_.setTime(next);
        operator_.factor(theta);
        operator_.solveLogRatioPart(rhs_, y1_);
        for (std::size_t n = 0; n < size_; ++n) {
            rhs_[n] = y1_[n] - theta * ratePart_[n];
        }
        // y1 ends as Y2, the first pass's estimate of the next values.
        operator_.solveRatePart(rhs_, y1_);
        partsAt(next, y1_, logRatioPartNew_, ratePartNew_, mixedPartNew_);
        for (std::size_t n = 0; n < size_; ++n) {
            const double before = logRatioPart_[n] + ratePart_[n] + mixedPart_[n];
            const double after = logRatioPartNew_[n] + ratePartNew_[n] + mixedPartNew_[n];
            y0_[n] += 0.5 * step * (after - before);
            rhs_[n] = y0_[n] - theta * logRatioPartNew_[n];
        }
        operator_.solveLogRatioPart(rhs_, y1_);
        for (std::size_t n = 0; n < size_; ++n) {
            rhs_[n] = y1_[n] - theta * ratePartNew_[n];
        }
        operator_.solveRatePart(rhs_, w);
    }

  private:
    void partsAt(double tau, const std::vector<double>& w, std::vector<double>& logRatio,
                 std::vector<double>& rate, std::vector<double>& mixed) {
        operator_.setTime(tau);
        operator_.applyLogRatioPart(w, logRatio);
        operator_.applyRatePart(w, rate);
        operator_.applyMixedPart(w, mixed);
    }

    SurvivalOperator operator_;
    std::size_t size_;
    std::vector<double> y0_, y1_, rhs_;
    std::vector<double> logRatioPart_, ratePart_, mixedPart_;
    std::vector<double> logRatioPartNew_, ratePartNew_, mixedPartNew_;
};

// The rate's mean and spread after t, under today's measure.
double rateMean(const CreditParams& p, double t) {
    const double decay = std::exp(-p.beta * t);
    return p.r * decay + p.alpha * bondB(p.beta, t);
}

double rateSpread(const CreditParams& p, double t) {
    return p.eta * std::sqrt(bondB(2.0 * p.beta, t));
}

// The event's indicator at tau = 0 and at the two ends of the log ratio.
void setInitialValues(const StateGrid& grid, ForwardEvent event, std::vector<double>& w) {
    const std::vector<double>& x = grid.logRatio().nodes;
    const int nx = grid.logRatioNodes();
    for (int k = 0; k < grid.rateNodes(); ++k) {
        for (int i = 0; i < nx; ++i) {
            double value = 0.0;
            const auto at = static_cast<std::size_t>(i);
            if (event == ForwardEvent::firstPassage) {
                value = i == 0 ? 0.0 : 1.0;
            } else if (i == 0) {
                value = 1.0;
            } else if (i + 1 < nx) {
                // The share of the node's cell below 0: the jump's own
                // average, which keeps the second order a node value loses.
                const double left = 0.5 * (x[at - 1] + x[at]);
                const double right = 0.5 * (x[at] + x[at + 1]);
                value = std::clamp((0.0 - left) / (right - left), 0.0, 1.0);
            }
            w[grid.at(i, k)] = value;
        }
    }
}

// The path at a position counted in steps, by the cubic through the four
// steps about it.
double valueOnPath(const std::vector<double>& path, double position) {
    const CubicReading reading = cubicReading(position, static_cast<int>(path.size()));
    double value = 0.0;
    for (int a = 0; a < 4; ++a) {
        value += reading.weights[a] * path[static_cast<std::size_t>(reading.first + a)];
    }
    return value;
}

}  // namespace

TimeMap timeMapFor(std::span<const double> maturities) {
    return {.onset = 0.25 * maturities.front(), .longest = maturities.back()};
}

double clockPosition(const TimeMap& map, double tau) {
    return std::sqrt(tau / map.longest) +
           std::log1p(tau / map.onset) / std::log1p(map.longest / map.onset);
}

double timeAtPosition(const TimeMap& map, double position) {
    // The clock rises strictly: halving finds the time to the last bit.
    double below = 0.0;
    double above = map.longest;
    for (int halving = 0; halving < 100; ++halving) {
        const double middle = 0.5 * (below + above);
        (clockPosition(map, middle) < position ? below : above) = middle;
    }
    return 0.5 * (below + above);
}

double logRatioVariance(const CreditParams& p, double t) {
    return p.sigma * p.sigma * t + 2.0 * p.rho * p.sigma * p.eta * integralOfB(p.beta, t) +
           p.eta * p.eta * integralOfBSquared(p.beta, t);
}

GridFrame gridFrameFor(const CreditParams& p, double horizon, ForwardEvent event) {
    const double start = std::log(p.X);
    const double spread = std::sqrt(logRatioVariance(p, horizon));
    // The log ratio's mean change, bounded over the rates the grid holds.
    const double rateReach = reachInSpreads * rateSpread(p, horizon);
    const double highRate = std::max(p.r, rateMean(p, horizon)) + rateReach;
    const double lowRate = std::min(p.r, rateMean(p, horizon)) - rateReach;
    const double rise = std::max(0.0, (highRate - 0.5 * p.sigma * p.sigma) * horizon);
    const double fall = std::min(0.0, (lowRate - 0.5 * p.sigma * p.sigma) * horizon);
    const double reach = reachInSpreads * spread;
    double lower = 0.0;
    if (event == ForwardEvent::endsBelowThreshold) {
        lower = std::min(0.0, start + fall) - reach;
    }
    const double upper = std::max(0.0, start + rise) + reach;
    const double logRatioConcentration = 0.5 * std::min(spread, std::max(start, 0.25 * spread));

    // A rate that cannot move (eta 0) still drifts toward its level: the
    // grid spans the path with a margin of its own scale.
    const double rateMargin = std::max(
        rateReach, 0.05 * std::max(std::fabs(p.r), std::fabs(rateMean(p, horizon))) + 1e-3);
    const double rateConcentration = std::max(0.5 * rateSpread(p, horizon), 0.25 * rateMargin);
    return {.logRatio = axisShape(lower, upper, start, logRatioConcentration),
            .rate = axisShape(std::min(p.r, rateMean(p, horizon)) - rateMargin,
                              std::max(p.r, rateMean(p, horizon)) + rateMargin, p.r,
                              rateConcentration)};
}

GridFrame frameAbout(GridFrame frame, const CreditParams& nudged) {
    frame.logRatio.centre = std::log(nudged.X);
    const double shift = nudged.r - frame.rate.centre;
    frame.rate.lower += shift;
    frame.rate.upper += shift;
    frame.rate.centre = nudged.r;
    return frame;
}

std::vector<double> forwardProbabilitiesOnGrid(const CreditParams& params,
                                               std::span<const double> maturities,
                                               GridResolution resolution, ForwardEvent event,
                                               std::stop_token stop) {
    if (maturities.empty()) {
        return {};
    }
    return forwardProbabilitiesOnGrid(params, maturities, resolution,
                                      gridFrameFor(params, maturities.back(), event), event, stop);
}

std::vector<double> forwardProbabilitiesOnGrid(const CreditParams& params,
                                               std::span<const double> maturities,
                                               GridResolution resolution, const GridFrame& frame,
                                               ForwardEvent event, std::stop_token stop) {
    if (maturities.empty()) {
        return {};
    }
    const StateGrid grid(thresholdAxis(frame.logRatio, resolution.logRatioIntervals),
                         centredAxis(frame.rate, resolution.rateIntervals));
    std::vector<double> w(grid.size());
    setInitialValues(grid, event, w);
    SurvivalStepper stepper(params, grid);
    // Today's state: the cubic along the log ratio at today's rate, a node.
    const CubicReading reading = cubicReading(grid.logRatio().anchor, grid.logRatioNodes());
    const double* valuationLine =
        w.data() + grid.at(reading.first, static_cast<int>(grid.rate().anchor));
    const auto atValuation = [&] {
        return reading.weights[0] * valuationLine[0] + reading.weights[1] * valuationLine[1] +
               reading.weights[2] * valuationLine[2] + reading.weights[3] * valuationLine[3];
    };

    // Four damped quarter steps open the solve; the steps then run even in
    // the clock to the last maturity, and each maturity's value is read off
    // the valuation point's path by the cubic through the four positions
    // about it: fourth order in the step, so that the reading adds nothing
    // the extrapolation of the second-order scheme would have to remove.
    constexpr int dampedSteps = 4;
    const TimeMap map = timeMapFor(maturities);
    const int steps = resolution.timeSteps;
    const double step = clockLength / steps;
    std::vector<double> path(static_cast<std::size_t>(steps) + 1);
    path[0] = atValuation();
    for (int n = 0; n < steps; ++n) {
        if (stop.stop_requested()) {
            return {};
        }
        const double from = n == 0 ? 0.0 : timeAtPosition(map, step * n);
        const double end = n + 1 == steps ? map.longest : timeAtPosition(map, step * (n + 1));
        if (n == 0) {
            const double quarter = end / dampedSteps;
            for (int d = 0; d < dampedSteps; ++d) {
                stepper.dampedStep(w, quarter * d, quarter);
            }
        } else {
            stepper.step(w, from, end - from);
        }
        path[static_cast<std::size_t>(n) + 1] = atValuation();
    }
    std::vector<double> probabilities;
    probabilities.reserve(maturities.size());
    for (const double maturity : maturities) {
        const double survival = maturity == map.longest
                                    ? path.back()
                                    : valueOnPath(path, clockPosition(map, maturity) / step);
        probabilities.push_back(event == ForwardEvent::firstPassage ? 1.0 - survival : survival);
    }
    return probabilities;
}

}  // namespace pricer_two_factor
