#pragma once

#include <cstddef>
#include <span>

namespace files {

// Bytes as they arrive, in order: what a reader of lines takes its input
// from, so that it need not know whether they come from a file, a pipe or
// memory.
class ByteSource {
  public:
    virtual ~ByteSource() = default;

    enum class Status {
        bytes,    // count bytes were read
        end,      // the end of the input, or a failed read (readError(), shrank())
        waiting,  // nothing can be read without waiting for input
    };
    struct Read {
        Status status = Status::end;
        std::size_t count = 0;
    };

    // Up to buffer.size() bytes into buffer; waits for input only when
    // mayWait. Once it has said end it says end again.
    virtual Read read(std::span<char> buffer, bool mayWait) = 0;

    // errno of the read that failed; 0 while none has.
    [[nodiscard]] virtual int readError() const = 0;

    // The input was a regular file that ended before the size it had when
    // reading began, or became shorter than what was read: another program
    // cut it.
    [[nodiscard]] virtual bool shrank() const = 0;
};

}  // namespace files
