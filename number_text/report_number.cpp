#include "number_text/report_number.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace number_text {

char* writeReportNumber(char* out, double value) {
    if (std::isnan(value)) {
        // The C library prints a NaN's sign bit; to_chars does as well, but
        // spelling it out keeps the bytes independent of that detail.
        const char* text = std::signbit(value) ? "-nan" : "nan";
        const std::size_t length = std::strlen(text);
        std::memcpy(out, text, length);
        return out + length;
    }
    const auto result =
        std::to_chars(out, out + maxReportNumberLength, value, std::chars_format::fixed, 6);
    return result.ptr;
}

void appendReportNumber(std::string& text, double value) {
    char buffer[maxReportNumberLength];
    char* end = writeReportNumber(buffer, value);
    text.append(buffer, static_cast<std::size_t>(end - buffer));
}

std::string reportNumber(double value) {
    std::string text;
    appendReportNumber(text, value);
    return text;
}

}  // namespace number_text
