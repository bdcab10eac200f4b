/*
 * Builds the pieces of text that messages quote: strings in quotes, floating-point values and
 * whole numbers. Quoting consumes its input from the front and removes at least one byte per pass,
 * copying printable ASCII and valid UTF-8 and escaping the rest. Floating-point values take the
 * float's digits when nothing is lost by it and otherwise go to fieldNumberText.
 */
#include "number_text/message_text.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "number_text/field_number.hpp"

namespace number_text {

namespace {

// Length of the valid UTF-8 sequence at the start of text, 0 when none.
std::size_t utf8SequenceLength(std::string_view text) {
    // The first byte is read unchecked, so text must not be empty; inQuotes calls this only inside
    // its non-empty loop.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned int lowest = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms, and leads above
    // 0xF4 would pass 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
    unsigned int codePoint = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The lower bound rejects overlong forms: E0 80 80 decodes to 0, below 0x800. ED A0 80 decodes
    // to 0xD800 and fails as a surrogate.
    return codePoint >= lowest && codePoint <= 0x10FFFF && !surrogate ? length : 0;
}

void appendEscaped(std::string& out, unsigned char byte) {
    constexpr std::string_view hex = "0123456789abcdef";
    switch (byte) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            out += "\\x";
            // High half first, always two digits: 0x1B becomes \x1b.
            out += hex[byte >> 4];
            out += hex[byte & 15];
    }
}

}  // namespace

std::string inQuotes(std::string_view text) {
    std::string out(1, '"');
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
            text.remove_prefix(1);
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            text.remove_prefix(1);
        } else if (const std::size_t length = byte >= 0x80 ? utf8SequenceLength(text) : 0) {
            out += text.substr(0, length);
            text.remove_prefix(length);
        } else {
            // Only one byte is escaped even when a longer sequence was broken, so the bytes after
            // it are examined afresh: C3 followed by 'A' gives \xc3A.
            appendEscaped(out, byte);
            text.remove_prefix(1);
        }
    }
    out += '"';
    return out;
}

std::string messageNumber(double value) {
    const auto single = static_cast<float>(value);
    // A float 1.4 widened to double is about 1.39999998; it survives the cast unchanged and prints
    // as 1.4. Infinities and NaNs go to fieldNumberText, which writes a NaN's sign.
    if (std::isfinite(value) && static_cast<double>(single) == value) {
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, single);
        return std::string(buffer, written.ptr);
    }
    return number_text::fieldNumberText(value);
}

std::string wholeNumberText(long long value) {
    // The longest value, -9223372036854775808, takes 20 characters.
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

}  // namespace number_text
