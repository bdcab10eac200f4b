#pragma once

// brevant-cli's dated bonds: --valuation-date and --maturity-date in place
// of T, with a day count, a calendar and a business-day convention, valued
// with --risk.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line_options.hpp"
#include "cli/market_options.hpp"
#include "pricer/bond/bond_inputs.hpp"

namespace cli {

struct DatedBondRequest {
    std::optional<std::string> valuationDate;
    std::optional<std::string> maturityDate;
    std::optional<std::string> dayCount;
    std::optional<std::string> calendar;
    std::optional<std::string> businessDayConvention;

    [[nodiscard]] bool requested() const;
};

void appendDatedBondOptions(std::vector<CommandLineOption>& options, DatedBondRequest& request);

// What --help says of dated bonds: the schedule, the day counts, the model's times.
[[nodiscard]] std::string_view datedBondHelpText();

// --risk on the record's bond with the request's dates: the CSV of
// runRiskMode. Terms the schedule refuses are told on standard error with
// status 2, as a bad command line is.
int runDatedBondRisk(std::string_view program, const pricer_bond::BondInputs& record,
                     const DatedBondRequest& request);

// --implied FIELD --from QUANTITY=VALUE on the record's bond with the
// request's dates: the lines of runImpliedValue. Refused terms as for
// runDatedBondRisk.
int runDatedImpliedValue(std::string_view program, const pricer_bond::BondInputs& record,
                         const DatedBondRequest& request, const MarketRequest& market);

}  // namespace cli
