#pragma once

#include "tests/support/test_folder.hpp"

#include <string>
#include <string_view>

// A NaN's sign is the platform's: printf's "%f" and to_chars show it as
// "-nan" or "nan" as the arithmetic left it. The tables write "nan" for both.
inline std::string withUnsignedNan(std::string_view text) {
    std::string unsignedText;
    unsignedText.reserve(text.size());
    for (auto at = text.find("-nan"); at != std::string_view::npos; at = text.find("-nan")) {
        unsignedText += text.substr(0, at);
        text.remove_prefix(at + 1);
    }
    unsignedText += text;
    return unsignedText;
}

// Report lines for the default record (sigma 0.2, eta sqrt(0.001), beta 1,
// alpha 0.06, r 0.075, omega 0.3, 52 payments a year), as published:
// the line 0.5,5,1.4,-0.25 (X through single precision) ...
inline constexpr std::string_view exampleLine =
    "-0.250000\t0.500000\t5.000000\t64.008417\t64.051323\n";
// ... the line 1,6,1.4,-0.25 ...
inline constexpr std::string_view oneYearLine =
    "-0.250000\t1.000000\t6.000000\t69.349847\t69.524110\n";
// ... and a line that sets nothing, so that the record's own T 0.5, C 5,
// X 1.4 and rho -0.25 are valued unnarrowed: "Run Single"'s P 64.008418563
// and m 64.051324846.
inline constexpr std::string_view recordLine =
    "-0.250000\t0.500000\t5.000000\t64.008419\t64.051325\n";
