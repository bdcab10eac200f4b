/*
 * Values a bond whose schedule comes from dates, for its risk or for an implied field. The options
 * appended here fill a DatedBondRequest, termsOf turns that into DatedTerms, and the pricer either
 * refuses the terms with a text or accepts them. A refusal ends the run with exitUsage before
 * anything reaches standard output. Accepted terms end in one CSV write, or in a measure handed to
 * runImpliedValue.
 */
#include "cli/dated_bond_command.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "cli/implied_command.hpp"
#include "pricer/calibration/dated_quotes.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/dates/dates.hpp"
#include "pricer/sensitivities/sensitivities.hpp"

namespace cli {

namespace {

// A comma goes before a name only when text already holds something, so A, B and C give "A, B, C"
// and an empty list gives an empty text.
std::string namesOf(const std::vector<std::string_view>& names) {
    std::string text;
    for (const std::string_view name : names) {
        text += (text.empty() ? "" : ", ") + std::string(name);
    }
    return text;
}

// Terms the schedule refuses are a bad command line: status 2.
int refusal(std::string_view program, const std::string& text) {
    writeText(stderr, std::string(program) + ": " + text + "\n");
    return exitUsage;
}

// Gives nothing when either date is missing, after telling it on standard error. The status that
// refusal returns is dropped here, so callers return exitUsage themselves.
std::optional<pricer_dates::DatedTerms> termsOf(std::string_view program,
                                                const DatedBondRequest& request) {
    if (!request.valuationDate || !request.maturityDate) {
        refusal(program, "a dated bond needs both --valuation-date and --maturity-date");
        return std::nullopt;
    }
    pricer_dates::DatedTerms terms;
    terms.valuationDate = *request.valuationDate;
    terms.maturityDate = *request.maturityDate;
    // An option not given keeps the value DatedTerms starts with, so the defaults named in the
    // help texts have to agree with that type.
    terms.dayCount = request.dayCount.value_or(terms.dayCount);
    terms.calendar = request.calendar.value_or(terms.calendar);
    terms.businessDayConvention =
        request.businessDayConvention.value_or(terms.businessDayConvention);
    return terms;
}

}  // namespace

// One option is enough: a lone --calendar makes this true, which lets termsOf ask for the dates
// that are missing.
bool DatedBondRequest::requested() const {
    return valuationDate || maturityDate || dayCount || calendar || businessDayConvention;
}

void appendDatedBondOptions(std::vector<CommandLineOption>& options, DatedBondRequest& request) {
    // CommandLineOption holds its help as a string_view, so these built texts are static: as plain
    // locals they would be gone on return and the views would dangle.
    static const std::string dayCounts =
        "the day count of coupons and accrued: " + namesOf(pricer_dates::dayCountNames()) +
        " (default 30/360, US bond basis)";
    static const std::string calendars =
        "the calendar payment dates are adjusted by: " + namesOf(pricer_dates::calendarNames()) +
        " (default none)";
    static const std::string conventions = "how a payment date off the calendar moves: " +
                                           namesOf(pricer_dates::businessDayConventionNames()) +
                                           " (default unadjusted)";
    // The options store into the fields of request, so request must stay alive and in place until
    // the command line is parsed.
    options.push_back(textOption("--valuation-date", "YYYY-MM-DD",
                                 "value a dated bond on this date (with --maturity-date)",
                                 request.valuationDate));
    options.push_back(textOption("--maturity-date", "YYYY-MM-DD",
                                 "the dated bond's maturity, in place of --T",
                                 request.maturityDate));
    options.push_back(textOption("--day-count", "NAME", dayCounts, request.dayCount));
    options.push_back(textOption("--calendar", "NAME", calendars, request.calendar));
    options.push_back(textOption("--business-day-convention", "NAME", conventions,
                                 request.businessDayConvention));
}

// An example of the schedule told here: paymentsPerYear 2 steps back 12 / 2 = 6 months, so a
// maturity on 31 August puts coupon dates on the last day of February and of August.
std::string_view datedBondHelpText() {
    return "A dated bond (--valuation-date and --maturity-date, valued with --risk or "
           "--implied FIELD --from QUANTITY=VALUE): coupon "
           "dates every 12 / paymentsPerYear months backward from the maturity date (each a "
           "month's last day when the maturity is one), paymentsPerYear 1, 2, 3, 4, 6 or 12; "
           "payment dates adjusted by the calendar and the business-day convention; each "
           "coupon C x the day count's fraction of its period on unadjusted dates, per 100, and "
           "100 at the maturity date. The model's time of a payment is ACT/365F from the "
           "valuation date to its payment date; the engine values a risky zero at each. "
           "accrued = C x the day count's fraction from the last coupon date to the valuation "
           "date; there is no ex-coupon period.";
}

int runDatedBondRisk(std::string_view program, const pricer_bond::BondInputs& record,
                     const DatedBondRequest& request) {
    // Inside the if below, the variable refusal hides the function of that name; this lambda still
    // reaches it.
    const auto refuse = [&](const std::string& text) { return refusal(program, text); };
    const std::optional<pricer_dates::DatedTerms> terms = termsOf(program, request);
    if (!terms) {
        return exitUsage;
    }
    const auto found = pricer_sensitivities::datedBondRisk(record, *terms);
    if (const auto* refusal = std::get_if<std::string>(&found)) {
        return refuse(*refusal);
    }
    // Warnings wait until the terms are accepted, so a refused bond tells only its refusal, and
    // they do not change the exit status. T is left out because the maturity date takes its place.
    for (const std::string& message : pricer_checks::outOfRangeMessages(
             record,
             [](std::string_view field) { return field != "T" && field != "paymentsPerYear"; })) {
        writeText(stderr, std::string(program) + ": " + message + "\n");
    }
    const auto& risk = std::get<pricer_sensitivities::BondRisk>(found);
    return writeStandardOutput(program, std::string(pricer_sensitivities::riskCsvColumns()) + "\n" +
                                            pricer_sensitivities::riskCsvFields(risk) + "\n");
}

// The implied request is read before the dates, so a bad --implied or --from is the one told when
// both are wrong. market must hold those two options and no portfolio, since with a portfolio the
// target stays empty and runImpliedValue needs it.
int runDatedImpliedValue(std::string_view program, const pricer_bond::BondInputs& record,
                         const DatedBondRequest& request, const MarketRequest& market) {
    const std::optional<ImpliedRequest> implied = readImpliedRequest(program, market);
    if (!implied) {
        return exitUsage;
    }
    const std::optional<pricer_dates::DatedTerms> terms = termsOf(program, request);
    if (!terms) {
        return exitUsage;
    }
    auto measure = pricer_calibration::datedQuoteMeasure(implied->quantity, *terms, record);
    if (const auto* refused = std::get_if<std::string>(&measure)) {
        return refusal(program, *refused);
    }
    return runImpliedValue(program, record, *implied,
                           std::get<pricer_calibration::QuantityMeasure>(measure));
}

}  // namespace cli
