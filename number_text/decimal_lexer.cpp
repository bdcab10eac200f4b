/*
 * Reads a decimal number piece by piece and converts it in a single step at the end. A state
 * machine decides which characters continue the number, while the digits go into a bounded string,
 * a flag for dropped nonzero digits, and a count for the power of ten. The conversions rebuild a
 * short text from these and hand it to the C library under the C locale. They change nothing, so
 * they may be called between takes and give the number read so far.
 */
#include "number_text/decimal_lexer.hpp"

#include <locale.h>
#include <clocale>
#include <cstdlib>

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

// Created once and kept for the whole run, so the point is read as '.' even if the process's
// locale uses a comma.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

DecimalLexer::DecimalLexer(std::size_t keptDigits) : keptDigits_(keptDigits) {
    digits_.reserve(keptDigits);
}

// A leading zero is no significant digit; after the point it lowers the
// power of the first one. Digits beyond the kept ones only tell whether any
// of them is nonzero, and before the point each raises the power.
void DecimalLexer::takeDigits(const char* first, const char* last, bool afterPoint) {
    mantissaDigits_ = true;
    // For "0.00123" the zero before the point changes nothing and the two after it bring power_ to
    // -2; with the digits 123 the value is 0.123 x 10^-2.
    for (; first != last && digits_.empty() && *first == '0'; ++first) {
        power_ -= afterPoint ? 1 : 0;
    }
    const auto count = static_cast<std::size_t>(last - first);
    if (count == 0) {
        return;
    }
    // With 3 kept digits, "12345" would keep 123, set droppedNonzero_ and raise power_ by all 5
    // digits, giving the text 0.1231e5.
    const std::size_t kept = std::min(count, keptDigits_ - digits_.size());
    digits_.append(first, kept);
    for (const char* dropped = first + kept; dropped != last && !droppedNonzero_; ++dropped) {
        droppedNonzero_ = *dropped != '0';
    }
    power_ += afterPoint ? 0 : static_cast<long long>(count);
}

void DecimalLexer::takeExponentDigits(const char* first, const char* last) {
    exponentDigits_ = true;
    state_ = State::exponent;
    for (; first != last && exponent_ < saturatedExponent; ++first) {
        // Below 10^14 the next step gives at most 10^15 - 1, so the product cannot overflow; from
        // 10^14 on the exponent jumps to the limit and stays there.
        exponent_ = exponent_ >= saturatedExponent / 10 ? saturatedExponent
                                                        : exponent_ * 10 + (*first - '0');
    }
}

const char* DecimalLexer::take(const char* first, const char* last) {
    while (first != last) {
        // Runs of digits, however long, go in one step.
        const bool inMantissa = state_ == State::integer || state_ == State::fraction;
        const bool inExponent = state_ == State::exponentMark || state_ == State::exponentSign ||
                                state_ == State::exponent;
        // The first digit of the number is not caught here, since the state is still blank or
        // sign: it goes through the single-character take, which moves the state to integer. From
        // then on whole runs are taken here.
        if ((inMantissa || inExponent) && isDigit(*first)) {
            const char* run = first;
            while (run != last && isDigit(*run)) {
                ++run;
            }
            if (inMantissa) {
                takeDigits(first, run, state_ == State::fraction);
            } else {
                takeExponentDigits(first, run);
            }
            first = run;
            continue;
        }
        if (!take(*first)) {
            return first;
        }
        ++first;
    }
    return last;
}

// Each accepted character moves the state forward or keeps it. One that fits nowhere leads to
// State::ended, which refuses everything after it but keeps the value: "1.5x" still converts to
// 1.5.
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
            // Without a sign, the character is judged just as one after a sign would be. A second
            // sign is refused, so "+-5" holds no number.
            [[fallthrough]];
        case State::sign:
            if (isDigit(c)) {
                takeDigits(&c, &c + 1, false);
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
                takeDigits(&c, &c + 1, false);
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
                takeDigits(&c, &c + 1, true);
                return true;
            }
            // The digit may stand on either side of the point: "5.e2" is 500, but in ".e2" the 'e'
            // ends the reading with no number. The integer state needs no such test, as only a
            // digit leads to it.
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
            // A digit may follow the 'e' directly; a sign is accepted only once, right after the
            // mark.
            [[fallthrough]];
        case State::exponentSign:
        case State::exponent:
            if (isDigit(c)) {
                takeExponentDigits(&c, &c + 1);
                return true;
            }
            break;
        case State::ended:
            break;
    }
    state_ = State::ended;
    return false;
}

// After "1e+" this is false although toFloat gives 1: the mark and sign were taken but belong to
// no exponent yet.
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
    // Only zeros were read, so no exponent matters. The sign is already written, and "-0.00e7"
    // stays a negative zero.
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
    // The sum comes before the clamp, so that a long run of zeros after the point and a large
    // positive exponent can cancel out. As the first kept digit is nonzero, the value lies between
    // 10^(power-1) and 10^power, and a clamped power is far out of range either way.
    const long long power = std::clamp(power_ + exponent, -clampedPower, clampedPower);
    text += 'e';
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, power);
    // to_chars writes no terminating zero, so the length is taken from the end it returns.
    text.append(buffer, written.ptr);
    return text;
}

std::optional<float> DecimalLexer::toFloat() const {
    if (!mantissaDigits_) {
        return std::nullopt;
    }
    // Converted straight to float: going through double would round twice and could land on the
    // neighbouring float.
    return strtof_l(compactText().c_str(), nullptr, cLocale());
}

std::optional<double> DecimalLexer::toDouble() const {
    if (!mantissaDigits_) {
        return std::nullopt;
    }
    return strtod_l(compactText().c_str(), nullptr, cLocale());
}

}  // namespace number_text
