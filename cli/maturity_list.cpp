/*
 * Turns the text of a maturity option into a vector of doubles or a message saying why it cannot.
 * parseMaturityList takes the range form as soon as it sees a colon and the comma list otherwise;
 * both send each maturity through maturityOf, so both refuse the same numbers. The problem string
 * is passed down and filled where the failure is found. A result with a problem carries no
 * maturities.
 */
#include "cli/maturity_list.hpp"

#include <charconv>
#include <cmath>
#include <optional>

#include "number_text/decimal_lexer.hpp"
#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "pricer/model/term_structure.hpp"

namespace cli {

namespace {

using number_text::inQuotes;
using number_text::wholeNumberText;

// A maturity or the reason it is none.
std::optional<double> maturityOf(std::string_view text, std::string& problem) {
    const std::optional<double> number = number_text::parseFieldNumber(text);
    if (!number) {
        problem = inQuotes(text) + " is not a number";
        return std::nullopt;
    }
    // Comes before the sign test, so that a text it catches is told as out of range, not as no
    // positive maturity.
    if (number_text::isBeyondDoubleRange(text, *number)) {
        problem = inQuotes(text) + " is out of range";
        return std::nullopt;
    }
    // The negated comparison refuses NaN along with zero and negatives; an infinity is greater
    // than zero and needs isfinite.
    if (!(*number > 0.0) || !std::isfinite(*number)) {
        problem = inQuotes(text) + " is not a positive maturity";
        return std::nullopt;
    }
    return number;
}

// White space around an entry is allowed, as around every number of the
// command line: " 1 : 2 : 3" and "1, 2" read as "1:2:3" and "1,2".
std::string_view withoutSurroundingSpace(std::string_view text) {
    while (!text.empty() && number_text::isCLocaleSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && number_text::isCLocaleSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<int> countOf(std::string_view text) {
    text = withoutSurroundingSpace(text);
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The end must be reached, so "10x" is refused, though from_chars reads 10 from it. One
    // maturity cannot include both FROM and TO, hence at least 2.
    if (error != std::errc() || end != text.data() + text.size() || count < 2 ||
        count > maxMaturityCount) {
        return std::nullopt;
    }
    return count;
}

MaturityList evenlySpaced(std::string_view text, std::size_t firstColon) {
    MaturityList list;
    const std::size_t secondColon = text.find(':', firstColon + 1);
    // Exactly two colons are needed: "1:5" and "1:5:3:2" both stop here.
    if (secondColon == std::string_view::npos ||
        text.find(':', secondColon + 1) != std::string_view::npos) {
        list.problem = inQuotes(text) + " is not FROM:TO:COUNT";
        return list;
    }
    const auto first = maturityOf(text.substr(0, firstColon), list.problem);
    if (!first) {
        return list;
    }
    const auto last =
        maturityOf(text.substr(firstColon + 1, secondColon - firstColon - 1), list.problem);
    if (!last) {
        return list;
    }
    const std::string_view countText = text.substr(secondColon + 1);
    const auto count = countOf(countText);
    if (!count) {
        list.problem = "COUNT " + inQuotes(countText) + " is not a whole number from 2 to " +
                       wholeNumberText(maxMaturityCount);
        return list;
    }
    list.maturities = pricer_model::evenlySpacedMaturities(*first, *last, *count);
    return list;
}

}  // namespace

MaturityList parseMaturityList(std::string_view text) {
    // One colon anywhere decides the form, so "1,2:3" is judged as a range and refused for its
    // missing second colon.
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        return evenlySpaced(text, colon);
    }
    MaturityList list;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the length is huge and substr cuts it at the end of the text.
        // After a final comma, start equals the size and the item is empty, which substr allows.
        const std::string_view item = text.substr(start, comma - start);
        const auto maturity = maturityOf(item, list.problem);
        if (!maturity) {
            list.maturities.clear();
            return list;
        }
        // Tested before the push, so exactly maxMaturityCount entries pass and the next one that
        // is itself valid is refused.
        if (list.maturities.size() == static_cast<std::size_t>(maxMaturityCount)) {
            list.problem = "more than " + wholeNumberText(maxMaturityCount) + " maturities";
            list.maturities.clear();
            return list;
        }
        list.maturities.push_back(*maturity);
        if (comma == std::string_view::npos) {
            return list;
        }
        start = comma + 1;
    }
}

}  // namespace cli
