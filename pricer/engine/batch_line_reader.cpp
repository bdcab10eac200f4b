#include "pricer/engine/batch_line_reader.hpp"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

}  // namespace

BatchFileError batchFileError(const std::filesystem::path& path, int errnoValue) {
    std::error_code ignored;
    auto absolute = std::filesystem::absolute(path, ignored);
    if (absolute.empty()) {
        absolute = path;
    }
    return BatchFileError{.path = absolute, .reason = std::generic_category().message(errnoValue)};
}

OpenedBatchFile openBatchFile(const std::filesystem::path& path) {
    errno = 0;
    OwnedFile file(std::fopen(path.c_str(), "r"));
    if (!file) {
        return OpenedBatchFile{.file = nullptr, .error = batchFileError(path, errno)};
    }
    return OpenedBatchFile{.file = std::move(file), .error = std::nullopt};
}

BatchLineReader::BatchLineReader(std::FILE* file) : file_(file) {}

int BatchLineReader::nextByte() {
    errno = 0;
    const int byte = std::getc(file_);
    if (byte == EOF && std::ferror(file_) && readError_ == 0) {
        readError_ = errno != 0 ? errno : EIO;
    }
    return byte;
}

bool BatchLineReader::readLine(std::string& line) {
    line.clear();
    if (readError_ != 0) {
        return false;
    }
    int byte = nextByte();
    if (atStart_) {
        atStart_ = false;
        // Take the mark only when all three bytes are there; a partial one
        // belongs to the first line.
        std::size_t matched = 0;
        while (matched < byteOrderMark.size() && byte != EOF &&
               static_cast<char>(byte) == byteOrderMark[matched]) {
            ++matched;
            byte = nextByte();
        }
        if (matched < byteOrderMark.size()) {
            line.append(byteOrderMark.substr(0, matched));
        }
    }
    for (; byte != EOF; byte = nextByte()) {
        if (byte == '\n') {
            return true;
        }
        line += static_cast<char>(byte);
    }
    // A read that failed mid-line loses that line: what arrived of it is not
    // a line the file holds.
    return readError_ == 0 && !line.empty();
}
