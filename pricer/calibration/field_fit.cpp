/*
 * Fits fields of a record to quotes by Levenberg-Marquardt on weighted differences. The solver
 * moves unbounded coordinates u; these are mapped into each field's range, the caller's measure
 * values the resulting record, and the weighted differences go back to the solver. The first fit
 * starts from the record's own values where they can be used, and further fits from fixed values
 * follow only while the best one sits at the end of a range.
 */
#include "pricer/calibration/field_fit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <Eigen/Core>
#include <unsupported/Eigen/NonLinearOptimization>
#include <unsupported/Eigen/NumericalDiff>

#include "number_text/message_text.hpp"

namespace pricer_calibration {

namespace {

using pricer_quantities::Record;

// Maps an unbounded coordinate into the field's range, so the solver needs no constraints: u = 0
// gives 2 above one, 1 for a positive field and 0.5 in the unit interval.
double fieldOf(const ImpliedField& field, double u) {
    switch (field.coordinate) {
        case RangeCoordinate::aboveOne:
            return 1.0 + std::exp(u);
        case RangeCoordinate::positive:
            return std::exp(u);
        case RangeCoordinate::unitInterval:
            break;
    }
    return 1.0 / (1.0 + std::exp(-u));
}

// The inverse of fieldOf: 1.5 in the range above one becomes log(0.5), about -0.693. A value at a
// finite end of its range gives an infinite result, which fitStart tests for.
double coordinateOf(const ImpliedField& field, double value) {
    switch (field.coordinate) {
        case RangeCoordinate::aboveOne:
            return std::log(value - 1.0);
        case RangeCoordinate::positive:
            return std::log(value);
        case RangeCoordinate::unitInterval:
            break;
    }
    return std::log(value / (1.0 - value));
}

// Where a fit starts when the record's value is at an end the coordinate
// never reaches (sigma 0, omega 0 or 1).
double fitStart(const ImpliedField& field, const Record& record) {
    const double start = searchStart(field, record);
    return std::isfinite(coordinateOf(field, start)) ? start : field.fallbackStart;
}

// The weighted residuals sqrt(w) (measure - quote) of the record at u.
struct WeightedResiduals {
    using Scalar = double;
    using InputType = Eigen::VectorXd;
    using ValueType = Eigen::VectorXd;
    using JacobianType = Eigen::MatrixXd;
    // Eigen's NumericalDiff reads these names and the types above; Dynamic leaves both sizes to
    // inputs() and values() at run time.
    enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };

    Record start;
    std::span<const ImpliedField* const> fields;
    // Not owned: the measure must outlive the solver's run.
    const FitMeasure* measure;
    std::vector<double> quoted;
    std::vector<double> rootWeights;
    std::stop_token stop;

    int inputs() const { return static_cast<int>(fields.size()); }
    int values() const { return static_cast<int>(quoted.size()); }

    Record recordAt(const Eigen::VectorXd& u) const {
        Record record = start;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            record.*fields[k]->member = fieldOf(*fields[k], u[static_cast<Eigen::Index>(k)]);
        }
        return record;
    }

    // A negative return asks the solver to stop.
    int operator()(const Eigen::VectorXd& u, Eigen::VectorXd& residuals) const {
        const auto values = (*measure)(recordAt(u), stop);
        if (!values || stop.stop_requested()) {
            return -1;
        }
        for (std::size_t k = 0; k < quoted.size(); ++k) {
            // The solver squares what it gets, so the weight enters by its root: weight 4 and a
            // difference of 3 give 6, and 36 is 4 x 9.
            residuals[static_cast<Eigen::Index>(k)] = rootWeights[k] * ((*values)[k] - quoted[k]);
        }
        return 0;
    }
};

// Tolerances well below what a 1e-8 recovery needs, so the fit ends on the
// solver's own test of no further progress.
constexpr double parameterTolerance = 1e-14;
constexpr double residualTolerance = 1e-14;
// Valuations made for the central differences count too: with two fields each Jacobian takes four.
constexpr int evaluationLimit = 2000;

}  // namespace

