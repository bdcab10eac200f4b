/*
 * Declares the market options and decides which command a set of them makes. appendMarketOptions
 * binds each option to a field of a MarketRequest, parsing fills those fields, and
 * runMarketCommand then looks at which are set. The fit and the implied value exclude each other,
 * so combinations are refused here, before a file is opened or a number is read.
 */
#include "cli/market_options.hpp"

#include "cli/fit_command.hpp"
#include "cli/implied_command.hpp"
#include "cli/usage_failure.hpp"

namespace cli {

// True for an incomplete set too: --quotes alone counts as a request, and runMarketCommand then
// refuses it with a message.
bool MarketRequest::requested() const {
    return implied || from || portfolio || fit || quotes;
}

// The options write into request when the command line is parsed, after this function has
// returned, so request must outlive them and stay where it is.
void appendMarketOptions(std::vector<CommandLineOption>& options, MarketRequest& request) {
    options.push_back(textOption("--implied", "FIELD",
                                 "print the value of FIELD (X, sigma or omega) that the quote of "
                                 "--from implies",
                                 request.implied));
    options.push_back(textOption("--from", "QUANTITY[=VALUE]",
                                 "the quote: spread_bp, default_probability, risky_zero_price or "
                                 "bond_price, at the record's T",
                                 request.from));
    options.push_back(textOption("--portfolio", "FILE",
                                 "CSV of bonds with a header row (- for standard input): each "
                                 "bond's values; with --implied, --risk or --sensitivities, its "
                                 "implied value, risk or sensitivities",
                                 request.portfolio));
    options.push_back(textOption("--fit", "FIELDS",
                                 "fit one to three of X, sigma and omega (X,sigma) to the spreads "
                                 "of --quotes by weighted least squares",
                                 request.fit));
    options.push_back(textOption("--quotes", "FILE",
                                 "CSV of T,spread_bp and an optional weight (- for standard input)",
                                 request.quotes));
}

int runMarketCommand(std::string_view program, const quantities::Record& record,
                     const MarketRequest& request) {
    // Either option of the pair leads here, so a lone --fit or --quotes is told about its missing
    // partner and not about --implied.
    if (request.fit || request.quotes) {
        if (!request.fit || !request.quotes) {
            return usageFailure(program, "--fit and --quotes go together");
        }
        if (request.implied || request.from || request.portfolio) {
            return usageFailure(program, "--fit goes without --implied, --from and --portfolio");
        }
        return runFitCommand(program, record, *request.fit, *request.quotes);
    }
    // A portfolio without --implied gets the message that names both options it needs, whether or
    // not --from was given. With --implied and --portfolio but no --from, the shorter message
    // applies.
    if (!request.implied || !request.from) {
        return usageFailure(program, request.portfolio && !request.implied
                                         ? "--portfolio needs --implied FIELD --from QUANTITY"
                                         : "--implied and --from go together");
    }
    const std::optional<ImpliedRequest> implied = readImpliedRequest(program, request);
    // readImpliedRequest has already told the reason on standard error, so only the status is left
    // to return.
    if (!implied) {
        return exitUsage;
    }
    return request.portfolio ? runImpliedPortfolio(program, record, *implied, *request.portfolio)
                             : runImpliedValue(program, record, *implied);
}

}  // namespace cli
