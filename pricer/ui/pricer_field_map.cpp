/*
 * Pairs control ids of the pricing window with the members they exchange with, as a constant table
 * instead of code per field. A row holds an id, a kind of exchange and an accessor; handed a
 * PricerDialogMembers, the accessor returns the address of one member in it. No row is bound to an
 * instance, so the table serves whichever one is passed.
 */
#include "pricer/ui/pricer_field_map.hpp"

#include "pricer/ui/pricer_templates.hpp"

using toolkit::FieldExchange;
using toolkit::FieldMapEntry;
using toolkit::FieldMember;

namespace {

using Members = PricerDialogMembers;
using pricer_commands::PricerRecord;

// auto: the inputs are members of the record's base, P and d its own.
template <auto value>
FieldMember input(Members& members) {
    return &(members.record.*value);
}

FieldMember report(Members& members) {
    return &members.report;
}

template <QProgressBar* Members::*binding>
FieldMember barBinding(Members& members) {
    // The address of the pointer, not of the bar: the member starts out null and can be set
    // through it.
    return &(members.*binding);
}

}  // namespace

// The 16 stands in the header's declaration too, so adding a row means changing both.
const std::array<FieldMapEntry<PricerDialogMembers>, 16> pricerFieldMap{{
    {PricerControl::rho, FieldExchange::number, &input<&PricerRecord::rho>},
    {PricerControl::sigma, FieldExchange::number, &input<&PricerRecord::sigma>},
    {PricerControl::eta, FieldExchange::number, &input<&PricerRecord::eta>},
    {PricerControl::beta, FieldExchange::number, &input<&PricerRecord::beta>},
    {PricerControl::alpha, FieldExchange::number, &input<&PricerRecord::alpha>},
    {PricerControl::r, FieldExchange::number, &input<&PricerRecord::r>},
    {PricerControl::T, FieldExchange::number, &input<&PricerRecord::T>},
    {PricerControl::X, FieldExchange::number, &input<&PricerRecord::X>},
    {PricerControl::omega, FieldExchange::number, &input<&PricerRecord::omega>},
    {PricerControl::paymentsPerYear, FieldExchange::number, &input<&PricerRecord::paymentsPerYear>},
    {PricerControl::C, FieldExchange::number, &input<&PricerRecord::C>},
    {PricerControl::report, FieldExchange::text, &report},
    {PricerControl::outerBar, FieldExchange::control, &barBinding<&Members::outerBar>},
    {PricerControl::innerBar, FieldExchange::control, &barBinding<&Members::innerBar>},
    {PricerControl::P, FieldExchange::number, &input<&PricerRecord::P>},
    {PricerControl::d, FieldExchange::number, &input<&PricerRecord::d>},
}};
