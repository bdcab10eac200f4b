#include "module/record_values.hpp"

namespace brevant_python {

pricer_bond::PricerRecord recordOf(const double* row) {
    pricer_bond::PricerRecord record;
    record.rho = row[0];
    record.sigma = row[1];
    record.eta = row[2];
    record.beta = row[3];
    record.alpha = row[4];
    record.r = row[5];
    record.T = row[6];
    record.X = row[7];
    record.omega = row[8];
    record.paymentsPerYear = row[9];
    record.C = row[10];
    return record;
}

pricer_bond::PricerRecord recordOf(const RecordValues& values) {
    return recordOf(values.data());
}

void writeValues(const pricer_bond::PricerRecord& record, double* row) {
    row[0] = record.rho;
    row[1] = record.sigma;
    row[2] = record.eta;
    row[3] = record.beta;
    row[4] = record.alpha;
    row[5] = record.r;
    row[6] = record.T;
    row[7] = record.X;
    row[8] = record.omega;
    row[9] = record.paymentsPerYear;
    row[10] = record.C;
}

RecordValues valuesOf(const pricer_bond::PricerRecord& record) {
    RecordValues values{};
    writeValues(record, values.data());
    return values;
}

}  // namespace brevant_python
