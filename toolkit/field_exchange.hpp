#pragma once

#include <functional>
#include <span>

#include "toolkit/field_map.hpp"

class QWidget;

namespace toolkit {

// The two walks of a field map, in map order.
//
// readAllFields: every field's text becomes its member. A number field whose
// text is not a number keeps its member; the walk goes on, so every other
// field still takes its value. Returns the first field that failed, or null.
//
// showFields: every member is written into its field; a control binding
// that is still empty receives its control.
using ControlLookup = std::function<QWidget*(int controlId)>;

QWidget* readAllFields(std::span<const FieldLink> links, const ControlLookup& control);
void showFields(std::span<const FieldLink> links, const ControlLookup& control);

}  // namespace toolkit
