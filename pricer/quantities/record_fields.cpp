/*
 * Holds a constant table that pairs the name of each record input with a pointer to its member, to
 * be walked in order or searched by name.
 */
#include "pricer/quantities/record_fields.hpp"

#include <array>

namespace quantities {

namespace {

// The member pointer lets one loop reach each input of a given record, as record.*field.member.
constexpr std::array fields{
    RecordField{"rho", &Record::rho},     RecordField{"sigma", &Record::sigma},
    RecordField{"eta", &Record::eta},     RecordField{"beta", &Record::beta},
    RecordField{"alpha", &Record::alpha}, RecordField{"r", &Record::r},
    RecordField{"T", &Record::T},         RecordField{"X", &Record::X},
    RecordField{"omega", &Record::omega}, RecordField{"paymentsPerYear", &Record::paymentsPerYear},
    RecordField{"C", &Record::C},
};

}  // namespace

std::span<const RecordField> recordFields() {
    return fields;
}

std::optional<RecordField> recordFieldNamed(std::string_view name) {
    for (const RecordField& field : fields) {
        // The match is exact, case included: x does not find X.
        if (field.name == name) {
            return field;
        }
    }
    return std::nullopt;
}

}  // namespace quantities
