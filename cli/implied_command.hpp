#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/market_options.hpp"
#include "pricer/calibration/implied_field.hpp"
#include "pricer/calibration/implied_value.hpp"
#include "pricer/quantities/quantity.hpp"

namespace cli {

// --implied FIELD --from QUANTITY[=VALUE], read.
struct ImpliedRequest {
    const pricer_calibration::ImpliedField* field = nullptr;
    pricer_quantities::Quantity quantity{};
    std::optional<double> target;  // for one record; a portfolio's come from its rows
};

// The request, or nothing when it is told on standard error as a usage error.
[[nodiscard]] std::optional<ImpliedRequest> readImpliedRequest(std::string_view program,
                                                               const MarketRequest& request);

// FIELD<TAB>value and QUANTITY<TAB>achieved; status 1 with the attainable
// range on standard error for a target no value reaches.
// measure, when given, forms the quantity in place of its definition (a
// dated bond's); the record's T and payment grid are then not warned of.
int runImpliedValue(std::string_view program, const pricer_quantities::Record& record,
                    const ImpliedRequest& request,
                    const pricer_calibration::QuantityMeasure& measure = {});

// The CSV id,FIELD,QUANTITY,error for every row of the portfolio file.
int runImpliedPortfolio(std::string_view program, const pricer_quantities::Record& record,
                        const ImpliedRequest& request, const std::string& file);

}  // namespace cli
