/*
 * Moves the four batch values between a bond record, the holding array and the fields of a line.
 * Index i means the same field in all of them, because each loop follows the order of
 * batchFieldMembers. A line updates the array in place, so what it leaves out carries over from
 * earlier lines.
 */
#include "pricer/batch/batch_holding_values.hpp"

#include <algorithm>

#include "pricer/bond/record_fields.hpp"

namespace pricer_batch {

std::string_view batchFieldName(std::size_t position) {
    // Positions count from 1; at() throws std::out_of_range for 5 and also for 0, where the
    // subtraction wraps round.
    return pricer_bond::recordField(batchFieldMembers.at(position - 1)).name;
}

bool isBatchField(std::string_view field) {
    const pricer_bond::RecordField* found = pricer_bond::findRecordField(field);
    return found != nullptr && std::find(batchFieldMembers.begin(), batchFieldMembers.end(),
                                         found->member) != batchFieldMembers.end();
}

BatchHoldingValues holdingValuesOf(const pricer_bond::BondInputs& record) {
    BatchHoldingValues holding{};
    for (std::size_t i = 0; i < holding.size(); ++i) {
        holding[i] = record.*batchFieldMembers[i];
    }
    return holding;
}

std::vector<UnreadBatchField> readBatchLine(const BatchLineFields& line,
                                            BatchHoldingValues& holding) {
    std::vector<UnreadBatchField> unread;
    // Fields beyond count are never looked at, so a short line leaves their values alone.
    for (std::size_t position = 0; position < line.count; ++position) {
        const number_text::BatchFieldReader& field = line.fields[position];
        double& target = holding[position];
        if (const auto value = field.value()) {
            target = static_cast<double>(*value);
        } else if (!field.blank()) {
            // With "5,abc," the first value becomes 5, position 2 is reported with the value it
            // kept, and the blank third field is passed over silently.
            unread.push_back(UnreadBatchField{.position = position + 1,
                                              .excerpt = std::string(field.excerpt()),
                                              .cut = field.cut(),
                                              .keptValue = target});
        }
    }
    return unread;
}

// Members outside the four keep what record already held.
void copyHoldingValues(const BatchHoldingValues& holding, pricer_bond::BondInputs& record) {
    for (std::size_t i = 0; i < holding.size(); ++i) {
        record.*batchFieldMembers[i] = holding[i];
    }
}

}  // namespace pricer_batch
