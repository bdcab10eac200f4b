#include "pricer/ui/pricer_field_map.hpp"

#include "pricer/ui/pricer_templates.hpp"

namespace {

using Members = PricerDialogMembers;

template <double PricerInputs::*value>
FieldMember input(Members& members) {
    return &(members.record.*value);
}

FieldMember report(Members& members) {
    return &members.report;
}

template <QProgressBar* Members::*binding>
FieldMember barBinding(Members& members) {
    return &(members.*binding);
}

}  // namespace

const std::array<FieldMapEntry<PricerDialogMembers>, 16> pricerFieldMap{{
    {PricerControl::rho, FieldExchange::number, &input<&PricerInputs::rho>},
    {PricerControl::sigma, FieldExchange::number, &input<&PricerInputs::sigma>},
    {PricerControl::eta, FieldExchange::number, &input<&PricerInputs::eta>},
    {PricerControl::beta, FieldExchange::number, &input<&PricerInputs::beta>},
    {PricerControl::alpha, FieldExchange::number, &input<&PricerInputs::alpha>},
    {PricerControl::r, FieldExchange::number, &input<&PricerInputs::r>},
    {PricerControl::T, FieldExchange::number, &input<&PricerInputs::T>},
    {PricerControl::X, FieldExchange::number, &input<&PricerInputs::X>},
    {PricerControl::omega, FieldExchange::number, &input<&PricerInputs::omega>},
    {PricerControl::paymentsPerYear, FieldExchange::number, &input<&PricerInputs::paymentsPerYear>},
    {PricerControl::C, FieldExchange::number, &input<&PricerInputs::C>},
    {PricerControl::report, FieldExchange::text, &report},
    {PricerControl::outerBar, FieldExchange::control, &barBinding<&Members::outerBar>},
    {PricerControl::innerBar, FieldExchange::control, &barBinding<&Members::innerBar>},
    {PricerControl::P, FieldExchange::number, &input<&PricerInputs::P>},
    {PricerControl::d, FieldExchange::number, &input<&PricerInputs::d>},
}};
