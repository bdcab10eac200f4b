#include "number_text/batch_field.hpp"

#include <algorithm>

namespace number_text {

namespace {

// No boundary between two neighbouring floats has more significant digits:
// the longest is an odd multiple of 2^-150.
constexpr std::size_t floatBoundaryDigits = 113;

}  // namespace

BatchFieldReader::BatchFieldReader() : lexer_(floatBoundaryDigits) {}

void BatchFieldReader::take(const char* first, const char* last) {
    if (lexing_) {
        lexing_ = lexer_.take(first, last) == last;
    }
    for (const char* c = first; blank_ && c != last; ++c) {
        blank_ = isCLocaleSpace(*c);
    }
    const auto count = static_cast<std::size_t>(last - first);
    const std::size_t kept = std::min(count, excerptLength - excerpt_.size());
    excerpt_.append(first, kept);
    cut_ = cut_ || kept < count;
}

std::optional<float> readBatchField(std::string_view field) {
    DecimalLexer lexer(floatBoundaryDigits);
    lexer.take(field.data(), field.data() + field.size());
    return lexer.toFloat();
}

}  // namespace number_text
