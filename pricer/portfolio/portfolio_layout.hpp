#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pricer/quantities/record_fields.hpp"

namespace pricer_portfolio {

// Where a portfolio's header row puts what a mode reads.
struct PortfolioLayout {
    std::optional<std::size_t> idColumn;
    // For each record field (in pricer_quantities::recordFields() order), its column.
    std::vector<std::optional<std::size_t>> fieldColumns;
    // For each of a dated bond's terms (pricer_dates::datedTermFields() order), its column.
    std::vector<std::optional<std::size_t>> datedColumns;
    // For each quote the mode asked for, its column.
    std::vector<std::size_t> quoteColumns;
    std::vector<std::string> columnNames;
};

struct LayoutOutcome {
    std::optional<PortfolioLayout> layout;
    std::string problem;  // when there is no layout: one sentence
};

// Reads the header row: "id", the record's fields by their names, the quotes
// by the names given; other columns are ignored. A quote without a column or
// a name given twice is a problem.
[[nodiscard]] LayoutOutcome layoutOf(std::span<const std::string> header,
                                     std::span<const std::string> quoteNames);

}  // namespace pricer_portfolio
