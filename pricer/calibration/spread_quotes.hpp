#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace pricer_calibration {

// A credit spread quoted at one maturity, weighted in the fit.
struct SpreadQuote {
    double T = 0.0;
    double spreadBasisPoints = 0.0;
    double weight = 1.0;
};

struct SpreadQuotesOutcome {
    std::vector<SpreadQuote> quotes;
    std::string problem;  // empty when every row was read
};

// CSV with a header row naming the columns T and spread_bp and optionally
// weight (1 when absent or empty); other columns are ignored. A maturity must
// be finite and positive, a spread finite, a weight finite and not negative;
// the first row that is not names its row and column.
[[nodiscard]] SpreadQuotesOutcome readSpreadQuotes(std::FILE* stream);

// The same checks on quotes from elsewhere (a window's table, Python): the
// problem with the first that fails, named by its position from 1.
[[nodiscard]] std::string spreadQuotesProblem(const std::vector<SpreadQuote>& quotes);

}  // namespace pricer_calibration
