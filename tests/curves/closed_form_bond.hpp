#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "first_passage_closed_form.hpp"
#include "tests/curves/csv_lines.hpp"

// The bond at a constant short rate of 0.06 (eta 0, alpha = r, beta 1),
// from the closed form of first passage: for the command-line tests of
// methods whose Q converges to it.

using Arguments = std::vector<std::string>;

// The window's record at that rate, as command-line options.
inline const Arguments constantRate = {"--eta", "0",    "--alpha", "0.06",
                                       "--r",   "0.06", "--beta",  "1"};

// arguments followed by more.
inline Arguments with(Arguments arguments, const Arguments& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// The par principal of a bond whose dates' prices are D_j (1 - omega Q_j)
// with Q_j the closed form, and the bound on how far a P can stand from it
// when every Q_j is within allowance of its closed form: P = a / (1 - b)
// with a the coupons' value and b the last date's price.
struct ParPrincipal {
    double P;
    double bound;
};

inline ParPrincipal closedFormParPrincipal(double sigma, double X, double T, double paymentsPerYear,
                                           double C, double omega, double allowance) {
    const double r = 0.06;
    const int n = static_cast<int>(std::lround(T * paymentsPerYear));
    double coupons = 0.0;
    double last = 0.0;
    std::vector<double> discount(static_cast<std::size_t>(n) + 1);
    for (int j = 1; j <= n; ++j) {
        const double t = j / paymentsPerYear;
        discount[static_cast<std::size_t>(j)] = std::exp(-r * t);
        const double Q = oracle::firstPassageAtConstantRate(sigma, r, t, X);
        const double price = discount[static_cast<std::size_t>(j)] * (1.0 - omega * Q);
        coupons += price * C / paymentsPerYear;
        last = price;
    }
    const double P = coupons / (1.0 - last);
    double bound = 0.0;
    for (int j = 1; j <= n; ++j) {
        const double byPrice = (C / paymentsPerYear + (j == n ? P : 0.0)) / (1.0 - last);
        bound += byPrice * discount[static_cast<std::size_t>(j)] * omega * allowance;
    }
    return {P, bound};
}

// A converged --term-structure at that rate: the header with its estimate
// column, and every Q within the tolerance of the closed form, beside its
// estimate (three times it, plus slack for what the estimate does not
// cover), which is within the tolerance too.
inline void expectConvergedCurveMeetsTheClosedForm(const std::string& out, double sigma, double X,
                                                   double tolerance, double slack) {
    const std::vector<std::string> lines = splitLines(out);
    ASSERT_GT(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "T,default_probability,discount_factor,risky_zero_price,spread_bp,"
              "default_probability_error");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<double> row = numbersOf(lines[i], ',');
        ASSERT_EQ(row.size(), 6u) << lines[i];
        const double exact = oracle::firstPassageAtConstantRate(sigma, 0.06, row[0], X);
        EXPECT_LE(row[5], tolerance) << lines[i];
        EXPECT_LE(std::fabs(row[1] - exact), tolerance) << lines[i];
        EXPECT_LE(std::fabs(row[1] - exact), 3.0 * row[5] + slack) << lines[i];
    }
}
