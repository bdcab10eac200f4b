/*
 * Prices a bond whose payments sit at given model times and builds its risk figures from those
 * prices. Dates are priced by one of two routes: plain doubles for a price alone and for the two
 * short-rate bumps, or second-order tangents for the base price with its rate derivatives. Both
 * routes end in the same weighted sum over the payments. The overload that takes terms first
 * builds the schedule, then hands its payments to the other. After a stop request the figures
 * returned are no valuation and must be discarded.
 */
#include "pricer/sensitivities/dated_bond_risk.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "analytics/discount_bond.hpp"
#include "pricer/model/many_claims.hpp"
#include "pricer/sensitivities/bond_valuation.hpp"
#include "pricer/sensitivities/tangent_number.hpp"

namespace pricer_sensitivities {

namespace {

// Each date's risky zero-coupon price, or nothing once stop is requested.
std::optional<std::vector<double>> datePrices(const pricer_bond::BondInputs& record,
                                              const std::vector<BondCashFlow>& payments,
                                              std::stop_token stop) {
    // Every date starts as a copy of the record's credit parameters and differs only in T, so the
    // record's own T has no effect.
    std::vector<pricer_model::CreditParams> dates(payments.size(),
                                                  pricer_bond::creditParamsOf(record));
    for (std::size_t j = 0; j < payments.size(); ++j) {
        dates[j].T = payments[j].time;
    }
    const auto claims = pricer_model::valueClaims(dates, stop, record.seriesSteps);
    if (!claims) {
        return std::nullopt;
    }
    std::vector<double> prices;
    prices.reserve(claims->size());
    for (const pricer_model::ClaimValue& claim : *claims) {
        prices.push_back(claim.riskyZeroPrice);
    }
    return prices;
}

// Each payment at its date's price times exp(-zeroSpread t_j), summed in date order.
template <typename Number>
Number priceOf(const std::vector<BondCashFlow>& payments, const std::vector<Number>& prices,
               double zeroSpread) {
    Number V{};
    for (std::size_t j = 0; j < payments.size(); ++j) {
        // With zeroSpread 0 the factor is exactly 1 and the price keeps its bits; at 0.0001 and
        // time 2 it is exp(-0.0002), about 0.9998.
        const Number price = prices[j] * std::exp(-zeroSpread * payments[j].time);
        V = price * payments[j].amount + V;
    }
    return V;
}

// Each date's price with its first and second derivative in r, in one pass
// of second-order tangents; the values are the engine's bits.
std::vector<SecondOrder> tangentPrices(const pricer_bond::BondInputs& record,
                                       const std::vector<BondCashFlow>& payments,
                                       std::stop_token stop) {
    // Only r is seeded with slope 1, so every derivative carried through the formulas is by r; the
    // other inputs act as constants.
    const auto seed = [&](double pricer_bond::BondInputs::*member) {
        return SecondOrder{record.*member, member == &pricer_bond::BondInputs::r ? 1.0 : 0.0, 0.0};
    };
    // Sized before the loop so that each task writes only its own element; no lock is needed and
    // the order of completion cannot matter.
    std::vector<SecondOrder> prices(payments.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, payments.size(), 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t j = range.begin(); j != range.end(); ++j) {
                              // Returning here leaves the remaining elements at their defaults,
                              // and the caller gets no signal besides the stop token itself.
                              if (stop.stop_requested()) {
                                  return;
                              }
                              prices[j] = pricer_model::claimOf(
                                              claimInputsOf<SecondOrder>(payments[j].time, seed),
                                              record.seriesSteps)
                                              .riskyZeroPrice;
                          }
                      });
    return prices;
}

}  // namespace

double datedBondPrice(const pricer_bond::BondInputs& record,
                      const std::vector<BondCashFlow>& payments, std::stop_token stop) {
    const auto prices = datePrices(record, payments, stop);
    // A stopped price is thrown away.
    return prices ? priceOf(payments, *prices, 0.0) : 0.0;
}

BondRisk datedBondRisk(const pricer_bond::BondInputs& record,
                       const std::vector<BondCashFlow>& payments, double accrued,
                       std::stop_token stop) {
    // The tangents' values are the engine's prices: the dates are valued once.
    const std::vector<SecondOrder> tangents = tangentPrices(record, payments, stop);
    std::vector<double> prices;
    prices.reserve(tangents.size());
    for (const SecondOrder& price : tangents) {
        prices.push_back(price.value);
    }
    const SecondOrder inRate = priceOf(payments, tangents, 0.0);
    const double V = priceOf(payments, prices, 0.0);
    // Bumped copies keep the caller's record unchanged; each one is repriced in full at every
    // date.
    pricer_bond::BondInputs lower = record;
    lower.r = record.r - basisPoint;
    pricer_bond::BondInputs upper = record;
    upper.r = record.r + basisPoint;

    BondRisk risk;
    risk.bondPrice = V;
    // Lower rate minus upper rate, halved: prices of 100.02 and 99.98 give 0.02, positive when the
    // price falls as r rises.
    risk.shortRateDv01 =
        (datedBondPrice(lower, payments, stop) - datedBondPrice(upper, payments, stop)) / 2.0;
    // No claim is revalued here: the date prices already held are reweighted by the spread factor.
    risk.cs01 =
        (priceOf(payments, prices, -basisPoint) - priceOf(payments, prices, basisPoint)) / 2.0;
    risk.shortRateDuration = -inRate.slope / V;
    // The derivative of priceOf by zeroSpread, taken at 0. One payment of 100 at time 2 priced 0.9
    // gives -180; over V = 90, with the sign turned, the duration is 2.
    double spreadSlope = 0.0;
    for (std::size_t j = 0; j < payments.size(); ++j) {
        spreadSlope = spreadSlope - payments[j].time * prices[j] * payments[j].amount;
    }
    risk.spreadDuration = -spreadSlope / V;
    risk.shortRateConvexity = inRate.curvature / V;

    // The payments are const and their defaultFree may be unset, so a copy receives the discount
    // factors that marketMeasures needs for the Z-spread and the jump to default.
    std::vector<BondCashFlow> flows = payments;
    const analytics::ShortRateParams rate{record.r, record.alpha, record.beta, record.eta};
    for (BondCashFlow& flow : flows) {
        flow.defaultFree = analytics::discountFactor(rate, flow.time);
    }
    risk.market = marketMeasures(flows, V, accrued, record.paymentsPerYear, record.omega);
    return risk;
}

std::variant<BondRisk, std::string> datedBondRisk(const pricer_bond::BondInputs& record,
                                                  const pricer_dates::DatedTerms& terms,
                                                  std::stop_token stop) {
    auto found = pricer_dates::datedSchedule(terms, record.paymentsPerYear, record.C);
    // A refusal ends the work before any pricing, and its text is moved out to the caller.
    if (auto* refusal = std::get_if<std::string>(&found)) {
        return std::move(*refusal);
    }
    const auto& schedule = std::get<pricer_dates::DatedSchedule>(found);
    std::vector<BondCashFlow> payments;
    payments.reserve(schedule.payments.size());
    for (const pricer_dates::DatedPayment& payment : schedule.payments) {
        // The zero is a placeholder for defaultFree, which the overload called below fills in on
        // its own copy.
        payments.push_back({payment.time, payment.amount, 0.0});
    }
    return datedBondRisk(record, payments, schedule.accrued, stop);
}

}  // namespace pricer_sensitivities
