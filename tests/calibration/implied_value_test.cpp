// Implied values against the literal form of the valuation: each reproduces
// its target, is the nearest double, has the same bits with one thread and
// with all, and round trips; unattainable targets tell their range.
#include "pricer/calibration/calibration.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <thread>

#include <cmath>
#include <limits>
#include <ostream>

#include "implied_cases.hpp"
#include "literal_quantities.hpp"
#include "number_text/field_number.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_calibration;
using pricer_quantities::Quantity;
using pricer_quantities::Record;

// GoogleTest finds this by argument-dependent lookup, so it stands in the global namespace beside
// `ImpliedCase` and not in the unnamed one. Without it a failing parameter would print as raw
// bytes.
void PrintTo(const ImpliedCase& c, std::ostream* out) {
    *out << c.name;
}

namespace {

// The reference that the searched values are held against. The switch has no default, so a
// compiler that warns about unhandled enumerators points here when a quantity is added.
double literalQuantity(Quantity quantity, const Record& record) {
    switch (quantity) {
        case Quantity::spreadBasisPoints:
            return literal::spreadBasisPoints(record);
        case Quantity::defaultProbability:
            return literal::recordDefaultProbability(record);
        case Quantity::riskyZeroPrice:
            return literal::recordRiskyZeroPrice(record);
        case Quantity::bondPrice:
            return literal::bondPrice(record);
        // The market quantities have no literal form here: a case of one is
        // a fault of the table, not a number to compare.
        case Quantity::cleanPrice:
        case Quantity::yield:
        case Quantity::zSpreadBasisPoints:
            break;
    }
    // `ADD_FAILURE` records the failure but does not return, so a value must follow. NaN compares
    // false with every number, so the caller's tolerance checks fail too instead of passing by
    // chance.
    ADD_FAILURE() << "no literal form of " << pricer_quantities::definitionOf(quantity).name;
    return std::numeric_limits<double>::quiet_NaN();
}

// Builds the case's record afresh on each call and overwrites just the searched field, so valuing
// one candidate leaves nothing behind for the next.
double literalAt(const ImpliedCase& c, double value) {
    Record record = recordOf(c);
    record.*impliedFieldNamed(c.field)->member = value;
    return literalQuantity(c.quantity, record);
}

class ImpliedValueOfACase : public testing::TestWithParam<ImpliedCase> {};

TEST_P(ImpliedValueOfACase, ReachesTheTargetAtTheNearestDouble) {
    const ImpliedCase c = GetParam();
    const ImpliedField& field = *impliedFieldNamed(c.field);
    const ImpliedOutcome first = impliedValue(field, c.quantity, c.target, recordOf(c));
    ASSERT_TRUE(first.implied) << first.problem
                               << (first.unattainable ? first.unattainable->message : "");
    const double value = first.implied->value;
    const double reached = literalAt(c, value);
    EXPECT_TRUE(sameBits(first.implied->achieved, reached));
    // The tolerance is relative: a target of 100 basis points allows 1e-8, a default probability
    // of 0.05 allows 5e-12.
    EXPECT_LE(std::abs(reached - c.target), 1e-10 * std::abs(c.target)) << reached;
    for (const double neighbour : {std::nextafter(value, -1.0), std::nextafter(value, 2.0)}) {
        // A neighbour may tie, because adjacent inputs can round to the same quantity, but it may
        // not come closer to the target. That is why this is not a strict comparison.
        EXPECT_GE(std::abs(literalAt(c, neighbour) - c.target), std::abs(reached - c.target))
            << "at " << neighbour;
    }
    // The search is repeated under both thread settings and held to the first answer's bits, so a
    // sum whose order depended on the threads would show here.
    withOneThreadAndWithAll([&] {
        const ImpliedOutcome again = impliedValue(field, c.quantity, c.target, recordOf(c));
        ASSERT_TRUE(again.implied);
        EXPECT_TRUE(sameBits(again.implied->value, value));
        EXPECT_TRUE(sameBits(again.implied->achieved, first.implied->achieved));
    });
}

INSTANTIATE_TEST_SUITE_P(AcrossFieldsQuantitiesAndMaturities, ImpliedValueOfACase,
                         testing::ValuesIn(impliedCases()),
                         [](const testing::TestParamInfo<ImpliedCase>& param) {
                             // GoogleTest requires these names to be unique and made of letters,
                             // digits and underscores, so the `name` column of the table has to
                             // keep to that.
                             return std::string(param.param.name);
                         });

// The quantity of the record's own value implies that value again, to
// within what the quantity's last bit resolves.
TEST(ImpliedValue, RoundTripsFromTheRecordsOwnValue) {
    struct Trip {
        const char* field;
        Quantity quantity;
        double T;
        // Relative to the field's own value. The omega trip is given ten times the room of the
        // other two.
        double tolerance;
    };
    for (const Trip trip : {Trip{"X", Quantity::spreadBasisPoints, 5, 1e-12},
                            Trip{"sigma", Quantity::defaultProbability, 2, 1e-12},
                            Trip{"omega", Quantity::riskyZeroPrice, 1, 1e-11}}) {
        SCOPED_TRACE(trip.field);
        Record record = pricer_quantities::initialRecord();
        record.T = trip.T;
        const ImpliedField& field = *impliedFieldNamed(trip.field);
        // `.*` binds less tightly than `.`, so this reads the record through the member pointer
        // `field.member`. The same form writes the field below.
        const double own = record.*field.member;
        const double quantity = literalQuantity(trip.quantity, record);
        // Searched from elsewhere, so the start is not the answer.
        Record elsewhere = record;
        // With the initial X of 1.4 the search starts at 2.1 and must come back to 1.4 within
        // 1.4e-12.
        elsewhere.*field.member = own * 1.5;
        const ImpliedOutcome outcome = impliedValue(field, trip.quantity, quantity, elsewhere);
        ASSERT_TRUE(outcome.implied);
        EXPECT_NEAR(outcome.implied->value, own, trip.tolerance * own);
    }
}

TEST(ImpliedValue, WhereTheVolatilityTurnsTheOtherRootIsNamed) {
    // Relies on the turning case standing last in the table; the assertion after it stops the test
    // if another case is appended there.
    const ImpliedCase c = impliedCases().back();
    ASSERT_TRUE(c.turning);
    const ImpliedOutcome outcome =
        impliedValue(*impliedFieldNamed("sigma"), c.quantity, c.target, recordOf(c));
    ASSERT_TRUE(outcome.implied);
    ASSERT_TRUE(outcome.implied->otherValue);
    const double other = *outcome.implied->otherValue;
    // Of the two roots the search gives the upper one as its value and the lower one as the other,
    // so swapping them would fail here even though both reach the target.
    EXPECT_LT(other, outcome.implied->value);
    EXPECT_NEAR(literalAt(c, other), c.target, 1e-10 * c.target);
    // A find result of 0 means the warning begins with this text. The digits of the other root
    // that follow are left open.
    EXPECT_EQ(otherRootWarning(*impliedFieldNamed("sigma"), c.quantity, c.target, *outcome.implied)
                  .find("default_probability = 0.008 is reached at sigma = "),
              0u);
}

TEST(ImpliedValue, AnUnattainableTargetTellsTheRange) {
    Record record = pricer_quantities::initialRecord();
    record.T = 5;
    const ImpliedOutcome outcome =
        impliedValue(*impliedFieldNamed("X"), Quantity::spreadBasisPoints, 1e5, record);
    ASSERT_TRUE(outcome.unattainable);
    EXPECT_FALSE(outcome.implied);
    Record nearOne = record;
    // The smallest double above 1, that is 1 + 2^-52. The range is open at 1, so its near end is
    // the valuation at this X and not at 1 itself.
    nearOne.X = std::nextafter(1.0, 2.0);
    EXPECT_TRUE(sameBits(outcome.unattainable->nearEndValue, literal::spreadBasisPoints(nearOne)));
    EXPECT_TRUE(sameBits(outcome.unattainable->farEndValue, 0.0));
    // The ends are told from the lower quantity to the higher, so the far end, with its spread of
    // 0, comes before the near end although its X is the larger.
    EXPECT_EQ(outcome.unattainable->message,
              "no X > 1 gives spread_bp = 1e+05: at this record spread_bp spans 0 (as X grows) "
              "to " +
                  number_text::fieldNumberText(outcome.unattainable->nearEndValue) +
                  " (as X approaches 1)");
}

TEST(ImpliedValue, TargetsBeyondEitherEndAreUnattainable) {
    const Record record = pricer_quantities::initialRecord();
    struct Beyond {
        const char* field;
        Quantity quantity;
        double target;
    };
    // A spread of -1 or a probability of 1.5 lies outside what the quantity can be at all. A zero
    // price of 0.1 is an ordinary number that no omega gives at this record, so the last case
    // tests the field's reach and not the quantity's.
    for (const Beyond beyond :
         {Beyond{"X", Quantity::spreadBasisPoints, -1},
          Beyond{"X", Quantity::defaultProbability, 1.5},
          Beyond{"sigma", Quantity::riskyZeroPrice, 2}, Beyond{"omega", Quantity::bondPrice, 101},
          Beyond{"omega", Quantity::riskyZeroPrice, 0.1}}) {
        SCOPED_TRACE(beyond.field);
        const ImpliedOutcome outcome =
            impliedValue(*impliedFieldNamed(beyond.field), beyond.quantity, beyond.target, record);
        EXPECT_TRUE(outcome.unattainable);
        EXPECT_FALSE(outcome.implied);
    }
}

TEST(ImpliedValue, WhatCannotBeSearchedIsAProblem) {
    // The pair is refused as a pair: omega is accepted with a spread, and default probability is
    // accepted with X, so neither one alone is the cause.
    EXPECT_TRUE(pairProblem(*impliedFieldNamed("omega"), Quantity::defaultProbability));
    EXPECT_FALSE(pairProblem(*impliedFieldNamed("omega"), Quantity::spreadBasisPoints));
    EXPECT_FALSE(pairProblem(*impliedFieldNamed("X"), Quantity::defaultProbability));
    // An unknown name gives a null pointer. The other tests dereference the result directly, so
    // they must use names that are known to be fields.
    EXPECT_EQ(impliedFieldNamed("T"), nullptr);

    Record record = pricer_quantities::initialRecord();
    const ImpliedField& X = *impliedFieldNamed("X");
    EXPECT_EQ(impliedValue(X, Quantity::spreadBasisPoints, std::nan(""), record).problem,
              "the target spread_bp is not a number");
    // A beta of 0 leaves the spread without a number at the record's own X, and the message names
    // that X, 1.4, so the reader can tell which valuation failed.
    record.beta = 0.0;
    EXPECT_EQ(impliedValue(X, Quantity::spreadBasisPoints, 100, record).problem,
              "spread_bp is not a number at this record (X = 1.4)");
    // The record is reset first, because the beta of 0 would otherwise cause the problem by
    // itself. 1e4 years at 1e3 payments a year would be ten million dates; the test asks for some
    // problem and leaves its wording open.
    record = pricer_quantities::initialRecord();
    record.T = 1e4;
    record.paymentsPerYear = 1e3;
    EXPECT_FALSE(impliedValue(X, Quantity::bondPrice, 95, record).problem.empty());
    // Below the threshold the volatility's search meets values that are no
    // number: a problem, never a NaN given as the answer.
    record = pricer_quantities::initialRecord();
    record.X = 0.9;
    const ImpliedOutcome belowThreshold =
        impliedValue(*impliedFieldNamed("sigma"), Quantity::spreadBasisPoints, 300, record);
    // Checked apart from the message, since an outcome carrying both a NaN value and a problem
    // would satisfy the text comparison alone.
    EXPECT_FALSE(belowThreshold.implied);
    EXPECT_EQ(belowThreshold.problem,
              "spread_bp = 300 is reached at no sigma that gives a number at this record");
}

// X is searched above 1, so a record with X at 0.5 cannot serve as the starting point. Its X must
// not count as a failure either: the answer is judged by valuing the record again with the implied
// X in place.
TEST(ImpliedValue, StartsInsideTheRangeWhenTheRecordIsOutside) {
    Record record = pricer_quantities::initialRecord();
    record.X = 0.5;
    record.T = 5;
    const ImpliedOutcome outcome =
        impliedValue(*impliedFieldNamed("X"), Quantity::spreadBasisPoints, 100, record);
    ASSERT_TRUE(outcome.implied);
    record.X = outcome.implied->value;
    EXPECT_NEAR(literal::spreadBasisPoints(record), 100, 1e-10 * 100);
}

// Records where the volatility's effect turns against the rate's correlated
// shock (rho < 0), so that the quantities dip in sigma before they grow.
struct TurningRecord {
    // The records below are braced lists, so the order of these members matters: in {"slow
    // reversion", 0.2, 5, 1.4, -1, 0.2, 0.1} the first 0.2 is sigma, the second is eta and 0.1 is
    // beta. The name appears only in failure traces.
    const char* name;
    double sigma;
    double T;
    double X;
    double rho;
    double eta;
    double beta;
};

// Fields not listed in `TurningRecord`, such as the payments per year and the series steps, keep
// their initial values.
Record turningRecord(const TurningRecord& turning) {
    Record record = pricer_quantities::initialRecord();
    record.sigma = turning.sigma;
    record.T = turning.T;
    record.X = turning.X;
    record.rho = turning.rho;
    record.eta = turning.eta;
    record.beta = turning.beta;
    return record;
}

// Takes the record by value, so a caller can value many sigmas in a loop without its own record
// moving.
double literalAtSigma(Quantity quantity, Record record, double sigma) {
    record.sigma = sigma;
    return literalQuantity(quantity, record);
}

// A target the quantity meets in its dip is found on both sides of it,
// wherever the bottom lies, not only near the volatility of least variance.
TEST(ImpliedValue, ATargetInTheDipIsReachedOnBothSidesOfIt) {
    struct Dip {
        TurningRecord record;
        Quantity quantity;
        double target;
    };
    // The first target, 0.56, sits just above the dip's bottom, which the next test places below
    // 0.5531 for the same record. The two roots are therefore close to the bottom, where a coarse
    // sampling could step over both.
    for (const Dip& dip :
         {Dip{{"slow reversion", 0.2, 5, 1.4, -1, 0.2, 0.1}, Quantity::defaultProbability, 0.56},
          Dip{{"from a low sigma", 0.09, 5, 1.4, -1, 0.2, 1}, Quantity::spreadBasisPoints, 66.2}}) {
        SCOPED_TRACE(dip.record.name);
        const Record record = turningRecord(dip.record);
        const ImpliedOutcome outcome =
            impliedValue(*impliedFieldNamed("sigma"), dip.quantity, dip.target, record);
        ASSERT_TRUE(outcome.implied)
            << outcome.problem << (outcome.unattainable ? outcome.unattainable->message : "");
        ASSERT_TRUE(outcome.implied->otherValue);
        // Both roots are valued independently. Which of them comes first is not fixed here, only
        // that each reaches the target.
        for (const double sigma : {outcome.implied->value, *outcome.implied->otherValue}) {
            EXPECT_NEAR(literalAtSigma(dip.quantity, record, sigma), dip.target, 1e-10 * dip.target)
                << "at sigma = " << sigma;
        }
        withOneThreadAndWithAll([&] {
            const ImpliedOutcome again =
                impliedValue(*impliedFieldNamed("sigma"), dip.quantity, dip.target, record);
            ASSERT_TRUE(again.implied);
            EXPECT_TRUE(sameBits(again.implied->value, outcome.implied->value));
            EXPECT_TRUE(sameBits(*again.implied->otherValue, *outcome.implied->otherValue));
        });
    }
}

// Below the dip's bottom the range told reaches down to the bottom itself:
// no value on a fine grid of sigma around it gives less, and the range holds
// no target.
TEST(ImpliedValue, BelowTheDipTheRangeToldIsItsTrueBottom) {
    const Record record = turningRecord({"slow reversion", 0.2, 5, 1.4, -1, 0.2, 0.1});
    const ImpliedOutcome outcome =
        impliedValue(*impliedFieldNamed("sigma"), Quantity::defaultProbability, 0.5, record);
    ASSERT_TRUE(outcome.unattainable);
    const Unattainable& range = *outcome.unattainable;
    // A range that reached down to 0.5 would contradict the refusal, since it would hold the
    // target it calls unattainable.
    EXPECT_GT(range.lowestValue, 0.5);
    EXPECT_TRUE(sameBits(range.highestValue, 1.0));
    double gridLowest = std::numeric_limits<double>::infinity();
    // Covers sigma from 0.25 to 0.45 in steps of 0.001, which brackets the bottom of this record's
    // dip.
    for (int k = 250; k <= 450; ++k) {
        gridLowest =
            std::min(gridLowest, literalAtSigma(Quantity::defaultProbability, record, 0.001 * k));
    }
    EXPECT_LE(range.lowestValue, gridLowest);
    // The true bottom lies within 0.0005 of some grid point. Near a minimum the curve is
    // quadratic, so the grid's lowest exceeds it by about 1.25e-7 times the second derivative, and
    // 1e-6 leaves room for that. A told bottom lower than this would be a value the quantity does
    // not take.
    EXPECT_GT(range.lowestValue, gridLowest - 1e-6);
    // Sampled at 0.5, 1 and 2 times the volatility of least variance alone,
    // the bottom was taken for 0.5719.
    EXPECT_LT(range.lowestValue, 0.5531);
    // Ends just after "(at sigma = ", so the digits of the bottom's sigma start at `head.size()`
    // and run to the first closing bracket, the head itself having none.
    const std::string head =
        "no sigma >= 0 gives default_probability = 0.5: at this record "
        "default_probability spans " +
        number_text::fieldNumberText(range.lowestValue) + " (at sigma = ";
    // An assertion and not an expectation, because the substring below is cut at `head.size()` and
    // would be meaningless if the message began otherwise.
    ASSERT_EQ(range.message.find(head), 0u) << range.message;
    const double bottom = *number_text::parseFieldNumber(
        range.message.substr(head.size(), range.message.find(')') - head.size()));
    // The sigma printed in the message must read back as the very double that was valued. A
    // rounded one would generally give other bits than `lowestValue`.
    EXPECT_TRUE(
        sameBits(literalAtSigma(Quantity::defaultProbability, record, bottom), range.lowestValue));
}

// Over records and targets where sigma turns, every target is either reached
// or refused with a range that does not hold it.
TEST(ImpliedValue, ARangeToldNeverHoldsTheTarget) {
    const TurningRecord records[] = {
        {"slow reversion", 0.2, 5, 1.4, -1, 0.2, 0.1},
        {"fast reversion", 0.09, 5, 1.4, -1, 0.2, 1},
        {"short", 0.3, 1, 1.15, -0.9, 0.1, 0.5},
        {"long", 0.2, 20, 2, -0.8, 0.05, 0.2},
    };
    for (const TurningRecord& turning : records) {
        const Record record = turningRecord(turning);
        // The targets are scaled from the spread at zero volatility, the left edge of the searched
        // range, so the same shares suit records whose spreads differ widely.
        const double atZero = literalAtSigma(Quantity::spreadBasisPoints, record, 0.0);
        // Shares below 1 ask for spreads inside the dip or beneath its bottom, depending on the
        // record. At 1.01 the target lies above the left edge, so it has to be met where the
        // spread has risen again.
        for (const double share : {0.3, 0.5274, 0.7, 0.9, 0.97, 1.01}) {
            const double target = share * atZero;
            SCOPED_TRACE(std::string(turning.name) + ", spread_bp " +
                         number_text::fieldNumberText(target));
            const ImpliedOutcome outcome = impliedValue(
                *impliedFieldNamed("sigma"), Quantity::spreadBasisPoints, target, record);
            // Which targets are reached is left open; the test fixes only that the outcome agrees
            // with itself.
            if (outcome.implied) {
                EXPECT_NEAR(
                    literalAtSigma(Quantity::spreadBasisPoints, record, outcome.implied->value),
                    target, 1e-9 * target);
            } else {
                // An outcome with neither a value nor a range fails here and prints its problem,
                // so a search that merely gives up does not count as a refusal.
                ASSERT_TRUE(outcome.unattainable) << outcome.problem;
                EXPECT_FALSE(outcome.unattainable->lowestValue <= target &&
                             target <= outcome.unattainable->highestValue)
                    << outcome.unattainable->message;
            }
        }
    }
}

// A flat stretch near the start (a spread of exactly 0 while the volatility
// is small, a default all but certain while X is small) is widened past.
TEST(ImpliedValue, TheSearchWidensPastAFlatStretch) {
    struct Flat {
        const char* field;
        double sigma;
        double T;
        double X;
        double target;
    };
    // In the first case sigma starts at 0.2, where X = 30 over half a year leaves the spread at 0;
    // in the second X starts at 3 under a sigma of 3 over thirty years. Nearby values barely
    // change the quantity there, so the start gives no direction and the search has to reach
    // further out.
    for (const Flat flat : {Flat{"sigma", 0.2, 0.5, 30, 100}, Flat{"X", 3, 30, 3, 50}}) {
        SCOPED_TRACE(flat.field);
        Record record = pricer_quantities::initialRecord();
        record.sigma = flat.sigma;
        record.T = flat.T;
        record.X = flat.X;
        const ImpliedField& field = *impliedFieldNamed(flat.field);
        const ImpliedOutcome outcome =
            impliedValue(field, Quantity::spreadBasisPoints, flat.target, record);
        ASSERT_TRUE(outcome.implied)
            << outcome.problem << (outcome.unattainable ? outcome.unattainable->message : "");
        // The start value is overwritten only after the search has used it, so the literal spread
        // below is taken at the answer.
        record.*field.member = outcome.implied->value;
        EXPECT_NEAR(literal::spreadBasisPoints(record), flat.target, 1e-9 * flat.target);
    }
}

// A value whose quantity misses the target (the quantity jumps across it),
// or a target met all along a flat stretch, is no implied value.
TEST(ImpliedValue, AJumpOrAFlatStretchIsAProblem) {
    Record record = pricer_quantities::initialRecord();
    record.T = 1e-16;
    const ImpliedField& X = *impliedFieldNamed("X");
    const ImpliedOutcome jump = impliedValue(X, Quantity::spreadBasisPoints, 100, record);
    EXPECT_FALSE(jump.implied);
    // The target is not out of range either: the spread lies on both sides of 100 across the jump,
    // so telling a range would be misleading, and the outcome is a problem instead.
    EXPECT_FALSE(jump.unattainable);
    // Only the opening is compared; the X at which the jump falls is left open.
    EXPECT_EQ(jump.problem.find("no X > 1 gives spread_bp = 100: spread_bp jumps from 0 (at X = "),
              0u)
        << jump.problem;
    // A target of 0 is tried at the jumping maturity and at an ordinary half year, so the refusal
    // does not hang on the tiny T.
    for (const double T : {1e-16, 0.5}) {
        record.T = T;
        const ImpliedOutcome flat = impliedValue(X, Quantity::spreadBasisPoints, 0, record);
        // The streamed text is evaluated only when the expectation fails, which is when `implied`
        // holds a value, so the dereference does not touch an empty one.
        EXPECT_FALSE(flat.implied) << "T = " << T << ": X = " << flat.implied->value;
        EXPECT_NE(flat.problem.find("spread_bp = 0 holds all along a flat stretch of X"),
                  std::string::npos)
            << flat.problem;
    }
    // The literal form agrees that the spread is flat there.
    record.X = 8;
    // T is still 0.5 from the loop's last pass. Two values of X a factor of two apart both give
    // exactly 0, so no single X could be named as the answer.
    EXPECT_EQ(literal::spreadBasisPoints(record), 0.0);
    record.X = 16;
    EXPECT_EQ(literal::spreadBasisPoints(record), 0.0);
}

TEST(ImpliedValue, AStopEndsTheSearchWithoutAValue) {
    // A bond of 1,560 dates at 1,000 steps: minutes of valuations unstopped.
    Record record = pricer_quantities::initialRecord();
    // Thirty years at the initial 52 payments a year give the 1,560 dates.
    record.T = 30;
    record.seriesSteps = 1000;
    std::stop_source stop;
    // The pause lets the search get under way, so the stop arrives in the middle of it and not
    // before it. `stopper` is declared after `stop`, so it is destroyed, and thereby joined, while
    // the source it uses still exists.
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    const ImpliedOutcome outcome = impliedValue(*impliedFieldNamed("X"), Quantity::bondPrice, 90,
                                                record, {}, stop.get_token());
    EXPECT_FALSE(outcome.implied);
    // A stopped search has not covered the range, so it may not claim that the target is
    // unattainable.
    EXPECT_FALSE(outcome.unattainable);
    EXPECT_EQ(outcome.problem, stoppedProblem);
}

}  // namespace
