// brevant-cli: "Run Single" on a record given as options, or "Run from File"
// on a batch file, for scripts and headless use.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_choice.hpp"
#include "cli/command_line_options.hpp"
#include "cli/command_output.hpp"
#include "cli/dated_bond_command.hpp"
#include "cli/fit_command.hpp"
#include "cli/implied_command.hpp"
#include "cli/input_file.hpp"
#include "cli/market_options.hpp"
#include "cli/maturity_list.hpp"
#include "cli/portfolio_command.hpp"
#include "cli/pricing_threads.hpp"
#include "cli/risk_command.hpp"
#include "cli/scenario_command.hpp"
#include "cli/terminal_progress.hpp"
#include "files/file_byte_source.hpp"
#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "pricer/batch/batch.hpp"
#include "pricer/bond/bond.hpp"
#include "pricer/bond/payment_grid_maturity.hpp"
#include "pricer/bond/record_claims.hpp"
#include "pricer/checks/checks.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/model/beta_limit.hpp"
#include "pricer/model/model.hpp"

namespace {

using namespace cli;
using number_text::inQuotes;
using number_text::wholeNumberText;
using pricer_bond::BondInputs;

// The name handed to the shared helpers and command runners, so that messages and the usage text
// name the same program.
constexpr std::string_view program = "brevant-cli";

// Builds the options whose callbacks write straight into request while the command line is parsed.
// The callbacks keep references to request's members, so request must outlive the returned vector
// and must stay where it is.
std::vector<CommandLineOption> recordOptions(BrevantRequest& request) {
    std::vector<CommandLineOption> options;
    for (const pricer_bond::RecordField& field : pricer_bond::recordFields()) {
        // field.member is a pointer to member, so a field listed by recordFields gets its option
        // here without further code, and its callback stores into this very record.
        options.push_back(numberOption(field.option, field.help, request.record.*field.member));
    }
    // The text options only store what was typed. Their values are read after parsing, because
    // whether they are allowed depends on other options that may come later on the line.
    options.push_back(textOption(
        "--file", "PATH",
        "value one bond per line of PATH (- for standard input), write the report", request.file));
    options.push_back(textOption("--term-structure", "LIST",
                                 "print the record's risky zero-coupon claims as CSV at the "
                                 "maturities LIST: T1,T2,... or FROM:TO:COUNT",
                                 request.termStructure));
    options.push_back(textOption("--steps", "N",
                                 "steps of the default-probability series, 1 to 4000 (default "
                                 "200); each price costs about N^2 / 2 evaluations of the "
                                 "normal distribution; auto: the series' limit, extrapolated "
                                 "over step counts to --tolerance",
                                 request.steps));
    options.push_back(textOption("--tolerance", "TOL",
                                 "with --steps auto or --method two-factor: how near each "
                                 "default probability comes to the series' limit, or to the "
                                 "model's own, 1e-8 to 1e-2 (default 1e-5)",
                                 request.tolerance));
    options.push_back(textOption("--method", "NAME",
                                 "how each default probability is found: series (the default: "
                                 "the first-passage series of --steps) or two-factor (the "
                                 "model's dynamics solved in the log ratio and the rate, to "
                                 "--tolerance)",
                                 request.method));
    // This flag and --risk set the same field, so when both are given the later one on the command
    // line decides: --risk --sensitivities runs the sensitivities.
    options.push_back(flagOption(
        "--sensitivities",
        "print the derivatives of bond_price, spread_bp and "
        "default_probability by each model input as CSV",
        [&request] { request.valuation = pricer_portfolio::ValuationMode::sensitivities; }));
    options.push_back(
        flagOption("--risk",
                   "print the bond's price, its market measures and its short-rate and spread risk "
                   "as CSV",
                   [&request] { request.valuation = pricer_portfolio::ValuationMode::risk; }));
    // The order of the appends is the order in which --help lists the options.
    appendMarketOptions(options, request.market);
    appendScenarioOptions(options, request.scenarios);
    return options;
}

// The step count as --steps gives it (autoSeriesSteps for "auto"), or
// nothing when it is no whole number in range.
std::optional<int> seriesStepsOf(const std::string& text) {
    // "auto" becomes a marker value in the same int as a real count. Code that reads seriesSteps
    // has to compare it with autoSeriesSteps before using it as a number of steps.
    if (text == "auto") {
        return pricer_model::autoSeriesSteps;
    }
    const std::optional<double> value = number_text::parseFieldNumber(text);
    // The range test is a negated "inside the range", so a NaN, for which both comparisons are
    // false, would be refused too. The floor test then drops fractions: 2.5 differs from its floor
    // 2, while 200 equals its own.
    if (!value || !(*value >= 1.0 && *value <= pricer_model::mostSeriesSteps) ||
        *value != std::floor(*value)) {
        return std::nullopt;
    }
    // The checks above leave a whole number from 1 to mostSeriesSteps, so the cast to int loses
    // nothing.
    return static_cast<int>(*value);
}

// Hands back the exit status of reportFailure, so that a caller can end its run with "return
// fail(...)".
int fail(const std::string& text) {
    return reportFailure(program, text);
}

// Unlike fail, this gives no status: the run goes on and its exit code is unaffected. It also
// keeps the shared warn within reach of runBatchFile, where a local lambda of the same name hides
// it.
void tell(const std::string& text) {
    warn(program, text);
}

// One result as name, tab, value and newline, a form that scripts can split at the tab. A failed
// write leaves as an OutputFailure, which the caller has to catch.
void writeResult(std::string_view name, double value) {
    writeOrStop(std::string(name) + "\t" + number_text::fieldNumberText(value) + "\n");
}

// The tolerance as --tolerance gives it, or nothing when out of range.
std::optional<double> seriesToleranceOf(const std::string& text) {
    const std::optional<double> value = number_text::parseFieldNumber(text);
    // As in seriesStepsOf, the negated form also refuses a NaN. Both limits are themselves
    // accepted.
    if (!value || !(*value >= pricer_model::leastSeriesTolerance &&
                    *value <= pricer_model::mostSeriesTolerance)) {
        return std::nullopt;
    }
    return *value;
}

// Values one record and gives the exit status. P, d and m are written only after the findings have
// all been gone through, so a refused record prints no result, while a record without a par
// principal prints its results and then still fails.
int runSingleRecord(const BondInputs& record) {
    // At --steps auto a date whose Q does not settle fails the run before
    // the four passes spend their time on it.
    if (const auto unsettled = pricer_checks::unsettledScheduleMessage(record)) {
        return fail(*unsettled);
    }
    pricer_bond::CouponDebtOutcome outcome;
    {
        // The inner block ends the life of the progress display before a finding or a result is
        // written. outcome is declared outside it because the findings and the results both need
        // it.
        TerminalProgress progress;
        outcome = pricer_bond::valueCouponDebt(record, &progress);
    }
    // A refusal ends the run before any result; a P that is no par
    // principal fails it after the results.
    std::optional<std::string> failure;
    // Findings are handled in the order they come, so notes that precede a refusal have already
    // been told when it ends the run. Should there be several noParPrincipal findings, the last
    // message is the one kept for the end.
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
        // This takes the place of a kept noParPrincipal message: once the output is broken, the
        // write failure is what the run reports.
        return fail(outputFailureMessage(failed));
    }
    // The kept message is reported only now, after the three results, and turns the exit status
    // into a failure although they were written.
    return failure ? fail(*failure) : EXIT_SUCCESS;
}

