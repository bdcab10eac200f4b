/*
 * Cuts a byte stream into lines and streams their first four comma-separated fields into field
 * readers. readLine refills an empty buffer, matches a byte-order mark at the start, and calls
 * takeBuffered until a line feed or the end of input. The unfinished line lives in members, so a
 * call that returned waiting is resumed by the next one. batchLineFields applies the same comma
 * rule to a line already in memory, but does not look for a line feed or a mark.
 */
#include "pricer/batch/batch_line_reader.hpp"

#include <cstring>
#include <span>
#include <utility>

namespace pricer_batch {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t bufferSize = 64 * 1024;

}  // namespace

BatchLineFields batchLineFields(std::string_view line) {
    BatchLineFields fields;
    std::size_t field = 0;
    for (const char c : line) {
        if (c == ',') {
            // The loop ends before count is raised past four: "1,2,3,4,5" gives 4, while "1,"
            // gives 2 with a blank second field.
            if (++field >= fields.fields.size()) {
                break;
            }
            fields.count = field + 1;
        } else {
            fields.fields[field].take(c);
        }
    }
    return fields;
}

BatchLineReader::BatchLineReader(files::ByteSource& source)
    : source_(source), buffer_(new char[bufferSize]) {}

BatchLineReader::~BatchLineReader() = default;

// The read overwrites the buffer from its start, so call this only when begin_ has reached end_.
// Without new bytes both stay equal, and the next readLine tries again.
files::ByteSource::Status BatchLineReader::fill(bool mayWait) {
    const files::ByteSource::Read got =
        source_.read(std::span<char>(buffer_.get(), bufferSize), mayWait);
    if (got.status == files::ByteSource::Status::bytes) {
        begin_ = 0;
        end_ = got.count;
    }
    return got.status;
}

void BatchLineReader::takeBytes(std::string_view bytes) {
    // An empty piece must not begin a line, or an empty file would yield one.
    if (!bytes.empty()) {
        lineBegun_ = true;
        line_.fields[field_].take(bytes.data(), bytes.data() + bytes.size());
    }
}

bool BatchLineReader::takeBuffered() {
    const char* const first = buffer_.get() + begin_;
    const char* const last = buffer_.get() + end_;
    if (field_ >= line_.fields.size()) {
        // From the fifth field on only the line feed matters.
        const void* feed = std::memchr(first, '\n', static_cast<std::size_t>(last - first));
        lineBegun_ = lineBegun_ || feed != first;
        if (feed == nullptr) {
            begin_ = end_;
            return false;
        }
        begin_ += static_cast<std::size_t>(static_cast<const char*>(feed) - first) + 1;
        return true;
    }
    const char* stop = first;
    while (stop != last && *stop != ',' && *stop != '\n') {
        ++stop;
    }
    takeBytes(std::string_view(first, static_cast<std::size_t>(stop - first)));
    // When the buffer runs out inside a field, field_ stays put, so "12" and then "34" from the
    // next read form the single field 1234.
    begin_ += static_cast<std::size_t>(stop - first);
    if (stop == last) {
        return false;
    }
    ++begin_;
    if (*stop == '\n') {
        return true;
    }
    // A comma alone makes a line, so a final "," without a line feed is still handed over, with
    // two blank fields.
    lineBegun_ = true;
    ++field_;
    // field_ may reach 4, which switches to skipping, but count must stay within the array.
    if (field_ < line_.fields.size()) {
        line_.count = field_ + 1;
    }
    return false;
}

BatchLineReader::Status BatchLineReader::readLine(BatchLineFields& fields, bool mayWait) {
    for (;;) {
        if (begin_ == end_) {
            const files::ByteSource::Status filled = fill(mayWait);
            if (filled == files::ByteSource::Status::waiting) {
                return Status::waiting;
            }
            if (filled == files::ByteSource::Status::end) {
                if (atStart_) {
                    // The file ended inside a partial mark: it is a line's.
                    atStart_ = false;
                    takeBytes(byteOrderMark.substr(0, byteOrderMarkMatched_));
                }
                // A read that failed mid-line, or a file cut short, loses
                // that line: what arrived of it is not a line the file holds.
                if (readError() != 0 || shrank() || !lineBegun_) {
                    return Status::end;
                }
                // An unterminated last line leaves the loop like any other. lineBegun_ is cleared
                // below, so the next end from the source returns Status::end.
                break;
            }
        }
        if (atStart_) {
            // Take the mark only when all three bytes are there; a partial
            // one belongs to the first line.
            if (buffer_[begin_] == byteOrderMark[byteOrderMarkMatched_]) {
                ++begin_;
                atStart_ = ++byteOrderMarkMatched_ < byteOrderMark.size();
                continue;
            }
            atStart_ = false;
            takeBytes(byteOrderMark.substr(0, byteOrderMarkMatched_));
        }
        if (takeBuffered()) {
            break;
        }
    }
    // The line's state is reset together here, while begin_ is left alone because the buffer may
    // already hold the following lines.
    fields = std::exchange(line_, BatchLineFields{});
    lineBegun_ = false;
    field_ = 0;
    return Status::line;
}

}  // namespace pricer_batch
