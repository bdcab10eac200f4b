/*
 * Turns short strings of letters into parsed requests and checks which command chooseCommand picks
 * for each, or which usage message it gives. requestOf sets one option for each letter and leaves
 * the rest unset, so a table row such as "iqp" stands for --implied, --from and --portfolio
 * together. The valuation mode is passed beside the letters because it is a field of its own in
 * the request. No program is started: the choice is tested as a plain function of the request.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_choice.hpp"

using cli::BrevantCommand;
using cli::BrevantRequest;
using cli::chooseCommand;
using pricer_portfolio::ValuationMode;

namespace {

// A command line as the options it sets; each letter one option given.
BrevantRequest requestOf(const std::string& given,
                         ValuationMode valuation = ValuationMode::values) {
    // The values are never read: only whether an option was given.
    const std::string value = "x";
    BrevantRequest request;
    request.valuation = valuation;
    for (const char option : given) {
        switch (option) {
            case 'f':
                request.file = value;
                break;
            case 't':
                request.termStructure = value;
                break;
            case 'i':
                request.market.implied = value;
                break;
            case 'q':
                request.market.from = value;
                break;
            case 'p':
                request.market.portfolio = value;
                break;
            case 'F':
                request.market.fit = value;
                break;
            case 'Q':
                request.market.quotes = value;
                break;
            case 'B':
                request.market.bonds = value;
                break;
            default:
                // A letter outside the eight is a slip in the table, not a case to test, so it is
                // reported as a failure instead of passing as an option that was never set.
                ADD_FAILURE() << option;
        }
    }
    return request;
}

// One row of the table. Where problem is set, command is only a filler (singleRecord) and is not
// compared.
struct Case {
    std::string given;
    ValuationMode valuation;
    BrevantCommand command;
    std::string_view problem;  // empty when the options go together
};

}  // namespace

// Which options go together, and what the first misfit is called: the
// messages are the ones brevant-cli has always given.
TEST(CommandChoice, EachCommandLineFindsItsCommandOrItsFirstMisfit) {
    using enum BrevantCommand;
    const std::string_view alone =
        "--risk, --sensitivities and --portfolio without --implied go alone";
    // Several rows fix the order of the checks, since more than one message could fit. "pB" with
    // risk breaks the rule for --risk and also lacks --fit, and the first is told. "pq" lacks
    // --implied, but the message is the portfolio's own, not the one that "q" alone gets.
    const std::vector<Case> cases = {
        {"", ValuationMode::values, singleRecord, ""},
        {"f", ValuationMode::values, batchFile, ""},
        {"t", ValuationMode::values, termStructure, ""},
        {"ft", ValuationMode::values, singleRecord,
         "--file and --term-structure cannot be combined"},
        {"", ValuationMode::risk, recordRisk, ""},
        {"", ValuationMode::sensitivities, recordRisk, ""},
        {"p", ValuationMode::values, valuedPortfolio, ""},
        {"p", ValuationMode::risk, valuedPortfolio, ""},
        {"f", ValuationMode::risk, singleRecord, alone},
        {"pq", ValuationMode::risk, singleRecord, alone},
        {"p", ValuationMode::values, valuedPortfolio, ""},
        {"pf", ValuationMode::values, singleRecord, alone},
        {"iq", ValuationMode::values, impliedValue, ""},
        {"iqp", ValuationMode::values, impliedPortfolio, ""},
        {"iqt", ValuationMode::values, singleRecord, "--file and --term-structure go alone"},
        {"i", ValuationMode::values, singleRecord, "--implied and --from go together"},
        {"q", ValuationMode::values, singleRecord, "--implied and --from go together"},
        {"pq", ValuationMode::values, singleRecord,
         "--portfolio needs --implied FIELD --from QUANTITY"},
        {"FQ", ValuationMode::values, curveFit, ""},
        {"F", ValuationMode::values, singleRecord, "--fit and --quotes go together"},
        {"Q", ValuationMode::values, singleRecord, "--fit and --quotes go together"},
        {"FQi", ValuationMode::values, singleRecord,
         "--fit goes without --implied, --from and --portfolio"},
        {"FQp", ValuationMode::values, singleRecord,
         "--fit goes without --implied, --from and --portfolio"},
        {"FB", ValuationMode::values, bondFit, ""},
        {"B", ValuationMode::values, singleRecord, "--fit and --bonds go together"},
        {"FQB", ValuationMode::values, singleRecord, "--fit takes --quotes or --bonds, not both"},
        {"FBp", ValuationMode::values, singleRecord,
         "--fit goes without --implied, --from and --portfolio"},
        {"pB", ValuationMode::risk, singleRecord, alone},
    };
    for (const Case& each : cases) {
        const cli::CommandChoice choice = chooseCommand(requestOf(each.given, each.valuation));
        // The message is compared for good rows too, where it must be empty. The letters are
        // printed on failure because the loop goes on through the whole table.
        EXPECT_EQ(choice.usageProblem, each.problem) << each.given;
        if (each.problem.empty()) {
            EXPECT_EQ(choice.command, each.command) << each.given;
        }
    }
}
