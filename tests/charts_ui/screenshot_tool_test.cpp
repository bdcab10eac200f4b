// The screenshot tool's command line: --help prints its usage and renders
// nothing, and an unknown option is a usage error, not a folder's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_program.hpp"
#include "tests/support/test_folder.hpp"

namespace {

// What the run left in its folder besides the standard input it was given.
std::vector<std::string> writtenInto(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() != "stdin") {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

TEST(ScreenshotTool, HelpPrintsTheUsageAndWritesNothing) {
    for (const char* asked : {"--help", "-h"}) {
        TestFolder folder("screenshot-help");
        const ProgramRun run = runInFolder(BREVANT_SCREENSHOT, {asked}, folder.path());
        EXPECT_EQ(run.exitStatus, 0) << asked;
        EXPECT_NE(run.out.find("usage: "), std::string::npos) << run.out;
        EXPECT_EQ(writtenInto(folder.path()), std::vector<std::string>{}) << asked;
    }
}

TEST(ScreenshotTool, AnUnknownOptionIsAUsageError) {
    TestFolder folder("screenshot-option");
    const ProgramRun run = runInFolder(BREVANT_SCREENSHOT, {"--out"}, folder.path());
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("unknown option --out"), std::string::npos) << run.err;
    EXPECT_EQ(writtenInto(folder.path()), std::vector<std::string>{});
}

}  // namespace
