// What moves a bond's value: the partial derivatives of its three quantities
// (bond price, spread, default probability at T) by the model's eight
// inputs, and the market's measures of its rate and spread risk.
//
// Contract:
// - Plain C++, no Qt, no locale, namespace pricer_sensitivities.
// - The derivatives are of the function the engine computes: the polynomial
//   normal distribution, the series of the record's steps and the discount factor as
//   their formulas order them, differentiated in forward mode (a value with
//   its tangents carried through every operation). Values keep the engine's
//   bits; derivatives are exact up to rounding.
// - Where the engine leaves the literal closed forms for their stable ones at
//   any claim or grid point (tangentsFollowEngine is false), the tangents
//   would follow a form the engine does not value: there the derivatives are
//   Richardson-extrapolated central differences of the engine's own
//   quantities, with steps relative to each parameter's size, within 1e-7
//   relative (valuation_differences.hpp says how).
// - Pure and exact: the same bits on every machine and with any number of
//   threads, callable from many threads at once.
// - Nothing is validated: out-of-domain inputs give NaNs and infinities; a
//   schedule the engine refuses gives NaN throughout.
#pragma once

#include "pricer/sensitivities/bond_risk.hpp"
#include "pricer/sensitivities/model_parameters.hpp"
#include "pricer/sensitivities/model_sensitivities.hpp"
#include "pricer/sensitivities/tangent_form_check.hpp"
#include "pricer/sensitivities/valuation_differences.hpp"
