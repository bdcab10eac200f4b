#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace pricer_sensitivities {

// Forward-mode numbers: a value and its derivatives, carried through the
// valuation's own formulas. The value of every operation is formed by exactly
// the operation a plain double takes, so it keeps the plain valuation's bits;
// only the derivatives are new.

// First partial derivatives along Count directions.
template <std::size_t Count>
struct Tangent {
    double value = 0.0;
    std::array<double, Count> slope{};
};

// First and second derivatives along one direction.
struct SecondOrder {
    double value = 0.0;
    double slope = 0.0;
    double curvature = 0.0;
};

// f(x) from f's value, first and second derivative at x.value (the second is
// ignored to first order).
template <std::size_t Count>
Tangent<Count> chained(const Tangent<Count>& x, double value, double slope, double /*curvature*/) {
    Tangent<Count> result{value, {}};
    for (std::size_t k = 0; k < Count; ++k) {
        result.slope[k] = slope * x.slope[k];
    }
    return result;
}

inline SecondOrder chained(const SecondOrder& x, double value, double slope, double curvature) {
    return SecondOrder{value, slope * x.slope, slope * x.curvature + curvature * x.slope * x.slope};
}

// Tangent arithmetic.
template <std::size_t Count>
Tangent<Count> operator+(const Tangent<Count>& a, const Tangent<Count>& b) {
    Tangent<Count> c{a.value + b.value, {}};
    for (std::size_t k = 0; k < Count; ++k)
        c.slope[k] = a.slope[k] + b.slope[k];
    return c;
}

template <std::size_t Count>
Tangent<Count> operator-(const Tangent<Count>& a, const Tangent<Count>& b) {
    Tangent<Count> c{a.value - b.value, {}};
    for (std::size_t k = 0; k < Count; ++k)
        c.slope[k] = a.slope[k] - b.slope[k];
    return c;
}

template <std::size_t Count>
Tangent<Count> operator*(const Tangent<Count>& a, const Tangent<Count>& b) {
    Tangent<Count> c{a.value * b.value, {}};
    for (std::size_t k = 0; k < Count; ++k)
        c.slope[k] = a.slope[k] * b.value + a.value * b.slope[k];
    return c;
}

// The value is the quotient itself; the slopes multiply by the reciprocal,
// one division for all of them.
template <std::size_t Count>
Tangent<Count> operator/(const Tangent<Count>& a, const Tangent<Count>& b) {
    Tangent<Count> c{a.value / b.value, {}};
    const double reciprocal = 1.0 / b.value;
    for (std::size_t k = 0; k < Count; ++k)
        c.slope[k] = (a.slope[k] - c.value * b.slope[k]) * reciprocal;
    return c;
}

template <std::size_t Count>
Tangent<Count> operator-(const Tangent<Count>& a) {
    Tangent<Count> c{-a.value, {}};
    for (std::size_t k = 0; k < Count; ++k)
        c.slope[k] = -a.slope[k];
    return c;
}

template <std::size_t Count>
Tangent<Count> operator+(const Tangent<Count>& a, double b) {
    return Tangent<Count>{a.value + b, a.slope};
}

template <std::size_t Count>
Tangent<Count> operator+(double a, const Tangent<Count>& b) {
    return Tangent<Count>{a + b.value, b.slope};
}

template <std::size_t Count>
Tangent<Count> operator-(const Tangent<Count>& a, double b) {
    return Tangent<Count>{a.value - b, a.slope};
}

template <std::size_t Count>
Tangent<Count> operator-(double a, const Tangent<Count>& b) {
    Tangent<Count> c{a - b.value, {}};
    for (std::size_t k = 0; k < Count; ++k)
        c.slope[k] = -b.slope[k];
    return c;
}

template <std::size_t Count>
Tangent<Count> operator*(const Tangent<Count>& a, double b) {
    Tangent<Count> c{a.value * b, {}};
    for (std::size_t k = 0; k < Count; ++k)
        c.slope[k] = a.slope[k] * b;
    return c;
}

template <std::size_t Count>
Tangent<Count> operator*(double a, const Tangent<Count>& b) {
    Tangent<Count> c{a * b.value, {}};
    for (std::size_t k = 0; k < Count; ++k)
        c.slope[k] = a * b.slope[k];
    return c;
}

template <std::size_t Count>
Tangent<Count> operator/(const Tangent<Count>& a, double b) {
    Tangent<Count> c{a.value / b, {}};
    const double reciprocal = 1.0 / b;
    for (std::size_t k = 0; k < Count; ++k)
        c.slope[k] = a.slope[k] * reciprocal;
    return c;
}

