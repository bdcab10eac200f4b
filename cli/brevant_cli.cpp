// brevant-cli: "Run Single" on a record given as options, or "Run from File"
// on a batch file, for scripts and headless use.

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line_options.hpp"
#include "cli/maturity_list.hpp"
#include "cli/terminal_progress.hpp"
#include "number_text/field_number.hpp"
#include "files/owned_file.hpp"
#include "pricer/engine/valuation.hpp"

namespace {

using namespace cli;
using pricer::PricerRecord;

constexpr std::string_view program = "brevant-cli";

std::string wholeNumberText(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::vector<CommandLineOption> recordOptions(PricerRecord& record, std::optional<std::string>& file,
                                             std::optional<std::string>& termStructure) {
    return {
        numberOption("--rho", "correlation of asset-value and short-rate shocks", record.rho),
        numberOption("--sigma", "volatility of the asset value", record.sigma),
        numberOption("--eta", "volatility of the short rate", record.eta),
        numberOption("--beta", "mean-reversion speed of the short rate", record.beta),
        numberOption("--alpha", "drift constant of the short rate", record.alpha),
        numberOption("--r", "short rate today", record.r),
        numberOption("--T", "maturity in years", record.T),
        numberOption("--X", "ratio of asset value to default threshold", record.X),
        numberOption("--omega", "fraction lost in default", record.omega),
        numberOption("--payments-per-year", "coupon payments per year", record.paymentsPerYear),
        numberOption("--C", "coupon per year", record.C),
        textOption("--file", "PATH",
                   "value one bond per line of PATH (- for standard input), write the report",
                   file),
        textOption("--term-structure", "LIST",
                   "print the record's risky zero-coupon claims as CSV at the maturities "
                   "LIST: T1,T2,... or FROM:TO:COUNT",
                   termStructure),
    };
}

int fail(const std::string& text) {
    return reportFailure(program, text);
}

bool writeResult(std::string_view name, double value) {
    return writeText(stdout, std::string(name) + "\t" + number_text::fieldNumberText(value) + "\n");
}

int runSingleRecord(const PricerRecord& record) {
    pricer::CouponDebtOutcome outcome;
    {
        TerminalProgress progress;
        outcome = pricer::valueCouponDebt(record, &progress);
    }
    if (outcome.refusal) {
        return fail(outcome.refusal->message());
    }
    const pricer::CouponDebtValue& value = outcome.value;
    const bool written =
        writeResult("P", value.P) && writeResult("d", value.d) && writeResult("m", value.m);
    if (!written || std::fflush(stdout) != 0) {
        return fail("cannot write standard output");
    }
    return EXIT_SUCCESS;
}

// The report goes out line by line as the lines come in order, so memory
// stays that of a few lines whatever the file's length.
int runBatchFile(const PricerRecord& record, const std::string& file) {
    const bool fromStandardInput = file == "-";
    files::OpenedFile opened;
    if (!fromStandardInput) {
        opened = files::openFile(file, "r");
        if (!opened.file) {
            return fail("cannot read " + opened.error->path.string() + ": " + opened.error->reason);
        }
    }
    pricer::BatchLineReader reader(fromStandardInput ? stdin : opened.file.get());
    long long refused = 0;
    bool written = true;
    std::string line;
    // Report lines on the same terminal show the progress themselves.
    const bool reportOnTerminal = isatty(STDOUT_FILENO) == 1;
    {
        TerminalProgress progress;
        pricer::runBatch(reader, record, [&](const pricer::BatchLineResult& result) {
            if (result.refusal) {
                ++refused;
                progress.clear();
                writeText(stderr, std::string(program) + ": line " +
                                      wholeNumberText(result.lineNumber) + ": " +
                                      result.refusal->message() + "\n");
            }
            line.clear();
            pricer::appendBatchReportLine(line, result);
            // Each line leaves at once, also into a pipe.
            written = writeText(stdout, line) && std::fflush(stdout) == 0 && written;
            if (!reportOnTerminal) {
                progress.showLinesDone(result.lineNumber);
            }
        });
    }
    int status = EXIT_SUCCESS;
    if (std::fflush(stdout) != 0 || !written) {
        status = fail("cannot write standard output");
    }
    if (reader.readError() != 0) {
        const files::FileError error = files::fileError(file, reader.readError());
        const std::string name = fromStandardInput ? "standard input" : error.path.string();
        status = fail("cannot read " + name + ": " + error.reason);
    }
    return refused > 0 ? exitFailure : status;
}

// The claims at every maturity, valued on all cores, as CSV.
int runTermStructure(const PricerRecord& record, const std::vector<double>& maturities) {
    const std::vector<pricer::ClaimValue> claims =
        pricer::valueClaims(pricer::creditParamsOf(record), maturities);
    if (!writeText(stdout, pricer::termStructureCsv(claims)) || std::fflush(stdout) != 0) {
        return fail("cannot write standard output");
    }
    return EXIT_SUCCESS;
}

int usageFailure(const std::string& text) {
    writeText(stderr, std::string(program) + ": " + text + "\n");
    return exitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    PricerRecord record = pricer::initialPricerRecord();
    std::optional<std::string> file;
    std::optional<std::string> termStructure;
    const auto options = recordOptions(record, file, termStructure);
    if (const auto status =
            settleCommandLine(program,
                              "Values a defaultable coupon bond: prints its par "
                              "principal P, its value d and the ladder value m.\n"
                              "With --file, writes one report line per bond: rho, T, "
                              "C, P, m.\n"
                              "With --term-structure, prints the risky zero-coupon "
                              "claims of the record at each maturity as CSV.",
                              argc, argv, options)) {
        return *status;
    }
    if (termStructure) {
        if (file) {
            return usageFailure("--file and --term-structure cannot be combined");
        }
        const MaturityList list = parseMaturityList(*termStructure);
        if (!list.problem.empty()) {
            return usageFailure("--term-structure: " + list.problem);
        }
        return runTermStructure(record, list.maturities);
    }
    return file ? runBatchFile(record, *file) : runSingleRecord(record);
}
