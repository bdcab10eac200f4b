/*
 * Holds the one table of fields a quote can imply, each with its range, search steps and wording,
 * and hands out views of it. The span and the pointers lead into that static table, so callers
 * neither own nor free them and may keep them for the program's life.
 */
#include "pricer/calibration/implied_field.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace pricer_calibration {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// sigma's far value stands in for an infinite volatility: default within
// any maturity is then certain to the last bit.
const std::array fields{
    ImpliedField{"X", &pricer_quantities::Record::X, "X > 1", std::nextafter(1.0, 2.0), infinity,
                 infinity, "as X approaches 1", "as X grows", -1, false, 1.5, 1.0, 0.05,
                 RangeCoordinate::aboveOne},
    ImpliedField{"sigma", &pricer_quantities::Record::sigma, "sigma >= 0", 0.0, infinity, 1e8,
                 "at sigma = 0", "as sigma grows", +1, true, 0.2, 0.0, 0.05,
                 RangeCoordinate::positive},
    ImpliedField{"omega", &pricer_quantities::Record::omega, "0 <= omega <= 1", 0.0, 1.0, 1.0,
                 "at omega = 0", "at omega = 1", +1, false, 0.5, 0.0, 0.05,
                 RangeCoordinate::unitInterval},
};

}  // namespace

std::span<const ImpliedField> impliedFields() {
    return fields;
}

const ImpliedField* impliedFieldNamed(std::string_view name) {
    for (const ImpliedField& field : fields) {
        if (field.name == name) {
            return &field;
        }
    }
    // Names match exactly, case included, so "Sigma" ends here and the caller must test for null.
    return nullptr;
}

double searchStart(const ImpliedField& field, const pricer_quantities::Record& record) {
    const double own = record.*field.member;
    // NaN fails both comparisons; isfinite is there for infinity, which the infinite farEnd of X
    // and sigma would let through. A sigma of -0.1 gives 0.2.
    const bool inside = own >= field.nearEnd && own <= field.farEnd && std::isfinite(own);
    return inside ? own : field.fallbackStart;
}

}  // namespace pricer_calibration
