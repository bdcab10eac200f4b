/*
 * Links each control id of the discount-sum window to one member of its record and to the way the
 * two are exchanged. The accessors take the record as an argument and return the address of a
 * member, so the table itself refers to no particular window. The addresses point into the record
 * passed in and are good only while it lives.
 */
#include "discount_sum/ui/discount_sum_field_map.hpp"

#include "discount_sum/ui/discount_sum_templates.hpp"

using toolkit::FieldExchange;
using toolkit::FieldMapEntry;
using toolkit::FieldMember;

namespace {

using Members = DiscountSumDialogMembers;
using analytics::ShortRateParams;
namespace Control = DiscountSumControl;

// The member pointer is a template argument, so each parameter gets its own plain function whose
// address the table can hold.
template <double ShortRateParams::*value>
FieldMember parameter(Members& members) {
    return &(members.params.*value);
}

FieldMember integral(Members& members) {
    return &members.integral;
}

FieldMember report(Members& members) {
    return &members.report;
}

FieldMember barBinding(Members& members) {
    return &members.bar;
}

}  // namespace

const std::array<FieldMapEntry<DiscountSumDialogMembers>, 7> discountSumFieldMap{{
    {Control::r, FieldExchange::number, &parameter<&ShortRateParams::r>},
    {Control::alpha, FieldExchange::number, &parameter<&ShortRateParams::alpha>},
    {Control::beta, FieldExchange::number, &parameter<&ShortRateParams::beta>},
    {Control::eta, FieldExchange::number, &parameter<&ShortRateParams::eta>},
    {Control::integral, FieldExchange::number, &integral},
    {Control::report, FieldExchange::text, &report},
    {Control::bar, FieldExchange::control, &barBinding},
}};
