// Risky zero-coupon claims over arrays: the Python layer broadcasts the nine
// credit fields; here each is a flat array holding one value for every claim
// or one value per claim.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "module/bindings.hpp"
#include "module/interrupt_watch.hpp"
#include "module/record_values.hpp"
#include "module/result_types.hpp"
#include "number_text/message_text.hpp"
#include "pricer/bond/bond_inputs.hpp"
#include "pricer/bond/record_claims.hpp"
#include "pricer/bond/record_fields.hpp"
#include "pricer/checks/model_input_ranges.hpp"
#include "pricer/checks/series_settling.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/model/beta_limit.hpp"
#include "pricer/model/risky_claim.hpp"
#include "pricer/model/term_structure.hpp"

namespace py = pybind11;

namespace brevant_python {

namespace {

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The record's fields that are a claim's inputs, in the table's order, and
// where the maturity is among them.
std::vector<double pricer_bond::BondInputs::*> claimMembers() {
    std::vector<double pricer_bond::BondInputs::*> members;
    // The table's order is kept, and it is a contract with Python: the nine columns carry no names
    // and are matched to these members by position alone.
    for (const pricer_bond::RecordField& field : pricer_bond::recordFields()) {
        if (field.claimInput) {
            members.push_back(field.member);
        }
    }
    return members;
}

// Built on the first call and shared afterwards. The CreditColumns constructor makes that call
// before any worker starts, and the workers only read the vector.
const std::vector<double pricer_bond::BondInputs::*>& creditMembers() {
    static const std::vector<double pricer_bond::BondInputs::*> members = claimMembers();
    return members;
}

// Fixed at compile time because it sizes the arrays of CreditColumns; the constructor checks at
// run time that the field table still marks as many claim inputs.
constexpr std::size_t creditFieldCount = 9;

// The fields of claim i; a field of one value serves every claim.
class CreditColumns {
  public:
    // Keeps pointers into the arrays, not the arrays themselves, so fields must outlive this
    // object. It is built with the GIL held; at() afterwards needs no Python.
    CreditColumns(const std::vector<DoubleArray>& fields, std::size_t count) {
        // The second test guards against a changed field table: at() indexes creditMembers()
        // unchecked and would run past its end, or leave a claim input unset.
        if (fields.size() != creditFieldCount || creditMembers().size() != creditFieldCount) {
            throw std::invalid_argument("nine credit fields are needed");
        }
        for (std::size_t field = 0; field < creditFieldCount; ++field) {
            const auto size = static_cast<std::size_t>(fields[field].size());
            if (size != 1 && size != count) {
                throw std::invalid_argument(
                    "a credit field has neither one value nor one per claim");
            }
            data_[field] = fields[field].data();
            // A step of 0 makes at() read the single value again for every claim.
            step_[field] = size == 1 ? 0 : 1;
        }
    }

    // Builds a fresh record on each call and changes nothing shared, so many workers can call it
    // at once. i must be below the count given to the constructor. Fields other than the nine are
    // not set here.
    [[nodiscard]] pricer_model::CreditParams at(std::size_t i) const {
        pricer_bond::BondInputs record;
        for (std::size_t field = 0; field < creditFieldCount; ++field) {
            // For claim 4, a field of one value is read at 4 * 0 = 0 and a full column at 4 * 1 =
            // 4.
            record.*creditMembers()[field] = data_[field][i * step_[field]];
        }
        return pricer_bond::creditParamsOf(record);
    }

