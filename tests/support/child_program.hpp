#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// Test programs start the programs under test directly, each argument a
// word of its own: no shell reads a command line, so no path or argument
// needs quoting.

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

// What the run starts from besides its arguments.
struct ProgramStart {
    std::filesystem::path standardInput = "/dev/null";
    StandardOutput output = StandardOutput::captured;
    std::filesystem::path workingDirectory{};  // empty: the test's own
    // "NAME=value" entries, each in place of the test's own NAME.
    std::vector<std::string> environment{};
};

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramStart& start = {});

// A run as a script in folder starts it: working there, standard input from
// the file "stdin" in folder written with input, LANG and LC_ALL the locale.
ProgramRun runInFolder(const std::string& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& folder, const std::string& input = "",
                       const std::string& locale = "C");

// The arguments as one line, spaces between, for a failure's message.
std::string argumentLine(const std::vector<std::string>& arguments);

// A program started with pipes to its standard input and output, for tests
// that talk to it while it runs; standard error goes to a file.
class ChildProcess {
  public:
    // dataLimit, when not 0, caps the child's data segment (RLIMIT_DATA) in
    // bytes before it starts.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 long long dataLimit = 0);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Writes all of bytes; false when the child no longer reads.
    bool send(const std::string& bytes);
    void closeInput();
    void closeOutput();

    // The next line of standard output, with its line feed; empty when the
    // output ended or nothing came within timeoutSeconds, a guard against
    // a hang rather than a measure.
    std::string readLine(int timeoutSeconds);
    // The rest of standard output, until it ends.
    std::string readAll();

    // Still running: not yet exited.
    bool running();
    void kill(int signal);
    // 128 + the signal when a signal ended it.
    int wait();
    std::string errorText() const;

    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string errorPath_;
    std::string pendingOutput_;
    int status_ = -1;
};
