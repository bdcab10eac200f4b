#include "pricer/calibration/implied_portfolio_mode.hpp"

#include <string>

#include "pricer/calibration/implied_value.hpp"

namespace calibration {

portfolio::PortfolioMode impliedPortfolioMode(const ImpliedField& field,
                                              quantities::Quantity quantity) {
    const std::string quantityName(quantities::definitionOf(quantity).name);
    return portfolio::PortfolioMode{
        .columns = {std::string(field.name), quantityName},
        .quotes = {quantityName},
        .valueRow = [&field, quantity](const portfolio::PortfolioRow& row) {
            const ImpliedOutcome outcome =
                impliedValue(field, quantity, row.quotes.front(), row.record);
            if (outcome.implied) {
                return portfolio::RowResult{
                    {{outcome.implied->value, outcome.implied->achieved}}, {}};
            }
            return portfolio::RowResult{
                {}, outcome.unattainable ? outcome.unattainable->message : outcome.problem};
        }};
}

}  // namespace calibration
