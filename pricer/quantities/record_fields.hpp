#pragma once

#include <span>
#include <string_view>

#include "pricer/bond/record_fields.hpp"
#include "pricer/quantities/record.hpp"

namespace pricer_quantities {

// An input of the record by the name Python and the portfolio columns give
// it; the engine's own table.
using RecordField = pricer_bond::RecordField;

// The eleven inputs, in the record's order.
[[nodiscard]] std::span<const RecordField> recordFields();

// The field of that name; nothing when the record has none.
[[nodiscard]] const RecordField* recordFieldNamed(std::string_view name);

}  // namespace pricer_quantities
