// What the market implies: the value of a field (X, sigma or omega) at which
// a quoted quantity of a record is reached, for one record and for each row
// of a portfolio.
//
// Contract:
// - Plain C++, no Qt, no locale, namespace pricer_calibration.
// - Exact: every implied value is the same bits on every machine and with any
//   number of threads; a portfolio row has the bits of its record alone.
// - The search is Boost.Math's TOMS 748 in a bracket run until the bracket is
//   two adjacent doubles; the value is the nearer of the two. A target no
//   value in the field's range reaches is told with the range the quantity
//   spans at the record. Where the quantity turns in the field, the root
//   nearest the record's own value is taken and the other one named.
// - A curve fit is Levenberg-Marquardt (Eigen's MINPACK port) on weighted
//   spread differences; deterministic, and stoppable from another thread.
#pragma once

#include "pricer/calibration/curve_fit.hpp"
#include "pricer/calibration/implied_field.hpp"
#include "pricer/calibration/implied_portfolio_mode.hpp"
#include "pricer/calibration/implied_value.hpp"
#include "pricer/calibration/spread_quotes.hpp"
