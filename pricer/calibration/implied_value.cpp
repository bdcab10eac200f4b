#include "pricer/calibration/implied_value.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stop_token>
#include <utility>
#include <vector>

#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/toms748_solve.hpp>

#include "number_text/field_number.hpp"
#include "pricer/quantities/bond_price.hpp"

namespace pricer_calibration {

namespace {

using pricer_quantities::Quantity;
using pricer_quantities::Record;

constexpr double infinity = std::numeric_limits<double>::infinity();

constexpr std::uintmax_t solverSteps = 200;

// A value whose quantity is within this of the target, relative or, for a
// target near zero, absolute, reaches it; one further off stands beside a
// jump of the quantity that no value of the field bridges. Looser than the
// 1e-9 to which the engine's stable forms agree with the literal ones, and
// than the last-bit step of a quantity very steep in its field (a bond
// price whose discount factors reach 1e8, in omega near 1).
constexpr double relativeTolerance = 1e-7;
constexpr double absoluteTolerance = 1e-10;

// How far either side of a root the quantity is formed again, relative to
// the root's distance from the field's origin: a target met exactly there
// too lies on a flat stretch (a probability of exactly 0 far from default),
// and names no one value. Far enough that the quantity's last-bit steps,
// where it is tiny, are never taken for one.
constexpr double plateauProbe = 0.5;

// Brent's minimisation to half a double's digits, the most it resolves.
constexpr int minimisationBits = std::numeric_limits<double>::digits / 2;
constexpr std::uintmax_t minimisationSteps = 100;

double toleranceOf(double target) {
    return std::max(relativeTolerance * std::abs(target), absoluteTolerance);
}

// +1 for the quantities that grow as default grows likelier, -1 for prices.
int riskSign(Quantity quantity) {
    return pricer_quantities::definitionOf(quantity).riskSign;
}

// The next value outward from x toward an infinite far end.
double widened(const ImpliedField& field, double x) {
    return x == field.widenOrigin ? field.widenOrigin + field.firstWidening
                                  : field.widenOrigin + 2.0 * (x - field.widenOrigin);
}

// Where the volatility's two effects, through the rate's correlated shock,
// can pull the quantities both ways: the drift and the variance of the log
// ratio both move toward default in sigma beyond |rho| eta / beta when rho <
// 0, and twice that is kept as the margin. Zero when nothing turns.
double turningRegionEnd(const ImpliedField& field, const Record& record) {
    if (!field.mayTurn || !(record.rho < 0.0) || !(record.beta > 0.0)) {
        return 0.0;
    }
    const double end = 2.0 * -record.rho * std::abs(record.eta) / record.beta;
    return std::isfinite(end) ? end : 0.0;
}

// The quantity at values of the field, each formed once.
// Thrown through the search once stop is requested; what it leaves is no value.
struct SearchStopped {};

class QuantityAlongField {
  public:
    QuantityAlongField(const ImpliedField& field, Quantity quantity, const Record& record,
                       const QuantityMeasure& measure, std::stop_token stop)
        : field_(field),
          quantity_(quantity),
          record_(record),
          measure_(measure),
          stop_(std::move(stop)) {}

    double operator()(double x) {
        for (const auto& [known, value] : known_) {
            if (known == x) {
                return value;
            }
        }
        if (stop_.stop_requested()) {
            throw SearchStopped{};
        }
        Record varied = record_;
        varied.*field_.member = x;
        const double value = measure_ ? measure_(varied, stop_)
                                      : pricer_quantities::valueOf(quantity_, varied, stop_);
        if (stop_.stop_requested()) {
            throw SearchStopped{};
        }
        known_.emplace_back(x, value);
        return value;
    }

    int valuations() const { return static_cast<int>(known_.size()); }

    // Every value formed so far, with the quantity there.
    const std::vector<std::pair<double, double>>& known() const { return known_; }

