#pragma once

#include <string>

namespace number_text {

// A figure as a table shows it at a glance: six significant digits, '.' as
// the decimal point whatever the locale, trailing zeros dropped, an exponent
// only where six digits cannot show the figure's size without one
// (98.5991, 0.00363313, -102606, 1.23457e+07). nan and inf as
// fieldNumberText writes them. The full figure is fieldNumberText's.
[[nodiscard]] std::string displayNumberText(double value);

// A count with its thousands grouped by commas: 1,240.
[[nodiscard]] std::string groupedWholeNumberText(long long value);

}  // namespace number_text
