// What a front end tells beside a valuation: inputs outside the model
// (inputsOutOfRange), a maturity off the payment grid (checkPaymentGrid), a
// P that is no par principal (checkParPrincipal), a batch field that is no
// number, a refused schedule, and each finding's one-line words. One
// function gives every finding of a record (recordFindings) or a batch line
// (batchLineFindings); front ends only route them.
//
// Contract:
// - Plain C++, no Qt, no locale, no system calls, namespace pricer_checks.
// - The checks change no valuation: values are computed as they stand and
//   the findings are told beside them, in the same words by every front end.
#pragma once

#include "pricer/checks/findings.hpp"
#include "pricer/checks/model_input_ranges.hpp"
#include "pricer/checks/par_principal_check.hpp"
#include "pricer/checks/payment_grid.hpp"
#include "pricer/checks/series_settling.hpp"
#include "pricer/checks/valuation_messages.hpp"
