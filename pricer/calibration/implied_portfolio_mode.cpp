#include "pricer/calibration/implied_portfolio_mode.hpp"

#include <string>

#include "pricer/calibration/implied_value.hpp"
#include "pricer/checks/findings.hpp"
#include "pricer/checks/model_input_ranges.hpp"

namespace calibration {

namespace {

bool anyField(std::string_view) {
    return true;
}

}  // namespace

portfolio::PortfolioMode impliedPortfolioMode(const ImpliedField& field,
                                              quantities::Quantity quantity) {
    const std::string quantityName(quantities::definitionOf(quantity).name);
    return portfolio::PortfolioMode{
        .columns = {std::string(field.name), quantityName},
        .quotes = {quantityName},
        .valueRow = [&field, quantity](const portfolio::PortfolioRow& row) {
            const double target = row.quotes.front();
            const ImpliedOutcome outcome =
                impliedValue(field, quantity, target, row.record, row.stop);
            // What brevant-cli --implied tells of the row's record: the
            // inputs outside the model but the implied field, and a second
            // root.
            quantities::Record others = row.record;
            others.*field.member = searchStart(field, row.record);
            std::vector<portfolio::RowWarning> warnings;
            const bool claim = quantity != quantities::Quantity::bondPrice;
            for (pricer_checks::Finding& finding : pricer_checks::inputFindings(
                     others, claim ? pricer_checks::isClaimInput : anyField)) {
                warnings.push_back({std::move(finding.message), finding.field});
            }
            if (outcome.implied) {
                if (outcome.implied->otherValue) {
                    warnings.push_back(
                        {otherRootWarning(field, quantity, target, *outcome.implied)});
                }
                return portfolio::RowResult{
                    {{outcome.implied->value, outcome.implied->achieved}}, {}, std::move(warnings)};
            }
            return portfolio::RowResult{
                {},
                outcome.unattainable ? outcome.unattainable->message : outcome.problem,
                std::move(warnings)};
        }};
}

}  // namespace calibration
