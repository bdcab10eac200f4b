// brevant-cli --file - as a coprocess: a program writes one line, waits for
// its report line, then writes the next. Each answer must come while the
// writer waits, with every thread the machine has; and a reader that goes
// away ends the run.

#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "hostile_files.hpp"
#include "tests/support/child_program.hpp"

namespace {

// Long enough for any valuation on a loaded machine: reached only when the
// answer never comes.
constexpr int answerGuardSeconds = 120;

TEST(CommandLineStream, EachLineIsAnsweredBeforeTheNextIsWritten) {
    // Every thread the machine has: the look-ahead runs from two on.
    ChildProcess cli(BREVANT_CLI, {"--file", "-"});
    const std::string lines[] = {"0.5,5,1.4,-0.25\n", "1,6,1.4,-0.25\n"};
    const std::string answers[] = {std::string(exampleLine), std::string(oneYearLine)};
    for (int exchange = 0; exchange < 6; ++exchange) {
        SCOPED_TRACE(exchange);
        ASSERT_TRUE(cli.send(lines[exchange % 2]));
        EXPECT_EQ(cli.readLine(answerGuardSeconds), answers[exchange % 2]);
    }
    // A line in two writes is answered once it is whole.
    ASSERT_TRUE(cli.send("1,6,"));
    ASSERT_TRUE(cli.send("1.4,-0.25\n"));
    EXPECT_EQ(cli.readLine(answerGuardSeconds), answers[1]);
    cli.closeInput();
    EXPECT_EQ(cli.readAll(), "");
    EXPECT_EQ(cli.wait(), 0);
    EXPECT_EQ(cli.errorText(), "");
}

// With SIGPIPE ignored, as some shells and services start programs, a
// reader that has gone is a failed write: told, and the run ends.
TEST(CommandLineStream, AReaderThatGoesAwayEndsTheRun) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGPIPE, &ignore, &previous);
    {
        ChildProcess cli(BREVANT_CLI, {"--file", "-"});
        ASSERT_TRUE(cli.send("0.5,5,1.4,-0.25\n"));
        EXPECT_EQ(cli.readLine(answerGuardSeconds), std::string(exampleLine));
        cli.closeOutput();
        // The child stops reading once its write has failed.
        for (int line = 0; line < 1000 && cli.send("0.5,5,1.4,-0.25\n"); ++line) {
        }
        cli.closeInput();
        EXPECT_EQ(cli.wait(), 1);
        EXPECT_EQ(cli.errorText(), "brevant-cli: cannot write standard output: Broken pipe\n");
    }
    sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
