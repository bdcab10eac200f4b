#pragma once

#include <filesystem>
#include <string>

namespace files {

// Why a file could not be opened, read or written.
struct FileError {
    std::filesystem::path path;  // as the caller gave it, made absolute
    std::string reason;          // the system's words, e.g. "No such file or directory"
};

// The error for an operation on path that failed with errnoValue.
[[nodiscard]] FileError fileError(const std::filesystem::path& path, int errnoValue);

// The same with a reason of the caller's, for what the system has no errno for.
[[nodiscard]] FileError fileError(const std::filesystem::path& path, std::string reason);

// Reasons of this system's own.
inline constexpr const char* notRegularFileReason = "Not a regular file";
inline constexpr const char* shrankReason = "The file became shorter while it was read";

}  // namespace files
