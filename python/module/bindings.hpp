#pragma once

#include <string>
#include <utility>

#include <pybind11/pybind11.h>

#include "pricer/calibration/implied_field.hpp"
#include "pricer/quantities/quantity.hpp"

namespace brevant_python {

// A portfolio row's number and a warning as brevant-cli --portfolio tells it.
using RowWarning = std::pair<long long, std::string>;

// The field a quote implies and the quantity quoted, by name; ValueError
// naming the choices for any other name.
const pricer_calibration::ImpliedField& impliedFieldNamed(const std::string& name);
pricer_quantities::Quantity quotedQuantityNamed(const std::string& name);

// Each part of the extension module adds its functions and classes.
void bindClaims(pybind11::module_& module);
void bindBatch(pybind11::module_& module);
void bindDiscountCurve(pybind11::module_& module);
void bindCalibration(pybind11::module_& module);
void bindRisk(pybind11::module_& module);

}  // namespace brevant_python
