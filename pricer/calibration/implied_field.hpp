#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "pricer/quantities/record.hpp"

namespace pricer_calibration {

// How a field's range maps onto the whole line, for a solver without bounds:
// X = 1 + e^u, sigma = e^u, omega = 1 / (1 + e^-u).
enum class RangeCoordinate { aboveOne, positive, unitInterval };

// A field a quoted quantity can imply, with its range and how the search
// walks it.
struct ImpliedField {
    std::string_view name;  // "X", "sigma", "omega"
    double pricer_quantities::Record::*member;
    std::string_view range;         // as a person reads it: "X > 1"
    double nearEnd;                 // the lowest value searched: the range's end, or next to it
    double farEnd;                  // the highest value searched (infinity: found by widening)
    double farLimit;                // where the far end's value is read, for the attainable range
    std::string_view nearEndWords;  // "as X approaches 1"
    std::string_view farEndWords;   // "as X grows"
    // +1 when a larger value makes default likelier, -1 when less likely.
    int riskDirection;
    // Whether the quantities may turn in the field, so that a target has
    // more than one root: the asset volatility can, against the rate's.
    bool mayTurn;
    double fallbackStart;  // where the search starts when the record's value is outside the range
    // Widening toward an infinite far end doubles the distance from origin;
    // from origin itself the first step is firstWidening.
    double widenOrigin;
    double firstWidening;
    RangeCoordinate coordinate;
};

[[nodiscard]] std::span<const ImpliedField> impliedFields();

[[nodiscard]] const ImpliedField* impliedFieldNamed(std::string_view name);

// The value searched outward from: the record's own, or a value inside the
// range when the record's is not.
[[nodiscard]] double searchStart(const ImpliedField& field,
                                 const pricer_quantities::Record& record);

}  // namespace pricer_calibration
