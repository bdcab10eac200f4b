#include "pricer/engine/batch_line_reader.hpp"

#include <cerrno>
#include <string_view>

namespace pricer {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

}  // namespace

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

}  // namespace pricer
