#pragma once

#include <pybind11/pybind11.h>

namespace brevant_python {

// Each part of the extension module adds its functions and classes.
void bindClaims(pybind11::module_& module);
void bindBatch(pybind11::module_& module);
void bindDiscountCurve(pybind11::module_& module);
void bindCalibration(pybind11::module_& module);
void bindRisk(pybind11::module_& module);

}  // namespace brevant_python
