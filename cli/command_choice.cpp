/*
 * Turns the options that were given into one command to run or one usage message. chooseCommand
 * asks about the risk modes and a portfolio on its own first, then the other market options, then
 * the term structure, and ends with the batch file or the single record. Each step returns, so the
 * later ones rely on what the earlier ones have ruled out. It looks at which options are present,
 * not at the text given with them.
 */
#include "cli/command_choice.hpp"

namespace cli {

namespace {

// The command here only fills the field, so callers must test usageProblem first.
CommandChoice usage(std::string problem) {
    return CommandChoice{.command = BrevantCommand::singleRecord,
                         .usageProblem = std::move(problem)};
}

CommandChoice command(BrevantCommand chosen) {
    return CommandChoice{.command = chosen, .usageProblem = {}};
}

}  // namespace

CommandChoice chooseCommand(const BrevantRequest& request) {
    const MarketRequest& market = request.market;
    const bool local = request.file || request.termStructure;
    // Looks past valuation on purpose of the test below: --portfolio counts as alone with or
    // without --risk or --sensitivities.
    const bool valuedPortfolio = market.portfolio && !market.implied && !market.from &&
                                 !market.fit && !market.quotes && !market.bonds;
    if (request.valuation != pricer_portfolio::ValuationMode::values || valuedPortfolio) {
        if (local || (market.requested() && !valuedPortfolio)) {
            return usage("--risk, --sensitivities and --portfolio without --implied go alone");
        }
        // A portfolio that gets this far came without the other market options, since those
        // returned above.
        return command(market.portfolio ? BrevantCommand::valuedPortfolio
                                        : BrevantCommand::recordRisk);
    }
    if (market.requested()) {
        if (local) {
            return usage("--file and --term-structure go alone");
        }
        if (market.fit || market.quotes || market.bonds) {
            if (market.quotes && market.bonds) {
                return usage("--fit takes --quotes or --bonds, not both");
            }
            // Reached with at least one of the three given, so a lone --fit, --quotes or --bonds
            // ends here.
            if (!market.fit || !(market.quotes || market.bonds)) {
                return usage(market.bonds ? "--fit and --bonds go together"
                                          : "--fit and --quotes go together");
            }
            if (market.implied || market.from || market.portfolio) {
                return usage("--fit goes without --implied, --from and --portfolio");
            }
            return command(market.bonds ? BrevantCommand::bondFit : BrevantCommand::curveFit);
        }
        // With --portfolio and --from but no --implied, the message names the portfolio's needs.
        if (!market.implied || !market.from) {
            return usage(market.portfolio && !market.implied
                             ? "--portfolio needs --implied FIELD --from QUANTITY"
                             : "--implied and --from go together");
        }
        return command(market.portfolio ? BrevantCommand::impliedPortfolio
                                        : BrevantCommand::impliedValue);
    }
    if (request.termStructure) {
        if (request.file) {
            return usage("--file and --term-structure cannot be combined");
        }
        return command(BrevantCommand::termStructure);
    }
    return command(request.file ? BrevantCommand::batchFile : BrevantCommand::singleRecord);
}

}  // namespace cli