// The report goes out line by line as the lines come in order, so memory
// stays that of a few lines whatever the file's length.
int runBatchFile(const BondInputs& record, const std::string& file) {
    const std::optional<InputFile> input = openInput(program, file);
    if (!input) {
        return exitFailure;
    }
    // Counts the warnings that are held back as well as those shown, since the closing line needs
    // the difference. The record's own findings and those of the lines share this one count.
    long long warnings = 0;
    TerminalProgress progress;
    const auto warn = [&](const std::string& text) {
        // The count is raised before it is compared, so exactly the first warningsShown warnings
        // are told. Were the limit 20, the 20th would be told and the 21st only counted.
        if (++warnings <= warningsShown) {
            // The progress display is cleared before a message is told, so that the two do not end
            // up on one terminal line.
            progress.clear();
            tell(text);
        }
    };
    // The record's own inputs hold for every line; T, C, X and rho are
    // looked at line by line.
    for (const pricer_checks::Finding& finding : pricer_checks::batchFindings(record)) {
        warn(finding.message);
    }

    // reader draws on source, and source on the stream that input holds. They are declared in that
    // order so that each is destroyed before the one it reads from.
    files::FileByteSource source(input->stream);
    pricer_batch::BatchLineReader reader(source);
    // Remembers that some line failed, so the batch can carry on to the end of the file and still
    // exit with a failure.
    bool lineFailed = false;
    // One buffer for the report lines, kept outside the callback so that its storage can serve
    // again from line to line.
    std::string line;
    // Report lines on the same terminal show the progress themselves.
    const bool reportOnTerminal = isatty(STDOUT_FILENO) == 1;
    int status = EXIT_SUCCESS;
    try {
        // The callback receives one valued line at a time: it tells the line's findings first,
        // then writes its report line. An exception from the write passes through runBatch and
        // ends the batch at that line.
        pricer_batch::runBatch(reader, record, [&](const pricer_batch::BatchLineValue& result) {
            for (const pricer_checks::Finding& finding : pricer_checks::batchLineFindings(result)) {
                const std::string text = pricer_checks::batchLineText(result.lineNumber, finding);
                // These two kinds make the exit status a failure, but the line still gets its row
                // in the report, because nothing here returns early.
                const bool failsLine = finding.kind == pricer_checks::Finding::Kind::refused ||
                                       finding.kind == pricer_checks::Finding::Kind::noParPrincipal;
                lineFailed = lineFailed || failsLine;
                // Only warnings fall under the display limit. The other findings, which include
                // the reasons for a failing exit status, go to the else branch and are told each
                // time.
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
            // Progress is drawn after the report line has gone out, and only when the report goes
            // somewhere other than a terminal, such as a file or a pipe.
            if (!reportOnTerminal) {
                progress.showLinesDone(result.lineNumber);
            }
        });
    } catch (const OutputFailure& failure) {
        // A broken output ends the run here: neither the number of warnings held back nor a read
        // failure is reported after it.
        progress.clear();
        return fail(outputFailureMessage(failure));
    }
    progress.clear();
    // With a limit of 20 and 25 warnings in all, this reports 5 more. At exactly 20 nothing was
    // held back and nothing is said.
    if (warnings > warningsShown) {
        tell(wholeNumberText(warnings - warningsShown) + " more warnings not shown");
    }
    // Asked only once runBatch has returned, so the report lines for whatever was read before the
    // failure are already written.
    if (const auto failure = pricer_batch::batchReadFailure(reader, file)) {
        status = fail("cannot read " + input->name + ": " + failure->reason);
    }
    // A failed line decides the status even when the read went well; otherwise the status is that
    // of the read, which is success unless the check above changed it.
    return lineFailed ? exitFailure : status;
}

// The claims at every maturity, valued on all cores, as CSV.
int runTermStructure(const BondInputs& record, const std::vector<double>& maturities) {
    // Findings on the claim inputs are told but do not stop the run. The claims are still valued
    // and written, and the list being empty or not steers the two checks that follow.
    const std::vector<pricer_checks::Finding> outsideModel =
        pricer_checks::inputFindings(record, pricer_checks::isClaimInput);
    for (const pricer_checks::Finding& finding : outsideModel) {
        tell(finding.message);
    }
    // beta = 0 is valued as its limit, through the stable forms.
    const std::vector<pricer_model::ClaimValue> claims = *pricer_bond::recordClaimsAtMaturities(
        pricer_bond::withCreditParams(
            record, pricer_model::withBetaLimit(pricer_bond::creditParamsOf(record))),
        maturities);
    // Inputs outside the model already say their values are no prices.
    const auto outside =
        outsideModel.empty() ? pricer_checks::firstProbabilityOutOfRange(claims) : std::nullopt;
    // The checks form a chain in which an earlier finding silences the later ones: inputs outside
    // the model, then a probability outside its range, then a probability that falls. A single
    // cause is thus not told again in other words.
    if (outside) {
        tell(pricer_checks::probabilityRangeMessage(*outside));
    }
    // A Q outside [0, 1] already says the series cannot be read as one.
    const auto fall = outsideModel.empty() && !outside ? pricer_checks::firstProbabilityFall(claims)
                                                       : std::nullopt;
    if (fall) {
        tell(pricer_checks::probabilityFallMessage(*fall));
    }
    // True when the probabilities are worked out to a tolerance instead of with a fixed number of
    // steps. main derives the same condition from the request, so a new method that converges has
    // to be added in both places.
    const bool converged = record.seriesSteps == pricer_model::autoSeriesSteps ||
                           record.method == pricer_bond::DefaultProbabilityMethod::twoFactor;
    const int status =
        writeStandardOutput(program, pricer_model::termStructureCsv(claims, converged));
    // Every row is written, its estimate beside it; a Q that did not settle
    // fails the run after them.
    if (const auto unsettled = pricer_checks::unsettledClaimsMessage(record, claims)) {
        // A failed write keeps its own status and the message about the unsettled claims is left
        // out. Only when the rows were written does that message set the exit status.
        return status == EXIT_SUCCESS ? fail(*unsettled) : status;
    }
    return status;
}

// Relies on termStructure holding a value, which chooseCommand ensures by choosing this command
// only when the option was given. A list that cannot be read is a usage error, found before
// anything is valued.
int runTermStructureList(const BrevantRequest& request) {
    const MaturityList list = parseMaturityList(*request.termStructure);
    if (!list.problem.empty()) {
        return usageFailure(program, "--term-structure: " + list.problem);
    }
    return runTermStructure(request.record, list.maturities);
}

// Serves two entries of the runner table: whether a portfolio was given picks between the two
// calls, not the command itself. When the request cannot be read, the run ends with the usage
// status and no further message from here.
int runImplied(const BrevantRequest& request) {
    const std::optional<ImpliedRequest> implied = readImpliedRequest(program, request.market);
    if (!implied) {
        return exitUsage;
    }
    return request.market.portfolio
               ? runImpliedPortfolio(program, request.record, *implied, *request.market.portfolio)
               : runImpliedValue(program, request.record, *implied);
}

// run is a plain function pointer, so the lambdas in the table cannot capture anything, and all
// they need must come through request or a constant. They dereference optional options without a
// test, which holds only because chooseCommand picks a command after finding its options present.
struct CommandRunner {
    BrevantCommand command;
    int (*run)(const BrevantRequest& request);
};

// Every command and what runs it.
constexpr CommandRunner runners[] = {
    {BrevantCommand::singleRecord,
     [](const BrevantRequest& request) { return runSingleRecord(request.record); }},
    {BrevantCommand::batchFile,
     [](const BrevantRequest& request) { return runBatchFile(request.record, *request.file); }},
    {BrevantCommand::termStructure, runTermStructureList},
    {BrevantCommand::recordRisk,
     [](const BrevantRequest& request) {
         // The command covers both --risk and --sensitivities; request.valuation tells runRiskMode
         // which of them was asked for.
         return runRiskMode(program, request.valuation, request.record);
     }},
    {BrevantCommand::valuedPortfolio,
     [](const BrevantRequest& request) {
         // Reached for --portfolio alone too, with valuation then still at values, so
         // portfolioModeOf has to map that mode as well as risk and sensitivities.
         return runPortfolioCommand(program, request.record, *request.market.portfolio,
                                    pricer_portfolio::portfolioModeOf(request.valuation));
     }},
    {BrevantCommand::impliedValue, runImplied},
    {BrevantCommand::impliedPortfolio, runImplied},
    {BrevantCommand::scenarios,
     [](const BrevantRequest& request) {
         // Each shifted record's bond price, or with --risk its risk row.
         return runScenarioCommand(
             program, request.record, request.scenarios, request.market.portfolio,
             request.valuation == pricer_portfolio::ValuationMode::risk
                 ? pricer_portfolio::portfolioModeOf(pricer_portfolio::ValuationMode::risk)
                 : pricer_portfolio::bondPriceMode());
     }},
    {BrevantCommand::curveFit,
     [](const BrevantRequest& request) {
         // Both options hold a value here: chooseCommand returns curveFit only when --fit and
         // --quotes were given and --bonds was not.
         return runFitCommand(program, request.record, *request.market.fit, *request.market.quotes);
     }},
    {BrevantCommand::bondFit,
     [](const BrevantRequest& request) {
         // Likewise, bondFit is chosen only with --fit and --bonds both present.
         return runBondFitCommand(program, request.record, *request.market.fit,
                                  *request.market.bonds);
     }},
};

// Looks the command up in the table and returns the status of its runner. The first matching entry
// wins, so a second entry for the same command would never run.
int runCommand(BrevantCommand command, const BrevantRequest& request) {
    for (const CommandRunner& runner : runners) {
        if (runner.command == command) {
            return runner.run(request);
        }
    }
    // Reached when a BrevantCommand has no entry in runners. The compiler does not notice such a
    // gap, so a new command needs its entry added by hand.
    return fail("no runner for the command");
}

}  // namespace

