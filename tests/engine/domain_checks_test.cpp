// The checks a front end warns with: inputs outside the model, maturities off
// the payment grid, and a P that is no par principal. Each is a pure
// function of the record or the valuation's results.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "literal_pricer.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/checks/model_input_ranges.hpp"
#include "pricer/checks/par_principal_check.hpp"
#include "pricer/checks/payment_grid.hpp"
#include "pricer/checks/valuation_messages.hpp"

using namespace pricer_bond;
using namespace pricer_checks;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct ParCase {
    std::string name;
    CouponDebtValue value;  // only P, d, couponValue and principalWeight matter
    std::optional<ParPrincipalFault> expected;
};

// V(x) = A + B x; the par principal is A / (1 - B).
TEST(DomainChecks, ParPrincipal) {
    const std::vector<ParCase> cases = {
        {"root", {.P = 25, .d = 25, .couponValue = 2.5, .principalWeight = 0.9}, std::nullopt},
        // A residual of 1e-8 against coupons of 2.5 is rounding.
        {"root_to_rounding",
         {.P = 25.0000001, .d = 25.0000001, .couponValue = 2.5, .principalWeight = 0.9},
         std::nullopt},
        {"off_the_root",
         {.P = 26, .d = 25.9, .couponValue = 2.5, .principalWeight = 0.9},
         ParPrincipalFault::noRoot},
        // B = 1: V - x is A for every x; a huge P hides it in d - P.
        {"value_independent_of_the_principal",
         {.P = 1.8e17, .d = 1.8e17, .couponValue = 2.5, .principalWeight = 1.0},
         ParPrincipalFault::noRoot},
        {"negative_root",
         {.P = -6354, .d = -6354, .couponValue = 2.5, .principalWeight = 1.0 + 2.5 / 6354},
         ParPrincipalFault::negative},
        {"nan_principal",
         {.P = nan, .d = 0, .couponValue = 0, .principalWeight = 0},
         ParPrincipalFault::notFinite},
        {"infinite_value",
         {.P = 1,
          .d = std::numeric_limits<double>::infinity(),
          .couponValue = 1,
          .principalWeight = 0},
         ParPrincipalFault::notFinite},
    };
    for (const auto& [name, value, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(checkParPrincipal(value), expected);
    }
}

struct GridCase {
    double paymentsPerYear;
    double T;
    std::optional<OffPaymentGrid::Kind> kind;
    std::optional<double> nearest = std::nullopt;
    bool nearestHeldInSinglePrecision = false;
};

TEST(DomainChecks, PaymentGrid) {
    const double singleTenth = static_cast<double>(0.1f);
    const std::vector<GridCase> cases = {
        {52, 0.5, std::nullopt},
        {2, 0.5, std::nullopt},
        {10, 0.5, std::nullopt},
        // 16 / 52 times 52 gives 16 exactly; 1 / 2 is held by a float.
        {52, 0.3, OffPaymentGrid::Kind::offGrid, 16.0 / 52.0, false},
        {4, 0.6, OffPaymentGrid::Kind::offGrid, 0.5, true},
        // No double t has 365 t = 183 exactly; 182 / 365 does give 182.
        {365, 0.5, OffPaymentGrid::Kind::offGrid, 182.0 / 365.0, false},
        // The batch field's 0.1 in single precision: N = 1.0000000149.
        {10, singleTenth, OffPaymentGrid::Kind::offGrid, 0.1, false},
        {52, 0.01, OffPaymentGrid::Kind::noPaymentDate},
        {52, nan, OffPaymentGrid::Kind::noPaymentDate},
        {0, 0.5, OffPaymentGrid::Kind::noPaymentDate},
        // Refused schedules are not looked at.
        {1e9, 0.5, std::nullopt},
    };
    for (const auto& [paymentsPerYear, T, kind, nearest, held] : cases) {
        SCOPED_TRACE(std::to_string(paymentsPerYear) + " a year, T " + std::to_string(T));
        BondInputs record = initialBondInputs();
        record.paymentsPerYear = paymentsPerYear;
        record.T = T;
        const auto off = checkPaymentGrid(record);
        ASSERT_EQ(off.has_value(), kind.has_value());
        if (!off) {
            continue;
        }
        EXPECT_EQ(off->kind, *kind);
        EXPECT_EQ(off->nearestMaturity, nearest);
        EXPECT_EQ(off->nearestHeldInSinglePrecision, held);
        if (off->nearestMaturity) {
            const double N = paymentsPerYear * *off->nearestMaturity;
            EXPECT_EQ(N, std::floor(N));
        }
    }
}

struct RangeCase {
    double BondInputs::*member;
    double value;
    bool outside;
};

TEST(DomainChecks, InputRangesAndTheirBounds) {
    const std::vector<RangeCase> cases = {
        {&BondInputs::X, 1.0, true},
        {&BondInputs::X, 1.0000001, false},
        {&BondInputs::X, -2.0, true},
        {&BondInputs::rho, -1.0, false},
        {&BondInputs::rho, 1.0, false},
        {&BondInputs::rho, 1.0000001, true},
        {&BondInputs::omega, 0.0, false},
        {&BondInputs::omega, 1.0, false},
        {&BondInputs::omega, -0.1, true},
        {&BondInputs::sigma, 0.0, false},
        {&BondInputs::sigma, -0.2, true},
        {&BondInputs::eta, -0.1, true},
        {&BondInputs::paymentsPerYear, 0.0, true},
        {&BondInputs::paymentsPerYear, 0.5, false},
    };
    EXPECT_TRUE(inputsOutOfRange(initialBondInputs()).empty());
    for (const auto& [member, value, outside] : cases) {
        BondInputs record = initialBondInputs();
        record.*member = value;
        const auto found = inputsOutOfRange(record);
        ASSERT_EQ(found.size(), outside ? 1u : 0u) << value;
        if (outside) {
            EXPECT_EQ(found[0].range->member, member);
            EXPECT_EQ(found[0].value, value);
        }
    }
    BondInputs everyNan = initialBondInputs();
    for (const auto& range : modelInputRanges()) {
        everyNan.*range.member = nan;
    }
    EXPECT_EQ(inputsOutOfRange(everyNan).size(), modelInputRanges().size());
}

}  // namespace

