#include "number_text/decimal_lexer.hpp"

#include <clocale>
#include <cstdlib>
#include <locale.h>

#include <algorithm>
#include <charconv>

namespace number_text {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Any power beyond this is out of every floating type's range by far, so a
// saturated exponent or a clamped power gives the same infinity or zero.
constexpr long long saturatedExponent = 1'000'000'000'000'000LL;  // 10^15
constexpr long long clampedPower = 100'000;

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

DecimalLexer::DecimalLexer(std::size_t keptDigits) : keptDigits_(keptDigits) {
    digits_.reserve(keptDigits);
}

void DecimalLexer::takeDigit(char c, bool afterPoint) {
    mantissaDigits_ = true;
    if (digits_.empty() && c == '0') {
        // A leading zero is no significant digit; after the point it lowers
        // the power of the first one.
        power_ -= afterPoint ? 1 : 0;
        return;
    }
    if (digits_.size() < keptDigits_) {
        digits_ += c;
    } else {
        droppedNonzero_ = droppedNonzero_ || c != '0';
    }
    power_ += afterPoint ? 0 : 1;
}

bool DecimalLexer::take(char c) {
    switch (state_) {
        case State::blank:
            if (isCLocaleSpace(c)) {
                return true;
            }
            if (c == '+' || c == '-') {
                negative_ = c == '-';
                state_ = State::sign;
                return true;
            }
            [[fallthrough]];
        case State::sign:
            if (isDigit(c)) {
                takeDigit(c, false);
                state_ = State::integer;
                return true;
            }
            if (c == '.') {
                state_ = State::fraction;
                return true;
            }
            break;
        case State::integer:
            if (isDigit(c)) {
                takeDigit(c, false);
                return true;
            }
            if (c == '.') {
                state_ = State::fraction;
                return true;
            }
            if ((c == 'e' || c == 'E')) {
                state_ = State::exponentMark;
                return true;
            }
            break;
        case State::fraction:
            if (isDigit(c)) {
                takeDigit(c, true);
                return true;
            }
            if ((c == 'e' || c == 'E') && mantissaDigits_) {
                state_ = State::exponentMark;
                return true;
            }
            break;
        case State::exponentMark:
            if (c == '+' || c == '-') {
                exponentNegative_ = c == '-';
                state_ = State::exponentSign;
                return true;
            }
            [[fallthrough]];
        case State::exponentSign:
        case State::exponent:
            if (isDigit(c)) {
                exponent_ = exponent_ >= saturatedExponent / 10 ? saturatedExponent
                                                                : exponent_ * 10 + (c - '0');
                exponentDigits_ = true;
                state_ = State::exponent;
                return true;
            }
            break;
        case State::ended:
            break;
    }
    state_ = State::ended;
    return false;
}

bool DecimalLexer::endsOnNumber() const {
    return mantissaDigits_ &&
           (state_ == State::integer || state_ == State::fraction || state_ == State::exponent);
}

std::string DecimalLexer::compactText() const {
    std::string text;
    text.reserve(digits_.size() + 16);
    if (negative_) {
        text += '-';
    }
    if (digits_.empty()) {
        text += '0';
        return text;
    }
    text += "0.";
    text += digits_;
    if (droppedNonzero_) {
        // Lies strictly between the kept digits and the next value up, as
        // the dropped digits do, and no rounding boundary lies in between.
        text += '1';
    }
    // An exponent that never got a digit is no exponent.
    const long long exponent = !exponentDigits_ ? 0 : exponentNegative_ ? -exponent_ : exponent_;
    const long long power = std::clamp(power_ + exponent, -clampedPower, clampedPower);
    text += 'e';
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, power);
    text.append(buffer, written.ptr);
    return text;
}

std::optional<float> DecimalLexer::toFloat() const {
    if (!mantissaDigits_) {
        return std::nullopt;
    }
    return strtof_l(compactText().c_str(), nullptr, cLocale());
}

std::optional<double> DecimalLexer::toDouble() const {
    if (!mantissaDigits_) {
        return std::nullopt;
    }
    return strtod_l(compactText().c_str(), nullptr, cLocale());
}

}  // namespace number_text
