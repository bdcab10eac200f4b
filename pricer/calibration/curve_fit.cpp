/*
 * Fits a record's fields to spreads quoted at several maturities, and parses the comma-separated
 * list that names such fields. The fit checks the quotes, splits them into parallel lists, and
 * hands fitFields a measure that values the spread curve at the quoted maturities. The general
 * result is then repackaged in basis points.
 */
#include "pricer/calibration/curve_fit.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "number_text/message_text.hpp"
#include "pricer/calibration/field_fit.hpp"
#include "pricer/quantities/claim_quantities.hpp"

namespace pricer_calibration {

CurveFit fitCurve(const pricer_quantities::Record& start,
                  std::span<const ImpliedField* const> fields, std::span<const SpreadQuote> quotes,
                  std::stop_token stop) {
    const std::vector<SpreadQuote> quoteList(quotes.begin(), quotes.end());
    if (std::string problem = spreadQuotesProblem(quoteList); !problem.empty()) {
        return CurveFit{.record = start,
                        .residualsBasisPoints = {},
                        .rmseBasisPoints = std::numeric_limits<double>::quiet_NaN(),
                        .iterations = 0,
                        .stopped = false,
                        .problem = std::move(problem)};
    }
    // The three lists keep the order of quotes, so residual k belongs to quote k.
    std::vector<double> maturities;
    std::vector<double> quoted;
    std::vector<double> weights;
    for (const SpreadQuote& quote : quotes) {
        maturities.push_back(quote.T);
        quoted.push_back(quote.spreadBasisPoints);
        weights.push_back(quote.weight);
    }
    const FitMeasure spreads = [&](const pricer_quantities::Record& record,
                                   std::stop_token measureStop) {
        return pricer_quantities::spreadCurve(record, maturities, measureStop);
    };
    FieldFit fit = fitFields(start, fields, spreads, quoted, weights, "spreads",
                             "valuations of the curve", stop);
    return CurveFit{.record = fit.record,
                    .residualsBasisPoints = std::move(fit.residuals),
                    .rmseBasisPoints = fit.rmse,
                    .iterations = fit.iterations,
                    .stopped = fit.stopped,
                    .problem = std::move(fit.problem)};
}

// Walks from comma to comma: in "X,sigma" the first comma is at 1, then at becomes 2 and the
// second name runs to the end. On a problem the fields read so far stay in the list, so problem
// has to be checked first.
FieldList readFieldList(std::string_view list) {
    FieldList read;
    std::size_t at = 0;
    while (true) {
        const auto comma = list.find(',', at);
        // Without a further comma the count npos - at exceeds what is left, and substr cuts it at
        // the end. After a trailing comma at equals the list's size, which substr accepts and
        // answers with an empty name.
        const std::string_view name = list.substr(at, comma - at);
        const ImpliedField* field = impliedFieldNamed(name);
        if (field == nullptr) {
            read.problem = number_text::inQuotes(name) +
                           " is not a field a fit can set (X, sigma "
                           "or omega)";
            return read;
        }
        // A field named twice would give the solver two coordinates for one member.
        if (std::find(read.fields.begin(), read.fields.end(), field) != read.fields.end()) {
            read.problem = std::string(name) + " is named twice";
            return read;
        }
        read.fields.push_back(field);
        if (comma == std::string_view::npos) {
            return read;
        }
        at = comma + 1;
    }
}

}  // namespace pricer_calibration
