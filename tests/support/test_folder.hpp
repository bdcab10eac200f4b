/*
 * Gives a test a directory under the system's temporary path for as long as the object lives. The
 * constructor makes it, tests put files in through write, and the destructor deletes the tree.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A folder of its own per test, removed afterwards with whatever the test
// wrote into it; permissions a test took away are given back first.
class TestFolder {
  public:
    explicit TestFolder(std::string_view purpose = "test") {
        // Shared by the instances in a process: two folders made by process 41 end in -41-1 and
        // -41-2, and the process id keeps parallel runs apart.
        static int made = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("brevant-" + std::string(purpose) + "-" + std::to_string(getpid()) + "-" +
                 std::to_string(++made));
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() {
        // The overloads that take an error code do not throw, and an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, while the first object still used it.
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path write(const std::string& name, std::string_view bytes) const {
        const auto file = path_ / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller gets the path.
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

  private:
    std::filesystem::path path_;
};
