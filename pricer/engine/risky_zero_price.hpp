#pragma once

#include "pricer/engine/credit_params.hpp"

// Price of a claim paying 1 at p.T, losing the fraction omega on default:
// D (1 - omega Q), Q from the 200-step first-passage series.
double riskyZeroPrice(CreditParams p);

// Q: the sum of the 200 passage probabilities.
double defaultProbability(CreditParams p);

// M(t, T) with T = p.T, and S(t): the mean change and variance of the log
// asset-to-threshold ratio up to t.
double meanTerm(double t, CreditParams p);
double varianceTerm(double t, CreditParams p);
