#include "cli/risk_command.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/command_line_options.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/sensitivities/sensitivities.hpp"

namespace cli {

std::string_view riskHelpText() {
    return "With --sensitivities, prints as CSV the partial derivatives of bond_price (the "
           "bond with principal 100), spread_bp (-1e4 ln(risky / D) / T) and "
           "default_probability (Q at T) by r, alpha, beta, eta, sigma, rho, X and omega, "
           "one row each, per unit of the parameter, the others fixed: forward-mode "
           "automatic differentiation through the valuation's own formulas, one pass, exact "
           "to rounding, in the stable forms of D, M and S wherever the engine values a "
           "claim in them (a small beta, beta T past 709).\n"
           "With --risk, prints bond_price,dv01,cs01,rate_duration,spread_duration,convexity: "
           "dv01 = (V(r - 1bp) - V(r + 1bp)) / 2 with r the short rate today, 1bp = 1e-4; "
           "cs01 the same for a parallel zero spread s multiplying every date's risky price "
           "by exp(-s t), at s = -/+1bp; rate_duration = -(dV/dr) / V; spread_duration = "
           "-(dV/ds) / V at s = 0; convexity = (d2V/dr2) / V. The derivatives by r come "
           "from second-order automatic differentiation, dv01 from two full valuations, "
           "cs01 and the spread duration from the same dates' prices.";
}

int runRiskMode(std::string_view program, pricer_portfolio::ValuationMode mode,
                const pricer_bond::BondInputs& record) {
    for (const std::string& message :
         pricer_checks::outOfRangeMessages(record, [](std::string_view) { return true; })) {
        writeText(stderr, std::string(program) + ": " + message + "\n");
    }
    if (const auto refusal = pricer_checks::scheduleRefusalText(record)) {
        return reportFailure(program, *refusal);
    }
    std::string csv;
    if (mode == pricer_portfolio::ValuationMode::sensitivities) {
        csv = pricer_sensitivities::sensitivitiesCsvHeader() +
              pricer_sensitivities::sensitivitiesCsvRows(
                  pricer_sensitivities::modelSensitivitiesOfAcceptedSchedule(record));
    } else {
        csv = std::string(pricer_sensitivities::riskCsvColumns()) + "\n" +
              pricer_sensitivities::riskCsvFields(
                  pricer_sensitivities::bondRiskOfAcceptedSchedule(record)) +
              "\n";
    }
    return writeStandardOutput(program, csv);
}

}  // namespace cli
