/*
 * Turns a CSV of stress scenarios into named lists of field shifts and applies such a list to a
 * copy of a record. The header is resolved once into the name's column and pairs of column and
 * member, through which each later row is read. Reading ends at the first fault, when scenarios
 * may already hold the rows accepted before it, so a caller must find problem empty and readError
 * 0 before using them.
 */
#include "pricer/scenarios/scenario_file.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "pricer/quantities/record_fields.hpp"

namespace pricer_scenarios {

namespace {

// A row shorter than the header reads as if its missing cells were empty. The fallback is static
// because the returned reference must outlive the call.
const std::string& cellAt(const pricer_portfolio::CsvRow& row, std::size_t column) {
    static const std::string empty;
    return column < row.cells.size() ? row.cells[column] : empty;
}

std::string rowPrefix(long long number) {
    return "row " + number_text::wholeNumberText(number);
}

}  // namespace

// Splits the cell into one operator and an amount. "-0.01" becomes an add of -0.01, so subtraction
// needs no kind of its own.
std::optional<FieldShift> parseShift(double pricer_quantities::Record::*member,
                                     std::string_view cell) {
    // An empty cell or a lone operator stops here, as substr(1) and front() below need two
    // characters.
    if (cell.size() < 2) {
        return std::nullopt;
    }
    const std::string_view amountText = cell.substr(1);
    // One sign only: the operator's.
    const char first = amountText.front();
    if (first == '+' || first == '-' || first == ' ' || first == '\t') {
        return std::nullopt;
    }
    const std::optional<double> amount = number_text::parseFieldNumber(amountText);
    // Text that parses to an infinity or NaN is refused too, or it would end up in the shifted
    // record.
    if (!amount || !std::isfinite(*amount)) {
        return std::nullopt;
    }
    switch (cell.front()) {
        case '+':
            return FieldShift{member, FieldShift::Kind::add, *amount};
        case '-':
            return FieldShift{member, FieldShift::Kind::add, -*amount};
        case '*':
            return FieldShift{member, FieldShift::Kind::multiply, *amount};
        case '=':
            return FieldShift{member, FieldShift::Kind::set, *amount};
        default:
            return std::nullopt;
    }
}

ScenarioFile readScenarios(pricer_portfolio::RowSource& source) {
    ScenarioFile file;
    const std::optional<pricer_portfolio::CsvRow> header = source.next();
    if (!header) {
        // No header means a failed read or an empty source. Only the second is a problem of the
        // file, so problem stays empty when an errno is set.
        file.readError = source.readError();
        if (file.readError == 0) {
            file.problem = "the scenario file has no header row";
        }
        return file;
    }
    std::optional<std::size_t> nameColumn;
    std::vector<std::pair<std::size_t, double pricer_quantities::Record::*>> fieldColumns;
    for (std::size_t column = 0; column < header->cells.size(); ++column) {
        const std::string& name = header->cells[column];
        // Checked before the name is looked up, so a second "scenario" is refused as well as a
        // repeated field.
        const bool seen = std::count(header->cells.begin(),
                                     header->cells.begin() + static_cast<long>(column), name) > 0;
        if (seen) {
            file.problem = "the column " + number_text::inQuotes(name) + " appears twice";
            return file;
        }
        if (name == "scenario") {
            nameColumn = column;
        } else if (const pricer_quantities::RecordField* field =
                       pricer_quantities::recordFieldNamed(name)) {
            fieldColumns.emplace_back(column, field->member);
        } else {
            file.problem = "the column " + number_text::inQuotes(name) +
                           " is no record field (rho, sigma, eta, beta, alpha, r, T, X, omega, "
                           "paymentsPerYear, C)";
            return file;
        }
    }
    if (!nameColumn) {
        file.problem = "the scenario file has no column \"scenario\"";
        return file;
    }
    long long number = 0;
    while (const std::optional<pricer_portfolio::CsvRow> row = source.next()) {
        ++number;
        if (row->tooLong) {
            file.problem =
                rowPrefix(number) + " is longer than " +
                number_text::wholeNumberText(static_cast<long long>(pricer_portfolio::longestRow)) +
                " characters";
            return file;
        }
        Scenario scenario{cellAt(*row, *nameColumn), {}};
        if (scenario.name.empty()) {
            file.problem = rowPrefix(number) + ": the scenario has no name";
            return file;
        }
        if (scenario.name == baseScenarioName) {
            file.problem = rowPrefix(number) + ": " + number_text::inQuotes(baseScenarioName) +
                           " names the unshifted book";
            return file;
        }
        if (std::ranges::any_of(file.scenarios, [&](const Scenario& other) {
                return other.name == scenario.name;
            })) {
            file.problem = rowPrefix(number) + ": the scenario " +
                           number_text::inQuotes(scenario.name) + " appears twice";
            return file;
        }
        // Walking fieldColumns keeps the shifts in column order. An empty cell adds none, so a row
        // with only a name is a valid scenario that changes nothing.
        for (const auto& [column, member] : fieldColumns) {
            const std::string& cell = cellAt(*row, column);
            if (cell.empty()) {
                continue;
            }
            const std::optional<FieldShift> shift = parseShift(member, cell);
            if (!shift) {
                file.problem = rowPrefix(number) + ", column " + header->cells[column] + ": " +
                               number_text::inQuotes(cell) +
                               " is no shift (+v or -v adds, *v multiplies, =v sets)";
                return file;
            }
            scenario.shifts.push_back(*shift);
        }
        file.scenarios.push_back(std::move(scenario));
    }
    // The loop ends both at the end of the source and on a failed read; this tells them apart.
    file.readError = source.readError();
    return file;
}

// Works on a copy, so the caller's record stays as it was for the next scenario. With r = 0.05,
// "+0.01" gives 0.06, "*2" gives 0.1 and "=0.03" gives 0.03. Shifts run in list order, so two on
// one member would compound; no range is checked here.
pricer_quantities::Record shiftedRecord(const pricer_quantities::Record& record,
                                        const Scenario& scenario) {
    pricer_quantities::Record shifted = record;
    for (const FieldShift& shift : scenario.shifts) {
        double& value = shifted.*shift.member;
        switch (shift.kind) {
            case FieldShift::Kind::add:
                value = value + shift.amount;
                break;
            case FieldShift::Kind::multiply:
                value = value * shift.amount;
                break;
            case FieldShift::Kind::set:
                value = shift.amount;
                break;
        }
    }
    return shifted;
}

}  // namespace pricer_scenarios
