/*
 * Offers the options of the commands on quotes from one table, each row tying an option's texts to
 * the MarketRequest field that receives its value.
 */
#include "cli/market_options.hpp"

namespace cli {

// Tests presence, not content, so an option given with an empty value still counts. A new option
// needs its field here as well as a row in the table.
bool MarketRequest::requested() const {
    return implied || from || portfolio || fit || quotes || bonds;
}

namespace {

// The options of the commands on quotes, in the order --help lists them.
struct MarketOption {
    std::string_view name;
    std::string_view valueName;
    std::string_view help;
    // A pointer to member, so the table can be constant and still serve whichever request is
    // passed to appendMarketOptions.
    std::optional<std::string> MarketRequest::*member;
};

constexpr MarketOption marketOptions[] = {
    {"--implied", "FIELD",
     "print the value of FIELD (X, sigma or omega) that the quote of --from implies",
     &MarketRequest::implied},
    {"--from", "QUANTITY[=VALUE]",
     "the quote: spread_bp, default_probability or risky_zero_price at the record's T, or "
     "the bond's bond_price, clean_price, yield or z_spread_bp (as --risk forms them)",
     &MarketRequest::from},
    {"--portfolio", "FILE",
     "CSV of bonds with a header row (- for standard input): each bond's values; with "
     "--implied, --risk or --sensitivities, its implied value, risk or sensitivities",
     &MarketRequest::portfolio},
    {"--fit", "FIELDS",
     "fit one to three of X, sigma and omega (X,sigma) to the spreads of --quotes, or to the "
     "bonds of --bonds, by weighted least squares",
     &MarketRequest::fit},
    {"--quotes", "FILE", "CSV of T,spread_bp and an optional weight (- for standard input)",
     &MarketRequest::quotes},
    {"--bonds", "FILE",
     "a portfolio CSV of one issuer's bonds with one quote column (clean_price, yield or "
     "z_spread_bp) and an optional weight (- for standard input)",
     &MarketRequest::bonds},
};

}  // namespace

void appendMarketOptions(std::vector<CommandLineOption>& options, MarketRequest& request) {
    for (const MarketOption& option : marketOptions) {
        // The option writes into request when the command line is parsed, so request must outlive
        // the options.
        options.push_back(
            textOption(option.name, option.valueName, option.help, request.*option.member));
    }
}

}  // namespace cli
