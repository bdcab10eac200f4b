// brevant-cli: "Run Single" on a record given as options, or "Run from File"
// on a batch file, for scripts and headless use.

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line_options.hpp"
#include "cli/maturity_list.hpp"
#include "cli/terminal_progress.hpp"
#include "files/file_byte_source.hpp"
#include "files/owned_file.hpp"
#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "cli/pricing_threads.hpp"
#include "pricer/batch/batch.hpp"
#include "pricer/bond/bond.hpp"
#include "pricer/checks/checks.hpp"
#include "pricer/model/model.hpp"
#include "pricer/checks/valuation_messages.hpp"

namespace {

using namespace cli;
using number_text::inQuotes;
using number_text::wholeNumberText;
using pricer_bond::PricerRecord;

constexpr std::string_view program = "brevant-cli";

// Warnings in a batch beyond this many are only counted.
constexpr long long warningsShown = 100;

std::vector<CommandLineOption> recordOptions(PricerRecord& record, std::optional<std::string>& file,
                                             std::optional<std::string>& termStructure,
                                             std::optional<std::string>& steps) {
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
        textOption("--steps", "N",
                   "steps of the default-probability series, 1 to 4000 (default 200); each "
                   "price costs about N^2 / 2 evaluations of the normal distribution",
                   steps),
    };
}

// The step count as --steps gives it, or nothing when it is no whole number
// in range.
std::optional<int> seriesStepsOf(const std::string& text) {
    const std::optional<double> value = number_text::parseFieldNumber(text);
    if (!value || !(*value >= 1.0 && *value <= pricer_model::mostSeriesSteps) ||
        *value != std::floor(*value)) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

int fail(const std::string& text) {
    return reportFailure(program, text);
}

void tell(const std::string& text) {
    writeText(stderr, std::string(program) + ": " + text + "\n");
}

// Standard output failed (full disk, closed pipe): nobody reads the rest.
struct OutputFailure {
    int errnoValue;
};

void writeOrStop(std::string_view text) {
    errno = 0;
    if (!writeText(stdout, text) || std::fflush(stdout) != 0) {
        throw OutputFailure{errno != 0 ? errno : EIO};
    }
}

std::string outputFailureMessage(const OutputFailure& failure) {
    return "cannot write standard output: " + std::generic_category().message(failure.errnoValue);
}

// Warns of the record's inputs outside the model whose field wanted takes.
void warnOutOfRange(const PricerRecord& record, const std::string& prefix,
                    bool (*wanted)(std::string_view),
                    const std::function<void(const std::string&)>& warn) {
    for (const std::string& message : pricer_checks::outOfRangeMessages(record, wanted)) {
        warn(prefix + message);
    }
}

void writeResult(std::string_view name, double value) {
    writeOrStop(std::string(name) + "\t" + number_text::fieldNumberText(value) + "\n");
}

int runSingleRecord(const PricerRecord& record) {
    const auto warn = [](const std::string& text) { tell(text); };
    warnOutOfRange(
        record, "", [](std::string_view) { return true; }, warn);
    pricer_bond::CouponDebtOutcome outcome;
    {
        TerminalProgress progress;
        outcome = pricer_bond::valueCouponDebt(record, &progress);
    }
    if (outcome.refusal) {
        return fail(pricer_checks::scheduleRefusalMessage(*outcome.refusal));
    }
    if (const auto off = pricer_checks::checkPaymentGrid(record)) {
        tell(paymentGridMessage(record, *off, false));
    }
    if (const auto finding = pricer_checks::bondProbabilityMessage(record, outcome.value)) {
        tell(*finding);
    }
    const pricer_bond::CouponDebtValue& value = outcome.value;
    try {
        writeResult("P", value.P);
        writeResult("d", value.d);
        writeResult("m", value.m);
    } catch (const OutputFailure& failure) {
        return fail(outputFailureMessage(failure));
    }
    if (const auto fault = pricer_checks::checkParPrincipal(value)) {
        return fail(parPrincipalMessage(*fault, value));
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
            return fail("cannot read " + inQuotes(opened.error->path.string()) + ": " +
                        opened.error->reason);
        }
    }
    long long warnings = 0;
    TerminalProgress progress;
    const auto warn = [&](const std::string& text) {
        if (++warnings <= warningsShown) {
            progress.clear();
            tell(text);
        }
    };
    // The record's own inputs hold for every line; T, C, X and rho are
    // looked at line by line.
    warnOutOfRange(
        record, "", [](std::string_view field) { return !pricer_batch::isBatchField(field); }, warn);

    files::FileByteSource source(fromStandardInput ? stdin : opened.file.get());
    pricer_batch::BatchLineReader reader(source);
    bool lineFailed = false;
    std::string line;
    // Report lines on the same terminal show the progress themselves.
    const bool reportOnTerminal = isatty(STDOUT_FILENO) == 1;
    int status = EXIT_SUCCESS;
    try {
        pricer_batch::runBatch(reader, record, [&](const pricer_batch::BatchLineResult& result) {
            const std::string linePrefix = "line " + wholeNumberText(result.lineNumber);
            for (const auto& field : result.unreadFields) {
                warn(linePrefix + ", " + pricer_checks::unreadFieldMessage(field));
            }
            warnOutOfRange(result.record, linePrefix + ": ", pricer_batch::isBatchField, warn);
            if (result.refusal) {
                lineFailed = true;
                progress.clear();
                tell(linePrefix + ": " + pricer_checks::scheduleRefusalMessage(*result.refusal));
            } else {
                if (const auto off = pricer_checks::checkPaymentGrid(result.record)) {
                    warn(linePrefix + ": " + paymentGridMessage(result.record, *off, true));
                }
                if (const auto finding =
                        pricer_checks::bondProbabilityMessage(result.record, result.value)) {
                    warn(linePrefix + ": " + *finding);
                }
                if (const auto fault = pricer_checks::checkParPrincipal(result.value)) {
                    lineFailed = true;
                    warn(linePrefix + ": " + parPrincipalMessage(*fault, result.value));
                }
            }
            line.clear();
            pricer_batch::appendBatchReportLine(line, result);
            // Each line leaves at once, also into a pipe.
            writeOrStop(line);
            if (!reportOnTerminal) {
                progress.showLinesDone(result.lineNumber);
            }
        });
    } catch (const OutputFailure& failure) {
        progress.clear();
        return fail(outputFailureMessage(failure));
    }
    progress.clear();
    if (warnings > warningsShown) {
        tell(wholeNumberText(warnings - warningsShown) + " more warnings not shown");
    }
    if (const auto failure = pricer_batch::batchReadFailure(reader, file)) {
        const std::string name =
            fromStandardInput ? "standard input" : inQuotes(failure->path.string());
        status = fail("cannot read " + name + ": " + failure->reason);
    }
    return lineFailed ? exitFailure : status;
}

