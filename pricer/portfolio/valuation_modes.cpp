/*
 * Builds the valuation modes a portfolio run can use, pairing a list of columns with a function
 * that turns one resolved row into cells. For an undated bond the function first asks the checks
 * whether the record is refused, then calls the engine; a refused row still carries its input
 * warnings. The row functions keep no state between calls, as the run calls them from several
 * threads at once. Three modes sit in a table searched by enum value or by name, while the mode
 * for the bond price alone has its own function.
 */
#include "pricer/portfolio/valuation_modes.hpp"

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pricer/bond/bond_price_sum.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/bond/record_claims.hpp"
#include "pricer/checks/findings.hpp"
#include "pricer/checks/par_principal_check.hpp"
#include "pricer/checks/series_settling.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/model/risky_claim.hpp"
#include "pricer/model/term_structure.hpp"
#include "pricer/quantities/bond_price.hpp"
#include "pricer/sensitivities/bond_risk.hpp"
#include "pricer/sensitivities/dated_bond_risk.hpp"
#include "pricer/sensitivities/model_sensitivities.hpp"

namespace pricer_portfolio {

namespace {

using pricer_sensitivities::BondRisk;
using pricer_sensitivities::ModelSensitivities;
using pricer_sensitivities::QuantityValues;

// Splits at commas and does not unquote: "a,b" gives a and b, a trailing comma gives a last empty
// name, and an empty text gives one empty name.
std::vector<std::string> columnsOf(std::string_view csv) {
    std::vector<std::string> columns;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = csv.find(',', at);
        // For the last name end is npos, and substr cuts the overlong count back to the end of the
        // text.
        columns.emplace_back(csv.substr(at, end - at));
        if (end == std::string_view::npos) {
            return columns;
        }
        at = end + 1;
    }
}

// A refused schedule, or at auto steps a claim of the row whose Q does not
// settle: either fails the row.
std::optional<std::string> rowRefusalOf(const pricer_bond::BondInputs& record) {
    // The schedule is checked first, so its refusal is the one told when both checks would object.
    if (auto refusal = pricer_checks::scheduleRefusalText(record)) {
        return refusal;
    }
    return pricer_checks::unsettledRecordMessage(record);
}

// The warnings of the findings the record valued alone is told, less the
// refusal and the par principal, which fail the row instead.
std::vector<RowWarning> warningsOf(std::vector<pricer_checks::Finding> findings) {
    std::vector<RowWarning> warnings;
    for (pricer_checks::Finding& finding : findings) {
        // A missing par principal is left out because valueRow reports it as the row's error, and
        // it would otherwise be told twice.
        if (pricer_checks::isWarning(finding.kind) &&
            finding.kind != pricer_checks::Finding::Kind::noParPrincipal) {
            warnings.push_back({std::move(finding.message), finding.field});
        }
    }
    return warnings;
}

// brevant-cli --risk and --sensitivities warn of every input outside the
// model, then of a maturity off the payment grid.
std::vector<RowWarning> inputWarnings(const pricer_bond::BondInputs& record) {
    // The predicate accepts every field name, so no input is left out; datedRiskRow passes a
    // narrower one.
    std::vector<pricer_checks::Finding> findings =
        pricer_checks::inputFindings(record, [](std::string_view) { return true; });
    for (pricer_checks::Finding& finding : pricer_checks::paymentGridFindings(record)) {
        findings.push_back(std::move(finding));
    }
    return warningsOf(std::move(findings));
}

// Prices the schedule once and derives both the coupon debt and the bond price from those prices.
// A row can end in three ways: refused with no lines, valued in full, or without a par principal,
// where it has an error and a partly filled line together.
RowResult valueRow(const PortfolioRow& row) {
    const pricer_bond::BondInputs& record = row.record;
    // Must come before pricing, which is given only records that passed both checks.
    if (auto refusal = rowRefusalOf(record)) {
        return RowResult{
            .lines = {}, .error = std::move(*refusal), .warnings = inputWarnings(record)};
    }
    const std::vector<double> prices = pricer_bond::priceSchedule(record, row.stop);
    const pricer_bond::CouponDebtValue value = pricer_bond::couponDebtFromPrices(record, prices);
    // The findings of "Run Single" on the row's record.
    std::vector<RowWarning> warnings = warningsOf(
        pricer_checks::recordFindings(record, {.refusal = std::nullopt, .value = value}));
    const pricer_model::ClaimValue claim = pricer_bond::recordClaimAtMaturity(record);
    // The bond with principal 100 and the claim at T need no par principal:
    // a row without one (a zero-coupon bond, say) keeps them beside its
    // message.
    const OutputCell bondPrice = pricer_bond::bondPriceSum(record, prices, 0.0);
    const OutputCell spread = pricer_model::creditSpreadBasisPoints(claim);
    const OutputCell probability = claim.defaultProbability;
    // Checked after the other three figures are ready, so they can be kept. Because error is set,
    // appendPortfolioCsvLines writes the row with empty values; the kept figures reach a front end
    // that takes results through runPortfolioRows.
    if (const auto fault = pricer_checks::checkParPrincipal(value)) {
        const OutputCell empty = std::string();
        return RowResult{.lines = {{empty, empty, empty, bondPrice, spread, probability}},
                         .error = pricer_checks::parPrincipalMessage(*fault, value),
                         .warnings = std::move(warnings)};
    }
    return RowResult{.lines = {{value.P, value.d, value.m, bondPrice, spread, probability}},
                     .error = {},
                     .warnings = std::move(warnings)};
}

// Dated schedules are priced by their own dates, which the settling check of
// auto steps does not reach.
constexpr std::string_view datedAutoStepsRefusal = "--steps auto does not go with a dated bond";

// A dated bond's row: its schedule's risk, or why its terms are refused.
// Its T and the undated grid are not its own, so they are not told of.
RowResult datedRiskRow(const PortfolioRow& row) {
    if (row.record.seriesSteps == pricer_model::autoSeriesSteps) {
        return RowResult{.lines = {}, .error = std::string(datedAutoStepsRefusal), .warnings = {}};
    }
    // The two fields left out belong to the undated grid. Gathered before the valuation so that a
    // row refused by datedBondRisk keeps its warnings too.
    std::vector<RowWarning> warnings =
        warningsOf(pricer_checks::inputFindings(row.record, [](std::string_view field) {
            return field != "T" && field != "paymentsPerYear";
        }));
    // Needs row.dated to be set, which riskRow has checked. The outcome is either the risk or a
    // text saying why the terms were refused.
    auto found = pricer_sensitivities::datedBondRisk(row.record, *row.dated);
    if (auto* refusal = std::get_if<std::string>(&found)) {
        return RowResult{
            .lines = {}, .error = std::move(*refusal), .warnings = std::move(warnings)};
    }
    const auto values = pricer_sensitivities::riskValues(std::get<BondRisk>(found));
    return RowResult{.lines = {std::vector<OutputCell>(values.begin(), values.end())},
                     .error = {},
                     .warnings = std::move(warnings)};
}

RowResult riskRow(const PortfolioRow& row) {
    // Dated rows branch off before rowRefusalOf, which is given the record alone and would know
    // nothing of the row's dates.
    if (row.dated) {
        return datedRiskRow(row);
    }
    if (auto refusal = rowRefusalOf(row.record)) {
        return RowResult{
            .lines = {}, .error = std::move(*refusal), .warnings = inputWarnings(row.record)};
    }
    // This engine call expects a schedule already accepted, so the refusal check above has to stay
    // ahead of it. The array's order becomes the order of the cells and must agree with
    // riskCsvColumns().
    const std::array<double, pricer_sensitivities::riskColumnCount> values =
        pricer_sensitivities::riskValues(
            pricer_sensitivities::bondRiskOfAcceptedSchedule(row.record, row.stop));
    return RowResult{.lines = {std::vector<OutputCell>(values.begin(), values.end())},
                     .error = {},
                     .warnings = inputWarnings(row.record)};
}

// Writes one line per model parameter instead of one per row, so an accepted row gives
// modelParameterCount lines, which all get the same id in the CSV.
RowResult sensitivitiesRow(const PortfolioRow& row) {
    if (auto refusal = rowRefusalOf(row.record)) {
        return RowResult{
            .lines = {}, .error = std::move(*refusal), .warnings = inputWarnings(row.record)};
    }
    const ModelSensitivities found =
        pricer_sensitivities::modelSensitivitiesOfAcceptedSchedule(row.record, row.stop);
    RowResult result;
    result.warnings = inputWarnings(row.record);
    for (std::size_t k = 0; k < pricer_sensitivities::modelParameterCount; ++k) {
        const QuantityValues& values = found.byParameter[k];
        // The parameter's name fills the first column and tells the row's lines apart; the four
        // cells must keep the order of the mode's columns.
        result.lines.push_back({std::string(pricer_sensitivities::modelParameters[k].name),
                                values.bondPrice, values.spreadBasisPoints,
                                values.defaultProbability});
    }
    return result;
}

// Refuses on the schedule alone, without the settling check that rowRefusalOf adds for the other
// modes.
RowResult bondPriceRow(const PortfolioRow& row) {
    if (auto refusal = pricer_checks::scheduleRefusalText(row.record)) {
        return RowResult{
            .lines = {}, .error = std::move(*refusal), .warnings = inputWarnings(row.record)};
    }
    return RowResult{.lines = {{pricer_quantities::bondPrice(row.record)}},
                     .error = {},
                     .warnings = inputWarnings(row.record)};
}

PortfolioMode valuesMode() {
    // The columns must stay in the order in which valueRow fills its cells, since nothing ties a
    // cell to its name but its position.
    return PortfolioMode{
        .columns = {"P", "d", "m", "bond_price", "spread_bp", "default_probability"},
        .quotes = {},
        .valueRow = valueRow};
}

PortfolioMode riskMode() {
    return PortfolioMode{.columns = columnsOf(pricer_sensitivities::riskCsvColumns()),
                         .quotes = {},
                         .valueRow = riskRow,
                         .valuesDatedRows = true};
}

PortfolioMode sensitivitiesMode() {
    std::string header = pricer_sensitivities::sensitivitiesCsvHeader();
    // Drops the header's last character, its line end, which would otherwise become part of the
    // last column's name.
    header.pop_back();
    return PortfolioMode{.columns = columnsOf(header), .quotes = {}, .valueRow = sensitivitiesRow};
}

// Entries must stand in the order of the enum's values, because portfolioModeOf uses the value as
// an index. A new mode needs its entry at the matching place, and the array's size raised.
constexpr std::array<ValuationModeEntry, 3> modes{{
    {ValuationMode::values, "value", valuesMode},
    {ValuationMode::risk, "risk", riskMode},
    {ValuationMode::sensitivities, "sensitivities", sensitivitiesMode},
}};

}  // namespace

// Not in the table, so valuationModeNamed does not find it and a caller has to ask for it
// directly.
PortfolioMode bondPriceMode() {
    return PortfolioMode{.columns = {"bond_price"}, .quotes = {}, .valueRow = bondPriceRow};
}

std::span<const ValuationModeEntry> valuationModes() {
    // The span views the table itself, which lives as long as the program, so callers may keep it.
    return modes;
}

PortfolioMode portfolioModeOf(ValuationMode mode) {
    // The index is not range-checked, so the value has to be one the table has an entry for. The
    // mode is built anew on each call.
    return modes[static_cast<std::size_t>(mode)].make();
}

std::optional<ValuationMode> valuationModeNamed(std::string_view name) {
    for (const ValuationModeEntry& entry : modes) {
        // The match is exact, case included; an unknown name gives nothing, and the caller decides
        // what to tell the user.
        if (entry.name == name) {
            return entry.mode;
        }
    }
    return std::nullopt;
}

}  // namespace pricer_portfolio
