#pragma once

#include <string>
#include <string_view>

namespace number_text {

// Text named in a message, in double quotes, so that an empty name or a
// trailing blank shows: a quote or a backslash is escaped, and so is every
// control byte and every byte that is not part of valid UTF-8 (as \xHH).
[[nodiscard]] std::string inQuotes(std::string_view text);

// A value as a message shows it: shortest round-trip text; a value that is
// exactly a float (what a batch field holds) in the float's own shortest
// text, so the field's 1.4 shows as 1.4.
[[nodiscard]] std::string messageNumber(double value);

// A count in decimal.
[[nodiscard]] std::string wholeNumberText(long long value);

}  // namespace number_text
