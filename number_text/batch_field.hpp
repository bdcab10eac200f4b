#pragma once

#include <optional>
#include <string_view>

namespace number_text {

// One field of a batch line read as scanf's "%f" reads it into a float, in
// the C locale whatever the process's locale: white space skipped, an
// optional sign, decimal digits with an optional point and an optional
// exponent; whatever follows the longest such number is ignored. The words
// inf and nan and hexadecimal forms are not numbers ("0x1p3" reads as 0).
// Values beyond float's range become an infinity or zero, as the C library
// gives them. No number at the start: nothing.
std::optional<float> readBatchField(std::string_view field);

}  // namespace number_text