namespace {

// Where a fit is tried again when it ends at a range's end: a field driven
// there (X to 1, sigma to 0, omega to 0 or 1) leaves its coordinate without a
// slope, a place the solver cannot leave. One entry per further start.
struct RestartValues {
    double X;
    double sigma;
    double omega;
};
constexpr RestartValues restarts[] = {{1.5, 0.2, 0.5}, {3.0, 0.1, 0.3}, {1.2, 0.4, 0.7}};

double restartValue(const ImpliedField& field, const RestartValues& values) {
    return field.name == "X" ? values.X : field.name == "sigma" ? values.sigma : values.omega;
}

// Whether a fitted field has run to where its coordinate has no slope.
bool atRangeEnd(const ImpliedField& field, double value) {
    // An X of 1.0000005 counts as at its end, 1.00001 does not.
    constexpr double closeness = 1e-6;
    switch (field.coordinate) {
        case RangeCoordinate::aboveOne:
            return value - 1.0 < closeness;
        case RangeCoordinate::positive:
            return value < closeness;
        case RangeCoordinate::unitInterval:
            break;
    }
    return value < closeness || 1.0 - value < closeness;
}

// One solver run from one start. The result begins as the start record with a NaN rmse, and that
// is what remains when the fit is refused or stopped.
FieldFit fitFrom(const Record& start, std::span<const ImpliedField* const> fields,
                 const FitMeasure& measure, std::span<const double> quoted,
                 std::span<const double> weights, std::string_view measured,
                 std::string_view valuations, std::stop_token stop) {
    FieldFit fit{.record = start,
                 .residuals = {},
                 .rmse = std::numeric_limits<double>::quiet_NaN(),
                 .iterations = 0,
                 .stopped = false,
                 .problem = {}};
    const auto weighted =
        std::count_if(weights.begin(), weights.end(), [](double weight) { return weight > 0; });
    // The solver needs at least as many residuals as unknowns, and a quote of weight 0 does not
    // pull on the fit: two fields with weights 1, 0 and 0 are refused. With weights that are not
    // negative, passing this also keeps weightSum, a divisor below, above 0.
    if (fields.empty() || static_cast<std::size_t>(weighted) < fields.size()) {
        fit.problem = "fitting " +
                      number_text::wholeNumberText(static_cast<long long>(fields.size())) +
                      " fields needs at least as many quotes of positive weight; there are " +
                      number_text::wholeNumberText(weighted);
        return fit;
    }
    WeightedResiduals residuals{.start = start,
                                .fields = fields,
                                .measure = &measure,
                                .quoted = {quoted.begin(), quoted.end()},
                                .rootWeights = {},
                                .stop = stop};
    double weightSum = 0.0;
    for (const double weight : weights) {
        residuals.rootWeights.push_back(std::sqrt(weight));
        weightSum += weight;
    }
    Eigen::VectorXd u(static_cast<Eigen::Index>(fields.size()));
    for (std::size_t k = 0; k < fields.size(); ++k) {
        u[static_cast<Eigen::Index>(k)] = coordinateOf(*fields[k], fitStart(*fields[k], start));
    }
    // NumericalDiff copies the residuals, so the root weights have to be filled in before this
    // line. The solver in turn refers to differenced, which must live as long as it does.
    Eigen::NumericalDiff<WeightedResiduals, Eigen::Central> differenced(residuals);
    Eigen::LevenbergMarquardt<Eigen::NumericalDiff<WeightedResiduals, Eigen::Central>> solver(
        differenced);
    solver.parameters.xtol = parameterTolerance;
    solver.parameters.ftol = residualTolerance;
    solver.parameters.maxfev = evaluationLimit;
    const auto status = solver.minimize(u);
    fit.iterations = static_cast<int>(solver.iter);
    // The token is asked as well as the status, as a stop can arrive after the solver's last
    // valuation.
    if (status == Eigen::LevenbergMarquardtSpace::UserAsked || stop.stop_requested()) {
        fit.stopped = true;
        return fit;
    }
    fit.record = residuals.recordAt(u);
    // Valued once more at the solution, because the result reports plain differences and the
    // solver's are weighted. The empty token keeps a late stop from cutting this valuation short.
    const auto values = measure(fit.record, std::stop_token{});
    double weightedSquares = 0.0;
    for (std::size_t k = 0; k < quoted.size(); ++k) {
        const double difference = (*values)[k] - quoted[k];
        fit.residuals.push_back(difference);
        weightedSquares += weights[k] * difference * difference;
    }
    // Weights 1 and 3 with differences 2 and 0 give sqrt(4 / 4) = 1.
    fit.rmse = std::sqrt(weightedSquares / weightSum);
    if (!std::isfinite(fit.rmse)) {
        fit.problem = "the fit gave no finite " + std::string(measured);
    } else if (status == Eigen::LevenbergMarquardtSpace::TooManyFunctionEvaluation) {
        fit.problem = "the fit did not settle within " +
                      number_text::wholeNumberText(evaluationLimit) + " " + std::string(valuations);
    }
    return fit;
}

}  // namespace

// Calls fitFrom once and then up to three more times, so the evaluation limit holds for each run
// and not for their sum.
FieldFit fitFields(const Record& start, std::span<const ImpliedField* const> fields,
                   const FitMeasure& measure, std::span<const double> quoted,
                   std::span<const double> weights, std::string_view measured,
                   std::string_view valuations, std::stop_token stop) {
    FieldFit best = fitFrom(start, fields, measure, quoted, weights, measured, valuations, stop);
    int iterations = best.iterations;
    // One field at its range's end is enough to try again, even when the others are well inside.
    const auto stuck = [&](const FieldFit& fit) {
        return std::any_of(fields.begin(), fields.end(), [&](const ImpliedField* field) {
            return atRangeEnd(*field, fit.record.*field->member);
        });
    };
    for (const RestartValues& values : restarts) {
        if (!best.problem.empty() || best.stopped || !stuck(best)) {
            break;
        }
        // Rebuilt from start, so nothing of an earlier try carries over and the fields not being
        // fitted keep the record's values.
        Record again = start;
        for (const ImpliedField* field : fields) {
            again.*field->member = restartValue(*field, values);
        }
        FieldFit tried =
            fitFrom(again, fields, measure, quoted, weights, measured, valuations, stop);
        iterations += tried.iterations;
        // A stopped try replaces the best so that the caller sees the stop. A try that ended with
        // a problem is dropped, and an equal rmse keeps the earlier fit.
        if (tried.stopped || (tried.problem.empty() && tried.rmse < best.rmse)) {
            best = std::move(tried);
        }
    }
    // The sum over the tries, including those not kept.
    best.iterations = iterations;
    return best;
}

}  // namespace pricer_calibration
