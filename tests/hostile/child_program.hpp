#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One run of a program, as a script would start it: its standard input read
// from a file, its two outputs captured whole.
struct ProgramRun {
    int exitStatus = -1;  // 128 + the signal when it was killed by one
    std::string out;
    std::string err;
};

// Where the program's standard output goes: captured into ProgramRun::out,
// a device that is always full, or nowhere (the descriptor closed).
enum class StandardOutput { captured, full, closed };

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& standardInput = "/dev/null",
                      StandardOutput output = StandardOutput::captured);