template <std::size_t Count>
Tangent<Count> operator/(double a, const Tangent<Count>& b) {
    Tangent<Count> c{a / b.value, {}};
    const double factor = -c.value / b.value;
    for (std::size_t k = 0; k < Count; ++k)
        c.slope[k] = factor * b.slope[k];
    return c;
}

// Second-order arithmetic along one direction.
inline SecondOrder operator+(const SecondOrder& a, const SecondOrder& b) {
    return {a.value + b.value, a.slope + b.slope, a.curvature + b.curvature};
}

inline SecondOrder operator-(const SecondOrder& a, const SecondOrder& b) {
    return {a.value - b.value, a.slope - b.slope, a.curvature - b.curvature};
}

inline SecondOrder operator*(const SecondOrder& a, const SecondOrder& b) {
    return {a.value * b.value, a.slope * b.value + a.value * b.slope,
            a.curvature * b.value + 2.0 * a.slope * b.slope + a.value * b.curvature};
}

inline SecondOrder operator/(const SecondOrder& a, const SecondOrder& b) {
    const double q = a.value / b.value;
    const double reciprocal = 1.0 / b.value;
    const double slope = (a.slope - q * b.slope) * reciprocal;
    return {q, slope, (a.curvature - 2.0 * slope * b.slope - q * b.curvature) * reciprocal};
}

inline SecondOrder operator-(const SecondOrder& a) {
    return {-a.value, -a.slope, -a.curvature};
}

inline SecondOrder operator+(const SecondOrder& a, double b) {
    return {a.value + b, a.slope, a.curvature};
}

inline SecondOrder operator+(double a, const SecondOrder& b) {
    return {a + b.value, b.slope, b.curvature};
}

inline SecondOrder operator-(const SecondOrder& a, double b) {
    return {a.value - b, a.slope, a.curvature};
}

inline SecondOrder operator-(double a, const SecondOrder& b) {
    return {a - b.value, -b.slope, -b.curvature};
}

inline SecondOrder operator*(const SecondOrder& a, double b) {
    return {a.value * b, a.slope * b, a.curvature * b};
}

inline SecondOrder operator*(double a, const SecondOrder& b) {
    return {a * b.value, a * b.slope, a * b.curvature};
}

inline SecondOrder operator/(const SecondOrder& a, double b) {
    const double reciprocal = 1.0 / b;
    return {a.value / b, a.slope * reciprocal, a.curvature * reciprocal};
}

inline SecondOrder operator/(double a, const SecondOrder& b) {
    return SecondOrder{a, 0.0, 0.0} / b;
}

// The functions the formulas use, for both kinds.
template <typename Number>
Number exp(const Number& x) {
    const double value = std::exp(x.value);
    return chained(x, value, value, value);
}

template <typename Number>
Number expm1(const Number& x) {
    const double slope = std::exp(x.value);
    return chained(x, std::expm1(x.value), slope, slope);
}

template <typename Number>
Number log(const Number& x) {
    return chained(x, std::log(x.value), 1.0 / x.value, -1.0 / (x.value * x.value));
}

// The general power function with a constant exponent, whose value is
// std::pow's; the derivatives of the small whole powers and of the root are
// formed by products, the others by pow.
template <typename Number>
Number pow(const Number& x, double exponent) {
    const double value = std::pow(x.value, exponent);
    const double v = x.value;
    double slope = 0.0;
    double curvature = 0.0;
    if (exponent == 2.0) {
        slope = 2.0 * v;
        curvature = 2.0;
    } else if (exponent == 3.0) {
        slope = 3.0 * v * v;
        curvature = 6.0 * v;
    } else if (exponent == 0.5) {
        const double reciprocal = 1.0 / value;
        slope = 0.5 * reciprocal;
        curvature = -0.5 * slope * reciprocal * reciprocal;
    } else {
        slope = exponent * std::pow(v, exponent - 1.0);
        curvature = exponent * (exponent - 1.0) * std::pow(v, exponent - 2.0);
    }
    return chained(x, value, slope, curvature);
}

// The square root, correctly rounded: for arguments whose value is only read
// for derivatives, where pow(x, 0.5)'s last bit does not matter.
template <typename Number>
Number sqrt(const Number& x) {
    const double value = std::sqrt(x.value);
    const double slope = 0.5 / value;
    return chained(x, value, slope, -0.5 * slope / x.value);
}

// The value of a number that carries derivatives; a plain double's is
// analytics::valueOf.
template <typename Number>
double valueOf(const Number& x) {
    return x.value;
}

}  // namespace pricer_sensitivities
