#pragma once

#include <functional>
#include <stop_token>

#include "analytics/progress_observer.hpp"
#include "pricer/batch/batch_line.hpp"
#include "pricer/batch/batch_line_reader.hpp"
#include "pricer/bond/bond_inputs.hpp"

namespace pricer_batch {

// Receives the lines in file order, on the caller's thread, one at a time.
using BatchLineConsumer = std::function<void(const BatchLineValue&)>;

// Reads the lines of reader, forms each line's record from record and the
// holding values, values the lines (ahead of the consumer and in parallel
// where oneTBB has more than one thread, a bounded number of them at once)
// and hands them to consume in file order. Memory does not grow with the
// number of lines. Input is waited for only while no valued line is held
// back, so a writer that waits for each line's answer gets it. A read error
// ends the run; reader.readError() tells it. A consumer may end the run by
// throwing: the exception reaches the caller once no valuation runs on.
// Once stop is requested, from any thread, the run hands over no further
// line and returns soon.
// progress, when given, sees every valued line's indicator positions, in
// order, on the caller's thread, before the line reaches consume: those of
// the next line to show while it is still being valued, as the valuation
// sets them, and the rest when it is handed over.
void runBatch(BatchLineReader& reader, const pricer_bond::BondInputs& record,
              const BatchLineConsumer& consume,
              const BatchValuation& valuation = engineBatchValuation(),
              analytics::ProgressObserver* progress = nullptr, std::stop_token stop = {});

}  // namespace pricer_batch
