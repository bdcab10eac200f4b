#pragma once

#include <array>
#include <string>

#include "pricer/commands/pricer_record.hpp"
#include "toolkit/field_map.hpp"

class QProgressBar;

// The members the pricing window exchanges with its controls.
struct PricerDialogMembers {
    pricer_commands::PricerRecord record = pricer_commands::initialPricerRecord();
    std::string report;
    QProgressBar* outerBar = nullptr;  // control 1011: the valuation pass
    QProgressBar* innerBar = nullptr;  // control 1014: the payment date within a pass
};

// In exchange order: the eleven inputs, the report, the two bars, P and d.
extern const std::array<toolkit::FieldMapEntry<PricerDialogMembers>, 16> pricerFieldMap;
