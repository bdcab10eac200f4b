#pragma once

// The record's claims at its payment dates and at its maturity T over any
// kind of number, through the engine's own formulas (pricer_model::claimOf),
// the dates valued on all cores, each alone, so the bits never depend on the
// thread count.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/bond/bond_price_sum.hpp"
#include "pricer/bond/payment_grid_maturity.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/model/beta_limit.hpp"
#include "pricer/model/converged_probability.hpp"
#include "pricer/model/risky_claim.hpp"
#include "pricer/sensitivities/normal_cdf_slopes.hpp"
#include "pricer/sensitivities/tangent_number.hpp"
#include "pricer/two_factor/two_factor_claims.hpp"
#include "pricer/two_factor/two_factor_slopes.hpp"

namespace pricer_sensitivities {

// The record as every mode values it: a T a rounding error off a payment date
// is that date, and beta = 0 its limit.
inline pricer_bond::BondInputs valuedRecord(const pricer_bond::BondInputs& inputs) {
    return pricer_bond::withMaturityOnPaymentGrid(pricer_model::withBetaLimit(inputs));
}

// The claim's inputs for maturity T; seed(member) gives each input as a
// number, its derivative parts chosen by the caller.
template <typename Number, typename Seed>
pricer_model::BasicCreditParams<Number> claimInputsOf(double T, Seed&& seed) {
    using pricer_bond::BondInputs;
    return pricer_model::BasicCreditParams<Number>{
        .rho = seed(&BondInputs::rho),
        .sigma = seed(&BondInputs::sigma),
        .eta = seed(&BondInputs::eta),
        .beta = seed(&BondInputs::beta),
        .alpha = seed(&BondInputs::alpha),
        .r = seed(&BondInputs::r),
        .T = T,
        .X = seed(&BondInputs::X),
        .omega = seed(&BondInputs::omega),
    };
}

template <typename Number>
struct BondValuation {
    std::vector<Number> datePrices;  // entry j for payment date j, entry 0 unused
    pricer_model::BasicClaimValue<Number> claimAtMaturity;
};

// The claim at T: at a step count the engine's claimOf; at auto steps the
// weighted sum of the series at the levels that the record of levelsOf
// converges on at T, so that the tangents carry through the extrapolation,
// which is linear in the levels' values, and a moved input never moves Q by
// a change of ladder. Q is summed as the extrapolation sums it and the price
// formed as claimOf forms it, so values keep the engine's bits.
template <typename Number, typename Seed>
pricer_model::BasicClaimValue<Number> claimAtSteps(const pricer_bond::BondInputs& record,
                                                   const pricer_bond::BondInputs& levelsOf,
                                                   double T, Seed&& seed) {
    const pricer_model::BasicCreditParams<Number> params = claimInputsOf<Number>(T, seed);
    if (record.seriesSteps != pricer_model::autoSeriesSteps) {
        return pricer_model::claimOf(params, record.seriesSteps);
    }
    pricer_model::CreditParams base = pricer_bond::creditParamsOf(levelsOf);
    base.T = T;
    pricer_model::BasicClaimValue<Number> claim{.T = T};
    claim.discountFactor = analytics::discountFactor(pricer_model::shortRateOf(params), T);
    Number Q{};
    for (const pricer_model::SeriesLevel& level :
         pricer_model::seriesLevelsOf(base, record.seriesSteps, levelsOf.seriesTolerance)) {
        Q = level.weight * pricer_model::defaultProbabilityOf(params, level.steps) + Q;
    }
    claim.defaultProbability = Q;
    claim.riskyZeroPrice =
        claim.discountFactor - claim.defaultProbability * claim.discountFactor * params.omega;
    return claim;
}

// The claims at maturities by the two-factor method. Plain numbers come from
// one solve, on the grids levelsOf's own solve chose when levelsOf is
// another record (a basis point of r then moves the record, not the grid).
// Numbers with derivatives take Q's slopes from the solver's own central
// differences (two_factor_slopes.hpp), each direction's part of the number
// times its slope, and the curvature in r to second order; D and the price
// follow the engine's formulas, so values keep the two-factor claims' bits.
template <typename Number, typename Seed>
std::vector<pricer_model::BasicClaimValue<Number>> twoFactorClaimsAt(
    const pricer_bond::BondInputs& record, const pricer_bond::BondInputs& levelsOf,
    const std::vector<double>& maturities, Seed&& seed, std::stop_token stop) {
    const pricer_model::CreditParams base = pricer_bond::creditParamsOf(record);
    std::vector<pricer_model::BasicClaimValue<Number>> claims(maturities.size());
    if constexpr (std::is_same_v<Number, double>) {
        std::optional<pricer_two_factor::GridChoice> grids;
        if (&levelsOf != &record) {
            grids = pricer_two_factor::twoFactorGridChoice(
                pricer_bond::creditParamsOf(levelsOf), maturities, levelsOf.seriesTolerance, stop);
            // A stopped climb chose no grids: the record's own solve would
            // only be thrown away.
            if (stop.stop_requested()) {
                return claims;
            }
        }
        const auto solved = pricer_two_factor::twoFactorClaims(base, maturities,
                                                               record.seriesTolerance, stop, grids);
        if (solved) {
            std::copy(solved->claims.begin(), solved->claims.end(), claims.begin());
        }
        return claims;
    } else {
        const auto slopes =
            pricer_two_factor::twoFactorSlopes(base, maturities, record.seriesTolerance, stop);
        if (!slopes) {
            return claims;
        }
        using Input = pricer_two_factor::SlopeInput;
        const auto slope = [&](Input input, std::size_t c) {
            return slopes->slope[static_cast<std::size_t>(input)][c];
        };
        for (std::size_t c = 0; c < maturities.size(); ++c) {
            const double T = maturities[c];
            const pricer_model::BasicCreditParams<Number> params = claimInputsOf<Number>(T, seed);
            pricer_model::BasicClaimValue<Number> claim{.T = T};
            claim.discountFactor = analytics::discountFactor(pricer_model::shortRateOf(params), T);
            const Number rateMove = params.r - base.r;
            claim.defaultProbability = slopes->base.defaultProbability[c] +
                                       slope(Input::rho, c) * (params.rho - base.rho) +
                                       slope(Input::sigma, c) * (params.sigma - base.sigma) +
                                       slope(Input::eta, c) * (params.eta - base.eta) +
                                       slope(Input::beta, c) * (params.beta - base.beta) +
                                       slope(Input::alpha, c) * (params.alpha - base.alpha) +
                                       slope(Input::r, c) * rateMove +
                                       slope(Input::X, c) * (params.X - base.X) +
                                       0.5 * slopes->rateCurvature[c] * (rateMove * rateMove);
            claim.riskyZeroPrice = claim.discountFactor -
                                   claim.defaultProbability * claim.discountFactor * params.omega;
            claim.defaultProbabilityError = slopes->base.errorEstimate[c];
            claim.settled = slopes->base.outcome == pricer_two_factor::SolveOutcome::converged;
            claims[c] = claim;
        }
        return claims;
    }
}

// The schedule's claims and the claim at T, valued together; the claim at T
// is the last date's when that date is T to the bit. The caller has refused
// schedules too long to price. Once stop is requested no further claim is
// valued, and what is returned is to be thrown away. At auto steps each
// claim's levels are those of levelsOf's claim (the record itself unless
// told).
template <typename Number, typename Seed>
BondValuation<Number> valueBondClaims(const pricer_bond::BondInputs& record, Seed&& seed,
                                      std::stop_token stop = {},
                                      const pricer_bond::BondInputs* levelsOf = nullptr) {
    const pricer_bond::BondInputs& levelRecord = levelsOf != nullptr ? *levelsOf : record;
    const std::size_t n = pricer_bond::paymentDateCount(record);
    const bool maturityIsLastDate = n >= 1 && pricer_bond::paymentDate(record, n) == record.T;
    const std::size_t claimCount = maturityIsLastDate ? n : n + 1;
    std::vector<pricer_model::BasicClaimValue<Number>> claims(claimCount);
    if (record.method == pricer_bond::DefaultProbabilityMethod::twoFactor) {
        std::vector<double> maturities(claimCount);
        for (std::size_t c = 0; c < claimCount; ++c) {
            maturities[c] = c < n ? pricer_bond::paymentDate(record, c + 1) : record.T;
        }
        claims = twoFactorClaimsAt<Number>(record, levelRecord, maturities, seed, stop);
    } else {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, claimCount, 1),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              for (std::size_t c = range.begin(); c != range.end(); ++c) {
                                  if (stop.stop_requested()) {
                                      return;
                                  }
                                  const double T =
                                      c < n ? pricer_bond::paymentDate(record, c + 1) : record.T;
                                  claims[c] = claimAtSteps<Number>(record, levelRecord, T, seed);
                              }
                          });
    }
    BondValuation<Number> valuation;
    valuation.datePrices.resize(n + 1);
    for (std::size_t j = 1; j <= n; ++j) {
        valuation.datePrices[j] = claims[j - 1].riskyZeroPrice;
    }
    valuation.claimAtMaturity = claims.back();
    return valuation;
}

// dV/ds at s = 0: each payment's price times -t_j.
inline double bondPriceSpreadSlope(const pricer_bond::BondInputs& record,
                                   const std::vector<double>& datePrices) {
    const double N = record.paymentsPerYear * record.T;
    double slope = 0.0;
    for (std::size_t j = 1; j < datePrices.size(); ++j) {
        const double t = pricer_bond::paymentDate(record, j);
        double payment = (1.0 / record.paymentsPerYear) * record.C;
        if (N == static_cast<double>(j)) {
            payment = payment + pricer_bond::quotedPrincipal;
        }
        slope = slope - t * datePrices[j] * payment;
    }
    return slope;
}

}  // namespace pricer_sensitivities
