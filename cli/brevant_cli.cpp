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
#include "cli/market_options.hpp"
#include "cli/maturity_list.hpp"
#include "cli/portfolio_command.hpp"
#include "cli/pricing_threads.hpp"
#include "cli/risk_command.hpp"
#include "cli/terminal_progress.hpp"
#include "files/file_byte_source.hpp"
#include "files/owned_file.hpp"
#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "pricer/batch/batch.hpp"
#include "pricer/bond/bond.hpp"
#include "pricer/bond/payment_grid_maturity.hpp"
#include "pricer/checks/checks.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/model/beta_limit.hpp"
#include "pricer/model/model.hpp"

namespace {

using namespace cli;
using number_text::inQuotes;
using number_text::wholeNumberText;
using pricer_bond::BondInputs;

constexpr std::string_view program = "brevant-cli";

std::vector<CommandLineOption> recordOptions(BondInputs& record, std::optional<std::string>& file,
                                             std::optional<std::string>& termStructure,
                                             std::optional<std::string>& steps,
                                             RiskMode& riskMode) {
    std::vector<CommandLineOption> options;
    for (const pricer_bond::RecordField& field : pricer_bond::recordFields()) {
        options.push_back(numberOption(field.option, field.help, record.*field.member));
    }
    options.push_back(textOption(
        "--file", "PATH",
        "value one bond per line of PATH (- for standard input), write the report", file));
    options.push_back(textOption("--term-structure", "LIST",
                                 "print the record's risky zero-coupon claims as CSV at the "
                                 "maturities LIST: T1,T2,... or FROM:TO:COUNT",
                                 termStructure));
    options.push_back(textOption("--steps", "N",
                                 "steps of the default-probability series, 1 to 4000 (default "
                                 "200); each price costs about N^2 / 2 evaluations of the "
                                 "normal distribution",
                                 steps));
    options.push_back(flagOption("--sensitivities",
                                 "print the derivatives of bond_price, spread_bp and "
                                 "default_probability by each model input as CSV",
                                 [&riskMode] { riskMode = RiskMode::sensitivities; }));
    options.push_back(flagOption("--risk",
                                 "print the bond's price, dv01, cs01, durations and convexity "
                                 "as CSV",
                                 [&riskMode] { riskMode = RiskMode::risk; }));
    return options;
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

void writeResult(std::string_view name, double value) {
    writeOrStop(std::string(name) + "\t" + number_text::fieldNumberText(value) + "\n");
}

int runSingleRecord(const BondInputs& record) {
    pricer_bond::CouponDebtOutcome outcome;
    {
        TerminalProgress progress;
        outcome = pricer_bond::valueCouponDebt(record, &progress);
    }
    // A refusal ends the run before any result; a P that is no par
    // principal fails it after the results.
    std::optional<std::string> failure;
    for (const pricer_checks::Finding& finding : pricer_checks::recordFindings(record, outcome)) {
        if (finding.kind == pricer_checks::Finding::Kind::refused) {
            return fail(finding.message);
        }
        if (finding.kind == pricer_checks::Finding::Kind::noParPrincipal) {
            failure = finding.message;
        } else {
            tell(finding.message);
        }
    }
    const pricer_bond::CouponDebtValue& value = outcome.value;
    try {
        writeResult("P", value.P);
        writeResult("d", value.d);
        writeResult("m", value.m);
    } catch (const OutputFailure& failed) {
        return fail(outputFailureMessage(failed));
    }
    return failure ? fail(*failure) : EXIT_SUCCESS;
}

// The report goes out line by line as the lines come in order, so memory
// stays that of a few lines whatever the file's length.
int runBatchFile(const BondInputs& record, const std::string& file) {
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
    for (const pricer_checks::Finding& finding : pricer_checks::batchFindings(record)) {
        warn(finding.message);
    }

    files::FileByteSource source(fromStandardInput ? stdin : opened.file.get());
    pricer_batch::BatchLineReader reader(source);
    bool lineFailed = false;
    std::string line;
    // Report lines on the same terminal show the progress themselves.
    const bool reportOnTerminal = isatty(STDOUT_FILENO) == 1;
    int status = EXIT_SUCCESS;
    try {
        pricer_batch::runBatch(reader, record, [&](const pricer_batch::BatchLineValue& result) {
            for (const pricer_checks::Finding& finding : pricer_checks::batchLineFindings(result)) {
                const std::string text = pricer_checks::batchLineText(result.lineNumber, finding);
                const bool failsLine = finding.kind == pricer_checks::Finding::Kind::refused ||
                                       finding.kind == pricer_checks::Finding::Kind::noParPrincipal;
                lineFailed = lineFailed || failsLine;
                if (pricer_checks::isWarning(finding.kind)) {
                    warn(text);
                } else {
                    // Told whatever the count of warnings.
                    progress.clear();
                    tell(text);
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
int runTermStructure(const BondInputs& record, const std::vector<double>& maturities) {
    const std::vector<pricer_checks::Finding> outsideModel =
        pricer_checks::inputFindings(record, pricer_checks::isClaimInput);
    for (const pricer_checks::Finding& finding : outsideModel) {
        tell(finding.message);
    }
    const std::vector<pricer_model::ClaimValue> claims = pricer_model::valueClaimsAtMaturities(
        pricer_model::withBetaLimit(pricer_bond::creditParamsOf(record)), maturities,
        record.seriesSteps);
    // Inputs outside the model already say their values are no prices.
    const auto outside =
        outsideModel.empty() ? pricer_checks::firstProbabilityOutOfRange(claims) : std::nullopt;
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
        BondInputs record = pricer_bond::initialBondInputs();
        std::optional<std::string> file;
        std::optional<std::string> termStructure;
        std::optional<std::string> steps;
        RiskMode riskMode = RiskMode::none;
        auto options = recordOptions(record, file, termStructure, steps, riskMode);
        MarketRequest market;
        appendMarketOptions(options, market);
        const std::string purpose = std::string(
                                        "Values a defaultable coupon bond: prints its par "
                                        "principal P, its value d and the ladder value m.\n"
                                        "With --file, writes one report line per bond: rho, T, "
                                        "C, P, m.\n"
                                        "With --term-structure, prints the risky zero-coupon "
                                        "claims of the record at each maturity as CSV.\n") +
                                    std::string(riskHelpText());
        if (const auto status = settleCommandLine(program, purpose, argc, argv, options)) {
            return *status;
        }
        if (steps) {
            const std::optional<int> count = seriesStepsOf(*steps);
            if (!count) {
                return usageFailure("--steps: " + inQuotes(*steps) +
                                    " is not a whole number from 1 to " +
                                    wholeNumberText(pricer_model::mostSeriesSteps));
            }
            record.seriesSteps = *count;
        }
        // A T a rounding error off a payment date is that date.
        record = pricer_bond::withMaturityOnPaymentGrid(record);
        if (riskMode != RiskMode::none || isValuedPortfolio(market)) {
            if (file || termStructure || (market.requested() && !isValuedPortfolio(market))) {
                return usageFailure(
                    "--risk, --sensitivities and --portfolio without --implied "
                    "go alone");
            }
            return market.portfolio ? runPortfolioCommand(program, record, *market.portfolio,
                                                          portfolioModeOf(riskMode))
                                    : runRiskMode(program, riskMode, record);
        }
        if (market.requested()) {
            if (file || termStructure) {
                return usageFailure("--file and --term-structure go alone");
            }
            return runMarketCommand(program, record, market);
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