  private:
    std::array<const double*, creditFieldCount> data_{};
    std::array<std::size_t, creditFieldCount> step_{};
};

// The claims whose credit fields agree bit for bit but for T, each group's
// claims in their order among all: the two-factor method solves one record
// for every maturity of its group, as --term-structure solves its list.
std::vector<std::vector<std::size_t>> claimsOfOneRecord(
    std::size_t count, const std::function<pricer_model::CreditParams(std::size_t)>& claimInputs) {
    using FieldBits = std::array<std::uint64_t, creditFieldCount>;
    std::map<FieldBits, std::size_t> groupOf;
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < count; ++i) {
        pricer_model::CreditParams params = claimInputs(i);
        params.T = 0.0;  // the maturity is the claim's, not the record's
        FieldBits bits{};
        std::size_t k = 0;
        for (const double value : {params.rho, params.sigma, params.eta, params.beta, params.alpha,
                                   params.r, params.T, params.X, params.omega}) {
            bits[k++] = std::bit_cast<std::uint64_t>(value);
        }
        const auto [found, added] = groupOf.try_emplace(bits, groups.size());
        if (added) {
            groups.emplace_back();
        }
        groups[found->second].push_back(i);
    }
    return groups;
}

// The two-factor claims of the columns, one solve per record (group), the
// groups side by side; the sentence of the first group, in the claims'
// order, whose solve did not settle.
py::object valueTwoFactorClaimColumns(
    std::size_t count, double tolerance,
    const std::function<pricer_model::CreditParams(std::size_t)>& claimInputs) {
    const std::vector<std::vector<std::size_t>> groups = claimsOfOneRecord(count, claimInputs);
    DoubleArray probabilities(static_cast<py::ssize_t>(count));
    DoubleArray factors(static_cast<py::ssize_t>(count));
    DoubleArray prices(static_cast<py::ssize_t>(count));
    DoubleArray errors(static_cast<py::ssize_t>(count));
    std::vector<std::optional<std::string>> unsettledOf(groups.size());
    double* q = probabilities.mutable_data();
    double* d = factors.mutable_data();
    double* p = prices.mutable_data();
    double* e = errors.mutable_data();
    // Each solve watches the stop token itself, within one time step.
    runWatchingInterrupts([&](std::stop_token stop) {
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, groups.size(), 1),
            [&](const tbb::blocked_range<std::size_t>& range) {
                for (std::size_t g = range.begin(); g != range.end(); ++g) {
                    const std::vector<std::size_t>& members = groups[g];
                    pricer_bond::BondInputs record;
                    const pricer_model::CreditParams params = claimInputs(members.front());
                    record = pricer_bond::withCreditParams(record, params);
                    record.method = pricer_bond::DefaultProbabilityMethod::twoFactor;
                    record.seriesTolerance = tolerance;
                    std::vector<double> maturities;
                    for (const std::size_t i : members) {
                        maturities.push_back(claimInputs(i).T);
                    }
                    const auto claims =
                        pricer_bond::recordClaimsAtMaturities(record, maturities, stop);
                    if (!claims) {
                        return;
                    }
                    for (std::size_t k = 0; k < members.size(); ++k) {
                        const pricer_model::ClaimValue& claim = (*claims)[k];
                        const std::size_t i = members[k];
                        q[i] = claim.defaultProbability;
                        d[i] = claim.discountFactor;
                        p[i] = claim.riskyZeroPrice;
                        e[i] = claim.defaultProbabilityError;
                    }
                    unsettledOf[g] = pricer_checks::unsettledClaimsMessage(record, *claims);
                }
            });
    });
    py::object unsettled = py::none();
    for (const std::optional<std::string>& message : unsettledOf) {
        if (message) {
            unsettled = py::str(*message);
            break;
        }
    }
    return resultOf(Result::claimColumns, probabilities, factors, prices, errors, unsettled);
}

