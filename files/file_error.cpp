#include "files/file_error.hpp"

#include <system_error>

namespace files {

FileError fileError(const std::filesystem::path& path, int errnoValue) {
    std::error_code ignored;
    auto absolute = std::filesystem::absolute(path, ignored);
    if (absolute.empty()) {
        absolute = path;
    }
    return FileError{.path = absolute, .reason = std::generic_category().message(errnoValue)};
}

}  // namespace files
