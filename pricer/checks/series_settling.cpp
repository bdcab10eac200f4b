#include "pricer/checks/series_settling.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "number_text/message_text.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/model/many_claims.hpp"

namespace pricer_checks {

using number_text::messageNumber;
using number_text::wholeNumberText;

std::string unsettledProbabilityMessage(const pricer_model::ClaimValue& claim, double tolerance) {
    const std::string text = "the default probability at T = " + messageNumber(claim.T) +
                             " does not settle within " + messageNumber(tolerance) + " in " +
                             wholeNumberText(pricer_model::mostSeriesSteps) + " steps ";
    if (!claim.startResolved) {
        return text + "(they do not resolve the start of passage: X is too near 1 for sigma and T)";
    }
    return text + "(error estimate " + messageNumber(claim.defaultProbabilityError) + ")";
}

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

std::optional<std::string> unsettledMessageAt(const pricer_bond::BondInputs& record, bool withDates,
                                              bool withMaturity) {
    // A refused schedule is told as that, and never valued.
    if (record.seriesSteps != pricer_model::autoSeriesSteps ||
        (withDates && pricer_bond::checkSchedule(record))) {
        return std::nullopt;
    }
    const std::size_t count = withDates ? pricer_bond::paymentDateCount(record) : 0;
    std::vector<double> dates(count);
    for (std::size_t j = 1; j <= count; ++j) {
        dates[j - 1] = static_cast<double>(j) / record.paymentsPerYear;
    }
    if (withMaturity) {
        dates.push_back(record.T);
    }
    // A date whose start no step count resolves is found without a climb;
    // only the dates before the first such are climbed, a few at a time in
    // date order, so that the first date that does not settle is told
    // without the climbs of all after it.
    std::size_t climbed = dates.size();
    for (std::size_t k = 0; k < dates.size(); ++k) {
        pricer_model::CreditParams claim = pricer_bond::creditParamsOf(record);
        claim.T = dates[k];
        if (!pricer_model::startResolvedByMostSteps(claim)) {
            climbed = k;
            break;
        }
    }
    constexpr std::size_t datesAtOnce = 32;
    for (std::size_t first = 0; first < climbed; first += datesAtOnce) {
        const std::size_t chunk = std::min(datesAtOnce, climbed - first);
        const std::vector<pricer_model::ClaimValue> claims = pricer_model::valueClaimsAtMaturities(
            pricer_bond::creditParamsOf(record), std::span(dates).subspan(first, chunk),
            record.seriesSteps, record.seriesTolerance);
        if (const pricer_model::ClaimValue* unsettled = firstUnsettledClaim(claims)) {
            return unsettledProbabilityMessage(*unsettled, record.seriesTolerance);
        }
    }
    if (climbed < dates.size()) {
        pricer_model::ClaimValue unresolved{.T = dates[climbed]};
        unresolved.settled = false;
        unresolved.startResolved = false;
        return unsettledProbabilityMessage(unresolved, record.seriesTolerance);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> unsettledScheduleMessage(const pricer_bond::BondInputs& record) {
    return unsettledMessageAt(record, true, false);
}

std::optional<std::string> unsettledMaturityMessage(const pricer_bond::BondInputs& record) {
    return unsettledMessageAt(record, false, true);
}

std::optional<std::string> unsettledRecordMessage(const pricer_bond::BondInputs& record) {
    return unsettledMessageAt(record, true, true);
}

}  // namespace pricer_checks
