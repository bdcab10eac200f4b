#include "number_text/batch_field.hpp"

namespace number_text {

namespace {

// No boundary between two neighbouring floats has more significant digits:
// the longest is an odd multiple of 2^-150.
constexpr std::size_t floatBoundaryDigits = 113;

}  // namespace

BatchFieldReader::BatchFieldReader() : lexer_(floatBoundaryDigits) {}

void BatchFieldReader::take(char c) {
    if (lexing_) {
        lexing_ = lexer_.take(c);
    }
    blank_ = blank_ && isCLocaleSpace(c);
    if (excerpt_.size() < excerptLength) {
        excerpt_ += c;
    } else {
        cut_ = true;
    }
}

std::optional<float> readBatchField(std::string_view field) {
    DecimalLexer lexer(floatBoundaryDigits);
    for (const char c : field) {
        if (!lexer.take(c)) {
            break;
        }
    }
    return lexer.toFloat();
}

}  // namespace number_text
