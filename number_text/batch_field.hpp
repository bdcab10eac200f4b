#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "number_text/decimal_lexer.hpp"

namespace number_text {

// One field of a batch line read as scanf's "%f" reads it into a float, in
// the C locale whatever the process's locale: white space skipped, an
// optional sign, decimal digits with an optional point and an optional
// exponent; whatever follows the longest such number is ignored. The words
// inf and nan and hexadecimal forms are not numbers ("0x1p3" reads as 0).
// Values beyond float's range become an infinity or zero, as the C library
// gives them. No number at the start: nothing.
[[nodiscard]] std::optional<float> readBatchField(std::string_view field);

// The same reading, a byte at a time, for a field of any length: memory stays
// a few hundred bytes. Keeps the field's first bytes for messages.
class BatchFieldReader {
  public:
    static constexpr std::size_t excerptLength = 40;

    BatchFieldReader();

    void take(char c) { take(&c, &c + 1); }
    void take(const char* first, const char* last);

    [[nodiscard]] std::optional<float> value() const { return lexer_.toFloat(); }

    // Nothing but white space was taken: the field is empty, not a typo.
    [[nodiscard]] bool blank() const { return blank_; }

    // The field's first bytes, and whether it had more.
    [[nodiscard]] std::string_view excerpt() const { return excerpt_; }
    [[nodiscard]] bool cut() const { return cut_; }

  private:
    DecimalLexer lexer_;
    bool lexing_ = true;
    bool blank_ = true;
    bool cut_ = false;
    std::string excerpt_;
};

}  // namespace number_text
