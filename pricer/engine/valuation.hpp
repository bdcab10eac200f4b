// Brevant's valuation library: the risky zero-coupon claim of a defaultable
// issuer, the four-pass secant search for a coupon bond's par principal, and
// the batch file of bonds in its separate steps.
//
// Contract:
// - Plain C++, no Qt, no locale, namespace pricer.
// - Pure: every valuation takes its inputs by value or const reference and
//   returns its results; nothing it was not handed is changed. Progress is an
//   optional observer of pass and date positions, called on the caller's
//   thread only.
// - Exact: results are the same bits on every machine and with any number of
//   threads; valuing many claims or many lines at once gives the bits of one
//   at a time.
// - A run of many claims (valueClaims with a stop token, valueTermStructures)
//   can be stopped from any thread; a stopped run returns nothing.
// - Nothing is validated on the way: out-of-domain inputs give infinities and
//   NaNs, as they always have. A schedule of more than maxPaymentDates payment
//   dates is refused before any pricing; a batch file that cannot be read is
//   returned as its error. Separate checks tell a front end what to warn of:
//   inputs outside the model (inputsOutOfRange), a maturity off the payment
//   grid (checkPaymentGrid), and a P that is no par principal
//   (checkParPrincipal).
// - A batch runs in four steps that any front end may spread out: read lines
//   (BatchLineReader), resolve them in file order (BatchLineResolver), value
//   the resolved lines in any order and anywhere (valueBatchLine), and render
//   each as a report line (appendBatchReportLine). The report is the same
//   bytes whatever the order of valuation.
#pragma once

#include "pricer/engine/batch_file.hpp"
#include "pricer/engine/batch_line.hpp"
#include "pricer/engine/batch_line_reader.hpp"
#include "pricer/engine/batch_report_line.hpp"
#include "pricer/engine/batch_run.hpp"
#include "pricer/engine/coupon_debt.hpp"
#include "pricer/engine/credit_params.hpp"
#include "pricer/engine/model_input_ranges.hpp"
#include "pricer/engine/par_principal_check.hpp"
#include "pricer/engine/payment_grid.hpp"
#include "pricer/engine/pricer_record.hpp"
#include "pricer/engine/risky_claims.hpp"
#include "pricer/engine/risky_zero_price.hpp"
#include "pricer/engine/stoppable_claims.hpp"
#include "pricer/engine/term_structure.hpp"
#include "pricer/engine/valuation_messages.hpp"
