// brevant-cli on input that never ends a line, under a cap on its data
// segment far below the input's size: memory stays flat, so it neither dies
// nor fails; a field of a gigabyte is read through a pipe with the value it
// has, and the line after it as if alone.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "hostile_files.hpp"
#include "tests/support/child_program.hpp"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

constexpr long long megabyte = 1LL << 20;
constexpr long long gigabyte = 1LL << 30;

// Room for the program and a stack for each thread oneTBB may start; the
// input is many times more.
long long dataLimit() {
    return 128 * megabyte + 8 * megabyte * std::thread::hardware_concurrency();
}

long long bytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

class MemoryLimit : public testing::Test {
  protected:
    void SetUp() override {
        if (sanitized) {
            GTEST_SKIP() << "AddressSanitizer reserves far more address space than any cap";
        }
        ASSERT_LT(dataLimit(), gigabyte / 2) << "the cap must stay well below the input";
    }
};

// Three gigabytes of NULs, one endless field: read on and on, never held.
TEST_F(MemoryLimit, AnEndlessLineOfZeroBytesIsReadInFlatMemory) {
    ChildProcess cli(BREVANT_CLI, {"--file", "/dev/zero"}, dataLimit());
    cli.closeInput();
    // A guard against a stalled reader, not a measure of speed.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (cli.running() && bytesRead(cli.pid()) < 3 * gigabyte &&
           std::chrono::steady_clock::now() < guard) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(cli.running()) << "ended with status " << cli.wait() << ": " << cli.errorText();
    EXPECT_GE(bytesRead(cli.pid()), 3 * gigabyte);
    cli.kill(SIGTERM);
    EXPECT_EQ(cli.wait(), 128 + SIGTERM);
    EXPECT_EQ(cli.errorText(), "");
}

// A gigabyte of digits in the maturity and a gigabyte as a fifth field,
// generated as they go through the pipe: the line reads as 0.5,5,1.4,-0.25.
TEST_F(MemoryLimit, AGigabyteFieldIsReadWithBoundedMemory) {
    ChildProcess cli(BREVANT_CLI, {"--file", "-"}, dataLimit());
    std::thread writer([&cli] {
        const std::string zeros(megabyte, '0');
        const std::string nines(megabyte, '9');
        bool open = cli.send("0.5");
        for (long long sent = 0; open && sent < gigabyte; sent += megabyte) {
            open = cli.send(zeros);
        }
        open = open && cli.send(",5,1.4,-0.25,");
        for (long long sent = 0; open && sent < gigabyte; sent += megabyte) {
            open = cli.send(nines);
        }
        open = open && cli.send("\n1,6,1.4,-0.25\n");
        cli.closeInput();
    });
    const std::string report = cli.readAll();
    writer.join();
    EXPECT_EQ(cli.wait(), 0) << cli.errorText();
    EXPECT_EQ(report, std::string(exampleLine) + std::string(oneYearLine));
    EXPECT_EQ(cli.errorText(), "");
}

}  // namespace
