/*
 * Builds a FileError from a path and a reason, the errno form first turning the number into the
 * system's message and then using the other.
 */
#include "files/file_error.hpp"

#include <system_error>

namespace files {

FileError fileError(const std::filesystem::path& path, std::string reason) {
    std::error_code ignored;
    auto absolute = std::filesystem::absolute(path, ignored);
    // On failure the call yields an empty path, so the caller's own path is reported instead.
    if (absolute.empty()) {
        absolute = path;
    }
    return FileError{.path = absolute, .reason = std::move(reason)};
}

FileError fileError(const std::filesystem::path& path, int errnoValue) {
    return fileError(path, std::generic_category().message(errnoValue));
}

}  // namespace files
