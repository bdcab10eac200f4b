/*
 * Reads an open file through its descriptor, or through the FILE when it has none, and reports
 * bytes, the end or that it would have to wait. The constructor notes where a regular file stands
 * and how long it is; read() counts what it consumes, and at the end the two are compared to tell
 * whether the file was cut. The end is remembered, so later calls return it without touching the
 * file.
 */
#include "files/file_byte_source.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace files {

FileByteSource::FileByteSource(std::FILE* file) : file_(file), descriptor_(fileno(file)) {
    struct stat status {};
    if (descriptor_ >= 0 && fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode)) {
        // If the position cannot be told, the file is handled as not regular and no shrink check
        // is made.
        const off_t offset = lseek(descriptor_, 0, SEEK_CUR);
        regular_ = offset >= 0;
        startOffset_ = offset;
        startSize_ = status.st_size;
    }
}

bool FileByteSource::endOfFileShrank() const {
    struct stat status {};
    if (!regular_ || fstat(descriptor_, &status) != 0) {
        return false;
    }
    // Started at 100 in a file of 1000 bytes, an end after 600 gives position 700, short of 1000:
    // the file shrank. Growth is no shrinking.
    const long long position = startOffset_ + consumed_;
    return position < startSize_ || status.st_size < position;
}

// The buffer must not be empty: a read of no bytes returns 0, which is taken for the end.
ByteSource::Read FileByteSource::read(std::span<char> buffer, bool mayWait) {
    if (atEnd_) {
        return Read{.status = Status::end, .count = 0};
    }
    if (descriptor_ < 0) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file_);
        if (got == 0) {
            atEnd_ = true;
            readError_ = std::ferror(file_) ? EIO : 0;
            return Read{.status = Status::end, .count = 0};
        }
        return Read{.status = Status::bytes, .count = got};
    }
    for (;;) {
        // A regular file needs no poll, as its reads do not wait for input.
        if (!mayWait && !regular_) {
            pollfd input{.fd = descriptor_, .events = POLLIN, .revents = 0};
            const int ready = poll(&input, 1, 0);
            if (ready == 0) {
                return Read{.status = Status::waiting, .count = 0};
            }
        }
        const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
        if (got > 0) {
            consumed_ += got;
            return Read{.status = Status::bytes, .count = static_cast<std::size_t>(got)};
        }
        if (got == 0) {
            atEnd_ = true;
            shrank_ = endOfFileShrank();
            return Read{.status = Status::end, .count = 0};
        }
        if (errno == EINTR) {
            continue;
        }
        // The descriptor may be in non-blocking mode; a caller willing to wait then sleeps in poll
        // instead of spinning.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!mayWait) {
                return Read{.status = Status::waiting, .count = 0};
            }
            pollfd input{.fd = descriptor_, .events = POLLIN, .revents = 0};
            poll(&input, 1, -1);
            continue;
        }
        atEnd_ = true;
        readError_ = errno;
        return Read{.status = Status::end, .count = 0};
    }
}

}  // namespace files