// The estimate of each Q is 0 at a step count; unsettled is the command
// line's sentence for the first claim whose Q did not settle, or None.
py::object valueClaimColumns(const std::vector<DoubleArray>& fields, std::size_t count, int steps,
                             double tolerance, bool betaLimit) {
    const CreditColumns columns(fields, count);
    // With betaLimit (a term structure), beta = 0 is its limit.
    const auto claimInputs = [&](std::size_t i) {
        return betaLimit ? pricer_model::withBetaLimit(columns.at(i)) : columns.at(i);
    };
    if (steps == twoFactorSteps) {
        return valueTwoFactorClaimColumns(count, tolerance, claimInputs);
    }
    DoubleArray probabilities(static_cast<py::ssize_t>(count));
    DoubleArray factors(static_cast<py::ssize_t>(count));
    DoubleArray prices(static_cast<py::ssize_t>(count));
    DoubleArray errors(static_cast<py::ssize_t>(count));
    std::vector<unsigned char> settled(count, 1);
    double* q = probabilities.mutable_data();
    double* d = factors.mutable_data();
    double* p = prices.mutable_data();
    double* e = errors.mutable_data();
    // Claim by claim, each with the bits of valueClaim alone; a stop is seen
    // between any two claims.
    runWatchingInterrupts([&](std::stop_token stop) {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              for (std::size_t i = range.begin(); i != range.end(); ++i) {
                                  if (stop.stop_requested()) {
                                      return;
                                  }
                                  const pricer_model::ClaimValue claim =
                                      pricer_model::valueClaim(claimInputs(i), steps, tolerance);
                                  q[i] = claim.defaultProbability;
                                  d[i] = claim.discountFactor;
                                  p[i] = claim.riskyZeroPrice;
                                  e[i] = claim.defaultProbabilityError;
                                  settled[i] = claim.settled ? 1 : 0;
                              }
                          });
    });
    py::object unsettled = py::none();
    for (std::size_t i = 0; i < count; ++i) {
        if (!settled[i]) {
            // The claim again, found among those converged lately.
            const pricer_model::ClaimValue claim =
                pricer_model::valueClaim(claimInputs(i), steps, tolerance);
            unsettled = py::str(pricer_checks::unsettledProbabilityMessage(claim, tolerance));
            break;
        }
    }
    return resultOf(Result::claimColumns, probabilities, factors, prices, errors, unsettled);
}

// The engine's spread of each claim, the bits of brevant-cli --term-structure.
DoubleArray creditSpreads(const DoubleArray& maturities, const DoubleArray& prices,
                          const DoubleArray& factors) {
    const auto count = maturities.size();
    // No single value is stretched here, unlike in the credit fields: all three arrays need one
    // value per claim.
    if (prices.size() != count || factors.size() != count) {
        throw std::invalid_argument("maturities, prices and factors differ in length");
    }
    DoubleArray spreads(count);
    const double* T = maturities.data();
    const double* P = prices.data();
    const double* D = factors.data();
    double* spread = spreads.mutable_data();
    for (py::ssize_t i = 0; i < count; ++i) {
        // Only the three members the spread needs are given. With T = 2, D = 0.9 and P = 0.81, P /
        // D is 0.9 and the spread is 1e4 * 0.10536 / 2, about 526.8 basis points.
        spread[i] = pricer_model::creditSpreadBasisPoints(
            pricer_model::ClaimValue{.T = T[i], .discountFactor = D[i], .riskyZeroPrice = P[i]});
    }
    return spreads;
}

// The warnings of claims over columns, as the command line words them: per
// input with a range, in the ranges' order, its first value outside and, for
// a column of many values, how many of them lie outside.
std::vector<std::string> claimColumnWarnings(const std::vector<DoubleArray>& fields) {
    // Must come before the lookup below, which uses a position in creditMembers() as an index into
    // fields.
    if (fields.size() != creditFieldCount) {
        throw std::invalid_argument("nine credit fields are needed");
    }
    // The model's ranges, then the claims' maturity.
    std::vector<const pricer_checks::ModelInputRange*> ranges;
    for (const pricer_checks::ModelInputRange& range : pricer_checks::modelInputRanges()) {
        ranges.push_back(&range);
    }
    ranges.push_back(&pricer_checks::claimMaturityRange());
    std::vector<std::string> warnings;
    for (const pricer_checks::ModelInputRange* rangeOfField : ranges) {
        const pricer_checks::ModelInputRange& range = *rangeOfField;
        const auto& members = creditMembers();
        // A range is tied to its column through the pointer to member: its position in
        // creditMembers() is also the column's position in fields. A range for a member outside
        // the nine has no column and is skipped.
        const auto found = std::find(members.begin(), members.end(), range.member);
        if (found == members.end()) {
            continue;
        }
        const DoubleArray& column = fields[static_cast<std::size_t>(found - members.begin())];
        const double* values = column.data();
        std::size_t outside = 0;
        double first = 0.0;
        for (py::ssize_t i = 0; i < column.size(); ++i) {
            if (!pricer_checks::isInside(range, values[i])) {
                // first is set only while outside is still 0, so this line has to stay before the
                // increment. For values 0.1, 5 and 7 with the last two outside, first stays 5 and
                // outside ends at 2.
                first = outside == 0 ? values[i] : first;
                ++outside;
            }
        }
        // Also the way out for an empty column, which has no first value to report.
        if (outside == 0) {
            continue;
        }
        std::string message = pricer_checks::outOfRangeMessage(
            pricer_checks::InputOutOfRange{.range = &range, .value = first});
        // A column of one value gets the plain message, even when it serves many claims. In the
        // example of three values above, " (2 of 3 values)" is added.
        if (column.size() > 1) {
            message +=
                " (" + number_text::wholeNumberText(static_cast<long long>(outside)) + " of " +
                number_text::wholeNumberText(static_cast<long long>(column.size())) + " values)";
        }
        warnings.push_back(std::move(message));
    }
    return warnings;
}

