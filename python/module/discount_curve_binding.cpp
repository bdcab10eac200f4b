// Ondrelle's tabulation for Python: the curve as arrays, and its integral.

#include <cstddef>
#include <stop_token>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "discount_sum/engine/discount_curve.hpp"
#include "discount_sum/engine/mean_reversion_range.hpp"
#include "module/bindings.hpp"
#include "module/interrupt_watch.hpp"
#include "module/result_types.hpp"

namespace py = pybind11;

namespace brevant_python {

namespace {

// Copies the values into an array numpy owns, so the result does not depend on the vector once
// this returns. It makes a Python object, so the GIL must be held; an empty vector gives an array
// of length 0.
py::array_t<double> arrayOf(const std::vector<double>& values) {
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

py::object discountCurve(double r, double alpha, double beta, double eta) {
    discount_sum::DiscountCurve curve;
    // A few milliseconds: it runs to its end, and Ctrl-C is taken after it.
    runWatchingInterrupts([&](std::stop_token) {
        // This may run on the engine thread, yet writing to the caller's curve by reference is
        // sound: runWatchingInterrupts returns, or throws, only after the work has ended.
        curve = discount_sum::tabulateDiscountCurve(
            analytics::ShortRateParams{.r = r, .alpha = alpha, .beta = beta, .eta = eta});
    });
    // The arrays are built here, with the GIL held again, because the work above must not touch
    // Python. The entries follow the field order of tabulatedCurve in the results' table.
    return resultOf(Result::tabulatedCurve, arrayOf(curve.maturities), arrayOf(curve.factors),
                    curve.integral);
}

py::object initialDiscountSumParams() {
    const analytics::ShortRateParams params = discount_sum::initialDiscountSumParams();
    return resultOf(Result::discountSumParams, params.r, params.alpha, params.beta, params.eta);
}

}  // namespace

void bindDiscountCurve(py::module_& module) {
    module.def("discount_curve", &discountCurve, py::arg("r"), py::arg("alpha"), py::arg("beta"),
               py::arg("eta"), "(maturities, factors, integral) of Ondrelle's tabulation.");
    module.def(
        "mean_reversion_warning",
        [](double beta) {
            // Only beta comes from the caller; the zeros just fill the other parameters.
            return discount_sum::meanReversionOutOfRange(
                analytics::ShortRateParams{.r = 0.0, .alpha = 0.0, .beta = beta, .eta = 0.0});
        },
        py::arg("beta"), "ondrelle-cli's warning of a beta outside the model, or None.");
    module.def("initial_discount_sum_params", &initialDiscountSumParams,
               "(r, alpha, beta, eta) of Ondrelle's initial record.");
}

}  // namespace brevant_python
