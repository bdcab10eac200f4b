// Stress scenarios over a book of positions.
//
// Contract:
// - Plain C++, no Qt, no locale, namespace pricer_scenarios; over the portfolio
//   format and its runner (pricer/portfolio).
// - A scenario file is CSV with a "scenario" column and any record field as
//   a column; a cell shifts that field of every position: "+v" or "-v" adds,
//   "*v" multiplies, "=v" sets, an empty cell leaves it as it is.
// - A scenario's figures are the figures of the shifted record valued
//   alone, the same bits on any number of threads; a row's base and
//   scenarios are valued on all cores.
// - pnl is in currency: notional / 100 times the scenario's bond price less
//   the base's (both per 100 of face). The totals sum the rows in file
//   order.
// - Streaming: the book is read, valued and written as it comes, so memory
//   stays flat; the scenarios are few and kept whole.
#pragma once

#include "pricer/scenarios/record_scenarios.hpp"
#include "pricer/scenarios/scenario_file.hpp"
#include "pricer/scenarios/scenario_mode.hpp"
#include "pricer/scenarios/scenario_totals.hpp"
