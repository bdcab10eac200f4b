#pragma once

#include <filesystem>

namespace brevant_python {

// Raises Python's OSError for a file operation that failed with errnoValue:
// errno, the system's words and the absolute path, so that Python picks the
// subclass (FileNotFoundError, PermissionError, IsADirectoryError, ...).
[[noreturn]] void raiseFileError(const std::filesystem::path& path, int errnoValue);

}  // namespace brevant_python
