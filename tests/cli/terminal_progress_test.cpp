// Progress on a terminal: the rows a portfolio run has done and its time
// left, on a pseudo-terminal as a person's shell would give it.
#include "cli/terminal_progress.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_folder.hpp"

namespace {

// The program run with all three standard streams on a pseudo-terminal:
// everything it wrote, and its exit status; nothing where the machine
// opens no pseudo-terminal (a bare chroot without /dev/pts).
std::optional<std::pair<std::string, int>> runOnTerminal(
    const std::vector<std::string>& arguments) {
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string seen;
    char buffer[4096];
    while (true) {
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0) {
            break;  // EIO once the child has closed its side
        }
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(terminal);
    return std::pair{seen, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

TEST(TerminalProgress, TellsRowsDoneAndTheTimeLeftOnceThePaceIsKnown) {
    struct Case {
        long long rows;
        double share;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {1240, 0.31, 32.0, "rows done 1,240 (31%, about 1 min 11 s left)"},
        {7, -1.0, 100.0, "rows done 7"},
        {7, 0.005, 100.0, "rows done 7"},
        {7, 0.5, 0.5, "rows done 7"},
        {100000, 0.25, 1200.0, "rows done 100,000 (25%, about 1 h 00 min left)"},
        {12, 0.999, 5.0, "rows done 12 (99%, about 0 s left)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::rowsProgressText(c.rows, c.share, c.seconds), c.text);
    }
}

TEST(TerminalProgress, EveryPortfolioModeAndTheScenariosShowTheRowsDoneOnATerminal) {
    TestFolder folder("progress");
    // Weekly dates to five years: slow enough that the count is drawn.
    std::string book = "id,T,paymentsPerYear,bond_price\n";
    for (int k = 0; k < 40; ++k) {
        book += std::to_string(k) + ",5,52,90\n";
    }
    const std::string path = folder.write("book.csv", book).string();
    const std::string scenarios = folder.write("s.csv", "scenario,r\nup,+0.01\n").string();
    const std::vector<std::vector<std::string>> runs{
        {BREVANT_CLI, "--portfolio", path},
        {BREVANT_CLI, "--portfolio", path, "--risk"},
        {BREVANT_CLI, "--portfolio", path, "--implied", "X", "--from", "bond_price"},
        {BREVANT_CLI, "--portfolio", path, "--scenarios", scenarios, "--totals"},
    };
    for (const std::vector<std::string>& run : runs) {
        const auto shown = runOnTerminal(run);
        if (!shown) {
            GTEST_SKIP() << "no pseudo-terminal can be opened here";
        }
        const auto& [seen, status] = *shown;
        EXPECT_NE(seen.find("rows done "), std::string::npos) << run.back() << seen;
        EXPECT_EQ(status, 0) << seen;
        // The last count is blanked before anything else is written.
        const std::size_t last = seen.rfind("rows done ");
        const std::size_t blank = seen.find("\r ", last);
        ASSERT_NE(blank, std::string::npos) << seen;
        EXPECT_EQ(seen.find_first_not_of(' ', blank + 1), seen.find('\r', blank + 1));
    }
}
