#include "cli/market_options.hpp"

#include "cli/fit_command.hpp"
#include "cli/implied_command.hpp"
#include "cli/usage_failure.hpp"

namespace cli {

bool MarketRequest::requested() const {
    return implied || from || portfolio || fit || quotes;
}

namespace {

// The options of the commands on quotes, in the order --help lists them.
struct MarketOption {
    std::string_view name;
    std::string_view valueName;
    std::string_view help;
    std::optional<std::string> MarketRequest::*member;
};

constexpr MarketOption marketOptions[] = {
    {"--implied", "FIELD",
     "print the value of FIELD (X, sigma or omega) that the quote of --from implies",
     &MarketRequest::implied},
    {"--from", "QUANTITY[=VALUE]",
     "the quote: spread_bp, default_probability, risky_zero_price or bond_price, at the "
     "record's T",
     &MarketRequest::from},
    {"--portfolio", "FILE",
     "CSV of bonds with a header row (- for standard input): each bond's values; with "
     "--implied, --risk or --sensitivities, its implied value, risk or sensitivities",
     &MarketRequest::portfolio},
    {"--fit", "FIELDS",
     "fit one to three of X, sigma and omega (X,sigma) to the spreads of --quotes by weighted "
     "least squares",
     &MarketRequest::fit},
    {"--quotes", "FILE", "CSV of T,spread_bp and an optional weight (- for standard input)",
     &MarketRequest::quotes},
};

}  // namespace

void appendMarketOptions(std::vector<CommandLineOption>& options, MarketRequest& request) {
    for (const MarketOption& option : marketOptions) {
        options.push_back(
            textOption(option.name, option.valueName, option.help, request.*option.member));
    }
}

int runMarketCommand(std::string_view program, const pricer_quantities::Record& record,
                     const MarketRequest& request) {
    if (request.fit || request.quotes) {
        if (!request.fit || !request.quotes) {
            return usageFailure(program, "--fit and --quotes go together");
        }
        if (request.implied || request.from || request.portfolio) {
            return usageFailure(program, "--fit goes without --implied, --from and --portfolio");
        }
        return runFitCommand(program, record, *request.fit, *request.quotes);
    }
    if (!request.implied || !request.from) {
        return usageFailure(program, request.portfolio && !request.implied
                                         ? "--portfolio needs --implied FIELD --from QUANTITY"
                                         : "--implied and --from go together");
    }
    const std::optional<ImpliedRequest> implied = readImpliedRequest(program, request);
    if (!implied) {
        return exitUsage;
    }
    return request.portfolio ? runImpliedPortfolio(program, record, *implied, *request.portfolio)
                             : runImpliedValue(program, record, *implied);
}

}  // namespace cli
