// ondrelle-cli: the discount-curve tabulation of Ondrelle's window, for
// scripts and headless use.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "analytics/field_number.hpp"
#include "cli/command_line_options.hpp"
#include "cli/terminal_progress.hpp"
#include "discount_sum/discount_curve.hpp"
#include "pricer/engine/batch_line_reader.hpp"

namespace {

constexpr std::string_view program = "ondrelle-cli";

int fail(const std::string& text) {
    return reportFailure(program, text);
}

std::optional<std::string> writeReportFile(const std::string& path, const std::string& report) {
    errno = 0;
    OwnedFile file(std::fopen(path.c_str(), "w"));
    if (!file) {
        const auto error = batchFileError(path, errno);
        return "cannot write " + error.path.string() + ": " + error.reason;
    }
    errno = 0;
    const bool written = writeText(file.get(), report) && std::fflush(file.get()) == 0;
    const int writeErrno = errno;
    if (std::fclose(file.release()) != 0 || !written) {
        const auto error = batchFileError(path, writeErrno != 0 ? writeErrno : errno);
        return "cannot write " + error.path.string() + ": " + error.reason;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    ShortRateParams params = initialDiscountSumParams();
    std::optional<std::string> reportPath;
    const std::vector<CommandLineOption> options = {
        numberOption("--r", "short rate today", params.r),
        numberOption("--alpha", "drift constant of the short rate", params.alpha),
        numberOption("--beta", "mean-reversion speed", params.beta),
        numberOption("--eta", "volatility of the short rate", params.eta),
        flagOption("--zeros", "alpha 0, beta 1e-8, eta 0 (r kept), where it stands",
                   [&params] { params = withZerosPreset(params); }),
        textOption("--report", "PATH",
                   "write the 50,000 report lines to PATH (- for standard output)", reportPath),
    };
    if (const auto status =
            settleCommandLine(program,
                              "Tabulates the discount factor at the maturities 0.01, "
                              "0.02, ..., 500 and prints the area under the curve.",
                              argc, argv, options)) {
        return *status;
    }

    DiscountSumResult result;
    {
        TerminalProgress progress;
        result = tabulateDiscountCurve(params, progress);
    }
    const std::string integralLine = "integral\t" + fieldNumberText(result.integral) + "\n";
    const bool reportToStandardOutput = reportPath && *reportPath == "-";
    int status = EXIT_SUCCESS;
    if (reportToStandardOutput) {
        if (!writeText(stdout, result.report) || std::fflush(stdout) != 0) {
            status = fail("cannot write standard output");
        }
        writeText(stderr, integralLine);
        return status;
    }
    if (reportPath) {
        if (const auto problem = writeReportFile(*reportPath, result.report)) {
            status = fail(*problem);
        }
    }
    if (!writeText(stdout, integralLine) || std::fflush(stdout) != 0) {
        status = fail("cannot write standard output");
    }
    return status;
}
