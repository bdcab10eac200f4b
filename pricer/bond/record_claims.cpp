/*
 * Values a record's risky claims by the method the record names: one two-factor solve covering the
 * whole list of maturities, or a list of separate series claims. The single-claim function wraps
 * its T in a list for the two-factor route and otherwise values one series claim directly.
 */
#include "pricer/bond/record_claims.hpp"

#include "pricer/model/many_claims.hpp"

namespace pricer_bond {

std::optional<std::vector<pricer_model::ClaimValue>> recordClaimsAtMaturities(
    const BondInputs& record, std::span<const double> maturities, std::stop_token stop) {
    const pricer_model::CreditParams params = creditParamsOf(record);
    if (record.method == DefaultProbabilityMethod::twoFactor) {
        auto solved =
            pricer_two_factor::twoFactorClaims(params, maturities, record.seriesTolerance, stop);
        if (!solved) {
            return std::nullopt;
        }
        return std::move(solved->claims);
    }
    // One copy of the parameters per maturity, differing in T alone, so claim k belongs to
    // maturities[k].
    std::vector<pricer_model::CreditParams> claims(maturities.size(), params);
    for (std::size_t k = 0; k < maturities.size(); ++k) {
        claims[k].T = maturities[k];
    }
    return pricer_model::valueClaims(claims, stop, record.seriesSteps, record.seriesTolerance);
}

pricer_model::ClaimValue recordClaimAtMaturity(const BondInputs& record) {
    if (record.method == DefaultProbabilityMethod::twoFactor) {
        const std::vector<double> maturity{record.T};
        return (*recordClaimsAtMaturities(record, maturity)).front();
    }
    return pricer_model::valueClaim(creditParamsOf(record), record.seriesSteps,
                                    record.seriesTolerance);
}

}  // namespace pricer_bond
