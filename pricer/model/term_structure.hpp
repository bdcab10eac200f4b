#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "pricer/model/credit_params.hpp"
#include "pricer/model/many_claims.hpp"

namespace pricer_model {

// The chart's maturity grid: termStructureMaturityCount maturities from the
// shortest to the longest, spaced as the square of an even step, so they
// crowd the short end where the spread and Q bend most.
inline constexpr double termStructureShortest = 0.05;
inline constexpr double termStructureLongest = 30.0;
inline constexpr int termStructureMaturityCount = 120;
[[nodiscard]] std::vector<double> termStructureMaturities();

// count maturities evenly spaced from first to last, both included exactly.
// count must be at least 2.
[[nodiscard]] std::vector<double> evenlySpacedMaturities(double first, double last, int count);

// The claims of one record at every maturity, its X replaced by X.
struct TermStructureCurve {
    double X = 0.0;
    std::vector<ClaimValue> claims;  // entry i for maturities[i]
};

// One curve per leverage ratio, in the order given, every point the bits of
// valueClaim with the series of steps steps. All curves are valued together on all cores; once stop
// is requested nothing is returned.
[[nodiscard]] std::optional<std::vector<TermStructureCurve>> valueTermStructures(
    CreditParams record, std::span<const double> leverageRatios, std::span<const double> maturities,
    std::stop_token stop = {}, int steps = seriesSteps, double tolerance = defaultSeriesTolerance);

// CSV of one curve: the header
// "T,default_probability,discount_factor,risky_zero_price,spread_bp", then
// one line per claim in the order given, every number in shortest
// round-trip form, lines ended by "\n". withError adds the column
// default_probability_error, the estimate of each Q at autoSeriesSteps.
[[nodiscard]] std::string termStructureCsv(std::span<const ClaimValue> claims,
                                           bool withError = false);

// CSV of one curve by both methods, the series' claims and the two-factor
// claims at the same maturities: termStructureCsv's columns for the series
// (withError as there), then two_factor_default_probability,
// two_factor_risky_zero_price, two_factor_spread_bp and
// two_factor_default_probability_error. The discount factor is the model's
// own for both and written once.
[[nodiscard]] std::string termStructureCsvOfBothMethods(std::span<const ClaimValue> series,
                                                        std::span<const ClaimValue> twoFactor,
                                                        bool withError = false);

}  // namespace pricer_model