// Goes from defaults through parsing to checked values, and only then to a command. The order
// matters: steps and method must be settled before the tolerance can be judged, and all three
// before a dated bond or a command is accepted. What goes wrong on the way returns a status, and
// the handlers at the end turn exceptions into one.
int main(int argc, char** argv) {
    try {
        // Inside the try block, so that an exception thrown here ends with a message and a failing
        // status as well.
        cli::placePricingThreads();
        BrevantRequest request;
        // The defaults must be in place before settleCommandLine runs, because the option
        // callbacks overwrite single fields of this record. Assigned any later, they would wipe
        // out what the user gave.
        request.record = pricer_bond::initialBondInputs();
        auto options = recordOptions(request);
        DatedBondRequest dated;
        appendDatedBondOptions(options, dated);
        // A dated bond's maturity is its date: --T beside it would be ignored.
        bool maturityGiven = false;
        for (CommandLineOption& option : options) {
            if (option.name == "--T") {
                // The capture copies the old callback before the assignment replaces it, so the
                // wrapper calls the original and not itself. The flag is raised even for a value
                // that is no number, which does no harm, since parsing then ends the run.
                option.take = [take = option.take, &maturityGiven](std::string_view value) {
                    maturityGiven = true;
                    return take(value);
                };
            }
        }
        const std::string purpose = std::string(
                                        "Values a defaultable coupon bond: prints its par "
                                        "principal P, its value d and the ladder value m.\n"
                                        "With --file, writes one report line per bond: rho, T, "
                                        "C, P, m.\n"
                                        "With --term-structure, prints the risky zero-coupon "
                                        "claims of the record at each maturity as CSV.\n") +
                                    std::string(riskHelpText()) + "\n" +
                                    std::string(datedBondHelpText());
        // A status means that the run is over: help or version was shown, or the command line was
        // wrong. Without one, request and dated now hold what the options set.
        if (const auto status = settleCommandLine(program, purpose, argc, argv, options)) {
            return *status;
        }
        if (request.steps) {
            const std::optional<int> count = seriesStepsOf(*request.steps);
            if (!count) {
                return usageFailure(program, "--steps: " + inQuotes(*request.steps) +
                                                 " is not a whole number from 1 to " +
                                                 wholeNumberText(pricer_model::mostSeriesSteps) +
                                                 ", nor auto");
            }
            request.record.seriesSteps = *count;
        }
        // A T a rounding error off a payment date is that date.
        request.record = pricer_bond::withMaturityOnPaymentGrid(request.record);
        if (request.method) {
            if (*request.method == "two-factor") {
                // A step count, "auto" included, means nothing to the two-factor method, so the
                // pair is refused instead of the count being silently dropped. The name "series"
                // needs no branch that sets anything.
                if (request.steps) {
                    return usageFailure(program, "--steps goes with --method series");
                }
                request.record.method = pricer_bond::DefaultProbabilityMethod::twoFactor;
            } else if (*request.method != "series") {
                return usageFailure(program, "--method: " + inQuotes(*request.method) +
                                                 " is neither series nor two-factor");
            }
        }
        const bool twoFactor =
            request.record.method == pricer_bond::DefaultProbabilityMethod::twoFactor;
        // True when a tolerance governs the result, by either route. The checks on --tolerance, on
        // dated bonds and on the chosen command all rest on it.
        const bool converged =
            request.record.seriesSteps == pricer_model::autoSeriesSteps || twoFactor;
        if (request.tolerance) {
            // With a fixed count, as in --steps 200 --tolerance 1e-6, the tolerance would have no
            // effect, so it is a usage error. Without --tolerance the record keeps the value it
            // started with.
            if (!converged) {
                return usageFailure(program,
                                    "--tolerance goes with --steps auto or --method two-factor");
            }
            const std::optional<double> value = seriesToleranceOf(*request.tolerance);
            if (!value) {
                return usageFailure(program, "--tolerance: " + inQuotes(*request.tolerance) +
                                                 " is not a number from 1e-8 to 1e-2");
            }
            request.record.seriesTolerance = *value;
        }
        // Every path through this block returns, so a dated bond never reaches chooseCommand and
        // the combinations it allows have to be checked here.
        if (dated.requested()) {
            if (converged) {
                return usageFailure(program,
                                    twoFactor ? "--method two-factor does not go with a dated bond"
                                              : "--steps auto does not go with a dated bond");
            }
            if (maturityGiven) {
                return usageFailure(program, "--maturity-date goes in place of --T");
            }
            const MarketRequest& market = request.market;
            // Holds only for --implied with --from and none of the other market options tested
            // here.
            const bool implied = market.implied && market.from && !market.portfolio &&
                                 !market.fit && !market.quotes && !market.bonds;
            const bool risk =
                request.valuation == pricer_portfolio::ValuationMode::risk && !market.requested();
            // One of the two ways must hold, and the last clause keeps them apart: --implied and
            // --from beside --risk make implied true, yet are refused because valuation is no
            // longer values.
            if (request.file || request.termStructure || !(implied || risk) ||
                (implied && request.valuation != pricer_portfolio::ValuationMode::values)) {
                return usageFailure(program,
                                    "a dated bond (--valuation-date, --maturity-date) is valued "
                                    "with --risk or --implied FIELD --from QUANTITY=VALUE alone");
            }
            // The check above leaves only two cases, so when implied is false the request is for
            // the risk.
            return implied ? runDatedImpliedValue(program, request.record, dated, market)
                           : runDatedBondRisk(program, request.record, dated);
        }
        // An empty usageProblem is the sign of success; choice.command means nothing until that
        // has been tested.
        const CommandChoice choice = chooseCommand(request);
        if (!choice.usageProblem.empty()) {
            return usageFailure(program, choice.usageProblem);
        }
        // The commands named here are those that accept a converging method. A command added to
        // BrevantCommand is refused with one until it is named here too, and the message below
        // should then still fit.
        if (converged && choice.command != BrevantCommand::singleRecord &&
            choice.command != BrevantCommand::termStructure &&
            choice.command != BrevantCommand::recordRisk &&
            choice.command != BrevantCommand::valuedPortfolio &&
            choice.command != BrevantCommand::impliedValue &&
            choice.command != BrevantCommand::impliedPortfolio &&
            choice.command != BrevantCommand::curveFit &&
            choice.command != BrevantCommand::scenarios) {
            return usageFailure(program,
                                std::string(twoFactor ? "--method two-factor" : "--steps auto") +
                                    " goes with every mode but --file and --fit --bonds");
        }
        // The risk and the sensitivities differentiate every date and the
        // claim at T: each must settle first.
        if (choice.command == BrevantCommand::recordRisk) {
            if (const auto unsettled = pricer_checks::unsettledRecordMessage(request.record)) {
                return fail(*unsettled);
            }
        }
        return runCommand(choice.command, request);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stand first to be reached.
        return fail("out of memory");
    } catch (const std::exception& failure) {
        // The thread library's own failures (no thread could be started
        // under a memory limit, say) end the run the same way.
        return fail(failure.what());
    }
}