// The claims at every maturity, valued on all cores, as CSV.
int runTermStructure(const PricerRecord& record, const std::vector<double>& maturities) {
    bool outsideModel = false;
    warnOutOfRange(record, "", pricer_checks::isClaimInput,
                   [&outsideModel](const std::string& text) {
                       outsideModel = true;
                       tell(text);
                   });
    const std::vector<pricer_model::ClaimValue> claims = pricer_model::valueClaimsAtMaturities(
        pricer_bond::creditParamsOf(record), maturities, record.seriesSteps);
    // Inputs outside the model already say their values are no prices.
    const auto outside =
        outsideModel ? std::nullopt : pricer_checks::firstProbabilityOutOfRange(claims);
    if (outside) {
        tell(pricer_checks::probabilityRangeMessage(*outside));
    }
    return writeStandardOutput(program, pricer_model::termStructureCsv(claims));
}

int usageFailure(const std::string& text) {
    writeText(stderr, std::string(program) + ": " + text + "\n");
    return exitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        cli::placePricingThreads();
        PricerRecord record = pricer_bond::initialPricerRecord();
        std::optional<std::string> file;
        std::optional<std::string> termStructure;
        std::optional<std::string> steps;
        const auto options = recordOptions(record, file, termStructure, steps);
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
        if (steps) {
            const std::optional<int> count = seriesStepsOf(*steps);
            if (!count) {
                return usageFailure("--steps: " + inQuotes(*steps) + " is not a whole number from 1 to " +
                                    wholeNumberText(pricer_model::mostSeriesSteps));
            }
            record.seriesSteps = *count;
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
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    } catch (const std::exception& failure) {
        // The thread library's own failures (no thread could be started
        // under a memory limit, say) end the run the same way.
        return fail(failure.what());
    }
}
