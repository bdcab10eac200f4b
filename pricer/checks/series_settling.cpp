/*
 * Tells whether the default probabilities a record needs settle within its tolerance, and words
 * the failure if one does not. The questions about the schedule, the maturity and the whole record
 * all go through unsettledMessageAt, which solves the dates together for the two-factor method and
 * otherwise climbs the series' steps in chunks of dates. A list of maturities is asked one
 * maturity at a time. An empty answer is not proof of settling: it also comes back for a fixed
 * step count, a refused schedule or a stopped run.
 */
#include "pricer/checks/series_settling.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "number_text/message_text.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/model/many_claims.hpp"
#include "pricer/two_factor/two_factor_claims.hpp"

namespace pricer_checks {

using number_text::messageNumber;
using number_text::wholeNumberText;

std::string unsettledProbabilityMessage(const pricer_model::ClaimValue& claim, double tolerance) {
    const std::string text = "the default probability at T = " + messageNumber(claim.T) +
                             " does not settle within " + messageNumber(tolerance) + " in " +
                             wholeNumberText(pricer_model::mostSeriesSteps) + " steps ";
    // Tested before the estimate is used: a claim whose start is not resolved may carry no
    // meaningful estimate, as the one built by hand in unsettledMessageAt.
    if (!claim.startResolved) {
        return text + "(they do not resolve the start of passage: X is too near 1 for sigma and T)";
    }
    return text + "(error estimate " + messageNumber(claim.defaultProbabilityError) + ")";
}

// The record's method picks the words, so the claims must have been valued by that same method.
std::optional<std::string> unsettledClaimsMessage(
    const pricer_bond::BondInputs& record, std::span<const pricer_model::ClaimValue> claims) {
    const pricer_model::ClaimValue* unsettled = firstUnsettledClaim(claims);
    if (unsettled == nullptr) {
        return std::nullopt;
    }
    if (record.method != pricer_bond::DefaultProbabilityMethod::twoFactor) {
        return unsettledProbabilityMessage(*unsettled, record.seriesTolerance);
    }
    // Inputs outside the equation's conditions are told as such, since an error estimate would not
    // show which condition to mend.
    if (!pricer_two_factor::hasSurvivalEquation(pricer_bond::creditParamsOf(record))) {
        return std::string(
            "the two-factor method needs sigma > 0, beta > 0, eta >= 0, "
            "|rho| <= 1 and X > 1");
    }
    // One solve answers every date: the date whose estimate is largest.
    const auto worst =
        std::max_element(claims.begin(), claims.end(), [](const auto& a, const auto& b) {
            return a.defaultProbabilityError < b.defaultProbabilityError;
        });
    // The claims hold at least the unsettled one found above, so worst points at a claim. With
    // estimates of 1e-6, 4e-5 and 2e-6 the second date is told.
    return "the two-factor default probability at T = " + messageNumber(worst->T) +
           " does not settle within " + messageNumber(record.seriesTolerance) +
           " on the finest grid (error estimate " + messageNumber(worst->defaultProbabilityError) +
           ")";
}

// The pointer leads into the caller's claims and is valid only as long as they are.
const pricer_model::ClaimValue* firstUnsettledClaim(
    std::span<const pricer_model::ClaimValue> claims) {
    for (const pricer_model::ClaimValue& claim : claims) {
        if (!claim.settled) {
            return &claim;
        }
    }
    return nullptr;
}

namespace {

// The two-factor solve of dates, when it has no answer within the
// tolerance: the same solve the valuation then takes, remembered.
std::optional<std::string> twoFactorShortfall(const pricer_bond::BondInputs& record,
                                              std::span<const double> dates, std::stop_token stop) {
    if (dates.empty()) {
        return std::nullopt;
    }
    const auto solved = pricer_two_factor::twoFactorClaims(pricer_bond::creditParamsOf(record),
                                                           dates, record.seriesTolerance, stop);
    // Without a result there are no claims to judge, and nothing is told.
    if (!solved) {
        return std::nullopt;
    }
    return unsettledClaimsMessage(record, solved->claims);
}

// The two flags choose the points checked: the payment dates, T, or both. A schedule is tested for
// refusal only when its dates are wanted, so one too long to price does not silence a question
// about T alone.
std::optional<std::string> unsettledMessageAt(const pricer_bond::BondInputs& record, bool withDates,
                                              bool withMaturity, std::stop_token stop) {
    const bool twoFactor = record.method == pricer_bond::DefaultProbabilityMethod::twoFactor;
    // A refused schedule is told as that, and never valued.
    if ((record.seriesSteps != pricer_model::autoSeriesSteps && !twoFactor) ||
        (withDates && pricer_bond::checkSchedule(record))) {
        // A fixed step count climbs towards no tolerance, so there is nothing to settle; the
        // two-factor solve is checked whatever seriesSteps says.
        return std::nullopt;
    }
    const std::size_t count = withDates ? pricer_bond::paymentDateCount(record) : 0;
    std::vector<double> dates(count);
    for (std::size_t j = 1; j <= count; ++j) {
        // Each date is divided out afresh, so no rounding builds up along the schedule: with 2
        // payments a year and a count of 3 the dates are 0.5, 1 and 1.5.
        dates[j - 1] = static_cast<double>(j) / record.paymentsPerYear;
    }
    if (twoFactor) {
        // The schedule's solve and the maturity's are the valuation's own.
        if (const auto shortfall = twoFactorShortfall(record, dates, stop)) {
            // A shortfall among the payment dates is told first, and the maturity's solve is then
            // not run.
            return shortfall;
        }
        const std::vector<double> maturity{record.T};
        return withMaturity ? twoFactorShortfall(record, maturity, stop) : std::nullopt;
    }
    if (withMaturity) {
        dates.push_back(record.T);
    }
    // A date whose start no step count resolves is found without a climb;
    // only the dates before the first such are climbed, a few at a time in
    // date order, so that the first date that does not settle is told
    // without the climbs of all after it.
    std::size_t climbed = dates.size();
    // Leaves climbed at the index of the first date whose start stays unresolved, or at the full
    // count when there is none.
    for (std::size_t k = 0; k < dates.size(); ++k) {
        pricer_model::CreditParams claim = pricer_bond::creditParamsOf(record);
        claim.T = dates[k];
        if (!pricer_model::startResolvedByMostSteps(claim)) {
            climbed = k;
            break;
        }
    }
    constexpr std::size_t datesAtOnce = 32;
    // With 70 dates to climb the chunks are 32, 32 and 6; if the 40th does not settle, the last 6
    // are never valued.
    for (std::size_t first = 0; first < climbed; first += datesAtOnce) {
        const std::size_t chunk = std::min(datesAtOnce, climbed - first);
        std::vector<pricer_model::CreditParams> chunkClaims(chunk,
                                                            pricer_bond::creditParamsOf(record));
        for (std::size_t k = 0; k < chunk; ++k) {
            chunkClaims[k].T = dates[first + k];
        }
        const auto claims = pricer_model::valueClaims(chunkClaims, stop, record.seriesSteps,
                                                      record.seriesTolerance);
        // A run without claims ends the check silently, so a caller that passed a stop token
        // should look at it before reading the empty answer as settled.
        if (!claims) {
            return std::nullopt;
        }
        if (const pricer_model::ClaimValue* unsettled = firstUnsettledClaim(*claims)) {
            return unsettledProbabilityMessage(*unsettled, record.seriesTolerance);
        }
    }
    // Reached only when every date before this one settled, so it is the first to tell. No
    // valuation is needed: the message reads just T and the startResolved flag, both set by hand.
    if (climbed < dates.size()) {
        pricer_model::ClaimValue unresolved{.T = dates[climbed]};
        unresolved.settled = false;
        unresolved.startResolved = false;
        return unsettledProbabilityMessage(unresolved, record.seriesTolerance);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> unsettledScheduleMessage(const pricer_bond::BondInputs& record,
                                                    std::stop_token stop) {
    // Payment dates only: a T off the payment grid is not among them.
    return unsettledMessageAt(record, true, false, stop);
}

std::optional<std::string> unsettledMaturityMessage(const pricer_bond::BondInputs& record,
                                                    std::stop_token stop) {
    return unsettledMessageAt(record, false, true, stop);
}

std::optional<std::string> unsettledMaturitiesMessage(const pricer_bond::BondInputs& record,
                                                      std::span<const double> maturities,
                                                      std::stop_token stop) {
    pricer_bond::BondInputs claim = record;
    // The first maturity that fails, in the order given, ends the loop. The copy changes in T
    // alone, so method, steps and tolerance are the record's throughout.
    for (const double T : maturities) {
        claim.T = T;
        // A stopped check looks the same as a settled one, so without this test the loop would go
        // on to the next maturity after a stop.
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        if (auto unsettled = unsettledMaturityMessage(claim, stop)) {
            return unsettled;
        }
    }
    return std::nullopt;
}

std::optional<std::string> unsettledRecordMessage(const pricer_bond::BondInputs& record,
                                                  std::stop_token stop) {
    // Both flags: with the two-factor method this can take two solves, one for the dates and one
    // for T.
    return unsettledMessageAt(record, true, true, stop);
}

}  // namespace pricer_checks
