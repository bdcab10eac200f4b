#pragma once

#include <filesystem>

#include "files/owned_file.hpp"

namespace brevant_python {

// Raises Python's OSError for a file operation that failed with errnoValue:
// errno, the system's words and the absolute path, so that Python picks the
// subclass (FileNotFoundError, PermissionError, IsADirectoryError, ...).
[[noreturn]] void raiseFileError(const std::filesystem::path& path, int errnoValue);

// The file at path opened for reading, or its OSError raised. The GIL is
// released meanwhile: opening a FIFO waits for its writer, which may be
// another Python thread.
[[nodiscard]] files::OwnedFile openForReading(const std::filesystem::path& path);

}  // namespace brevant_python
