#pragma once

#include <array>

#include "pricer/engine/credit_params.hpp"

// The first-passage series splits [0, T] into seriesSteps equal steps; grid
// time t_i = (i T) gridFactor. The step count and its reciprocal are two
// separate constants: the reciprocal is multiplied in, never divided.
inline constexpr int seriesSteps = 200;
inline constexpr double gridFactor = 0.005;

// q_1 ... q_200 of one series evaluation; entry 0 is never used. Each
// evaluation owns its table, so pricing is reentrant.
using PassageTable = std::array<double, seriesSteps + 1>;

// Price of a claim paying 1 at p.T, losing the fraction omega on default:
// D - (Q D) omega, D first, then Q.
double riskyZeroPrice(CreditParams p);

// Q: the sum of the 200 passage probabilities, added in ascending order. M and
// S are evaluated once per grid point and reused: the same bits as evaluating
// them at every use.
double defaultProbability(CreditParams p);

// M(t, T) with T = p.T, and S(t): the mean change and variance of the log
// asset-to-threshold ratio up to t.
double meanTerm(double t, CreditParams p);
double varianceTerm(double t, CreditParams p);

// The series term by term, with M and S evaluated afresh at every use.
// a_i = (-ln X - M(t_i)) / S(t_i)^0.5.
double thresholdTerm(int i, CreditParams p);
// b_ij = (M(t_j) - M(t_i)) / (S(t_i) - S(t_j))^0.5, j < i.
double transitionTerm(int i, int j, CreditParams p);
// q_i from q_1 ... q_(i-1) held in table; stores q_i in entry i. Call for
// i = 1, 2, ... in ascending order.
double passageTerm(int i, CreditParams p, PassageTable& table);
