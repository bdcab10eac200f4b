/*
 * Gives a test a folder under the system's temporary directory, writes files into it byte for
 * byte, and deletes the folder with the object.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A folder of its own per test, removed afterwards.
class BatchTestFolder {
  public:
    BatchTestFolder() {
        static int made = 0;
        // The process number keeps test programs running side by side apart, and the counter keeps
        // folders within one program apart.
        path_ = std::filesystem::temp_directory_path() /
                ("brevant-batch-" + std::to_string(getpid()) + "-" + std::to_string(++made));
        std::filesystem::create_directories(path_);
    }
    ~BatchTestFolder() {
        // The error_code forms report failure without throwing, so a folder with no locked.txt is
        // no trouble in the destructor.
        std::error_code ignored;
        std::filesystem::permissions(path_ / "locked.txt", std::filesystem::perms::owner_all,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    BatchTestFolder(const BatchTestFolder&) = delete;
    BatchTestFolder& operator=(const BatchTestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path write(const std::string& name, std::string_view bytes) const {
        const auto file = path_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned.
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

  private:
    std::filesystem::path path_;
};
