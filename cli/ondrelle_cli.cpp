// ondrelle-cli: the discount-curve tabulation of Ondrelle's window, for
// scripts and headless use.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line_options.hpp"
#include "cli/command_output.hpp"
#include "cli/terminal_progress.hpp"
#include "discount_sum/engine/discount_curve.hpp"
#include "discount_sum/engine/mean_reversion_range.hpp"
#include "discount_sum/engine/rate_curves.hpp"
#include "files/owned_file.hpp"
#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"

namespace {

using namespace cli;
using number_text::inQuotes;

constexpr std::string_view program = "ondrelle-cli";

int fail(const std::string& text) {
    return reportFailure(program, text);
}

// Gives nothing on success and the message to print on failure, leaving the exit status to the
// caller.
std::optional<std::string> writeReportFile(const std::string& path, const std::string& report) {
    files::OpenedFile opened = files::openFile(path, "w");
    if (!opened.file) {
        return "cannot write " + inQuotes(opened.error->path.string()) + ": " +
               opened.error->reason;
    }
    files::OwnedFile& file = opened.file;
    // Cleared first, so that an errno left by an earlier call is not told as the reason of this
    // failure.
    errno = 0;
    const bool written = writeText(file.get(), report) && std::fflush(file.get()) == 0;
    // Kept before fclose, which may change errno and would hide why the write failed.
    const int writeErrno = errno;
    // The close is part of the write: the last data may be refused only then. It stands first in
    // the condition so that it runs even after a failed write, and release gives up ownership so
    // that the file is not closed twice.
    if (std::fclose(file.release()) != 0 || !written) {
        const auto error = files::fileError(path, writeErrno != 0 ? writeErrno : errno);
        return "cannot write " + inQuotes(error.path.string()) + ": " + error.reason;
    }
    return std::nullopt;
}

// Parses the options, then takes one of three ways: the curves as CSV, the report on standard
// output, or the integral on standard output with an optional report file.
int run(int argc, char** argv) {
    analytics::ShortRateParams params = discount_sum::initialDiscountSumParams();
    std::optional<std::string> reportPath;
    bool curveAsCsv = false;
    // The options write into the locals above through references, so those must outlive the
    // parsing. --zeros changes params as they are when it is met: an --eta after it is kept, one
    // before it is replaced.
    const std::vector<CommandLineOption> options = {
        numberOption("--r", "short rate today", params.r),
        numberOption("--alpha", "drift constant of the short rate", params.alpha),
        numberOption("--beta", "mean-reversion speed", params.beta),
        numberOption("--eta", "volatility of the short rate", params.eta),
        flagOption("--zeros", "alpha 0, beta 1e-8, eta 0 (r kept), where it stands",
                   [&params] { params = discount_sum::withZerosPreset(params); }),
        textOption("--report", "PATH",
                   "write the 50,000 report lines to PATH (- for standard output)", reportPath),
        flagOption("--curve",
                   "print t, the discount factor, the zero rate and the forward rate at the "
                   "50,000 maturities as CSV",
                   [&curveAsCsv] { curveAsCsv = true; }),
    };
    // A status here means the run is over; without one, params and the output choices are settled.
    if (const auto status =
            settleCommandLine(program,
                              "Tabulates the discount factor at the maturities 0.01, "
                              "0.02, ..., 500 and prints the area under the curve.",
                              argc, argv, options)) {
        return *status;
    }
    // Only a warning: the tabulation goes on with the values given.
    if (const auto warning = discount_sum::meanReversionOutOfRange(params)) {
        warn(program, *warning);
    }
    if (curveAsCsv) {
        // Refused before any curve is computed.
        if (reportPath) {
            return usageFailure(program, "--curve and --report cannot be combined");
        }
        const std::string csv = discount_sum::rateCurvesCsv(discount_sum::rateCurvesOf(params));
        return writeStandardOutput(program, csv);
    }

    // Declared outside the block so that it outlives the progress display, whose destructor blanks
    // its line before any result or message is written.
    discount_sum::DiscountCurve curve;
    {
        TerminalProgress progress;
        curve = discount_sum::tabulateDiscountCurve(params, &progress);
    }
    const std::string integralLine =
        "integral\t" + number_text::fieldNumberText(curve.integral) + "\n";
    // The text of the report is built only when --report asks for it.
    const std::string report =
        reportPath ? discount_sum::discountCurveReport(curve) : std::string();
    const bool reportToStandardOutput = reportPath && *reportPath == "-";
    // With the report on standard output, the integral goes to standard error, so that a script
    // piping the report gets nothing else mixed in.
    if (reportToStandardOutput) {
        if (writeStandardOutput(program, report) != EXIT_SUCCESS) {
            return exitFailure;
        }
        // The integral is this run's other output; unwritten, the run failed.
        errno = 0;
        if (!writeText(stderr, integralLine) || std::fflush(stderr) != 0) {
            return exitFailure;
        }
        return EXIT_SUCCESS;
    }
    if (reportPath) {
        // The file comes before the integral, so a run that could not write its report prints no
        // integral.
        if (const auto problem = writeReportFile(*reportPath, report)) {
            return fail(*problem);
        }
    }
    return writeStandardOutput(program, integralLine);
}

}  // namespace

int main(int argc, char** argv) {
    // Failures thrown anywhere in run become a message and a failing status. bad_alloc must be
    // caught first, since it is itself a std::exception.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    } catch (const std::exception& failure) {
        // The thread library's own failures (no thread could be started
        // under a memory limit, say) end the run the same way.
        return fail(failure.what());
    }
}
