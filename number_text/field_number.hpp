#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace number_text {

// How a double is written into an input field or an option and read back:
// shortest round-trip form with '.' as the decimal point whatever the locale,
// so reading back what was shown gives the same bits. "inf" and "-inf" stand
// for themselves; every NaN is "nan", without a sign (it reads back as NaN).

std::string fieldNumberText(double value);

// The whole text must be one number, white space around it allowed: an
// optional sign, decimal digits with an optional point and exponent, or the
// words nan, inf, infinity in any case. Hexadecimal forms are not numbers.
// Values beyond double's range read as the C library reads them: an infinity,
// or the nearest tiny value or zero. Nothing else is a number.
std::optional<double> parseFieldNumber(std::string_view text);

// Whether value, read from text, is a decimal number beyond double's range
// read as an infinity; the words inf and infinity have no digit.
[[nodiscard]] bool isBeyondDoubleRange(std::string_view text, double value);

}  // namespace number_text
