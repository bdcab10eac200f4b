// The portfolio CSV format of bonds and its run on all cores.
//
// Contract:
// - Plain C++, no Qt, no locale, namespace pricer_portfolio.
// - Input: CSV with a header row. Columns are named by the record's fields
//   as Python names them (rho, sigma, eta, beta, alpha, r, T, X, omega,
//   paymentsPerYear, C), an optional id, and the quotes a mode reads; other
//   columns are ignored, and a field without a column, or with an empty
//   cell, comes from the record the run is given.
// - A mode (PortfolioMode) is its output columns and the valuation of one
//   row; the reader, the runner and the writer serve every mode. The modes
//   of a book's values, risk and sensitivities are one table
//   (valuation_modes.hpp) that every front end reads; an implied field's
//   mode is the calibration's.
// - Output: CSV "id,<columns>,error", one or more lines per row in file
//   order, numbers in shortest round-trip form. A row that fails keeps its
//   place with empty values and its message; every other row has the bits of
//   its record valued alone, with any number of threads.
// - Streaming: rows are read, valued and written as they come, a bounded
//   number in flight, so memory stays flat on any length of input.
#pragma once

#include "pricer/portfolio/csv_row_reader.hpp"
#include "pricer/portfolio/csv_text.hpp"
#include "pricer/portfolio/portfolio_csv.hpp"
#include "pricer/portfolio/portfolio_layout.hpp"
#include "pricer/portfolio/portfolio_mode.hpp"
#include "pricer/portfolio/portfolio_row.hpp"
#include "pricer/portfolio/portfolio_run.hpp"
#include "pricer/portfolio/valuation_modes.hpp"
