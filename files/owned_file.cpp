#include "files/owned_file.hpp"

#include <cerrno>

namespace files {

OpenedFile openFile(const std::filesystem::path& path, const char* mode) {
    errno = 0;
    OwnedFile file(std::fopen(path.c_str(), mode));
    if (!file) {
        return OpenedFile{.file = nullptr, .error = fileError(path, errno)};
    }
    return OpenedFile{.file = std::move(file), .error = std::nullopt};
}

}  // namespace files
