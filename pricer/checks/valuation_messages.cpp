/*
 * Words the findings of the checks as single lines of text. Most functions take a finding already
 * made and only join its numbers and names into a sentence; outOfRangeMessages,
 * bondProbabilityMessage and scheduleRefusalText also run a check on the record themselves. An
 * empty list or an empty optional means there is nothing to tell. No state is kept between calls,
 * so each text depends on its arguments alone.
 */
#include "pricer/checks/valuation_messages.hpp"

#include <charconv>

#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "number_text/report_number.hpp"

namespace pricer_checks {

using number_text::fieldNumberText;
using number_text::inQuotes;
using number_text::messageNumber;
using number_text::wholeNumberText;

namespace {

// A count held in a double: every digit while each whole number is a
// double; beyond, the shortest form, so that 1e300 payment dates do not take
// 300 digits to tell.
std::string wholeDateCountText(double value) {
    char buffer[number_text::maxReportNumberLength];
    // 0x1p53 is 9007199254740992. The fixed form is asked for by name because the shortest form
    // would tell 100000 as 1e+05. A nan fails the comparison and goes to the shortest form as
    // well.
    const auto result = value < 0x1p53 ? std::to_chars(buffer, buffer + sizeof buffer, value,
                                                       std::chars_format::fixed)
                                       : std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the text ends at result.ptr.
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string outOfRangeMessage(const InputOutOfRange& input) {
    // input.range is followed without a test, so the finding must point at a range.
    return std::string(input.range->field) + " = " + messageNumber(input.value) +
           " is outside the model's range " + std::string(input.range->text) +
           "; the values are computed as they stand";
}

// wanted is a plain function pointer, so a lambda with captures cannot be passed. It is called
// with the field name of each input found out of range, and must not be null.
std::vector<std::string> outOfRangeMessages(const pricer_bond::BondInputs& record,
                                            bool (*wanted)(std::string_view)) {
    std::vector<std::string> messages;
    for (const InputOutOfRange& input : inputsOutOfRange(record)) {
        if (wanted(input.range->field)) {
            messages.push_back(outOfRangeMessage(input));
        }
    }
    return messages;
}

std::string paymentGridMessage(const pricer_bond::BondInputs& record, const OffPaymentGrid& off,
                               bool inBatch) {
    std::string text = "T = " + messageNumber(record.T);
    // If the short text of T does not read back as exactly T, the double carries digits from its
    // single-precision origin: 10.1 read as a float is 10.1000003814697265625. Both numbers are
    // then told, since the short one alone would not explain why T misses the grid.
    const bool widened = inBatch && number_text::parseFieldNumber(messageNumber(record.T)) !=
                                        std::optional<double>(record.T);
    if (widened) {
        text += " (" + fieldNumberText(record.T) + " in single precision)";
    }
    // The parenthesis opened here is closed by whichever ending follows, so a new ending has to
    // close it too.
    const std::string grid = " with " + messageNumber(record.paymentsPerYear) +
                             " payments a year (N = " + fieldNumberText(off.N);
    // This case returns first because the sentences below, on the principal and the nearest
    // maturity, do not apply to it.
    if (off.kind == OffPaymentGrid::Kind::noPaymentDate) {
        return text + " leaves no payment date" + grid + ", below 1)";
    }
    text += " is not on the payment grid" + grid +
            " is not a whole number), so the principal is not repaid";
    // nearestMaturity may be empty, and it is dereferenced below only after this test.
    if (!off.nearestMaturity) {
        return text;
    }
    text += "; the nearest maturity on the grid is " + fieldNumberText(*off.nearestMaturity);
    if (inBatch && !off.nearestHeldInSinglePrecision) {
        text += ", which a batch field cannot hold in single precision";
    }
    return text;
}

std::string parPrincipalMessage(ParPrincipalFault fault,
                                const pricer_bond::CouponDebtValue& value) {
    const std::string values =
        "P = " + fieldNumberText(value.P) + " (d = " + fieldNumberText(value.d) + ")";
    switch (fault) {
        case ParPrincipalFault::notFinite:
            return values + " is no par principal: the search gave no finite value";
        case ParPrincipalFault::noRoot:
            // The residual V - P is told beside the coupons' worth to give the reader a scale for
            // how far from par the bond stays.
            return values +
                   " is no par principal: no principal makes the bond worth par (V - P = " +
                   fieldNumberText(parResidual(value)) + " against coupons worth " +
                   fieldNumberText(value.couponValue) + ")";
        case ParPrincipalFault::negative:
            return values +
                   " is no par principal: only a negative principal makes the bond "
                   "worth par";
    }
    // Reached only by a fault that the switch does not name; the text then gives the numbers
    // without a verdict.
    return values;
}

std::string probabilityRangeMessage(const ProbabilityOutOfRange& outside) {
    // Three digits, or as many more as it takes to show Q beyond its bound.
    char digits[32];
    std::string text;
    // Each text is read back and judged as the reader would see it. Q = 2.35 stops at three
    // digits; Q = 1.00000003 shows as 1 up to eight digits and stops at nine. Seventeen digits
    // identify a double exactly, so no more are needed. A nan is never beyond a bound, so it runs
    // through every precision and is told as nan.
    for (int precision = 3; precision <= 17; ++precision) {
        const auto end = std::to_chars(digits, digits + sizeof digits, outside.Q,
                                       std::chars_format::general, precision)
                             .ptr;
        text.assign(digits, end);
        double shown = 0.0;
        std::from_chars(digits, end, shown);
        if (shown < 0.0 || shown > 1.0) {
            break;
        }
    }
    return "the default probability left [0, 1] (Q = " + text +
           " at T = " + messageNumber(outside.T) + ")";
}

std::optional<std::string> bondProbabilityMessage(const pricer_bond::BondInputs& record,
                                                  const pricer_bond::CouponDebtValue& value) {
    // The finding is tested first, so the record's ranges are checked only when there is something
    // to tell.
    if (!value.probabilityOutOfRange || !inputsOutOfRange(record).empty()) {
        return std::nullopt;
    }
    return probabilityRangeMessage(*value.probabilityOutOfRange);
}

std::string scheduleRefusalMessage(const pricer_bond::ScheduleRefusal& refusal) {
    return "A schedule of " + wholeDateCountText(refusal.paymentDates) +
           " payment dates is longer than the limit of " + wholeDateCountText(refusal.limit) +
           " payment dates.";
}

std::string unreadFieldMessage(const pricer_batch::UnreadBatchField& field) {
    const std::string_view name = pricer_batch::batchFieldName(field.position);
    std::string text = "field " + wholeNumberText(static_cast<long long>(field.position)) + " (" +
                       std::string(name) + "): " + inQuotes(field.excerpt);
    // The dots go after the closing quote, so they are not taken for part of the field's own text.
    if (field.cut) {
        text += "...";
    }
    return text + " is not a number; " + std::string(name) + " stays " +
           messageNumber(field.keptValue);
}

std::optional<std::string> scheduleRefusalText(const pricer_bond::BondInputs& record) {
    if (const auto refusal = pricer_bond::checkSchedule(record)) {
        return scheduleRefusalMessage(*refusal);
    }
    return std::nullopt;
}

}  // namespace pricer_checks
