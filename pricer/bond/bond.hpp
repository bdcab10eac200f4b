// The defaultable coupon bond: its eleven inputs, its payment
// schedule priced date by date, the four secant passes for the par principal
// P, the bond's value d there and the ladder value m.
//
// Contract:
// - Plain C++, no Qt, no locale, no system calls, namespace pricer_bond.
// - Pure: a valuation takes its inputs by const reference and returns its
//   results; progress is an optional observer of pass and date positions,
//   called on the caller's thread only.
// - Exact: results are the same bits on every machine and with any number of
//   threads as pricing every date in every pass one after the other.
// - A valuation can be stopped from any thread through its std::stop_token;
//   a stopped valuation gives nan.
// - Results: a ...Value holds what a valuation computes (ClaimValue,
//   CouponDebtValue, the batch's BatchLineValue); an ...Outcome is a value
//   or the reason there is none (CouponDebtOutcome: the schedule's refusal).
// - Nothing is validated on the way: out-of-domain inputs give infinities and
//   NaNs. A schedule of more than maxPaymentDates payment dates is refused
//   before any pricing.
#pragma once

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/bond/bond_price_sum.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/bond/ladder_sum.hpp"
#include "pricer/bond/payment_schedule.hpp"
#include "pricer/bond/record_fields.hpp"
#include "pricer/bond/valuation_progress.hpp"