  private:
    const ImpliedField& field_;
    Quantity quantity_;
    Record record_;
    const QuantityMeasure& measure_;
    std::stop_token stop_;
    std::vector<std::pair<double, double>> known_;
};

// A bracket [low, high] whose ends lie on either side of the target.
struct Bracket {
    double low;
    double high;
};

// Which side of the target a quantity lies on: -1, 0 or +1.
int sideOf(double value, double target) {
    return (value > target) - (value < target);
}

// The root in the bracket, to adjacent doubles, and the nearer of the two;
// other is the farther, where the quantity jumps across the target.
struct Root {
    double value;
    double achieved;
    double other;
    double otherAchieved;
};

Root solve(QuantityAlongField& along, Bracket bracket, double target) {
    const auto residual = [&](double x) { return along(x) - target; };
    const auto adjacent = [](double a, double b) {
        return std::nextafter(std::min(a, b), infinity) >= std::max(a, b);
    };
    std::uintmax_t steps = solverSteps;
    const double lowResidual = residual(bracket.low);
    const double highResidual = residual(bracket.high);
    std::pair<double, double> found{bracket.low, bracket.high};
    if (lowResidual == 0.0) {
        found = {bracket.low, bracket.low};
    } else if (highResidual == 0.0) {
        found = {bracket.high, bracket.high};
    } else if (!adjacent(bracket.low, bracket.high)) {
        found = boost::math::tools::toms748_solve(residual, bracket.low, bracket.high, lowResidual,
                                                  highResidual, adjacent, steps);
    }
    const double a = along(found.first);
    const double b = along(found.second);
    const bool firstNearer = std::abs(a - target) <= std::abs(b - target);
    return Root{.value = firstNearer ? found.first : found.second,
                .achieved = firstNearer ? a : b,
                .other = firstNearer ? found.second : found.first,
                .otherAchieved = firstNearer ? b : a};
}

// The range of the quantity over the field: its two ends' values, and where
// it turns, the lowest and highest value the search came upon.
Unattainable unattainable(const ImpliedField& field, Quantity quantity, double target,
                          QuantityAlongField& along) {
    const double nearValue = along(field.nearEnd);
    const double farValue = along(field.farLimit);
    struct End {
        double value;
        std::string words;
    };
    End lowest{nearValue, std::string(field.nearEndWords)};
    End highest{farValue, std::string(field.farEndWords)};
    if (farValue < nearValue) {
        std::swap(lowest, highest);
    }
    for (const auto& [x, value] : along.known()) {
        const std::string words =
            "at " + std::string(field.name) + " = " + number_text::fieldNumberText(x);
        if (value < lowest.value) {
            lowest = End{value, words};
        } else if (value > highest.value) {
            highest = End{value, words};
        }
    }
    const std::string name(pricer_quantities::definitionOf(quantity).name);
    std::string message = "no " + std::string(field.range) + " gives " + name + " = " +
                          number_text::fieldNumberText(target) + ": at this record " + name +
                          " spans " + number_text::fieldNumberText(lowest.value) + " (" +
                          lowest.words + ") to " + number_text::fieldNumberText(highest.value) +
                          " (" + highest.words + ")";
    return Unattainable{.target = target,
                        .nearEndValue = nearValue,
                        .farEndValue = farValue,
                        .lowestValue = lowest.value,
                        .highestValue = highest.value,
                        .message = std::move(message)};
}

// Two finite values formed so far, next to each other along the field, whose
// quantities lie on either side of the target, the pair nearest start: what
// the search falls back on where the quantity does not keep to the shape it
// expects, so that a range it names never holds the target.
std::optional<Bracket> bracketAmongKnown(QuantityAlongField& along, double target, double start) {
    std::vector<std::pair<double, double>> known;
    for (const auto& [x, value] : along.known()) {
        if (std::isfinite(x) && !std::isnan(value)) {
            known.emplace_back(x, value);
        }
    }
    std::sort(known.begin(), known.end());
    std::optional<Bracket> nearest;
    const auto distance = [&](const Bracket& bracket) {
        return std::min(std::abs(bracket.low - start), std::abs(bracket.high - start));
    };
    for (std::size_t k = 0; k < known.size(); ++k) {
        std::optional<Bracket> found;
        if (sideOf(known[k].second, target) == 0) {
            found = Bracket{known[k].first, known[k].first};
        } else if (k + 1 < known.size() && sideOf(known[k + 1].second, target) != 0 &&
                   sideOf(known[k + 1].second, target) != sideOf(known[k].second, target)) {
            found = Bracket{known[k].first, known[k + 1].first};
        }
        if (found && (!nearest || distance(*found) < distance(*nearest))) {
            nearest = found;
        }
    }
    return nearest;
}

// The bracket on the side of start where the quantity, monotonic there,
// meets the target; nothing when it does not.
std::optional<Bracket> monotonicBracket(const ImpliedField& field, Quantity quantity, double target,
                                        double start, double lowest, QuantityAlongField& along) {
    const double startValue = along(start);
    const int startSide = sideOf(startValue, target);
    if (startSide == 0) {
        return Bracket{start, start};
    }
    const int growth = field.riskDirection * riskSign(quantity);
    const bool rootAbove = startSide * growth < 0;
    if (!rootAbove) {
        if (start <= lowest) {
            return std::nullopt;
        }
        // Halfway first: a target near the record's own needs no bracket
        // reaching to the range's end, where the quantity is steepest.
        const double halfway = lowest + 0.5 * (start - lowest);
        if (halfway > lowest && sideOf(along(halfway), target) != startSide) {
            return Bracket{halfway, start};
        }
        if (sideOf(along(lowest), target) == startSide) {
            return std::nullopt;
        }
        return Bracket{lowest, halfway > lowest ? halfway : start};
    }
    if (std::isfinite(field.farEnd)) {
        if (start >= field.farEnd || sideOf(along(field.farEnd), target) == startSide) {
            return std::nullopt;
        }
        return Bracket{start, field.farEnd};
    }
    // Doubling the distance from the origin until it overflows, or until
    // the quantity has settled on the target's near side.
    double low = start;
    double lowValue = startValue;
    while (true) {
        const double high = widened(field, low);
        if (!std::isfinite(high)) {
            return std::nullopt;
        }
        const double highValue = along(high);
        if (sideOf(highValue, target) != startSide) {
            return Bracket{low, high};
        }
        // Two equal values may be a flat stretch short of the far end (a
        // spread of exactly 0 while the volatility is small): only a far
        // end that also stays short of the target settles it.
        if (highValue == lowValue && sideOf(along(field.farLimit), target) == startSide) {
            return std::nullopt;
        }
        low = high;
        lowValue = highValue;
    }
}

// A value inside the turning region whose quantity lies on the other side
// of the target from the near end's, or nothing when even the bottom of the
// dip stays short of it: Brent's minimisation of the quantity turned so that
// it dips, stopped at the first value across the target, since that alone
// splits the region into a bracket on either side of the dip.
std::optional<double> acrossTheDip(QuantityAlongField& along, int growth, int nearSide,
                                   double target, double from, double to) {
    struct Crossed {
        double at;
    };
    const auto dipping = [&](double x) {
        const double value = along(x);
        if (sideOf(value, target) == -nearSide) {
            throw Crossed{x};
        }
        return std::isnan(value) ? infinity : growth * value;
    };
    std::uintmax_t steps = minimisationSteps;
    try {
        boost::math::tools::brent_find_minima(dipping, from, to, minimisationBits, steps);
    } catch (const Crossed& crossed) {
        return crossed.at;
    }
    return std::nullopt;
}

// The volatility at which the variance of the log ratio to maturity is
// least, |rho| eta (T / beta - (1 - exp(-beta T)) / beta^2) / (2 T): near
// where the quantities dip before they grow.
double leastVarianceVolatility(const Record& record) {
    const double beta = record.beta;
    const double T = record.T;
    const double reach = T / beta - (1.0 - std::exp(-beta * T)) / (beta * beta);
    return -record.rho * std::abs(record.eta) * reach / (2.0 * T);
}

// The brackets inside the region where the quantity may turn. It dips there
// before it grows, so it can meet the target twice only when it starts on
// the far side of it; only then is the dip looked at: first at a few values
// around the volatility of least variance, and where none of them crosses
// the target, by minimising the quantity for its true bottom.
std::vector<Bracket> turningBrackets(const ImpliedField& field, Quantity quantity,
                                     const Record& record, double regionEnd, double target,
                                     QuantityAlongField& along) {
    const int growth = field.riskDirection * riskSign(quantity);
    const int nearSide = sideOf(along(field.nearEnd), target);
    if (nearSide == 0) {
        return {Bracket{field.nearEnd, field.nearEnd}};
    }
    std::vector<double> values{field.nearEnd};
    if (nearSide * growth > 0) {
        const double dip = leastVarianceVolatility(record);
        bool crossed = false;
        for (const double x : {0.5 * dip, dip, 2.0 * dip}) {
            if (x > values.back() && x < regionEnd) {
                values.push_back(x);
                crossed = crossed || sideOf(along(x), target) == -nearSide;
            }
        }
        if (!crossed) {
            if (const auto across =
                    acrossTheDip(along, growth, nearSide, target, field.nearEnd, regionEnd)) {
                values.insert(std::upper_bound(values.begin(), values.end(), *across), *across);
            }
        }
    }
    values.push_back(regionEnd);
    std::vector<Bracket> brackets;
    for (std::size_t k = 1; k < values.size(); ++k) {
        const int side = sideOf(along(values[k]), target);
        if (side != sideOf(along(values[k - 1]), target) && side != 0) {
            brackets.push_back(Bracket{values[k - 1], values[k]});
        }
    }
    return brackets;
}

// Why a root found does not answer the target, or nothing: its quantity is
// not within the tolerance (the quantity jumps across the target there), or
// the target holds all along a flat stretch around it.
std::optional<std::string> rootProblem(const ImpliedField& field, Quantity quantity, double target,
                                       const Root& root, QuantityAlongField& along) {
    const std::string name(pricer_quantities::definitionOf(quantity).name);
    const std::string fieldName(field.name);
    const auto at = [&](double x, double value) {
        return number_text::fieldNumberText(value) + " (at " + fieldName + " = " +
               number_text::fieldNumberText(x) + ")";
    };
    const std::string head = "no " + std::string(field.range) + " gives " + name + " = " +
                             number_text::fieldNumberText(target);
    if (std::abs(root.achieved - target) > toleranceOf(target)) {
        return head + ": " + name + " jumps from " + at(root.value, root.achieved) + " to " +
               at(root.other, root.otherAchieved);
    }
    if (root.achieved != target) {
        return std::nullopt;
    }
    // A side is clear without a valuation when the search already formed a
    // value nearer than the probe whose quantity differs: for a quantity
    // monotonic there, no flat stretch reaches the probe.
    const double probe =
        plateauProbe * std::max(std::abs(root.value - field.widenOrigin), field.firstWidening);
    for (const double side : {-1.0, +1.0}) {
        const bool clear =
            std::any_of(along.known().begin(), along.known().end(), [&](const auto& known) {
                const double offset = side * (known.first - root.value);
                return offset > 0.0 && offset <= probe && known.second != target;
            });
        const double x = root.value + side * probe;
        if (!clear && x >= field.nearEnd && x <= field.farEnd && along(x) == target) {
            return name + " = " + number_text::fieldNumberText(target) +
                   " holds all along a flat stretch of " + fieldName + " (at " + fieldName + " = " +
                   number_text::fieldNumberText(std::min(x, root.value)) + " and " +
                   number_text::fieldNumberText(std::max(x, root.value)) +
                   "), so it implies no one value";
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> pairProblem(const ImpliedField& field, Quantity quantity) {
    if (field.member == &Record::omega &&
        !pricer_quantities::definitionOf(quantity).dependsOnLoss) {
        return std::string(pricer_quantities::definitionOf(quantity).name) +
               " does not depend on omega, so it implies no omega";
    }
    return std::nullopt;
}

namespace {

ImpliedOutcome searchImpliedValue(const ImpliedField& field, Quantity quantity, double target,
                                  const Record& record, const QuantityMeasure& measure,
                                  std::stop_token stop) {
    ImpliedOutcome outcome;
    // A measure of its own brings its own schedule.
    if (pricer_quantities::definitionOf(quantity).ofTheBond && !measure) {
        if (auto refusal = pricer_quantities::scheduleRefusal(record)) {
            outcome.problem = *refusal;
            return outcome;
        }
    }
    const std::string_view name = pricer_quantities::definitionOf(quantity).name;
    if (std::isnan(target)) {
        outcome.problem = "the target " + std::string(name) + " is not a number";
        return outcome;
    }
    QuantityAlongField along(field, quantity, record, measure, std::move(stop));
    const double start = searchStart(field, record);
    if (std::isnan(along(start))) {
        outcome.problem = std::string(name) + " is not a number at this record (" +
                          std::string(field.name) + " = " + number_text::fieldNumberText(start) +
                          ")";
        return outcome;
    }
    // Where the quantity may turn, the search takes it as monotonic beyond
    // the turning region and looks for roots inside it on either side of its
    // dip.
    const double regionEnd = turningRegionEnd(field, record);
    const double monotonicFrom = std::max(field.nearEnd, regionEnd);
    std::vector<Bracket> brackets;
    if (auto bracket = monotonicBracket(field, quantity, target, std::max(start, monotonicFrom),
                                        monotonicFrom, along)) {
        brackets.push_back(*bracket);
    }
    if (regionEnd > field.nearEnd) {
        for (const Bracket& bracket :
             turningBrackets(field, quantity, record, regionEnd, target, along)) {
            brackets.push_back(bracket);
        }
    }
    if (brackets.empty()) {
        Unattainable range = unattainable(field, quantity, target, along);
        const auto known = bracketAmongKnown(along, target, start);
        if (!known) {
            outcome.unattainable = std::move(range);
            return outcome;
        }
        brackets.push_back(*known);
    }
    std::vector<ImpliedValue> roots;
    std::optional<std::string> firstProblem;
    for (const Bracket& bracket : brackets) {
        // A bracket can close on values that are no number (X at or below
        // 1, say, where the search meets NaN inside it): no root there.
        const Root root = solve(along, bracket, target);
        if (std::isnan(root.value) || std::isnan(root.achieved)) {
            continue;
        }
        if (auto problem = rootProblem(field, quantity, target, root, along)) {
            if (!firstProblem) {
                firstProblem = std::move(problem);
            }
            continue;
        }
        roots.push_back(ImpliedValue{.value = root.value,
                                     .achieved = root.achieved,
                                     .valuations = 0,
                                     .otherValue = std::nullopt});
    }
    if (roots.empty()) {
        outcome.problem = firstProblem
                              ? *firstProblem
                              : std::string(name) + " = " + number_text::fieldNumberText(target) +
                                    " is reached at no " + std::string(field.name) +
                                    " that gives a number at this record";
        return outcome;
    }
    const auto distance = [&](const ImpliedValue& root) { return std::abs(root.value - start); };
    std::stable_sort(roots.begin(), roots.end(), [&](const ImpliedValue& a, const ImpliedValue& b) {
        return distance(a) < distance(b);
    });
    ImpliedValue implied = roots.front();
    for (const ImpliedValue& other : roots) {
        if (other.value != implied.value) {
            implied.otherValue = other.value;
            break;
        }
    }
    implied.valuations = along.valuations();
    outcome.implied = implied;
    return outcome;
}

}  // namespace

ImpliedOutcome impliedValue(const ImpliedField& field, Quantity quantity, double target,
                            const Record& record, const QuantityMeasure& measure,
                            std::stop_token stop) {
    try {
        return searchImpliedValue(field, quantity, target, record, measure, std::move(stop));
    } catch (const SearchStopped&) {
        return ImpliedOutcome{.implied = std::nullopt,
                              .unattainable = std::nullopt,
                              .problem = std::string(stoppedProblem)};
    }
}

std::string otherRootWarning(const ImpliedField& field, Quantity quantity, double target,
                             const ImpliedValue& implied) {
    const std::string_view name = pricer_quantities::definitionOf(quantity).name;
    return std::string(name) + " = " + number_text::fieldNumberText(target) + " is reached at " +
           std::string(field.name) + " = " + number_text::fieldNumberText(*implied.otherValue) +
           " too; the value nearest the record's own " + std::string(field.name) + " is taken";
}

}  // namespace pricer_calibration
