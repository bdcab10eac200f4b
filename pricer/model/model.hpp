// The credit model: a risky zero-coupon claim of an issuer whose asset value
// follows a lognormal diffusion and defaults at a threshold, under the
// mean-reverting Gaussian short rate, and many such claims at once (a term
// structure).
//
// Contract:
// - Plain C++, no Qt, no locale, no system calls, namespace pricer_model.
// - Pure: every valuation takes its inputs by value and returns its results.
// - Exact: results are the same bits on every machine and with any number of
//   threads; many claims give the bits of one at a time.
// - A run of many claims (valueClaims with a stop token, valueTermStructures)
//   can be stopped from any thread; a stopped run returns nothing.
// - Nothing is validated: out-of-domain inputs give infinities and NaNs.
// - The literal closed forms give their own bits wherever they hold to
//   analytics::closedFormTolerance; at the model's edges (a small beta T,
//   a beta T past 709, maturities of 1e-16) stable forms stand in.
// - The series has seriesSteps steps unless told more or fewer, up to
//   mostSeriesSteps; at autoSeriesSteps Q is the series' limit, extrapolated
//   over a ladder of step counts to a tolerance, with its error estimate
//   (converged_probability.hpp). The claims converged lately are remembered,
//   which changes no bit.
// - The claim's formulas are written once, as templates over the kind of
//   number (first_passage_series.hpp, log_ratio_moments.hpp, claimOf and
//   creditSpreadBasisPoints in risky_claim.hpp): the valuation instantiates
//   them for double, the sensitivities for numbers that carry derivatives,
//   which then follow every choice of form the valuation makes. A change to
//   the series is made there once.
#pragma once

#include "pricer/model/converged_probability.hpp"
#include "pricer/model/credit_params.hpp"
#include "pricer/model/first_passage_series.hpp"
#include "pricer/model/log_ratio_moments.hpp"
#include "pricer/model/many_claims.hpp"
#include "pricer/model/risky_claim.hpp"
#include "pricer/model/risky_zero_price.hpp"
#include "pricer/model/term_structure.hpp"
