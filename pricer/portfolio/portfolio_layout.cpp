#include "pricer/portfolio/portfolio_layout.hpp"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "number_text/message_text.hpp"
#include "pricer/dates/dated_schedule.hpp"
#include "pricer/quantities/quantity.hpp"

namespace pricer_portfolio {

namespace {

// A name as the header is matched on: blanks around it, underscores and the
// case dropped, so "T", " t " and "payments_per_year" meet their fields.
std::string nameKey(std::string_view name) {
    std::string key;
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return key;
    }
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    for (const char c : name) {
        if (c != '_') {
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return key;
}

// The column named so, or nothing; a problem when two share the name.
std::optional<std::size_t> columnNamed(std::span<const std::string> header, std::string_view name,
                                       std::vector<bool>& read, std::string& problem) {
    const std::string key = nameKey(name);
    std::optional<std::size_t> found;
    for (std::size_t column = 0; column < header.size(); ++column) {
        if (nameKey(header[column]) == key) {
            if (found && problem.empty()) {
                problem =
                    header[*found] == header[column]
                        ? "the column " + number_text::inQuotes(header[column]) + " appears twice"
                        : "the columns " + number_text::inQuotes(header[*found]) + " and " +
                              number_text::inQuotes(header[column]) + " both name " +
                              std::string(name);
            }
            found = found ? found : column;
            read[column] = true;
        }
    }
    return found;
}

std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The field a person most likely meant: one whose name begins the column's
// ("coupon" for C), else the fewest edits away.
std::string_view nearestName(std::string_view column, std::span<const std::string_view> names) {
    const std::string key = nameKey(column);
    std::string_view nearest;
    std::size_t best = std::string_view::npos;
    for (const std::string_view name : names) {
        const std::string nameOfKey = nameKey(name);
        const std::size_t distance =
            !key.empty() && key.starts_with(nameOfKey) ? 0 : editDistance(key, nameOfKey) + 1;
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return nearest;
}

}  // namespace

LayoutOutcome layoutOf(std::span<const std::string> header,
                       std::span<const std::string> quoteNames) {
    PortfolioLayout layout;
    std::string problem;
    std::vector<bool> read(header.size(), false);
    layout.columnNames.assign(header.begin(), header.end());
    layout.idColumn = columnNamed(header, "id", read, problem);
    layout.notionalColumn = columnNamed(header, "notional", read, problem);
    std::vector<std::string_view> names;
    bool anyField = false;
    for (const pricer_quantities::RecordField& field : pricer_quantities::recordFields()) {
        layout.fieldColumns.push_back(columnNamed(header, field.name, read, problem));
        anyField = anyField || layout.fieldColumns.back().has_value();
        names.push_back(field.name);
    }
    for (const pricer_dates::DatedTermField& field : pricer_dates::datedTermFields()) {
        layout.datedColumns.push_back(columnNamed(header, field.name, read, problem));
        anyField = anyField || layout.datedColumns.back().has_value();
        names.push_back(field.name);
    }
    for (const std::string& quote : quoteNames) {
        const auto column = columnNamed(header, quote, read, problem);
        if (!column) {
            return LayoutOutcome{std::nullopt,
                                 "the portfolio has no column " + number_text::inQuotes(quote)};
        }
        layout.quoteColumns.push_back(*column);
        names.push_back(quote);
    }
    if (!problem.empty()) {
        return LayoutOutcome{std::nullopt, problem};
    }
    if (!anyField && quoteNames.empty()) {
        const std::string_view first = header.empty() ? std::string_view() : header.front();
        if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF")) {
            return LayoutOutcome{std::nullopt,
                                 "the portfolio is UTF-16 text, as its byte-order mark says; save "
                                 "it as UTF-8 (comma-separated)"};
        }
        // Semicolons or tabs between the names, or no header at all, would
        // otherwise value every row as the record options alone.
        std::string fields;
        const auto all = pricer_quantities::recordFields();
        for (std::size_t field = 0; field < all.size(); ++field) {
            fields += field == 0 ? "" : field + 1 == all.size() ? " and " : ", ";
            fields += all[field].name;
        }
        return LayoutOutcome{std::nullopt,
                             "the header row names no field of the record (its first column is " +
                                 number_text::inQuotes(header.empty() ? "" : header.front()) +
                                 "); columns are separated by ',' and named " + fields};
    }
    for (std::size_t column = 0; column < header.size(); ++column) {
        if (read[column]) {
            continue;
        }
        const std::string told = "the column " + number_text::inQuotes(header[column]);
        if (nameKey(header[column]).empty()) {
            // What a spreadsheet's trailing comma leaves.
            layout.unreadColumns.push_back(told + " is not read: it has no name");
        } else if (pricer_quantities::quantityNamed(header[column])) {
            layout.unreadColumns.push_back(
                told + " is not read: a quote is read only where a field is implied from it");
        } else {
            layout.unreadColumns.push_back(
                told +
                " is not read: it names no field, and its cells are ignored; the nearest field "
                "is " +
                std::string(nearestName(header[column], names)));
        }
    }
    return LayoutOutcome{std::move(layout), {}};
}

}  // namespace pricer_portfolio
