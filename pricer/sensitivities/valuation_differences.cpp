/*
 * Forms derivatives by revaluing copies of a record with one input moved, then combining quotients
 * taken at halved steps so that their leading errors cancel. differencedSensitivities goes through
 * the model parameters and takes three quantities from each revaluation; differencedRisk moves r
 * alone and also reuses one pricing of the schedule. Both size their steps with parameterScale.
 */
#include "pricer/sensitivities/valuation_differences.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "pricer/bond/payment_schedule.hpp"
#include "pricer/model/risky_claim.hpp"
#include "pricer/model/term_structure.hpp"
#include "pricer/quantities/bond_price.hpp"
#include "pricer/sensitivities/bond_valuation.hpp"

namespace pricer_sensitivities {

namespace {

using Triple = std::array<double, 3>;  // bond price, spread, Q

// On a scale of 1 the three central steps are 1e-3, 5e-4 and 2.5e-4 for a slope, and 3e-3, 1.5e-3
// and 7.5e-4 for a curvature.
constexpr double slopeStep = 1e-3;
constexpr double curvatureStep = 3e-3;

// The bond price, and the spread and Q of one claim at T: the bits of the
// quantities of those names.
Triple quantitiesOf(const pricer_bond::BondInputs& record, std::stop_token stop) {
    const pricer_model::ClaimValue claim =
        pricer_model::valueClaim(pricer_bond::creditParamsOf(record), record.seriesSteps);
    return {pricer_quantities::bondPrice(record, 0.0, stop),
            pricer_model::creditSpreadBasisPoints(claim), claim.defaultProbability};
}

// Serves both as a difference quotient (a = b = 1, divisor the distance between the points) and as
// an extrapolation step (4, 1 and 3, for example).
Triple combine(double a, const Triple& x, double b, const Triple& y, double divisor) {
    Triple z{};
    for (std::size_t i = 0; i < z.size(); ++i) {
        z[i] = (a * x[i] - b * y[i]) / divisor;
    }
    return z;
}

// (4 D(h/2) - D(h)) / 3, then (16 R(h/2) - R(h)) / 15: the h^2 and h^4
// terms of a central difference cancel.
Triple centralExtrapolation(const std::array<Triple, 3>& byStep) {
    // byStep runs from the largest step to the smallest. If D(h) = 1.04 and D(h/2) = 1.01, the h^2
    // error fell from 0.04 to 0.01, and (4.04 - 1.04) / 3 gives 1.
    const Triple coarse = combine(4.0, byStep[1], 1.0, byStep[0], 3.0);
    const Triple fine = combine(4.0, byStep[2], 1.0, byStep[1], 3.0);
    return combine(16.0, fine, 1.0, coarse, 15.0);
}

// The same for a one-sided difference, whose error has every power of h.
Triple forwardExtrapolation(const std::array<Triple, 4>& byStep) {
    // Three rounds remove one power of h each: weights 2 and 1 remove h, 4 and 1 over 3 remove
    // h^2, 8 and 1 over 7 remove h^3. Four quotients are therefore needed.
    std::array<Triple, 3> first{};
    for (std::size_t i = 0; i < first.size(); ++i) {
        first[i] = combine(2.0, byStep[i + 1], 1.0, byStep[i], 1.0);
    }
    const Triple second0 = combine(4.0, first[1], 1.0, first[0], 3.0);
    const Triple second1 = combine(4.0, first[2], 1.0, first[1], 3.0);
    return combine(8.0, second1, 1.0, second0, 7.0);
}

template <typename Value>
pricer_bond::BondInputs moved(const pricer_bond::BondInputs& record,
                              double pricer_bond::BondInputs::*member, Value to) {
    pricer_bond::BondInputs copy = record;
    copy.*member = to;
    return copy;
}

double parameterScale(const pricer_bond::BondInputs& record,
                      double pricer_bond::BondInputs::*member) {
    // For r = 0.05, T = 5 and beta = 0.1 the scale is 1 / T = 0.2, so the first slope step is
    // 2e-4.
    const double x = std::fabs(record.*member);
    // The rate's reach is B(T), about min(T, 1 / beta): the quantities move
    // on a scale of r no finer than 1 / B(T).
    if (member == &pricer_bond::BondInputs::r || member == &pricer_bond::BondInputs::alpha) {
        return std::max({x, 1.0 / record.T, record.beta});
    }
    if (member == &pricer_bond::BondInputs::beta) {
        return std::max(x, 1.0 / record.T);
    }
    if (member == &pricer_bond::BondInputs::eta || member == &pricer_bond::BondInputs::sigma) {
        return std::max(x, 0.01);
    }
    // The floor keeps the step above zero for a parameter that is itself 0: the first slope step
    // is then 1e-4.
    return std::max(x, 0.1);
}

Triple differencedSlope(const pricer_bond::BondInputs& record,
                        double pricer_bond::BondInputs::*member, const Triple& atRecord,
                        std::stop_token stop) {
    const double x = record.*member;
    const double h = slopeStep * parameterScale(record, member);
    // With T = 5 and beta = 3e-4, h is 2e-4, more than half of beta, so the differences go upward.
    // Written as a negation, the test also sends a NaN beta this way.
    if (member == &pricer_bond::BondInputs::beta && !(h < x / 2.0)) {
        std::array<Triple, 4> byStep{};
        double step = h;
        for (Triple& slope : byStep) {
            const Triple upper = quantitiesOf(moved(record, member, x + step), stop);
            // The unmoved record is the lower point, so a step costs one revaluation instead of
            // two.
            slope = combine(1.0, upper, 1.0, atRecord, step);
            step = step / 2.0;
        }
        return forwardExtrapolation(byStep);
    }
    std::array<Triple, 3> byStep{};
    double step = h;
    for (Triple& slope : byStep) {
        const Triple upper = quantitiesOf(moved(record, member, x + step), stop);
        const Triple lower = quantitiesOf(moved(record, member, x - step), stop);
        slope = combine(1.0, upper, 1.0, lower, 2.0 * step);
        step = step / 2.0;
    }
    return centralExtrapolation(byStep);
}

double bondPriceAtRate(const pricer_bond::BondInputs& record, double r, std::stop_token stop) {
    return pricer_quantities::bondPrice(moved(record, &pricer_bond::BondInputs::r, r), 0.0, stop);
}

}  // namespace

ModelSensitivities differencedSensitivities(const pricer_bond::BondInputs& record,
                                            std::stop_token stop) {
    ModelSensitivities result;
    const Triple atRecord = quantitiesOf(record, stop);
    result.values = QuantityValues{atRecord[0], atRecord[1], atRecord[2]};
    // After a stop the parameters not reached keep the entries that result was built with.
    for (std::size_t k = 0; k < modelParameterCount && !stop.stop_requested(); ++k) {
        const auto member = modelParameters[k].member;
        const Triple slope = differencedSlope(record, member, atRecord, stop);
        // Q has no omega in it: its slope there is 0, not a difference's rounding.
        const double defaultProbability =
            member == &pricer_bond::BondInputs::omega ? 0.0 : slope[2];
        result.byParameter[k] = QuantityValues{slope[0], slope[1], defaultProbability};
    }
    return result;
}

BondRisk differencedRisk(const pricer_bond::BondInputs& record, std::stop_token stop) {
    // One pricing of the schedule serves V, cs01 and the spread duration, since these move the
    // spread and leave the model's inputs alone.
    const std::vector<double> prices = pricer_bond::priceSchedule(record, stop);
    const double V = bondPriceOf(record, prices, 0.0);
    const double r = record.r;
    const double scale = parameterScale(record, &pricer_bond::BondInputs::r);

    std::array<double, 3> slopes{};
    double step = slopeStep * scale;
    for (double& slope : slopes) {
        slope =
            (bondPriceAtRate(record, r + step, stop) - bondPriceAtRate(record, r - step, stop)) /
            (2.0 * step);
        step = step / 2.0;
    }
    BondRisk risk;
    // A stop during the slopes returns a default BondRisk before the curvatures are begun.
    if (stop.stop_requested()) {
        return risk;
    }
    std::array<double, 3> curvatures{};
    step = curvatureStep * scale;
    for (double& curvature : curvatures) {
        // The second difference reuses V as its middle point, so a step needs two new prices.
        curvature = (bondPriceAtRate(record, r + step, stop) - 2.0 * V +
                     bondPriceAtRate(record, r - step, stop)) /
                    (step * step);
        step = step / 2.0;
    }
    // The slope and curvature quotients are both symmetric in the step, so their errors hold even
    // powers alone and the weights of centralExtrapolation suit both.
    const auto extrapolated = [](const std::array<double, 3>& byStep) {
        const double coarse = (4.0 * byStep[1] - byStep[0]) / 3.0;
        const double fine = (4.0 * byStep[2] - byStep[1]) / 3.0;
        return (16.0 * fine - coarse) / 15.0;
    };

    risk.bondPrice = V;
    // A plain difference over one basis point either way, not extrapolated: prices of 100.05 and
    // 99.95 give 0.05, positive when the price falls as r rises.
    risk.dv01 = (bondPriceAtRate(record, r - basisPoint, stop) -
                 bondPriceAtRate(record, r + basisPoint, stop)) /
                2.0;
    risk.cs01 =
        (bondPriceOf(record, prices, -basisPoint) - bondPriceOf(record, prices, basisPoint)) / 2.0;
    // Dividing by V makes the measures relative: a slope of -400 at a price of 100 is a duration
    // of 4.
    risk.rateDuration = -extrapolated(slopes) / V;
    risk.spreadDuration = -bondPriceSpreadSlope(record, prices) / V;
    risk.convexity = extrapolated(curvatures) / V;
    return risk;
}

}  // namespace pricer_sensitivities
