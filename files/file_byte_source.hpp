#pragma once

#include <cstdio>

#include "files/byte_source.hpp"

namespace files {

// The bytes of an open file, read through its descriptor from where it
// stands; nothing may have been read through the FILE before. A pipe or a
// terminal hands over what has arrived, so that input streams; a FILE
// without a descriptor (a memory stream) is read through the FILE and never
// waits.
class FileByteSource final : public ByteSource {
  public:
    explicit FileByteSource(std::FILE* file);  // borrowed, not closed

    Read read(std::span<char> buffer, bool mayWait) override;
    [[nodiscard]] int readError() const override { return readError_; }
    [[nodiscard]] bool shrank() const override { return shrank_; }

  private:
    bool endOfFileShrank() const;

    std::FILE* file_;
    int descriptor_;
    bool atEnd_ = false;
    int readError_ = 0;
    bool shrank_ = false;
    // For a regular file: where reading began, its size then, and how much
    // has been read since.
    bool regular_ = false;
    long long startOffset_ = 0;
    long long startSize_ = 0;
    long long consumed_ = 0;
};

}  // namespace files
