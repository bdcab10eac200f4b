#include "pricer/calibration/implied_portfolio_mode.hpp"

#include <string>

#include "pricer/calibration/implied_value.hpp"
#include "pricer/checks/findings.hpp"
#include "pricer/checks/model_input_ranges.hpp"

namespace pricer_calibration {

namespace {

bool anyField(std::string_view) {
    return true;
}

}  // namespace

pricer_portfolio::PortfolioMode impliedPortfolioMode(const ImpliedField& field,
                                                     pricer_quantities::Quantity quantity) {
    const std::string quantityName(pricer_quantities::definitionOf(quantity).name);
    return pricer_portfolio::PortfolioMode{
        .columns = {std::string(field.name), quantityName},
        .quotes = {quantityName},
        .valueRow = [&field, quantity](const pricer_portfolio::PortfolioRow& row) {
            const double target = row.quotes.front();
            const ImpliedOutcome outcome =
                impliedValue(field, quantity, target, row.record, row.stop);
            // What brevant-cli --implied tells of the row's record: the
            // inputs outside the model but the implied field, and a second
            // root.
            pricer_quantities::Record others = row.record;
            others.*field.member = searchStart(field, row.record);
            std::vector<pricer_portfolio::RowWarning> warnings;
            const bool claim = quantity != pricer_quantities::Quantity::bondPrice;
            for (pricer_checks::Finding& finding : pricer_checks::inputFindings(
                     others, claim ? pricer_checks::isClaimInput : anyField)) {
                warnings.push_back({std::move(finding.message), finding.field});
            }
            if (outcome.implied) {
                if (outcome.implied->otherValue) {
                    warnings.push_back(
                        {otherRootWarning(field, quantity, target, *outcome.implied)});
                }
                return pricer_portfolio::RowResult{
                    {{outcome.implied->value, outcome.implied->achieved}}, {}, std::move(warnings)};
            }
            return pricer_portfolio::RowResult{
                {},
                outcome.unattainable ? outcome.unattainable->message : outcome.problem,
                std::move(warnings)};
        }};
}

}  // namespace pricer_calibration
