/*
 * Finds the value of one field that makes a quantity equal its quote, for a single record or for
 * each row of a portfolio. readImpliedRequest checks the two option texts and gives the parsed
 * request. runImpliedValue then warns of odd inputs, searches, checks that the result settles and
 * prints it, while runImpliedPortfolio passes the field and quantity on to the portfolio command.
 * Without a portfolio the request carries a target, which runImpliedValue relies on.
 */
#include "cli/implied_command.hpp"

#include <cstdlib>

#include "cli/command_output.hpp"
#include "cli/portfolio_command.hpp"
#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "pricer/calibration/implied_portfolio_mode.hpp"
#include "pricer/calibration/implied_value.hpp"
#include "pricer/checks/model_input_ranges.hpp"
#include "pricer/checks/series_settling.hpp"
#include "pricer/checks/valuation_messages.hpp"

namespace cli {

namespace {

// Joins the names for a message: the last one gets " or " and those between get a comma, so three
// names read "X, sigma or omega" and a single name stands bare.
std::string namesOf(const auto& definitions) {
    std::string names;
    for (std::size_t k = 0; k < definitions.size(); ++k) {
        names += k == 0 ? "" : k + 1 == definitions.size() ? " or " : ", ";
        names += definitions[k].name;
    }
    return names;
}

// Shares its signature with notOfTheDatedSchedule so that runImpliedValue can choose either as its
// filter.
bool anyField(std::string_view) {
    return true;
}

// A dated bond's T and payment grid are not its own.
bool notOfTheDatedSchedule(std::string_view field) {
    return field != "T" && field != "paymentsPerYear";
}

}  // namespace

// implied and from must both be set, since both are dereferenced here. The field, the quantity,
// their pairing and the value are checked in that order, and the first problem ends the reading.
std::optional<ImpliedRequest> readImpliedRequest(std::string_view program,
                                                 const MarketRequest& request) {
    ImpliedRequest read;
    read.field = pricer_calibration::impliedFieldNamed(*request.implied);
    if (read.field == nullptr) {
        usageFailure(program, "--implied: " + number_text::inQuotes(*request.implied) +
                                  " is not a field a quote implies (" +
                                  namesOf(pricer_calibration::impliedFields()) + ")");
        return std::nullopt;
    }
    const std::string_view from = *request.from;
    // "spread_bp=120" splits at its first '=' into spread_bp and 120. Without one, find gives npos
    // and substr takes the whole text as the name.
    const auto equals = from.find('=');
    const std::string_view name = from.substr(0, equals);
    const auto quantity = pricer_quantities::quantityNamed(name);
    if (!quantity) {
        usageFailure(program, "--from: " + number_text::inQuotes(name) + " is not a quantity (" +
                                  namesOf(pricer_quantities::quantityDefinitions()) + ")");
        return std::nullopt;
    }
    read.quantity = *quantity;
    if (const auto problem = pricer_calibration::pairProblem(*read.field, read.quantity)) {
        usageFailure(program, *problem);
        return std::nullopt;
    }
    if (request.portfolio) {
        if (equals != std::string_view::npos) {
            usageFailure(program,
                         "--from takes no value with --portfolio: the quotes are the "
                         "column " +
                             std::string(name));
            return std::nullopt;
        }
        // target stays empty here, because each row brings its own quote.
        return read;
    }
    if (equals == std::string_view::npos) {
        usageFailure(program, "--from needs a quote: " + std::string(name) + "=VALUE");
        return std::nullopt;
    }
    const std::string_view value = from.substr(equals + 1);
    read.target = number_text::parseFieldNumber(value);
    if (!read.target) {
        usageFailure(program, "--from: " + number_text::inQuotes(value) + " is not a number");
        return std::nullopt;
    }
    return read;
}

int runImpliedValue(std::string_view program, const pricer_quantities::Record& record,
                    const ImpliedRequest& request,
                    const pricer_calibration::QuantityMeasure& measure) {
    // The implied field replaces the record's own, so only the others are
    // warned of.
    pricer_quantities::Record others = record;
    // Only this copy gets the search's starting value; the search below is still given the record
    // itself.
    others.*request.field->member = pricer_calibration::searchStart(*request.field, record);
    const bool claim = !pricer_quantities::definitionOf(request.quantity).ofTheBond;
    // A claim's quantity depends on the claim's inputs alone, so warnings keep to those. For a
    // bond, a given measure means dated payments, and T and paymentsPerYear are passed over.
    const auto wanted = claim     ? pricer_checks::isClaimInput
                        : measure ? notOfTheDatedSchedule
                                  : anyField;
    for (const std::string& message : pricer_checks::outOfRangeMessages(others, wanted)) {
        warn(program, message);
    }
    const pricer_calibration::ImpliedOutcome outcome = pricer_calibration::impliedValue(
        *request.field, request.quantity, *request.target, record, measure);
    // A target out of reach has its own message; other failures are told by problem.
    if (!outcome.implied) {
        return reportFailure(
            program, outcome.unattainable ? outcome.unattainable->message : outcome.problem);
    }
    // At --steps auto the claims at the implied value must settle too.
    pricer_quantities::Record implied = record;
    implied.*request.field->member = outcome.implied->value;
    // A claim is checked at its one maturity, a bond over its payment schedule.
    if (const auto unsettled = claim ? pricer_checks::unsettledMaturityMessage(implied)
                                     : pricer_checks::unsettledScheduleMessage(implied)) {
        return reportFailure(program, *unsettled);
    }
    // A second value that also meets the quote is only warned of: the first is still printed and
    // the status is unchanged.
    if (outcome.implied->otherValue) {
        warn(program, pricer_calibration::otherRootWarning(*request.field, request.quantity,
                                                           *request.target, *outcome.implied));
    }
    const std::string text = std::string(request.field->name) + "\t" +
                             number_text::fieldNumberText(outcome.implied->value) + "\n" +
                             std::string(pricer_quantities::definitionOf(request.quantity).name) +
                             "\t" + number_text::fieldNumberText(outcome.implied->achieved) + "\n";
    return writeStandardOutput(program, text);
}

// request.target is not read here.
int runImpliedPortfolio(std::string_view program, const pricer_quantities::Record& record,
                        const ImpliedRequest& request, const std::string& file) {
    return runPortfolioCommand(
        program, record, file,
        pricer_calibration::impliedPortfolioMode(*request.field, request.quantity));
}

}  // namespace cli
