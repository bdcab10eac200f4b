/*
 * Runs one small CSV book through the portfolio run in each valuation mode and compares the whole
 * output text with lines built by another route. For the values mode that route is the literal
 * valuation; for risk and sensitivities it is the same calculation called on a single record. The
 * expected text is built first and the run then made inside withOneThreadAndWithAll, so row order
 * and digits may not depend on the threads. One row cannot be read, which checks its error line
 * and that the row after it is still valued.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "literal_pricer.hpp"
#include "literal_risk.hpp"
#include "number_text/field_number.hpp"
#include "pricer/portfolio/portfolio_run.hpp"
#include "pricer/portfolio/valuation_modes.hpp"
#include "pricer/sensitivities/sensitivities.hpp"
#include "tests/support/recording_sink.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_sensitivities;
using pricer_bond::BondInputs;
using pricer_portfolio::portfolioModeOf;
using pricer_portfolio::ValuationMode;

namespace {

// Two quarterly dates to T = 0.5 by default; the rows change T, X and C.
BondInputs base() {
    BondInputs record = pricer_bond::initialBondInputs();
    record.paymentsPerYear = 4.0;
    return record;
}

// At 4 payments a year the rows have 2, 4, 2 and 1 dates. The X of bad is not a number, and last
// has no coupon. The tests repeat the T, X and C of these lines, so a change here has to be made
// there too.
const std::string book =
    "id,T,X,C,note\n"
    "first,0.5,1.4,5,kept apart\n"
    "second,1,1.2,6,\n"
    "bad,0.5,x,5,\n"
    "last,0.25,2,0,\n";

std::string run(const pricer_portfolio::PortfolioMode& mode,
                pricer_portfolio::PortfolioSummary& summary) {
    // fmemopen takes a writable buffer, so book is copied; the copy lives until after fclose. The
    // base record supplies the fields that have no column.
    std::string text = book;
    std::FILE* input = fmemopen(text.data(), text.size(), "r");
    std::string out;
    summary = pricer_portfolio::runPortfolio(input, base(), mode,
                                             [&](std::string_view lines) { out += lines; });
    std::fclose(input);
    return out;
}

std::string text(double value) {
    return number_text::fieldNumberText(value);
}

BondInputs rowRecord(double T, double X, double C) {
    BondInputs record = base();
    record.T = T;
    record.X = X;
    record.C = C;
    return record;
}

// One empty cell for each of the mode's columns between id and error: 6 for values here, 16 for
// risk below. A new column needs one more comma.
const std::string badLine = "bad,,,,,,,\"row 3, column X: \"\"x\"\" is not a number\"\n";
const std::string badRiskLine =
    "bad,,,,,,,,,,,,,,,,,\"row 3, column X: \"\"x\"\" is not a number\"\n";

// A row of the values mode as the literal valuation gives it.
std::string literalValuesLine(const std::string& id, const BondInputs& inputs) {
    pricer_commands::PricerRecord record;
    // Copies the inputs alone into the wider record. P and d are outputs of the valuation that
    // follows, so they are read only after it has run.
    static_cast<BondInputs&>(record) = inputs;
    RecordingSink sink;
    const double m = literal::valueCouponDebt(record, sink);
    return id + "," + text(record.P) + "," + text(record.d) + "," + text(m) + "," +
           text(literal::bondPrice(inputs)) + "," + text(literal::spreadBasisPoints(inputs)) + "," +
           text(literal::recordDefaultProbability(inputs)) + ",\n";
}

}  // namespace

TEST(PortfolioModes, EachRowHasTheLiteralValuationsBitsInFileOrder) {
    std::string expected = "id,P,d,m,bond_price,spread_bp,default_probability,error\n";
    // The zeros beside bad are not used, since its expected line is fixed. The cells of last can
    // all be read but its valuation fails, which makes it the second failed row.
    for (const auto& [id, T, X, C] :
         {std::tuple{"first", 0.5, 1.4, 5.0}, std::tuple{"second", 1.0, 1.2, 6.0},
          std::tuple{"bad", 0.0, 0.0, 0.0}, std::tuple{"last", 0.25, 2.0, 0.0}}) {
        if (std::string(id) == "bad") {
            expected += badLine;
            continue;
        }
        if (std::string(id) == "last") {
            // A zero-coupon bond has no par principal: the row says so, as
            // the single record's run does.
            expected +=
                "last,,,,,,,P = -nan (d = -nan) is no par principal: the search gave no "
                "finite value\n";
            continue;
        }
        const BondInputs inputs = rowRecord(T, X, C);
        expected += literalValuesLine(id, inputs);
    }
    withOneThreadAndWithAll([&] {
        pricer_portfolio::PortfolioSummary summary;
        EXPECT_EQ(run(portfolioModeOf(ValuationMode::values), summary), expected);
        EXPECT_EQ(summary.rows, 4);
        EXPECT_EQ(summary.failedRows, 2);
    });
}

// The record's step count reaches every row's valuation and its quantities.
TEST(PortfolioModes, RowsAreValuedWithTheRecordsSeriesSteps) {
    // The CSV has no column for the step count, so 23 can reach the rows only through the base
    // record given to the run.
    BondInputs fewSteps = base();
    fewSteps.seriesSteps = 23;
    std::string twoBonds = "id,T,X\nfirst,0.5,1.4\nsecond,1,1.2\n";
    std::string expected = "id,P,d,m,bond_price,spread_bp,default_probability,error\n";
    for (const auto& [id, T, X] : {std::tuple{"first", 0.5, 1.4}, std::tuple{"second", 1.0, 1.2}}) {
        BondInputs inputs = fewSteps;
        inputs.T = T;
        inputs.X = X;
        expected += literalValuesLine(id, inputs);
    }
    withOneThreadAndWithAll([&] {
        // Opened anew in each pass, because a run reads the stream to its end.
        std::FILE* input = fmemopen(twoBonds.data(), twoBonds.size(), "r");
        std::string out;
        const pricer_portfolio::PortfolioSummary summary =
            pricer_portfolio::runPortfolio(input, fewSteps, portfolioModeOf(ValuationMode::values),
                                           [&](std::string_view lines) { out += lines; });
        std::fclose(input);
        EXPECT_EQ(out, expected);
        EXPECT_EQ(summary.failedRows, 0);
    });
}

TEST(PortfolioModes, RiskRowsAreTheSingleRecordsAndAgreeWithTheLiteralDefinitions) {
    std::string expected =
        "id,bond_price,accrued,clean_price,yield,z_spread_bp,short_rate_dv01,cs01,"
        "short_rate_duration,spread_duration,short_rate_convexity,modified_duration,"
        "macaulay_duration,yield_dv01,yield_convexity,z_spread_cs01,jump_to_default,error\n";
    for (const auto& [id, T, X, C] :
         {std::tuple{"first", 0.5, 1.4, 5.0}, std::tuple{"second", 1.0, 1.2, 6.0}}) {
        const BondInputs record = rowRecord(T, X, C);
        const BondRisk risk = bondRisk(record);
        // The tolerance is relative, one part in 1e9, and so needs a positive measure: EXPECT_NEAR
        // fails on a negative tolerance.
        EXPECT_NEAR(risk.shortRateDv01, literal::shortRateDv01(record), 1e-9 * risk.shortRateDv01);
        EXPECT_NEAR(risk.cs01, literal::cs01(record), 1e-9 * risk.cs01);
        expected += std::string(id) + "," + riskCsvFields(risk) + ",\n";
    }
    expected += badRiskLine;
    // With no coupon the row still has risk figures, though the values mode fails it for want of a
    // par principal.
    expected += "last," + riskCsvFields(bondRisk(rowRecord(0.25, 2.0, 0.0))) + ",\n";
    withOneThreadAndWithAll([&] {
        pricer_portfolio::PortfolioSummary summary;
        EXPECT_EQ(run(portfolioModeOf(ValuationMode::risk), summary), expected);
    });
}

TEST(PortfolioModes, SensitivitiesComeInLongFormEightLinesARow) {
    std::string expected = "id,parameter,bond_price,spread_bp,default_probability,error\n";
    // Each line of a row begins with its id and ends with a comma for the empty error cell. bad
    // has a single line, as there is no record to differentiate.
    expected += sensitivitiesCsvRows(modelSensitivities(rowRecord(0.5, 1.4, 5.0)), "first,", ",");
    expected += sensitivitiesCsvRows(modelSensitivities(rowRecord(1.0, 1.2, 6.0)), "second,", ",");
    expected += "bad,,,,,\"row 3, column X: \"\"x\"\" is not a number\"\n";
    expected += sensitivitiesCsvRows(modelSensitivities(rowRecord(0.25, 2.0, 0.0)), "last,", ",");
    withOneThreadAndWithAll([&] {
        pricer_portfolio::PortfolioSummary summary;
        EXPECT_EQ(run(portfolioModeOf(ValuationMode::sensitivities), summary), expected);
    });
}

// Python's mode argument and the command line both reach the modes by this
// table: each name finds its own mode, and no other name finds one.
TEST(PortfolioModes, EachNameFindsItsMode) {
    // The name is value but the enumerator is values, which is why values stands among the refused
    // names below. The size check fails when a mode is added without an entry here. Case counts,
    // so Risk finds nothing.
    const std::vector<std::pair<std::string, ValuationMode>> named = {
        {"value", ValuationMode::values},
        {"risk", ValuationMode::risk},
        {"sensitivities", ValuationMode::sensitivities}};
    ASSERT_EQ(pricer_portfolio::valuationModes().size(), named.size());
    for (const auto& [name, mode] : named) {
        EXPECT_EQ(pricer_portfolio::valuationModeNamed(name), mode) << name;
    }
    for (const char* other : {"", "values", "Risk", "P"}) {
        EXPECT_FALSE(pricer_portfolio::valuationModeNamed(other).has_value()) << other;
    }
    EXPECT_EQ(portfolioModeOf(ValuationMode::values).columns,
              (std::vector<std::string>{"P", "d", "m", "bond_price", "spread_bp",
                                        "default_probability"}));
}