namespace {

// Close to its threshold with a small sigma the literal series sums past 1;
// the first such claim is the finding, Q to three digits.
TEST(DomainChecks, DefaultProbabilityOutsideZeroToOne) {
    pricer_model::CreditParams p{.rho = -0.25,
                                 .sigma = 0.001,
                                 .eta = 0.0,
                                 .beta = 1.0,
                                 .alpha = 0.005,
                                 .r = -0.01,
                                 .T = 0.0,
                                 .X = 1.0001,
                                 .omega = 1.0};
    std::vector<pricer_model::ClaimValue> claims;
    for (const double T : {0.05, 10.0, 20.0, 0.5}) {
        p.T = T;
        claims.push_back(
            pricer_model::ClaimValue{.T = T, .defaultProbability = literal::defaultProbability(p)});
    }
    ASSERT_LE(claims[0].defaultProbability, 1.0);
    const auto outside = firstProbabilityOutOfRange(claims);
    ASSERT_TRUE(outside.has_value());
    EXPECT_EQ(outside->T, 10.0);
    EXPECT_EQ(probabilityRangeMessage(*outside),
              "the default probability left [0, 1] (Q = 2.35 at T = 10)");
    // 1.0000000305 would read as 1 to three digits.
    EXPECT_EQ(probabilityRangeMessage(*firstProbabilityOutOfRange({&claims[3], 1})),
              "the default probability left [0, 1] (Q = 1.00000003 at T = 0.5)");
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const std::vector<pricer_model::ClaimValue> inside = {
        {.T = 1.0, .defaultProbability = 0.0},
        {.T = 2.0, .defaultProbability = 1.0},
        {.T = 3.0, .defaultProbability = notANumber}};
    EXPECT_FALSE(firstProbabilityOutOfRange(inside).has_value());
    const std::vector<pricer_model::ClaimValue> negative = {
        {.T = 0.25, .defaultProbability = -1e-3}};
    EXPECT_EQ(probabilityRangeMessage(*firstProbabilityOutOfRange(negative)),
              "the default probability left [0, 1] (Q = -0.001 at T = 0.25)");
}

}  // namespace

