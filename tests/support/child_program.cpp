/*
 * Runs programs for the tests in two ways. runProgram spawns one with its outputs sent to
 * temporary files, waits for its end and reads the files back; runInFolder prepares an input file
 * and a locale and hands over to it. ChildProcess instead forks a program that stays connected
 * through two pipes, so a test can send, read and signal while it runs. Its status_ stays negative
 * until the child has been reaped, and the methods that signal or wait consult it first. Both ways
 * report death by a signal as 128 plus its number.
 */
#include "tests/support/child_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// "LANG=C" gives "LANG"; an entry without "=" is returned whole, since find then yields npos.
std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The test's own environment with the overrides in place of what they name.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string inherited = *entry;
        // Inherited entries are dropped rather than left beside their override, because with two
        // entries of one name it would be up to the reader which one counts.
        const bool overridden = std::any_of(
            overrides.begin(), overrides.end(),
            [&](const std::string& override) { return nameOf(override) == nameOf(inherited); });
        if (!overridden) {
            entries.push_back(inherited);
        }
    }
    entries.insert(entries.end(), overrides.begin(), overrides.end());
    return entries;
}

// A null-terminated vector of pointers into words, which must outlive it.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
    // The pointers also become invalid if the words are changed or the vector grows, so both
    // callers complete the list first.
    std::vector<char*> pointers;
    for (auto& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramStart& start) {
    static int runs = 0;
    // The process id keeps test programs running side by side apart, and the counter keeps apart
    // the runs within one.
    const auto stem =
        std::filesystem::temp_directory_path() /
        ("brevant-child-run-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
    const std::string outPath = stem.string() + ".out";
    const std::string errPath = stem.string() + ".err";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Redirections first: their paths are the test's, not the child's folder's.
    posix_spawn_file_actions_addopen(&actions, 0, start.standardInput.c_str(), O_RDONLY, 0);
    switch (start.output) {
        case StandardOutput::captured:
            posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
            break;
        case StandardOutput::full:
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
            break;
        case StandardOutput::closed:
            posix_spawn_file_actions_addclose(&actions, 1);
            break;
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (!start.workingDirectory.empty()) {
        // The folder changes before the program is executed, so a relative program path is looked
        // up from workingDirectory.
        posix_spawn_file_actions_addchdir_np(&actions, start.workingDirectory.c_str());
    }
    // The program's path is also its argv[0], as is customary.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const std::vector<char*> argv = pointersTo(words);
    std::vector<std::string> environment = environmentWith(start.environment);
    const std::vector<char*> envp = pointersTo(environment);

    pid_t child = 0;
    // posix_spawn returns the error number itself, with 0 for success, and does not report through
    // errno.
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    int status = 0;
    // A signal handled by the test can interrupt the wait, which is then resumed. The files may be
    // read only after the child has ended, or output could be missing.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ProgramRun run;
    // An exit with 3 gives 3; a child killed by SIGKILL, signal 9, gives 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Unless the output was captured there is no such file: the text is then empty, and the
    // removal below does nothing.
    run.out = contents(outPath);
    run.err = contents(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

ProgramRun runInFolder(const std::string& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& folder, const std::string& input,
                       const std::string& locale) {
    const std::filesystem::path standardInput = folder / "stdin";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program opens the file.
    std::ofstream(standardInput, std::ios::binary)
        .write(input.data(), static_cast<std::streamsize>(input.size()));
    return runProgram(program, arguments,
                      {.standardInput = standardInput,
                       .workingDirectory = folder,
                       .environment = {"LANG=" + locale, "LC_ALL=" + locale}});
}

std::string argumentLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const auto& argument : arguments) {
        line += (line.empty() ? "" : " ") + argument;
    }
    return line;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           long long dataLimit) {
    static int started = 0;
    errorPath_ =
        (std::filesystem::temp_directory_path() /
         ("brevant-child-" + std::to_string(getpid()) + "-" + std::to_string(++started) + ".err"))
            .string();
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps the pipes' original descriptors out of the new program; the copies made
    // by dup2 lose the flag and stay open. Otherwise the child would hold the writing end of its
    // own input and never see it end.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make pipes");
    }
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Built before the fork, since allocating memory is not among the calls allowed in the child.
    const std::vector<char*> argv = pointersTo(words);
    const int errorFile = open(errorPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls from here to exec.
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        dup2(errorFile, 2);
        if (dataLimit > 0) {
            const rlimit limit{.rlim_cur = static_cast<rlim_t>(dataLimit),
                               .rlim_max = static_cast<rlim_t>(dataLimit)};
            setrlimit(RLIMIT_DATA, &limit);
        }
        execv(program.c_str(), argv.data());
        // Reached only when execv failed; the parent sees exit status 127, as a shell reports it.
        // _exit leaves out the exit handlers and buffered output copied from the test.
        _exit(127);
    }
    // The parent gives up the child's ends. If it kept the writing end of the output, readAll
    // would never see the output end.
    close(errorFile);
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    if (pid_ < 0) {
        throw std::runtime_error("cannot start " + program);
    }
}

// A child not yet reaped is killed and then waited for, so neither a running process nor a zombie
// outlasts the object.
ChildProcess::~ChildProcess() {
    closeInput();
    closeOutput();
    if (status_ < 0 && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    std::filesystem::remove(errorPath_);
}

// write may take only part of the bytes, so the loop goes on from where it stopped. With nothing
// to send it returns true without touching the pipe.
bool ChildProcess::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t wrote = write(input_, bytes.data() + sent, bytes.size() - sent);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    return true;
}

void ChildProcess::closeInput() {
    if (input_ >= 0) {
        close(input_);
        // Marks the descriptor as closed, so a second call, such as the destructor's, cannot close
        // a number since given to another file.
        input_ = -1;
    }
}

void ChildProcess::closeOutput() {
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
}

std::string ChildProcess::readLine(int timeoutSeconds) {
    // One deadline for the whole call: output arriving in pieces does not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        if (const auto feed = pendingOutput_.find('\n'); feed != std::string::npos) {
            std::string line = pendingOutput_.substr(0, feed + 1);
            // What follows the line feed waits for the next call: from "a\nb" this returns "a\n"
            // and keeps "b".
            pendingOutput_.erase(0, feed + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return {};
        }
        pollfd ready{.fd = output_, .events = POLLIN, .revents = 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            // Timed out or interrupted; the check of the deadline above decides whether to go on.
            continue;
        }
        char buffer[4096];
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got <= 0) {
            return {};
        }
        pendingOutput_.append(buffer, static_cast<std::size_t>(got));
    }
}

// Starts with what readLine had read but not handed out. There is no timeout, so for a child that
// works until its input ends, call closeInput first.
std::string ChildProcess::readAll() {
    std::string all = std::move(pendingOutput_);
    // A moved-from string has unspecified contents, so it is emptied explicitly.
    pendingOutput_.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return all;
        }
        all.append(buffer, static_cast<std::size_t>(got));
    }
}

// WNOHANG makes waitpid return 0 while the child runs. Once it has ended this call reaps it, and
// the status must be stored because it can be collected only once.
bool ChildProcess::running() {
    if (status_ >= 0) {
        return false;
    }
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

// After reaping, the system may give the process id to another process, so no signal is sent then.
void ChildProcess::kill(int signal) {
    if (status_ < 0) {
        ::kill(pid_, signal);
    }
}

// Blocks until the child ends; later calls return the stored status.
int ChildProcess::wait() {
    if (status_ >= 0) {
        return status_;
    }
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
}

// Reads the file afresh, so while the child runs this gives what it has written so far.
std::string ChildProcess::errorText() const {
    std::ifstream file(errorPath_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
