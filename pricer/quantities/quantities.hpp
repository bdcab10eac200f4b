// What a record is worth at its maturity, in the four quantities a market
// quotes: the credit spread and the default probability of its risky
// zero-coupon claim, that claim's price, and the price of its coupon bond
// with principal 100.
//
// Contract:
// - Plain C++, no Qt, no locale, namespace pricer_quantities.
// - Pure and exact: each quantity is the bits the engine's own valuation
//   gives, the same on every machine and with any number of threads, and may
//   be formed from many threads at once.
// - Nothing is validated: out-of-domain inputs give infinities and NaNs. A
//   bond whose schedule the engine refuses is told by scheduleRefusal, and
//   its price is NaN.
// - Only engine_link.cpp calls the engine; every other file here goes
//   through it. The record and its fields' table are the engine's, by name.
#pragma once

#include "pricer/quantities/bond_price.hpp"
#include "pricer/quantities/claim_quantities.hpp"
#include "pricer/quantities/quantity.hpp"
#include "pricer/quantities/record.hpp"
#include "pricer/quantities/record_fields.hpp"
