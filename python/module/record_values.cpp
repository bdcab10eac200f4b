/*
 * Converts between flat rows of doubles and BondInputs. Reading and writing both walk
 * recordFields() in its order, so a row from writeValues reads back column for column.
 * bondRecordOf builds on recordOf and then moves the maturity onto the payment grid, while
 * setDefaultProbabilityMethod is applied to a record already built.
 */
#include "module/record_values.hpp"

#include "pricer/bond/payment_grid_maturity.hpp"
#include "pricer/bond/record_fields.hpp"

namespace brevant_python {

pricer_bond::BondInputs recordOf(const double* row) {
    pricer_bond::BondInputs record;
    std::size_t column = 0;
    for (const pricer_bond::RecordField& field : pricer_bond::recordFields()) {
        // The pointer carries no length: row must hold a double for each entry of the table.
        record.*field.member = row[column++];
    }
    return record;
}

pricer_bond::BondInputs recordOf(const RecordValues& values) {
    return recordOf(values.data());
}

pricer_bond::BondInputs bondRecordOf(const RecordValues& values) {
    return pricer_bond::withMaturityOnPaymentGrid(recordOf(values));
}

pricer_bond::BondInputs bondRecordOf(const double* row) {
    return pricer_bond::withMaturityOnPaymentGrid(recordOf(row));
}

void writeValues(const pricer_bond::BondInputs& record, double* row) {
    std::size_t column = 0;
    for (const pricer_bond::RecordField& field : pricer_bond::recordFields()) {
        row[column++] = record.*field.member;
    }
}

void setDefaultProbabilityMethod(pricer_bond::BondInputs& record, int steps, double tolerance) {
    record.seriesTolerance = tolerance;
    // The marker -1 is not stored as a step count: the steps get their default instead. Other
    // numbers pass through, so 50 gives the series method with 50 steps.
    if (steps == twoFactorSteps) {
        record.method = pricer_bond::DefaultProbabilityMethod::twoFactor;
        record.seriesSteps = pricer_model::seriesSteps;
        return;
    }
    record.method = pricer_bond::DefaultProbabilityMethod::series;
    record.seriesSteps = steps;
}

RecordValues valuesOf(const pricer_bond::BondInputs& record) {
    RecordValues values{};
    writeValues(record, values.data());
    return values;
}

}  // namespace brevant_python
