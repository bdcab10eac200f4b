/*
 * Turns the findings of the pricer's checks, and batch fields that did not read as numbers, into
 * sentences for the user. The functions keep no state and decide nothing about the valuation: they
 * format the finding together with the record or value it was made from, so both must belong to
 * the same bond.
 */
#include "cli/valuation_messages.hpp"

#include "cli/message_text.hpp"
#include "number_text/field_number.hpp"

namespace cli {

using number_text::fieldNumberText;

std::string outOfRangeMessage(const pricer::InputOutOfRange& input) {
    return std::string(input.range->field) + " = " + messageNumber(input.value) +
           " is outside the model's range " + std::string(input.range->text) +
           "; the values are computed as they stand";
}

std::string paymentGridMessage(const pricer::PricerRecord& record,
                               const pricer::OffPaymentGrid& off, bool inBatch) {
    std::string text = "T = " + messageNumber(record.T);
    // The short text of T is read back; if that does not give exactly record.T, or gives no
    // number, the reader would see a different maturity from the one priced, so the fuller text is
    // added.
    const bool widened = inBatch && number_text::parseFieldNumber(messageNumber(record.T)) !=
                                        std::optional<double>(record.T);
    if (widened) {
        text += " (" + fieldNumberText(record.T) + " in single precision)";
    }
    // Opens a parenthesis that both continuations below must close.
    const std::string grid = " with " + messageNumber(record.paymentsPerYear) +
                             " payments a year (N = " + fieldNumberText(off.N);
    if (off.kind == pricer::OffPaymentGrid::Kind::noPaymentDate) {
        return text + " leaves no payment date" + grid + ", below 1)";
    }
    text += " is not on the payment grid" + grid +
            " is not a whole number), so the principal is not repaid";
    // The sentence is already complete here; the suggestion is left out when the search near the
    // rounded N found no exact maturity.
    if (!off.nearestMaturity) {
        return text;
    }
    text += "; the nearest maturity on the grid is " + fieldNumberText(*off.nearestMaturity);
    if (inBatch && !off.nearestHeldInSinglePrecision) {
        text += ", which a batch field cannot hold in single precision";
    }
    return text;
}

std::string parPrincipalMessage(pricer::ParPrincipalFault fault,
                                const pricer::CouponDebtValue& value) {
    const std::string values =
        "P = " + fieldNumberText(value.P) + " (d = " + fieldNumberText(value.d) + ")";
    // The noRoot text quotes the residual and the coupon value because checkParPrincipal weighs
    // these two against each other.
    switch (fault) {
        case pricer::ParPrincipalFault::notFinite:
            return values + " is no par principal: the search gave no finite value";
        case pricer::ParPrincipalFault::noRoot:
            return values +
                   " is no par principal: no principal makes the bond worth par (V - P = " +
                   fieldNumberText(pricer::parResidual(value)) + " against coupons worth " +
                   fieldNumberText(value.couponValue) + ")";
        case pricer::ParPrincipalFault::negative:
            return values +
                   " is no par principal: only a negative principal makes the bond "
                   "worth par";
    }
    // Reached only for a fault outside the cases above; gives P and d without a verdict.
    return values;
}

std::string unreadFieldMessage(const pricer::UnreadBatchField& field) {
    // Positions count from 1, so field 3 is entry 2; at() throws for a position outside the table.
    const std::string_view name = pricer::batchFieldNames.at(field.position - 1);
    std::string text = "field " + wholeNumberText(static_cast<long long>(field.position)) + " (" +
                       std::string(name) + "): " + inQuotes(field.excerpt);
    // The dots follow the closing quote, so they are not taken for part of the field.
    if (field.cut) {
        text += "...";
    }
    return text + " is not a number; " + std::string(name) + " stays " +
           messageNumber(field.keptValue);
}

}  // namespace cli
