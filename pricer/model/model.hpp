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
#pragma once

#include "pricer/model/credit_params.hpp"
#include "pricer/model/many_claims.hpp"
#include "pricer/model/risky_claim.hpp"
#include "pricer/model/risky_zero_price.hpp"
#include "pricer/model/term_structure.hpp"
