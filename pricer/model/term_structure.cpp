/*
 * Builds maturity grids, values a record's claims over leverage ratios and maturities, and writes
 * curves as CSV text. The valuation flattens all curves into one list for valueClaims and cuts the
 * results back into curves by position, so both loops must use the same order. The CSV functions
 * share one header and one field writer, whose column order must match.
 */
#include "pricer/model/term_structure.hpp"

#include <cmath>

#include "number_text/field_number.hpp"
#include "pricer/model/beta_limit.hpp"
#include "pricer/model/many_claims.hpp"

namespace pricer_model {

std::vector<double> termStructureMaturities() {
    constexpr int last = termStructureMaturityCount - 1;
    constexpr double span = termStructureLongest - termStructureShortest;
    std::vector<double> maturities(termStructureMaturityCount);
    for (int k = 0; k <= last; ++k) {
        const double step = static_cast<double>(k) / last;
        // The first step is 0 and gives 0.05; the next is 1/119, which squared and multiplied by
        // 29.95 adds only about 0.002.
        maturities[static_cast<std::size_t>(k)] = termStructureShortest + span * (step * step);
    }
    // The sum above may round to a neighbour of the longest maturity, so the end point is set
    // outright.
    maturities.back() = termStructureLongest;
    return maturities;
}

std::vector<double> evenlySpacedMaturities(double first, double last, int count) {
    std::vector<double> maturities(static_cast<std::size_t>(count));
    // count points have count - 1 gaps: from 1 to 3 with count 5 the step is 0.5. Multiplying it
    // by k, rather than adding it up, keeps rounding errors from accumulating.
    const double step = (last - first) / (count - 1);
    for (int k = 0; k < count; ++k) {
        maturities[static_cast<std::size_t>(k)] = first + k * step;
    }
    maturities.back() = last;
    return maturities;
}

std::optional<std::vector<TermStructureCurve>> valueTermStructures(
    CreditParams record, std::span<const double> leverageRatios, std::span<const double> maturities,
    std::stop_token stop, int steps, double tolerance) {
    std::vector<CreditParams> claims;
    claims.reserve(leverageRatios.size() * maturities.size());
    // Maturities run fastest, so the claim for ratio r and maturity m sits at r *
    // maturities.size() + m.
    for (const double X : leverageRatios) {
        for (const double T : maturities) {
            CreditParams claim = withBetaLimit(record);
            // X and T are set after withBetaLimit, so the claim holds exactly the requested
            // values.
            claim.X = X;
            claim.T = T;
            claims.push_back(claim);
        }
    }
    // One parallel run over every point keeps all cores busy to the end,
    // where a run per curve would idle at each curve's tail.
    std::optional<std::vector<ClaimValue>> values = valueClaims(claims, stop, steps, tolerance);
    if (!values) {
        return std::nullopt;
    }
    std::vector<TermStructureCurve> curves;
    curves.reserve(leverageRatios.size());
    auto next = values->begin();
    for (const double X : leverageRatios) {
        // With three maturities the first curve takes values 0 to 2 and the second 3 to 5. With no
        // maturities next never moves and each curve is empty.
        const auto end = next + static_cast<std::ptrdiff_t>(maturities.size());
        curves.push_back(TermStructureCurve{.X = X, .claims = std::vector<ClaimValue>(next, end)});
        next = end;
    }
    return curves;
}

namespace {

// One claim's fields of a line, each after a comma but the first.
void appendClaimFields(std::string& line, const ClaimValue& claim, bool withError) {
    for (const double value :
         {claim.T, claim.defaultProbability, claim.discountFactor, claim.riskyZeroPrice}) {
        line += number_text::fieldNumberText(value);
        line += ',';
    }
    // The spread is written last without a comma, so the caller can end the line or add more
    // columns.
    line += number_text::fieldNumberText(creditSpreadBasisPoints(claim));
    if (withError) {
        line += ',';
        line += number_text::fieldNumberText(claim.defaultProbabilityError);
    }
}

// No newline at the end: each CSV function appends its further columns first.
constexpr const char* seriesHeader =
    "T,default_probability,discount_factor,risky_zero_price,"
    "spread_bp";
constexpr const char* errorHeader = ",default_probability_error";

}  // namespace

std::string termStructureCsv(std::span<const ClaimValue> claims, bool withError) {
    std::string csv = std::string(seriesHeader) + (withError ? errorHeader : "") + "\n";
    for (const ClaimValue& claim : claims) {
        appendClaimFields(csv, claim, withError);
        csv += '\n';
    }
    return csv;
}

std::string termStructureCsvOfBothMethods(std::span<const ClaimValue> series,
                                          std::span<const ClaimValue> twoFactor, bool withError) {
    std::string csv = std::string(seriesHeader) + (withError ? errorHeader : "") +
                      ",two_factor_default_probability,two_factor_risky_zero_price,"
                      "two_factor_spread_bp,two_factor_default_probability_error\n";
    // Claims are paired by index and the longer span's surplus is left out. Maturities are not
    // compared; the T written is the series' own.
    for (std::size_t i = 0; i < series.size() && i < twoFactor.size(); ++i) {
        appendClaimFields(csv, series[i], withError);
        const ClaimValue& claim = twoFactor[i];
        // The two-factor error is written whatever withError says, as its header column is.
        for (const double value : {claim.defaultProbability, claim.riskyZeroPrice,
                                   creditSpreadBasisPoints(claim), claim.defaultProbabilityError}) {
            csv += ',';
            csv += number_text::fieldNumberText(value);
        }
        csv += '\n';
    }
    return csv;
}

}  // namespace pricer_model
