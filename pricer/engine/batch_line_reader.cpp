/*
 * Cuts a byte stream into lines of comma-separated fields, feeding bytes to the field they belong
 * to instead of storing the line. readLine drives it: fill loads the buffer once it is used up,
 * and takeBuffered consumes up to the next comma, line feed or buffer end. The unfinished line
 * lives in members, so a line may span several fills and several calls. The end of input is
 * remembered, together with whether it came from a failed read or a file cut short, because either
 * one discards an unfinished last line.
 */
#include "pricer/engine/batch_line_reader.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace pricer {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t bufferSize = 64 * 1024;

}  // namespace

// Does for a line already in memory what the reader does for a stream. A comma opens the next
// field even if nothing follows it, so "5," has a count of 2; the comma after the last kept field
// ends the scan without raising the count.
BatchLineFields batchLineFields(std::string_view line) {
    BatchLineFields fields;
    std::size_t field = 0;
    for (const char c : line) {
        if (c == ',') {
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

// With a descriptor, bytes are read past the FILE's own buffer, so nothing should have been read
// through file beforehand. Position and size are noted for regular files only, to recognise later
// that one was cut short.
BatchLineReader::BatchLineReader(std::FILE* file)
    : file_(file), descriptor_(fileno(file)), buffer_(new char[bufferSize]) {
    struct stat status {};
    if (descriptor_ >= 0 && fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode)) {
        const off_t offset = lseek(descriptor_, 0, SEEK_CUR);
        regular_ = offset >= 0;
        startOffset_ = offset;
        startSize_ = status.st_size;
    }
}

BatchLineReader::~BatchLineReader() = default;

bool BatchLineReader::endOfFileShrank() {
    struct stat status {};
    if (!regular_ || fstat(descriptor_, &status) != 0) {
        return false;
    }
    const long long position = startOffset_ + consumed_;
    // Two ways to be cut: reading ended before the size seen at the start (600 of 1000 bytes), or
    // the file is now smaller than what was already read, as when it grew to 1500 and was then cut
    // to 1200.
    return position < startSize_ || status.st_size < position;
}

// Overwrites the buffer from its start, so it may be called only when begin_ has reached end_.
// Once atEnd_ is set, no further read is tried.
BatchLineReader::Fill BatchLineReader::fill(bool mayWait) {
    if (atEnd_) {
        return Fill::end;
    }
    if (descriptor_ < 0) {
        // A FILE without a descriptor (memory streams) never waits.
        const std::size_t got = std::fread(buffer_.get(), 1, bufferSize, file_);
        if (got == 0) {
            atEnd_ = true;
            readError_ = std::ferror(file_) ? EIO : 0;
            return Fill::end;
        }
        begin_ = 0;
        end_ = got;
        return Fill::bytes;
    }
    for (;;) {
        // A zero timeout only asks whether read would block. If poll itself fails, the read below
        // goes ahead and reports the error.
        if (!mayWait && !regular_) {
            pollfd input{.fd = descriptor_, .events = POLLIN, .revents = 0};
            const int ready = poll(&input, 1, 0);
            if (ready == 0) {
                return Fill::waiting;
            }
        }
        const ssize_t got = read(descriptor_, buffer_.get(), bufferSize);
        if (got > 0) {
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
            consumed_ += got;
            return Fill::bytes;
        }
        if (got == 0) {
            atEnd_ = true;
            shrank_ = endOfFileShrank();
            return Fill::end;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!mayWait) {
                return Fill::waiting;
            }
            pollfd input{.fd = descriptor_, .events = POLLIN, .revents = 0};
            // Sleeps until input arrives on a non-blocking descriptor; retrying read at once would
            // spin.
            poll(&input, 1, -1);
            continue;
        }
        atEnd_ = true;
        readError_ = errno;
        return Fill::end;
    }
}

void BatchLineReader::takeBytes(std::string_view bytes) {
    if (!bytes.empty()) {
        lineBegun_ = true;
        line_.fields[field_].take(bytes.data(), bytes.data() + bytes.size());
    }
}

// Returns true only when a line feed was consumed. False means call again, after a comma or once
// the buffer is refilled.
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
    begin_ += static_cast<std::size_t>(stop - first);
    if (stop == last) {
        // The field stays open: if "1.2" ends this buffer and "5," starts the next, both pieces go
        // to the same field.
        return false;
    }
    ++begin_;
    if (*stop == '\n') {
        return true;
    }
    // A comma alone makes a line, even with every field empty, so a last line of "," without a
    // line feed is still handed over.
    lineBegun_ = true;
    ++field_;
    if (field_ < line_.fields.size()) {
        line_.count = field_ + 1;
    }
    return false;
}

BatchLineReader::Status BatchLineReader::readLine(BatchLineFields& fields, bool mayWait) {
    for (;;) {
        if (begin_ == end_) {
            const Fill filled = fill(mayWait);
            if (filled == Fill::waiting) {
                // What has arrived of the line stays in line_ and field_, and the next call goes
                // on from there.
                return Status::waiting;
            }
            if (filled == Fill::end) {
                if (atStart_) {
                    // The file ended inside a partial mark: it is a line's.
                    atStart_ = false;
                    takeBytes(byteOrderMark.substr(0, byteOrderMarkMatched_));
                }
                // A read that failed mid-line, or a file cut short, loses
                // that line: what arrived of it is not a line the file holds.
                if (readError_ != 0 || shrank_ || !lineBegun_) {
                    return Status::end;
                }
                break;
            }
        }
        if (atStart_) {
            // Take the mark only when all three bytes are there; a partial
            // one belongs to the first line.
            if (buffer_[begin_] == byteOrderMark[byteOrderMarkMatched_]) {
                ++begin_;
                atStart_ = ++byteOrderMarkMatched_ < byteOrderMark.size();
                // Goes back for the next byte instead of comparing three at once, because the mark
                // may be split between two fills.
                continue;
            }
            atStart_ = false;
            takeBytes(byteOrderMark.substr(0, byteOrderMarkMatched_));
        }
        if (takeBuffered()) {
            break;
        }
    }
    // Hands the line over and leaves an empty one behind, so no field leaks into the next line.
    fields = std::exchange(line_, BatchLineFields{});
    lineBegun_ = false;
    field_ = 0;
    return Status::line;
}

}  // namespace pricer