// The claims of the two arrays, as the checks read them.
std::vector<pricer_model::ClaimValue> claimsOf(const DoubleArray& maturities,
                                               const DoubleArray& probabilities) {
    const auto count = maturities.size();
    if (probabilities.size() != count) {
        throw std::invalid_argument("maturities and probabilities differ in length");
    }
    std::vector<pricer_model::ClaimValue> claims(static_cast<std::size_t>(count));
    for (py::ssize_t i = 0; i < count; ++i) {
        claims[static_cast<std::size_t>(i)].T = maturities.data()[i];
        claims[static_cast<std::size_t>(i)].defaultProbability = probabilities.data()[i];
    }
    return claims;
}

// The command line's finding for the first Q outside [0, 1], or None.
std::optional<std::string> probabilityRangeMessage(const DoubleArray& maturities,
                                                   const DoubleArray& probabilities) {
    const std::vector<pricer_model::ClaimValue> claims = claimsOf(maturities, probabilities);
    if (const auto outside = pricer_checks::firstProbabilityOutOfRange(claims)) {
        return pricer_checks::probabilityRangeMessage(*outside);
    }
    return std::nullopt;
}

// The command line's finding for a Q that falls as the maturity grows, or None.
std::optional<std::string> probabilityFallMessage(const DoubleArray& maturities,
                                                  const DoubleArray& probabilities) {
    const std::vector<pricer_model::ClaimValue> claims = claimsOf(maturities, probabilities);
    if (const auto fall = pricer_checks::firstProbabilityFall(claims)) {
        return pricer_checks::probabilityFallMessage(*fall);
    }
    return std::nullopt;
}

}  // namespace

void bindClaims(py::module_& module) {
    module.def("probability_range_message", &probabilityRangeMessage, py::arg("maturities"),
               py::arg("probabilities"),
               "The command line's warning for the first Q outside [0, 1], or None.");
    module.def("probability_fall_message", &probabilityFallMessage, py::arg("maturities"),
               py::arg("probabilities"),
               "The command line's warning for a Q that falls as the maturity grows, or None.");
    module.def("value_claim_columns", &valueClaimColumns, py::arg("fields"), py::arg("count"),
               py::arg("steps"), py::arg("tolerance"), py::arg("beta_limit") = false,
               "Q, D, the risky zero price and Q's error estimate of count claims, and the "
               "sentence for the first Q that did not settle (or None); fields are the nine "
               "credit fields as flat arrays of one value or count values; steps 0 is auto, -1 the "
               "two-factor method (one solve per record, for all its maturities).");
    module.def("claim_column_warnings", &claimColumnWarnings, py::arg("fields"),
               "The command line's warnings of the nine credit fields' values outside the "
               "model, each with the count outside when a field has many values.");
    module.def("credit_spreads", &creditSpreads, py::arg("maturities"), py::arg("prices"),
               py::arg("factors"), "-1e4 ln(P / D) / T for each claim, in basis points.");
}

}  // namespace brevant_python
