// The curve fit against the literal valuation: a known record recovered from
// its own curve from several starts, the same bits with one thread and with
// all, residuals and RMSE as the literal spreads give them, and the quotes
// file read or refused by row and column.
#include "pricer/calibration/calibration.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "literal_quantities.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_calibration;
using pricer_quantities::Record;

namespace {

const std::vector<double> maturities{0.5, 1, 2, 5, 10};

// The answer the fits must find. Fields not set here keep their initial values, and tests that
// start from this record leave the fields they do not fit at the truth.
Record truth() {
    Record record = pricer_quantities::initialRecord();
    record.X = 1.6;
    record.sigma = 0.25;
    record.omega = 0.45;
    return record;
}

// The known record's curve, from the literal valuation.
std::vector<SpreadQuote> ownCurve(int steps = 200) {
    // Callers that leave steps out fit records with the step count of initialRecord. The default
    // must agree with it, or the curve could not be matched to 1e-8.
    std::vector<SpreadQuote> quotes;
    for (const double T : maturities) {
        Record record = truth();
        record.seriesSteps = steps;
        record.T = T;
        quotes.push_back(
            SpreadQuote{.T = T, .spreadBasisPoints = literal::spreadBasisPoints(record)});
    }
    return quotes;
}

TEST(CurveFit, RecoversAKnownRecordFromItsOwnCurveFromSeveralStarts) {
    const std::vector<SpreadQuote> quotes = ownCurve();
    struct Start {
        const char* fields;
        double X;
        double sigma;
        double omega;
    };
    // Each start is off only in the fields it names. Starting "X,sigma" from a wrong omega, for
    // example, would leave no exact solution to recover. The last start has omega at 0.
    for (const Start start :
         {Start{"X,sigma", 1.4, 0.2, 0.45}, Start{"X,sigma", 3, 0.1, 0.45},
          Start{"X,sigma", 1.1, 0.4, 0.45}, Start{"sigma,omega", 1.6, 0.1, 0.8},
          Start{"X,sigma,omega", 1.4, 0.2, 0.3}, Start{"omega", 1.6, 0.25, 0}}) {
        SCOPED_TRACE(std::string(start.fields) + " from X " + std::to_string(start.X));
        Record record = truth();
        record.X = start.X;
        record.sigma = start.sigma;
        record.omega = start.omega;
        const FieldList list = readFieldList(start.fields);
        ASSERT_TRUE(list.problem.empty());
        const CurveFit fit = fitCurve(record, list.fields, quotes);
        ASSERT_TRUE(fit.problem.empty()) << fit.problem;
        // The bounds are relative: 1.6e-8 for X and 2.5e-9 for sigma. All three fields are checked
        // for each start, so a field that was not named must also have stayed where it was.
        EXPECT_NEAR(fit.record.X, 1.6, 1.6 * 1e-8);
        EXPECT_NEAR(fit.record.sigma, 0.25, 0.25 * 1e-8);
        EXPECT_NEAR(fit.record.omega, 0.45, 0.45 * 1e-8);
        EXPECT_LT(fit.rmseBasisPoints, 1e-8);
        // No start is already the answer, so a count of 0 would mean that no step was recorded.
        EXPECT_GT(fit.iterations, 0);
    }
}

TEST(CurveFit, ResidualsAreTheLiteralSpreadsLessTheQuotesWithTheSameBitsOnAnyThreads) {
    std::vector<SpreadQuote> quotes = ownCurve();
    // Moving the one-year quote by 5 and fitting X alone leaves residuals that do not vanish, so
    // their bits are worth comparing. The weight of 4 and the added quote of weight 0 make a plain
    // average differ from the weighted one.
    quotes[1].spreadBasisPoints += 5;
    quotes[3].weight = 4;
    quotes.push_back(SpreadQuote{.T = 3, .spreadBasisPoints = 900, .weight = 0});
    const FieldList list = readFieldList("X");
    const CurveFit first = fitCurve(pricer_quantities::initialRecord(), list.fields, quotes);
    ASSERT_TRUE(first.problem.empty()) << first.problem;
    double weightedSquares = 0;
    double weights = 0;
    for (std::size_t k = 0; k < quotes.size(); ++k) {
        Record record = first.record;
        record.T = quotes[k].T;
        const double residual = literal::spreadBasisPoints(record) - quotes[k].spreadBasisPoints;
        // Compared without tolerance, so the fit must value each maturity with the final record
        // and subtract the quote from the model, not the reverse.
        EXPECT_TRUE(sameBits(first.residualsBasisPoints[k], residual)) << k;
        // The order matters: sums of doubles depend on it in their last bits, so this loop has to
        // add in quote order for the rmse below to agree.
        weightedSquares += quotes[k].weight * residual * residual;
        weights += quotes[k].weight;
    }
    // The divisor is the sum of the weights, not the number of quotes. Residuals 3 and 1 with
    // weights 1 and 4 give sqrt((9 + 4) / 5), about 1.61.
    EXPECT_TRUE(sameBits(first.rmseBasisPoints, std::sqrt(weightedSquares / weights)));
    // The iteration count is compared too, so the path to the answer may not depend on the threads
    // either.
    withOneThreadAndWithAll([&] {
        const CurveFit again = fitCurve(pricer_quantities::initialRecord(), list.fields, quotes);
        EXPECT_TRUE(sameBits(again.record.X, first.record.X));
        EXPECT_TRUE(sameBits(again.rmseBasisPoints, first.rmseBasisPoints));
        EXPECT_EQ(again.iterations, first.iterations);
    });
}

// The fit values its curve with the record's step count: a curve of a
// 30-step series is recovered from a 30-step start, and its residuals are
// the literal 30-step spreads'.
TEST(CurveFit, FollowsTheRecordsSeriesSteps) {
    const std::vector<SpreadQuote> quotes = ownCurve(30);
    Record start = truth();
    start.X = 1.4;
    start.sigma = 0.2;
    // Must equal the steps passed to ownCurve. With another count the model could not reproduce
    // the quotes exactly, and the 1e-8 bounds would be out of reach.
    start.seriesSteps = 30;
    const FieldList list = readFieldList("X,sigma");
    ASSERT_TRUE(list.problem.empty());
    const CurveFit fit = fitCurve(start, list.fields, quotes);
    ASSERT_TRUE(fit.problem.empty()) << fit.problem;
    EXPECT_NEAR(fit.record.X, 1.6, 1.6 * 1e-8);
    EXPECT_NEAR(fit.record.sigma, 0.25, 0.25 * 1e-8);
    EXPECT_EQ(fit.record.seriesSteps, 30);
    for (std::size_t k = 0; k < quotes.size(); ++k) {
        Record record = fit.record;
        record.T = quotes[k].T;
        EXPECT_TRUE(sameBits(fit.residualsBasisPoints[k],
                             literal::spreadBasisPoints(record) - quotes[k].spreadBasisPoints))
            << k;
    }
}

TEST(CurveFit, AStopRequestedEndsTheFit) {
    std::stop_source stop;
    // Stopped before the fit begins, so the outcome does not depend on timing. Only the stopped
    // flag is checked, not the record.
    stop.request_stop();
    const FieldList list = readFieldList("X,sigma");
    const CurveFit fit =
        fitCurve(pricer_quantities::initialRecord(), list.fields, ownCurve(), stop.get_token());
    EXPECT_TRUE(fit.stopped);
}

TEST(CurveFit, FitsThatCannotBeMadeAreTold) {
    const FieldList list = readFieldList("X,sigma");
    const std::vector<SpreadQuote> one{{.T = 1, .spreadBasisPoints = 100}};
    EXPECT_EQ(fitCurve(pricer_quantities::initialRecord(), list.fields, one).problem,
              "fitting 2 fields needs at least as many quotes of positive weight; there are 1");
    // Fitted with X alone, so that one quote is enough and the count check passes; with two fields
    // the problem above would be told instead of the maturity's.
    const std::vector<SpreadQuote> negative{{.T = -1, .spreadBasisPoints = 100}};
    EXPECT_EQ(
        fitCurve(pricer_quantities::initialRecord(), readFieldList("X").fields, negative).problem,
        "quote 1: a maturity must be a finite positive number");
    EXPECT_EQ(readFieldList("X,X").problem, "X is named twice");
    EXPECT_EQ(readFieldList("X,rho").problem,
              "\"rho\" is not a field a fit can set (X, sigma or omega)");
    // An empty list is read as one field with an empty name, so it gets the unknown-field message.
    EXPECT_EQ(readFieldList("").problem, "\"\" is not a field a fit can set (X, sigma or omega)");
}

// The text is taken by value because fmemopen wants a writable pointer. The copy lives until the
// function returns, after the stream is closed.
SpreadQuotesOutcome quotesOf(std::string text) {
    std::FILE* stream = fmemopen(text.data(), text.size(), "r");
    SpreadQuotesOutcome outcome = readSpreadQuotes(stream);
    std::fclose(stream);
    return outcome;
}

TEST(SpreadQuotes, AreReadByColumnNameAndRefusedByRowAndColumn) {
    // The columns are out of order and one is unknown, which shows that they are found by name and
    // that note is passed over. The empty weight in the first row becomes 1.
    const SpreadQuotesOutcome read = quotesOf("note,spread_bp,T,weight\nx,120,1,\ny,150.5,5,2\n");
    ASSERT_TRUE(read.problem.empty()) << read.problem;
    ASSERT_EQ(read.quotes.size(), 2u);
    EXPECT_EQ(read.quotes[0].T, 1);
    EXPECT_EQ(read.quotes[0].weight, 1);
    EXPECT_EQ(read.quotes[1].spreadBasisPoints, 150.5);
    EXPECT_EQ(read.quotes[1].weight, 2);
    struct Refused {
        const char* text;
        const char* problem;
    };
    // Each text has a single thing wrong, so the message can only be about that. The second has a
    // good first row, which shows that rows count from 1 below the header. A maturity of 0 is
    // refused, while a weight of 0 would be allowed.
    for (const Refused refused :
         {Refused{"T\n1\n", "the quotes have no column \"spread_bp\""},
          Refused{"T,spread_bp\n1,100\n2,wide\n",
                  "row 2, column spread_bp: \"wide\" is not a number"},
          Refused{"T,spread_bp\n0,100\n",
                  "row 1, column T: a maturity must be a finite positive number"},
          Refused{"T,spread_bp,weight\n1,100,-1\n",
                  "row 1, column weight: a weight must be a finite number, 0 or more"}}) {
        EXPECT_EQ(quotesOf(refused.text).problem, refused.problem);
    }
}

}  // namespace
