// brevant-cli --implied, alone and over a portfolio, as a script runs it:
// its lines, its statuses and its messages, the values checked against the
// literal valuation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "literal_quantities.hpp"
#include "number_text/field_number.hpp"
#include "pricer/quantities/quantities.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/child_program.hpp"
#include "tests/support/test_folder.hpp"

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// Each test gets a folder of its own, and the program runs inside it, so a relative file name on
// the command line is looked up there.
class MarketCommandLine : public ::testing::Test {
  protected:
    fs::path write(const std::string& name, const std::string& bytes) const {
        return folder_.write(name, bytes);
    }

    // The locale is plain C unless a test asks for another, and the input is what the program
    // reads where a file is given as "-".
    ProgramRun run(const Arguments& arguments, const std::string& input = "",
                   const std::string& locale = "C") const {
        return runInFolder(BREVANT_CLI, arguments, folder_.path(), input, locale);
    }

    TestFolder folder_{"market-cli"};
};

// The number after the tab of "name\t...\n".
double valueOfLine(const std::string& line, const std::string& name) {
    // The tab is compared with the name, so "X" does not match a line that begins with a longer
    // name. For "X\t1.5" the first two characters are checked and the number is read from the
    // third on. The name may hold a tab itself, as "residual\tA" does below.
    EXPECT_EQ(line.substr(0, name.size() + 1), name + "\t");
    return *number_text::parseFieldNumber(line.substr(name.size() + 1));
}

// The newline that ends the text opens no further line: "a\nb\n" gives two lines and an empty text
// gives none. The counts in these tests are therefore the lines really printed.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        // Without a last newline end is npos, and the huge length that results is cut by substr at
        // the end of the text.
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST_F(MarketCommandLine, AnImpliedValueReachesItsTargetWhateverTheLocale) {
    const Arguments arguments{"--T",       "5", "--omega", "0.4",
                              "--implied", "X", "--from",  "spread_bp=300"};
    const ProgramRun plain = run(arguments);
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    const auto lines = linesOf(plain.out);
    ASSERT_EQ(lines.size(), 2u);
    // The record repeats the options of the command line, and the printed X takes the place of the
    // unknown. A change to the arguments above has to be made here too.
    pricer_quantities::Record record = pricer_quantities::initialRecord();
    record.T = 5;
    record.omega = 0.4;
    record.X = valueOfLine(lines[0], "X");
    const double spread = literal::spreadBasisPoints(record);
    // The second line is the spread valued at the printed X, not the target repeated, so it must
    // agree bit for bit with the literal valuation. How near the search came to 300 is a separate
    // check, within 3e-8 basis points.
    EXPECT_TRUE(sameBits(valueOfLine(lines[1], "spread_bp"), spread));
    EXPECT_NEAR(spread, 300, 300 * 1e-10);
    // German writes a decimal comma, so equal output shows that neither reading "0.4" nor printing
    // the results follows the locale.
    EXPECT_EQ(run(arguments, "", "de_DE.UTF-8").out, plain.out);
}

TEST_F(MarketCommandLine, AnUnattainableTargetFailsWithItsRange) {
    const ProgramRun far = run({"--T", "5", "--implied", "X", "--from", "spread_bp=3000"});
    // A search that finds no root ends with status 1 and prints no figures; status 2 is kept for
    // command lines that are wrong in themselves.
    EXPECT_EQ(far.exitStatus, 1);
    EXPECT_EQ(far.out, "");
    // rfind from position 0 matches at the start of the text or not at all. The far end of the
    // range is a computed number, so the test checks the words on both sides of it and leaves the
    // number out.
    EXPECT_EQ(far.err.rfind("brevant-cli: no X > 1 gives spread_bp = 3000: at this record "
                            "spread_bp spans 0 (as X grows) to ",
                            0),
              0u)
        << far.err;
    EXPECT_NE(far.err.find(" (as X approaches 1)\n"), std::string::npos);
    EXPECT_EQ(linesOf(far.err).size(), 1u);
}

TEST_F(MarketCommandLine, ASecondRootIsWarnedOf) {
    const ProgramRun turning =
        run({"--rho", "-0.9", "--eta", "0.1", "--beta", "0.5", "--X", "1.15", "--T", "2", "--sigma",
             "0.3", "--implied", "sigma", "--from", "default_probability=0.008"});
    // The warning takes nothing away: the status stays 0 and both result lines are still printed.
    // The sigma in the message is computed, so the comparison stops just before it.
    EXPECT_EQ(turning.exitStatus, 0);
    EXPECT_EQ(
        turning.err.rfind("brevant-cli: default_probability = 0.008 is reached at sigma = ", 0), 0u)
        << turning.err;
    EXPECT_EQ(linesOf(turning.out).size(), 2u);
}

