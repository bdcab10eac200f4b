// What moves a bond's value: the partial derivatives of its three quantities
// (bond price, spread, default probability at T) by the model's eight
// inputs, and the market's measures of its rate and spread risk.
//
// Contract:
// - Plain C++, no Qt, no locale, namespace pricer_sensitivities.
// - The derivatives are of the function the engine computes: the polynomial
//   normal distribution, the series of the record's steps and the discount
//   factor as their formulas order them, differentiated in forward mode (a
//   value with its tangents carried through every operation) through the
//   engine's own formulas, which are written once over the kind of number
//   (pricer_model::claimOf). Where the engine leaves a literal closed form
//   for its stable one (a small beta, beta T past the overflow of
//   exp(beta t)), the tangents take the stable form with it. Values keep the
//   engine's bits; derivatives are exact up to rounding.
// - Pure and exact: the same bits on every machine and with any number of
//   threads, callable from many threads at once.
// - Nothing is validated: out-of-domain inputs give NaNs and infinities; a
//   schedule the engine refuses gives NaN throughout.
#pragma once

#include "pricer/sensitivities/bond_risk.hpp"
#include "pricer/sensitivities/dated_bond_risk.hpp"
#include "pricer/sensitivities/market_measures.hpp"
#include "pricer/sensitivities/model_parameters.hpp"
#include "pricer/sensitivities/model_sensitivities.hpp"
