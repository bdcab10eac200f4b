/*
 * Builds the portfolio mode whose row function solves for one field from the row's quote. A dated
 * row first gets its own measure of the quantity, then impliedValue searches, and the outcome
 * becomes either a pair of values or an error text. Input warnings are gathered before the outcome
 * is read, so a row whose search fails still carries them; a dated row refused before the search
 * has none. The row function keeps a reference to the field, which must therefore outlive the
 * mode, as the entries of impliedFields() do.
 */
#include "pricer/calibration/implied_portfolio_mode.hpp"

#include <string>
#include <utility>
#include <variant>

#include "pricer/calibration/dated_quotes.hpp"
#include "pricer/calibration/implied_value.hpp"
#include "pricer/checks/findings.hpp"
#include "pricer/checks/model_input_ranges.hpp"
#include "pricer/checks/series_settling.hpp"

namespace pricer_calibration {

namespace {

bool anyField(std::string_view) {
    return true;
}

// A dated bond's T and payment grid are not its own.
bool notOfTheDatedSchedule(std::string_view field) {
    return field != "T" && field != "paymentsPerYear";
}

}  // namespace

pricer_portfolio::PortfolioMode impliedPortfolioMode(const ImpliedField& field,
                                                     pricer_quantities::Quantity quantity) {
    const std::string quantityName(pricer_quantities::definitionOf(quantity).name);
    return pricer_portfolio::PortfolioMode{
        .columns = {std::string(field.name), quantityName},
        .quotes = {quantityName},
        .valueRow =
            [&field, quantity](const pricer_portfolio::PortfolioRow& row) {
                const double target = row.quotes.front();
                // Stays empty for an undated row, and impliedValue then values the varied record
                // through valueOf.
                QuantityMeasure measure;
                if (row.dated && row.record.seriesSteps == pricer_model::autoSeriesSteps) {
                    return pricer_portfolio::RowResult{
                        {}, "--steps auto does not go with a dated bond", {}};
                }
                if (row.dated) {
                    auto dated = datedQuoteMeasure(quantity, *row.dated, row.record);
                    if (auto* refusal = std::get_if<std::string>(&dated)) {
                        return pricer_portfolio::RowResult{{}, std::move(*refusal), {}};
                    }
                    measure = std::move(std::get<QuantityMeasure>(dated));
                }
                const ImpliedOutcome outcome =
                    impliedValue(field, quantity, target, row.record, measure, row.stop);
                // What brevant-cli --implied tells of the row's record: the
                // inputs outside the model but the implied field, and a second
                // root.
                pricer_quantities::Record others = row.record;
                // The implied field's own value is only a starting point, so one outside the
                // range, such as omega = 1.5, is replaced by the fallback 0.5 before the inputs
                // are checked.
                others.*field.member = searchStart(field, row.record);
                std::vector<pricer_portfolio::RowWarning> warnings;
                const bool claim = !pricer_quantities::definitionOf(quantity).ofTheBond;
                // The claim test comes first, so a dated row with a claim quantity still uses
                // isClaimInput.
                const auto wanted = claim       ? pricer_checks::isClaimInput
                                    : row.dated ? notOfTheDatedSchedule
                                                : anyField;
                for (pricer_checks::Finding& finding :
                     pricer_checks::inputFindings(others, wanted)) {
                    warnings.push_back({std::move(finding.message), finding.field});
                }
                // A dated bond's schedule comes from its dates, not the grid.
                if (!claim && !row.dated) {
                    for (pricer_checks::Finding& finding :
                         pricer_checks::paymentGridFindings(row.record)) {
                        warnings.push_back({std::move(finding.message)});
                    }
                }
                if (outcome.implied) {
                    // At auto steps the claims at the implied value must
                    // settle.
                    pricer_quantities::Record implied = row.record;
                    implied.*field.member = outcome.implied->value;
                    // Tested at the implied value, not the record's own; a message here discards
                    // the root but keeps the warnings.
                    if (auto unsettled = claim ? pricer_checks::unsettledMaturityMessage(implied)
                                               : pricer_checks::unsettledScheduleMessage(implied)) {
                        return pricer_portfolio::RowResult{
                            {}, std::move(*unsettled), std::move(warnings)};
                    }
                    // otherRootWarning dereferences otherValue, so it may be called only under
                    // this test.
                    if (outcome.implied->otherValue) {
                        warnings.push_back(
                            {otherRootWarning(field, quantity, target, *outcome.implied)});
                    }
                    // Same order as columns: the field's value, then the quantity reached there,
                    // which can differ from the quote within the search's tolerance.
                    return pricer_portfolio::RowResult{
                        {{outcome.implied->value, outcome.implied->achieved}},
                        {},
                        std::move(warnings)};
                }
                // Without a root, either unattainable is set or problem says why, a requested stop
                // included.
                return pricer_portfolio::RowResult{
                    {},
                    outcome.unattainable ? outcome.unattainable->message : outcome.problem,
                    std::move(warnings)};
            },
        .valuesDatedRows = true};
}

}  // namespace pricer_calibration