TEST_F(MarketCommandLine, CommandLinesThatMakeNoSearchAreUsageErrors) {
    struct Case {
        Arguments arguments;
        const char* message;
    };
    // The quote's form depends on the mode. A single record needs spread_bp=VALUE, while a
    // portfolio takes the bare name and finds its values in the column, so each form is refused in
    // the other's place.
    const std::vector<Case> cases{
        {{"--implied", "omega", "--from", "default_probability=0.1"},
         "default_probability does not depend on omega, so it implies no omega"},
        {{"--implied", "T", "--from", "spread_bp=1"},
         "--implied: \"T\" is not a field a quote implies (X, sigma or omega)"},
        {{"--implied", "X", "--from", "spread=1"},
         "--from: \"spread\" is not a quantity (spread_bp, default_probability, "
         "risky_zero_price, bond_price, clean_price, yield or z_spread_bp)"},
        {{"--implied", "X", "--from", "spread_bp"}, "--from needs a quote: spread_bp=VALUE"},
        {{"--implied", "X", "--from", "spread_bp=wide"}, "--from: \"wide\" is not a number"},
        {{"--implied", "X"}, "--implied and --from go together"},
        {{"--portfolio", "-", "--from", "spread_bp"},
         "--portfolio needs --implied FIELD --from QUANTITY"},
        {{"--portfolio", "-", "--implied", "X", "--from", "spread_bp=1"},
         "--from takes no value with --portfolio: the quotes are the column spread_bp"},
        {{"--file", "-", "--implied", "X", "--from", "spread_bp=1"},
         "--file and --term-structure go alone"},
        {{"--fit", "X"}, "--fit and --quotes go together"},
        {{"--fit", "X", "--quotes", "-", "--implied", "X"},
         "--fit goes without --implied, --from and --portfolio"},
        {{"--fit", "X,beta", "--quotes", "-"},
         "--fit: \"beta\" is not a field a fit can set (X, sigma or omega)"},
    };
    for (const Case& c : cases) {
        const ProgramRun refused = run(c.arguments);
        EXPECT_EQ(refused.exitStatus, 2) << argumentLine(c.arguments);
        // The whole of the error output is compared, so a second message or a usage text after the
        // first would fail.
        EXPECT_EQ(refused.err, std::string("brevant-cli: ") + c.message + "\n");
        EXPECT_EQ(refused.out, "");
    }
}

TEST_F(MarketCommandLine, APortfolioKeepsEveryRowWithTheSingleRecordsBits) {
    // The rows cover four cases: an empty X cell, a price that is no number, a price no X can
    // reach, and a row with no id. The lines end in \r\n, and the note column has no place in the
    // output.
    const std::string portfolio =
        "id,T,bond_price,note,X\r\n"
        "short,0.5,95,first,\r\n"
        "cheap,1,fifty,,\r\n"
        "rich,0.5,150,,\r\n"
        ",1,90,,1.3\r\n";
    const fs::path file = write("portfolio.csv", portfolio);
    const ProgramRun fromFile = run({"--sigma", "0.25", "--portfolio", file.string(), "--implied",
                                     "X", "--from", "bond_price"});
    // Two failed rows are enough for status 1, yet the two good rows are still printed in full.
    EXPECT_EQ(fromFile.exitStatus, 1);
    EXPECT_EQ(fromFile.err,
              "brevant-cli: 2 of 4 rows failed; their messages are in the error column\n");
    const auto lines = linesOf(fromFile.out);
    ASSERT_EQ(lines.size(), 5u) << fromFile.out;
    EXPECT_EQ(lines[0], "id,X,bond_price,error");
    // The row's X and price as the single record's lines give them.
    const auto single = [&](const std::string& T, const std::string& X, const std::string& price) {
        // The sigma given here must be the one given to the portfolio, since the rows have no
        // column for it.
        const ProgramRun one = run({"--sigma", "0.25", "--T", T, "--X", X, "--implied", "X",
                                    "--from", "bond_price=" + price});
        const auto values = linesOf(one.out);
        return number_text::fieldNumberText(valueOfLine(values[0], "X")) + "," +
               number_text::fieldNumberText(valueOfLine(values[1], "bond_price"));
    };
    // The X cell is empty, and the row equals the single record run with X at 1.4. The comma at
    // the end is the empty error cell.
    EXPECT_EQ(lines[1], "short," + single("0.5", "1.4", "95") + ",");
    // The message holds quotes, so as a CSV cell it is quoted and its own quotes are doubled. Rows
    // are counted without the header, which makes "cheap" row 2.
    EXPECT_EQ(lines[2], "cheap,,,\"row 2, column bond_price: \"\"fifty\"\" is not a number\"");
    EXPECT_EQ(lines[3].rfind("rich,,,no X > 1 gives bond_price = 150: at this record", 0), 0u);
    // A row without an id is named by its number, here 4.
    EXPECT_EQ(lines[4], "4," + single("1", "1.3", "90") + ",");

    const ProgramRun fromInput =
        run({"--sigma", "0.25", "--portfolio", "-", "--implied", "X", "--from", "bond_price"},
            portfolio);
    EXPECT_EQ(fromInput.out, fromFile.out);
    EXPECT_EQ(fromInput.exitStatus, 1);
}

