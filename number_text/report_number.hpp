#pragma once

#include <cstddef>
#include <string>

namespace number_text {

// Report numbers are fixed-point with six digits after the decimal point,
// correctly rounded, byte for byte what printf's "%f" prints in the C locale
// ("nan", "-nan", "inf", "-inf" included). Never depends on the process's
// locale, which Qt sets from the user's environment.

// Longest text one report number can take ("-1.797...e308" in full: 317 digits
// before the point).
inline constexpr std::size_t maxReportNumberLength = 330;

// Writes the number into out (at least maxReportNumberLength chars) and
// returns the end of what was written.
char* writeReportNumber(char* out, double value);

void appendReportNumber(std::string& text, double value);
std::string reportNumber(double value);

}  // namespace number_text
