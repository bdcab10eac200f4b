#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "files/file_error.hpp"

namespace files {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

struct OpenedFile {
    OwnedFile file;                  // set when the file could be opened
    std::optional<FileError> error;  // set otherwise
};

// mode as std::fopen takes it: "r" to read, "w" to write.
[[nodiscard]] OpenedFile openFile(const std::filesystem::path& path, const char* mode);

// Opens path for reading only when it is a regular file, and never waits:
// a FIFO, a device or a directory is refused with notRegularFileReason (the
// open itself does not block on a FIFO without a writer).
[[nodiscard]] OpenedFile openRegularFile(const std::filesystem::path& path);

}  // namespace files
