/*
 * Opens files and returns either an owning handle or the error, with the other left empty. One
 * function passes any fopen mode through; the other opens the descriptor first, so that it can
 * check the file's type before a FILE is made from it.
 */
#include "files/owned_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace files {

OpenedFile openFile(const std::filesystem::path& path, const char* mode) {
    // Cleared so that a failure reports no errno left over from an earlier call.
    errno = 0;
    OwnedFile file(std::fopen(path.c_str(), mode));
    if (!file) {
        return OpenedFile{.file = nullptr, .error = fileError(path, errno)};
    }
    return OpenedFile{.file = std::move(file), .error = std::nullopt};
}

}  // namespace files

namespace files {

OpenedFile openRegularFile(const std::filesystem::path& path) {
    // The type is known only after opening, so the flags must suit anything: O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return OpenedFile{.file = nullptr, .error = fileError(path, errno)};
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        // Saved first, because close may overwrite errno.
        const int failure = errno;
        close(descriptor);
        return OpenedFile{.file = nullptr, .error = fileError(path, failure)};
    }
    if (!S_ISREG(status.st_mode)) {
        close(descriptor);
        return OpenedFile{.file = nullptr,
                          .error = S_ISDIR(status.st_mode) ? fileError(path, EISDIR)
                                                           : fileError(path, notRegularFileReason)};
    }
    // Reads of a regular file never wait; the flag only kept the open from it.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // On success the FILE owns the descriptor and closes it; only a failed fdopen leaves it to be
    // closed here.
    OwnedFile file(fdopen(descriptor, "r"));
    if (!file) {
        const int failure = errno;
        close(descriptor);
        return OpenedFile{.file = nullptr, .error = fileError(path, failure)};
    }
    return OpenedFile{.file = std::move(file), .error = std::nullopt};
}

}  // namespace files
