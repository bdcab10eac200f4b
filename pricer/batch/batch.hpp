// The batch file of bonds, one per line, in its separate steps.
//
// Contract:
// - Plain C++, no Qt, no locale, namespace pricer_batch.
// - A batch runs in four steps that any front end may spread out: read lines
//   from a byte source (BatchLineReader), resolve them in file order
//   (BatchLineResolver), value the resolved lines in any order and anywhere
//   (valueBatchLine), and render each as a report line
//   (appendBatchReportLine). The report is the same bytes whatever the order
//   of valuation and the number of threads.
// - runBatch does all four with lines valued ahead in parallel and handed
//   over in file order; valueBatchFile reads a file and returns its error
//   when it cannot be read. A run stops, from any thread, through its
//   std::stop_token.
#pragma once

#include "pricer/batch/batch_file.hpp"
#include "pricer/batch/batch_holding_values.hpp"
#include "pricer/batch/batch_line.hpp"
#include "pricer/batch/batch_line_reader.hpp"
#include "pricer/batch/batch_report_line.hpp"
#include "pricer/batch/batch_run.hpp"
