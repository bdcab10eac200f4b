#include "cli/market_options.hpp"

#include "cli/implied_command.hpp"
#include "cli/usage_failure.hpp"

namespace cli {

bool MarketRequest::requested() const {
    return implied || from || portfolio;
}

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
                                 "CSV of bonds with a header row (- for standard input): with "
                                 "--implied, one row of output per bond",
                                 request.portfolio));
}

int runMarketCommand(std::string_view program, const quantities::Record& record,
                     const MarketRequest& request) {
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
