#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace number_text {

// The white space of the C locale's isspace.
[[nodiscard]] constexpr bool isCLocaleSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The decimal number at the start of a text, read one character at a time
// with bounded memory however long the text: white space first, then an
// optional sign, digits with an optional point, and an exponent when digits
// follow its 'e' or 'E'. Words (inf, nan) and hexadecimal forms are not
// numbers to this lexer; "0x1p3" is the number 0 followed by other text.
//
// Only the first significant digits that can change the rounded value are
// kept, with a note of whether any later digit is nonzero; every other digit
// only moves the power of ten, which is counted. The value is then the one
// the whole text would give.
class DecimalLexer {
  public:
    // keptDigits: the most significant digits any boundary between two
    // neighbouring values of the target type has (float 113, double 768).
    explicit DecimalLexer(std::size_t keptDigits);

    // Takes the next character. False when it cannot continue the number;
    // from then on every character is refused.
    bool take(char c);

    // The same for a run of characters: the end of what was taken, short
    // of last when a character could not continue the number.
    const char* take(const char* first, const char* last);

    // A number has begun: at least one digit of its mantissa was taken.
    [[nodiscard]] bool hasNumber() const { return mantissaDigits_; }

    // Every character taken so far belongs to the number: no 'e' or 'e+'
    // waits for an exponent digit, and none was refused.
    [[nodiscard]] bool endsOnNumber() const;

    // The number converted, rounded to nearest as the C library rounds in
    // the C locale: an infinity beyond the range, zero or a subnormal below
    // it. Nothing when no number has begun.
    [[nodiscard]] std::optional<float> toFloat() const;
    [[nodiscard]] std::optional<double> toDouble() const;

  private:
    enum class State {
        blank,
        sign,
        integer,
        fraction,
        exponentMark,
        exponentSign,
        exponent,
        ended
    };

    void takeDigits(const char* first, const char* last, bool afterPoint);
    void takeExponentDigits(const char* first, const char* last);
    // "[-]0.DIGITSe<power>", short enough for the C library whatever the input.
    [[nodiscard]] std::string compactText() const;

    std::size_t keptDigits_;
    State state_ = State::blank;
    bool negative_ = false;
    bool mantissaDigits_ = false;
    std::string digits_;  // significant digits kept, no leading zero
    bool droppedNonzero_ = false;
    long long power_ = 0;  // value = 0.DIGITS x 10^(power_ + exponent)
    bool exponentDigits_ = false;
    bool exponentNegative_ = false;
    long long exponent_ = 0;  // saturated far beyond any representable power
};

}  // namespace number_text
