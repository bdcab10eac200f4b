/*
 * Values one bond record and prints either its parameter sensitivities or its row of risk figures
 * as CSV. Inputs out of range are only warned about, while a refused schedule ends the run before
 * anything is computed. The help text beside it defines the columns and their sign and unit
 * conventions.
 */
#include "cli/risk_command.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/command_line_options.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/sensitivities/sensitivities.hpp"

namespace cli {

// The adjacent literals join into one with static storage, so the returned view stays valid for
// the whole run. The column names and formulas are written out by hand here, while the output
// takes its header from riskCsvColumns: a change to the columns has to be made in both. The
// conventions can be checked by numbers: with V = 100 and a modified duration of 4, dV/dy is -400,
// so yield_dv01 is 0.04 per 100.
std::string_view riskHelpText() {
    return "With --sensitivities, prints as CSV the partial derivatives of bond_price (the "
           "bond with principal 100), spread_bp (-1e4 ln(risky / D) / T) and "
           "default_probability (Q at T) by r, alpha, beta, eta, sigma, rho, X and omega, "
           "one row each, per unit of the parameter, the others fixed: forward-mode "
           "automatic differentiation through the valuation's own formulas, one pass, exact "
           "to rounding, in the stable forms of D, M and S wherever the engine values a "
           "claim in them (a small beta, beta T past 709).\n"
           "With --risk, prints bond_price,accrued,clean_price,yield,z_spread_bp,"
           "short_rate_dv01,cs01,short_rate_duration,spread_duration,short_rate_convexity,"
           "modified_duration,macaulay_duration,yield_dv01,yield_convexity,z_spread_cs01,"
           "jump_to_default, V being the bond with principal 100 and cf_j its payments at the "
           "model times t_j: bond_price = V, the dirty value per 100; accrued the coupon "
           "accrued per 100 at the valuation date, 0 for an undated bond, whose time 0 is a "
           "coupon date; clean_price = bond_price - accrued. yield y: the yield to maturity "
           "compounded paymentsPerYear (ppy) times a year, V = sum cf_j (1 + y/ppy)^(-ppy t_j), "
           "to adjacent doubles; modified_duration = -(1/V) dV/dy; macaulay_duration = (1/V) "
           "sum t_j cf_j (1 + y/ppy)^(-ppy t_j); yield_dv01 = -(dV/dy) 1e-4, positive for a "
           "long bond; yield_convexity = (1/V) d2V/dy2. z_spread_bp: the constant, continuously "
           "compounded spread z over the model's own default-free curve D(t), not a market "
           "curve, with V = sum cf_j D(t_j) exp(-z t_j), in bp; z_spread_cs01 = (V(z - 1bp) - "
           "V(z + 1bp)) / 2 on that curve. jump_to_default = V - (1 - omega) sum cf_j D(t_j), "
           "the loss per 100 if the issuer defaulted today. "
           "short_rate_dv01 = (V(r - 1bp) - V(r + 1bp)) / 2 with r the model's short rate "
           "today, 1bp = 1e-4; cs01 the same for a parallel zero spread s multiplying every "
           "date's risky price by exp(-s t), at s = -/+1bp; short_rate_duration = -(dV/dr) / V; "
           "spread_duration = -(dV/ds) / V at s = 0; short_rate_convexity = (d2V/dr2) / V: "
           "derivatives in the short rate, not in yield. The derivatives by r come from "
           "second-order automatic differentiation, short_rate_dv01 from two full valuations, "
           "cs01 and the spread duration from the same dates' prices.";
}

int runRiskMode(std::string_view program, pricer_portfolio::ValuationMode mode,
                const pricer_bond::BondInputs& record) {
    // The predicate accepts every name, so no message is filtered out. The valuation goes on after
    // them.
    for (const std::string& message :
         pricer_checks::outOfRangeMessages(record, [](std::string_view) { return true; })) {
        writeText(stderr, std::string(program) + ": " + message + "\n");
    }
    // Must come before the valuations below, which are the variants for a schedule already
    // accepted and are given no way here to refuse one.
    if (const auto refusal = pricer_checks::scheduleRefusalText(record)) {
        return reportFailure(program, *refusal);
    }
    std::string csv;
    // Any mode other than sensitivities gets the risk row.
    if (mode == pricer_portfolio::ValuationMode::sensitivities) {
        // No line ends are added here: the header and the rows are joined as they come, unlike the
        // risk columns and fields below, which each get one.
        csv = pricer_sensitivities::sensitivitiesCsvHeader() +
              pricer_sensitivities::sensitivitiesCsvRows(
                  pricer_sensitivities::modelSensitivitiesOfAcceptedSchedule(record));
    } else {
        csv = std::string(pricer_sensitivities::riskCsvColumns()) + "\n" +
              pricer_sensitivities::riskCsvFields(
                  pricer_sensitivities::bondRiskOfAcceptedSchedule(record)) +
              "\n";
    }
    // The CSV is complete before the first byte is written, so an exception during the valuation
    // leaves standard output empty.
    return writeStandardOutput(program, csv);
}

}  // namespace cli
