// The fit of an issuer's fields to its bonds' quotes: quotes formed from the
// literal valuation at known fields are fitted back, a bond of no weight
// moves nothing, the bits do not follow the thread count, and a book that
// cannot be fitted says why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "literal_quotes.hpp"
#include "pricer/calibration/bond_fit.hpp"
#include "pricer/calibration/curve_fit.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_calibration;

namespace {

struct Bond {
    double T;
    double C;
};

// Four bonds for two fitted fields, so the fit has more quotes than unknowns and one X and one
// sigma must suit all the maturities.
const std::vector<Bond> issuerBonds{{1.0, 5.0}, {2.0, 6.0}, {3.0, 4.0}, {5.0, 7.0}};

Record bondRecord(const Bond& bond) {
    Record record = pricer_quantities::initialRecord();
    record.paymentsPerYear = 2.0;
    record.T = bond.T;
    record.C = bond.C;
    return record;
}

// The issuer's bonds quoted from the literal valuation at X 1.3, sigma 0.25.
std::vector<BondQuote> quotedBonds(Quantity quantity) {
    // Only the copy named quoted carries the known X and sigma. The record stored with the quote
    // keeps the initial values, so the fit cannot read the answer from its input. The ids run from
    // "1" to "4", as the size is read before the bond is added.
    std::vector<BondQuote> bonds;
    for (const Bond& bond : issuerBonds) {
        Record record = bondRecord(bond);
        Record quoted = record;
        quoted.X = 1.3;
        quoted.sigma = 0.25;
        bonds.push_back(
            {std::to_string(bonds.size() + 1), record, literalQuote(quantity, quoted), 1.0});
    }
    return bonds;
}

std::vector<const ImpliedField*> xAndSigma() {
    return {impliedFieldNamed("X"), impliedFieldNamed("sigma")};
}

}  // namespace

TEST(BondFit, FitsTheFieldsBackFromEachKindOfQuote) {
    // Going through bondFitQuantities covers whatever kinds of quote the fit accepts, as long as
    // literalQuote can form them.
    for (const Quantity quantity : bondFitQuantities()) {
        SCOPED_TRACE(std::string(pricer_quantities::definitionOf(quantity).name));
        const std::vector<BondQuote> bonds = quotedBonds(quantity);
        const FieldFit fit = fitBonds(xAndSigma(), quantity, bonds);
        ASSERT_EQ(fit.problem, "");
        EXPECT_NEAR(fit.record.X, 1.3, 1e-7);
        EXPECT_NEAR(fit.record.sigma, 0.25, 1e-7);
        ASSERT_EQ(fit.residuals.size(), bonds.size());
        for (const double residual : fit.residuals) {
            // The bound scales with the first quote because the quantities differ in size: a quote
            // of 100 allows 1e-7, one of 0.08 only 8e-11.
            EXPECT_LE(std::abs(residual), 1e-9 * std::abs(bonds.front().quote));
        }
        EXPECT_LE(fit.rmse, 1e-9 * std::abs(bonds.front().quote));
    }
}

TEST(BondFit, ABondOfNoWeightMovesNothingAndThreadsChangeNoBit) {
    std::vector<BondQuote> bonds = quotedBonds(Quantity::cleanPrice);
    const FieldFit fit = fitBonds(xAndSigma(), Quantity::cleanPrice, bonds);
    // The stray is the last bond again with another quote. Equal bits in the rmse, with five bonds
    // against four, mean that a weight of 0 adds neither to the sum of squares nor to its divisor.
    BondQuote stray = bonds.back();
    stray.quote = 60.0;
    stray.weight = 0.0;
    bonds.push_back(stray);
    // The first fit, made outside this helper, is the yardstick for each thread count. An ASSERT
    // that fails in the lambda leaves only the lambda, not the test.
    withOneThreadAndWithAll([&] {
        const FieldFit again = fitBonds(xAndSigma(), Quantity::cleanPrice, bonds);
        ASSERT_EQ(again.problem, "");
        EXPECT_TRUE(sameBits(again.record.X, fit.record.X));
        EXPECT_TRUE(sameBits(again.record.sigma, fit.record.sigma));
        EXPECT_TRUE(sameBits(again.rmse, fit.rmse));
        // Its residual is told all the same.
        EXPECT_GT(again.residuals.back(), 10.0);
    });
}

