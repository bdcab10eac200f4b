// The valuation exactly as its formulas read, for tests and benchmarks only:
// every pass prices every date, M and S are evaluated afresh at every use, and
// one passage table in static storage is filled in ascending order. Slow and
// not reentrant; the fast engine must give the same bits.
#pragma once

#include <string>

#include "analytics/progress_observer.hpp"
#include "pricer/commands/pricer_record.hpp"
#include "pricer/model/credit_params.hpp"
#include "pricer/model/risky_zero_price.hpp"

namespace literal {

using analytics::ProgressSink;
using pricer_commands::PricerRecord;
using pricer_model::CreditParams;

// exp(A - B r) with A and B as their formulas read, whatever they cancel.
double discountFactor(analytics::ShortRateParams params, double T);
double meanTerm(double t, CreditParams p);
double varianceTerm(double t, CreditParams p);
// The series of steps steps, 1 ... mostSeriesSteps; 200 is the model's own.
double thresholdTerm(int i, CreditParams p, int steps = 200);
double transitionTerm(int i, int j, CreditParams p, int steps = 200);
double passageTerm(int i, CreditParams p, int steps = 200);
double defaultProbability(CreditParams p, int steps = 200);
double riskyZeroPrice(CreditParams p, int steps = 200);

double secantStep(double fa, double fb, double xa, double xb, double target);
double valueCouponDebt(PricerRecord& record, ProgressSink& sink);
// Returns the ladder value m as well as writing its report line.
double runSingle(PricerRecord& record, std::string& report, ProgressSink& sink);

// A second form for long schedules: M and S stored at the grid points and
// each date priced once per run, the four passes reading the stored prices.
// It must match the literal form on short schedules before it stands in for
// it on long ones.
double pricedOnceValueCouponDebt(PricerRecord& record);

}  // namespace literal