namespace {

// A bond's dates are priced from the same series: the first date whose
// literal Q left [0, 1] is the finding, with Q taken back from its price.
TEST(DomainChecks, DefaultProbabilityOutsideZeroToOneInABond) {
    BondInputs record = initialBondInputs();
    record.sigma = 0.001;
    record.X = 1.0001;
    record.eta = 0.0;
    record.r = -0.01;
    record.alpha = 0.005;
    record.omega = 1.0;
    record.T = 10.0;
    record.paymentsPerYear = 1.0;
    double firstOutside = 0.0;
    double literalQ = 0.0;
    for (int j = 1; j <= 10 && firstOutside == 0.0; ++j) {
        pricer_model::CreditParams p = creditParamsOf(record);
        p.T = j;
        const double Q = literal::defaultProbability(p);
        if (Q < 0.0 || Q > 1.0) {
            firstOutside = j;
            literalQ = Q;
        }
    }
    ASSERT_GT(firstOutside, 0.0);
    const CouponDebtValue value = valueCouponDebt(record).value;
    ASSERT_TRUE(value.probabilityOutOfRange.has_value());
    EXPECT_EQ(value.probabilityOutOfRange->T, firstOutside);
    EXPECT_NEAR(value.probabilityOutOfRange->Q, literalQ, 1e-12);
    EXPECT_EQ(bondProbabilityMessage(record, value),
              probabilityRangeMessage({.Q = literalQ, .T = firstOutside}));

    // Nothing to tell: the initial record, a bond that loses nothing in
    // default, and inputs outside the model, which say so themselves.
    EXPECT_FALSE(valueCouponDebt(initialBondInputs()).value.probabilityOutOfRange);
    BondInputs lossless = record;
    lossless.omega = 0.0;
    EXPECT_FALSE(valueCouponDebt(lossless).value.probabilityOutOfRange);
    BondInputs below = record;
    below.X = 0.9;
    const CouponDebtValue belowValue = valueCouponDebt(below).value;
    EXPECT_TRUE(belowValue.probabilityOutOfRange.has_value());
    EXPECT_FALSE(bondProbabilityMessage(below, belowValue).has_value());
}

}  // namespace

namespace {

// A first-passage probability never falls as the maturity grows; a series of
// three steps does (beyond about 15 years at the initial record).
TEST(ProbabilityFall, IsTheFirstLaterMaturityBelowTheHighestBefore) {
    using pricer_checks::firstProbabilityFall;
    using pricer_checks::probabilityFallMessage;
    using pricer_model::ClaimValue;
    const std::vector<ClaimValue> rising = {{.T = 1.0, .defaultProbability = 0.1},
                                            {.T = 2.0, .defaultProbability = 0.1},
                                            {.T = 3.0, .defaultProbability = 0.2},
                                            {.T = 4.0, .defaultProbability = nan}};
    EXPECT_FALSE(firstProbabilityFall(rising).has_value());
    // Given out of order: the maturities' order counts, not the list's.
    const std::vector<ClaimValue> falling = {{.T = 5.0, .defaultProbability = 0.25},
                                             {.T = 1.0, .defaultProbability = 0.1},
                                             {.T = 3.0, .defaultProbability = 0.3},
                                             {.T = 4.0, .defaultProbability = 0.29}};
    const auto fall = firstProbabilityFall(falling);
    ASSERT_TRUE(fall.has_value());
    EXPECT_EQ(fall->earlierT, 3.0);
    EXPECT_EQ(fall->laterT, 4.0);
    EXPECT_EQ(probabilityFallMessage(*fall),
              "the default probability falls as the maturity grows (Q = 0.3 at T = 3, 0.29 at T "
              "= 4): more steps of the series resolve it");
    // As many digits as tell the two apart.
    EXPECT_EQ(probabilityFallMessage(
                  {.earlierT = 15, .earlierQ = 0.2377718, .laterT = 16, .laterQ = 0.2377672}),
              "the default probability falls as the maturity grows (Q = 0.237772 at T = 15, "
              "0.237767 at T = 16): more steps of the series resolve it");
}

}  // namespace
