#pragma once

#include <cstdio>
#include <string>

namespace pricer {

// The lines of a batch file, each the bytes up to a line feed, which is
// dropped; a last line without one counts as well. Lines are read whole
// whatever their length, so memory is bounded by the longest line. A UTF-8
// byte-order mark at the very start of the file is skipped. Bytes are taken
// as they are: a carriage return or a NUL stays in the line. A line is
// handed over as soon as its line feed has arrived, so a pipe streams.
class BatchLineReader {
  public:
    explicit BatchLineReader(std::FILE* file);  // borrowed, not closed

    // The next line into line; false at the end of the file or when a read
    // failed (then readError() tells why).
    bool readLine(std::string& line);

    // errno of the read that failed; 0 while none has.
    int readError() const { return readError_; }

  private:
    // The next byte, or EOF at the end or on a failed read.
    int nextByte();

    std::FILE* file_;
    bool atStart_ = true;
    int readError_ = 0;
};

}  // namespace pricer