TEST_F(MarketCommandLine, APortfolioWithoutItsQuotesIsRefused) {
    const ProgramRun missing =
        run({"--portfolio", "-", "--implied", "X", "--from", "spread_bp"}, "id,T\na,1\n");
    // A missing column leaves no row that could be valued, so the run fails as a whole with no
    // header printed, unlike a bad cell, which costs its own row alone.
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err,
              "brevant-cli: standard input: the portfolio has no column \"spread_bp\"\n");
    const ProgramRun absent =
        run({"--portfolio", "absent.csv", "--implied", "X", "--from", "spread_bp"});
    EXPECT_EQ(absent.exitStatus, 1);
    EXPECT_NE(absent.err.find("absent.csv\": No such file or directory"), std::string::npos);
}

TEST_F(MarketCommandLine, AFitRecoversTheRecordOfItsQuotes) {
    std::string quotes = "T,spread_bp\n";
    // The fit sets two fields, so quotes at several maturities are needed to tell one from the
    // other. They come from one record with no noise added, and the fit should therefore give back
    // 1.6 and 0.25 almost exactly.
    for (const double T : {0.5, 2.0, 5.0, 10.0}) {
        pricer_quantities::Record record = pricer_quantities::initialRecord();
        record.X = 1.6;
        record.sigma = 0.25;
        record.T = T;
        quotes += number_text::fieldNumberText(T) + "," +
                  number_text::fieldNumberText(literal::spreadBasisPoints(record)) + "\n";
    }
    const ProgramRun fit = run({"--fit", "X,sigma", "--quotes", "-"}, quotes);
    ASSERT_EQ(fit.exitStatus, 0) << fit.err;
    const auto lines = linesOf(fit.out);
    // One line for each fitted field in the order asked, then the error and the iteration count.
    ASSERT_EQ(lines.size(), 4u) << fit.out;
    EXPECT_NEAR(valueOfLine(lines[0], "X"), 1.6, 1.6e-8);
    EXPECT_NEAR(valueOfLine(lines[1], "sigma"), 0.25, 0.25e-8);
    EXPECT_LT(valueOfLine(lines[2], "rmse_bp"), 1e-8);
    EXPECT_GT(valueOfLine(lines[3], "iterations"), 0);

    // A quote that is no number stops the whole fit with status 1, where a portfolio would keep
    // the row and go on.
    const ProgramRun refused = run({"--fit", "X", "--quotes", "-"}, "T,spread_bp\n1,wide\n");
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err,
              "brevant-cli: standard input: row 1, column spread_bp: \"wide\" is not a number\n");
}

// One issuer's bonds quoted at X 1.6, sigma 0.25 by the literal valuation's
// clean price (an undated bond's bond price: nothing has accrued).
TEST_F(MarketCommandLine, AFitToAnIssuersBondsRecoversItsFieldsAndTellsEachResidual) {
    std::string book = "id,T,C,clean_price,weight\n";
    for (const auto& [id, T, C] :
         {std::tuple{"A", 1.0, 5.0}, std::tuple{"B", 2.0, 6.0}, std::tuple{"C", 5.0, 4.0}}) {
        pricer_quantities::Record record = pricer_quantities::initialRecord();
        // Must agree with --payments-per-year 2 below; with another frequency the prices would
        // belong to other bonds and the fit would not return to 1.6 and 0.25.
        record.paymentsPerYear = 2.0;
        record.X = 1.6;
        record.sigma = 0.25;
        record.T = T;
        record.C = C;
        // The comma before the newline leaves the weight cell empty, so the column is present
        // without a value.
        book += std::string(id) + "," + number_text::fieldNumberText(T) + "," +
                number_text::fieldNumberText(C) + "," +
                number_text::fieldNumberText(literal::bondPrice(record)) + ",\n";
    }
    const ProgramRun fit =
        run({"--payments-per-year", "2", "--fit", "X,sigma", "--bonds", "-"}, book);
    ASSERT_EQ(fit.exitStatus, 0) << fit.err;
    const auto lines = linesOf(fit.out);
    // Two fields, the error, the iterations and three residuals make seven lines.
    ASSERT_EQ(lines.size(), 7u) << fit.out;
    EXPECT_NEAR(valueOfLine(lines[0], "X"), 1.6, 1.6e-8);
    EXPECT_NEAR(valueOfLine(lines[1], "sigma"), 0.25, 0.25e-8);
    EXPECT_LT(valueOfLine(lines[2], "rmse_clean_price"), 1e-9);
    EXPECT_GT(valueOfLine(lines[3], "iterations"), 0);
    // The residuals follow in the order of the book, from the fifth line on. The id is part of the
    // name checked, so residuals in another order would fail.
    for (const auto& [line, id] : {std::pair{4, "A"}, std::pair{5, "B"}, std::pair{6, "C"}}) {
        EXPECT_LT(std::abs(valueOfLine(lines[line], "residual\t" + std::string(id))), 1e-9)
            << lines[line];
    }
    // This table would do for --quotes. Bonds need a price, a yield or a z-spread, and the message
    // lists the columns that would serve.
    const ProgramRun refused = run({"--fit", "X", "--bonds", "-"}, "T,spread_bp\n1,100\n");
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err,
              "brevant-cli: standard input: the bonds need one quote column, clean_price, yield "
              "or z_spread_bp; there is none\n");
}

}  // namespace
