// Brevant's valuation engine: the risky zero-coupon price of a defaultable
// issuer, the four-pass secant search for a coupon bond's par principal
// ("Run Single") and the batch file of bonds ("Run from File").
//
// Contract: plain C++, no Qt, no locale. Nothing is validated: out-of-domain
// inputs give infinities and NaNs, which reach the record and the report.
// Two guards the window and the command line rely on: a schedule of more than
// maxPaymentDates payment dates is refused before any pricing, and a batch
// file that cannot be read is reported to the caller. Pricing is reentrant;
// the sink is called only on the caller's thread.
#pragma once

#include "pricer/engine/batch_file.hpp"
#include "pricer/engine/coupon_debt.hpp"
#include "pricer/engine/credit_params.hpp"
#include "pricer/engine/pricer_inputs.hpp"
#include "pricer/engine/risky_zero_price.hpp"
