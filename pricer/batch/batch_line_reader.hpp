#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "files/byte_source.hpp"
#include "number_text/batch_field.hpp"

namespace pricer_batch {

// Fields 1 to 4 of one batch line, each read as it streamed past; nothing
// else of the line is kept.
struct BatchLineFields {
    std::array<number_text::BatchFieldReader, 4> fields;
    std::size_t count = 1;  // how many of the four the line has; an empty line has one
};

// The same fields of a line held whole in memory.
[[nodiscard]] BatchLineFields batchLineFields(std::string_view line);

// The lines of a batch file, each the bytes up to a line feed; a last line
// without one counts as well. Only fields 1 to 4 are read, a byte at a time,
// and the rest of a line is skipped as it streams past, so memory stays the
// same on any input, a line without end included. A UTF-8 byte-order mark at
// the very start of the file is skipped. Bytes are taken as they are: a
// carriage return or a NUL stays in its field.
//
// A line is handed over as soon as its line feed has arrived from the
// source, so a pipe streams.
class BatchLineReader {
  public:
    explicit BatchLineReader(files::ByteSource& source);  // borrowed
    ~BatchLineReader();
    BatchLineReader(const BatchLineReader&) = delete;
    BatchLineReader& operator=(const BatchLineReader&) = delete;

    enum class Status {
        line,     // fields holds the next line
        end,      // the end of the file, or a failed read (readError(), shrank())
        waiting,  // no whole line can be read without waiting for input
    };

    // The next line into fields. Waits for input only when mayWait; a line
    // begun and not finished is kept for the next call.
    Status readLine(BatchLineFields& fields, bool mayWait);

    // The next line, waiting as long as it takes; false at the end.
    bool readLine(BatchLineFields& fields) { return readLine(fields, true) == Status::line; }

    // The source's: errno of the read that failed (0 while none has), and
    // whether another program cut the file short.
    [[nodiscard]] int readError() const { return source_.readError(); }
    [[nodiscard]] bool shrank() const { return source_.shrank(); }

  private:
    files::ByteSource::Status fill(bool mayWait);
    // Bytes of the field under way (never a ',' or a line feed).
    void takeBytes(std::string_view bytes);
    // Takes buffered bytes up to the end of the field or the buffer; true
    // when the line feed ended the line.
    bool takeBuffered();

    files::ByteSource& source_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // The line under way.
    std::size_t byteOrderMarkMatched_ = 0;
    bool atStart_ = true;
    bool lineBegun_ = false;
    std::size_t field_ = 0;  // 0-based; 4 and on: skipped
    BatchLineFields line_;
};

}  // namespace pricer_batch
