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
    std::optional<std::size_t> notionalColumn;
    // For each record field (in pricer_quantities::recordFields() order), its column.
    std::vector<std::optional<std::size_t>> fieldColumns;
    // For each of a dated bond's terms (pricer_dates::datedTermFields() order), its column.
    std::vector<std::optional<std::size_t>> datedColumns;
    // For each quote the mode asked for, its column.
    std::vector<std::size_t> quoteColumns;
    std::vector<std::string> columnNames;
    // The columns read as nothing, each with what is told of it once:
    // "the column "coupon" is not read: ...; the nearest field is C".
    std::vector<std::string> unreadColumns;
};

struct LayoutOutcome {
    std::optional<PortfolioLayout> layout;
    std::string problem;  // when there is no layout: one sentence
};

// Reads the header row: "id", "notional", the record's fields by their names, the quotes
// by the names given. A name is read whatever its case, with blanks around it
// and with underscores between its words ("payments_per_year"); other columns
// are read as nothing and told once. A quote without a column, a name given
// twice, or a header that names no field and no quote (a file separated by
// ';', say) is a problem.
[[nodiscard]] LayoutOutcome layoutOf(std::span<const std::string> header,
                                     std::span<const std::string> quoteNames);

}  // namespace pricer_portfolio
