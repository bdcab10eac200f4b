#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pricer/portfolio/csv_row_reader.hpp"
#include "pricer/quantities/record.hpp"

namespace pricer_scenarios {

// The name of the unshifted book, the first of every row's lines.
inline constexpr std::string_view baseScenarioName = "base";

// How one cell moves its field.
struct FieldShift {
    enum class Kind { add, multiply, set };
    double pricer_quantities::Record::*member;
    Kind kind;
    double amount;
};

struct Scenario {
    std::string name;
    std::vector<FieldShift> shifts;  // in the file's column order
};

struct ScenarioFile {
    std::vector<Scenario> scenarios;  // in file order
    std::string problem;              // one sentence when the file cannot be used
    int readError = 0;                // the errno of a failed read
};

// The scenarios of a CSV source. Every column but "scenario" must be a
// record field; names must be present, distinct and other than "base"; a
// cell that is no shift is named by row (from 1 after the header) and
// column.
[[nodiscard]] ScenarioFile readScenarios(pricer_portfolio::RowSource& source);

// One cell as a shift: "+v", "-v", "*v" or "=v" with v a finite number; nothing
// for anything else.
[[nodiscard]] std::optional<FieldShift> parseShift(double pricer_quantities::Record::*member,
                                                   std::string_view cell);

// The record with the scenario's shifts applied, each to the record's own value.
[[nodiscard]] pricer_quantities::Record shiftedRecord(const pricer_quantities::Record& record,
                                                      const Scenario& scenario);

}  // namespace pricer_scenarios
