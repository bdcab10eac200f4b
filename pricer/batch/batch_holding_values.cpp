#include "pricer/batch/batch_holding_values.hpp"

namespace pricer_batch {

namespace {

// Field positions 1 to 4, in file order.
constexpr std::array<double BatchHoldingValues::*, 4> fieldTargets = {
    &BatchHoldingValues::T, &BatchHoldingValues::C, &BatchHoldingValues::X,
    &BatchHoldingValues::rho};

}  // namespace

BatchHoldingValues holdingValuesOf(const pricer_bond::PricerRecord& record) {
    return BatchHoldingValues{.T = record.T, .C = record.C, .X = record.X, .rho = record.rho};
}

std::vector<UnreadBatchField> readBatchLine(const BatchLineFields& line,
                                            BatchHoldingValues& holding) {
    std::vector<UnreadBatchField> unread;
    for (std::size_t position = 0; position < line.count; ++position) {
        const number_text::BatchFieldReader& field = line.fields[position];
        double& target = holding.*fieldTargets[position];
        if (const auto value = field.value()) {
            target = static_cast<double>(*value);
        } else if (!field.blank()) {
            unread.push_back(UnreadBatchField{.position = position + 1,
                                              .excerpt = std::string(field.excerpt()),
                                              .cut = field.cut(),
                                              .keptValue = target});
        }
    }
    return unread;
}

void copyHoldingValues(const BatchHoldingValues& holding, pricer_bond::PricerRecord& record) {
    record.T = holding.T;
    record.C = holding.C;
    record.X = holding.X;
    record.rho = holding.rho;
}

}  // namespace pricer_batch