TEST(BondFit, MoreFieldsThanWeightedBondsIsAProblem) {
    std::vector<BondQuote> bonds = quotedBonds(Quantity::yield);
    // One bond is left for two fields, and the message gives both numbers.
    bonds.resize(1);
    EXPECT_EQ(fitBonds(xAndSigma(), Quantity::yield, bonds).problem,
              "fitting 2 fields needs at least as many quotes of positive weight; there are 1");
}

TEST(BondFit, TheBooksFileIsReadAsAPortfolioWithOneQuoteColumn) {
    const auto read = [](const std::string& text) {
        // fmemopen takes a non-const pointer, hence the cast; mode "r" only reads. The stream
        // works on the text's own buffer, so it is closed before the text can go.
        std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
        BondQuotesOutcome outcome = readBondQuotes(stream, pricer_quantities::initialRecord());
        std::fclose(stream);
        return outcome;
    };
    // Row A leaves its weight empty and gets 1. The exact comparisons hold because 0.085 in the
    // file and in the code round to the same double.
    const BondQuotesOutcome book = read("id,T,C,yield,weight\nA,1,5,0.08,\nB,2,6,0.085,2\n");
    ASSERT_EQ(book.problem, "");
    EXPECT_EQ(book.quantity, Quantity::yield);
    ASSERT_EQ(book.bonds.size(), 2u);
    EXPECT_EQ(book.bonds[1].id, "B");
    EXPECT_EQ(book.bonds[1].record.C, 6.0);
    EXPECT_EQ(book.bonds[0].weight, 1.0);
    EXPECT_EQ(book.bonds[1].weight, 2.0);
    EXPECT_EQ(book.bonds[1].quote, 0.085);
    // A column called spread_bp does not count as a quote column here, so none is found. With two
    // quote columns the choice would be open, and that is refused as well. Rows are numbered from
    // 1 below the header.
    EXPECT_EQ(read("id,T,spread_bp\nA,1,100\n").problem,
              "the bonds need one quote column, clean_price, yield or z_spread_bp; there is none");
    EXPECT_EQ(read("T,yield,clean_price\n1,0.08,97\n").problem,
              "the bonds need one quote column, clean_price, yield or z_spread_bp; there are 2");
    EXPECT_EQ(read("T,yield,weight\n1,0.08,-1\n").problem,
              "row 1, column weight: \"-1\" is not a finite weight of 0 or more");
    EXPECT_EQ(read("T,yield\nx,0.08\n").problem, "row 1, column T: \"x\" is not a number");
    EXPECT_EQ(read("T,yield\n").problem, "there are no bonds below the header row");
}

// A dated bond beside the undated ones: semiannual 5% to 2028-06-15 valued
// 2027-03-10 in 30/360, its payments 97, 280 and 463 days on, 85/360 of a
// year accrued, its clean price from the literal zero prices.
TEST(BondFit, ADatedBondIsFittedOnItsOwnSchedule) {
    // Each coupon is 5 / 2 = 2.5, and the last payment adds the 100 of principal. Taking off the
    // accrued 5 x 85 / 360, about 1.18, turns the full price into the clean one.
    const auto literalClean = [](const Record& record) {
        return literal::datedBondPrice(record, {{97, 2.5}, {280, 2.5}, {463, 102.5}}) -
               5.0 * (85.0 / 360.0);
    };
    std::vector<BondQuote> bonds = quotedBonds(Quantity::cleanPrice);
    // The record says T 1, but the dates put maturity 463 days on. Valuing the bond from T would
    // price other payments than those behind its quote.
    Record record = bondRecord({1.0, 5.0});
    Record quoted = record;
    quoted.X = 1.3;
    quoted.sigma = 0.25;
    pricer_dates::DatedTerms terms;
    terms.valuationDate = "2027-03-10";
    terms.maturityDate = "2028-06-15";
    bonds.push_back({"dated", record, literalClean(quoted), 1.0, terms});
    const FieldFit fit = fitBonds(xAndSigma(), Quantity::cleanPrice, bonds);
    ASSERT_EQ(fit.problem, "");
    EXPECT_NEAR(fit.record.X, 1.3, 1e-7);
    EXPECT_NEAR(fit.record.sigma, 0.25, 1e-7);
    EXPECT_LE(std::abs(fit.residuals.back()), 1e-9 * bonds.back().quote);

    // The same book with one impossible date is refused, and the message names the bond by its id
    // and then the field.
    bonds.back().dated->maturityDate = "2027-02-30";
    EXPECT_EQ(fitBonds(xAndSigma(), Quantity::cleanPrice, bonds).problem,
              "bond dated: maturityDate: \"2027-02-30\" is not a date");
}
