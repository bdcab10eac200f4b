// brevant-cli --scenarios, on the record and on a book, as a script runs it:
// its bytes, statuses and messages, every price checked against the literal
// valuation of the shifted record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "literal_quantities.hpp"
#include "number_text/field_number.hpp"
#include "pricer/bond/bond_inputs.hpp"
#include "tests/support/child_program.hpp"
#include "tests/support/test_folder.hpp"

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;
using number_text::fieldNumberText;

// Three stresses of the record's quarterly bond: rates up 100 bp, asset
// values down 20 %, recoveries down (omega set).
const std::string scenarioFile =
    "scenario,r,X,omega\n"
    "rates_up,+0.01,,\n"
    "assets_down,,*0.8,\n"
    "recovery_down,,,=0.6\n";

// gtest builds a new fixture object for each test, so a file one test writes through folder_ does
// not depend on another test having run first.
class ScenarioCommandLine : public ::testing::Test {
  protected:
    // folder_ is initialised before this body runs, although it is declared last in the class, so
    // the folder can already take scenarios.csv here.
    ScenarioCommandLine() { folder_.write("scenarios.csv", scenarioFile); }

    // Takes its arguments by value so that the insertion below leaves the caller's list as it was;
    // the loops over modes and methods reuse theirs.
    ProgramRun run(Arguments arguments, const std::string& input = "",
                   const std::string& locale = "C") const {
        // These four payments a year must stay equal to what quarterly() sets, since the expected
        // prices are computed from that record and compared with the child's output as text.
        arguments.insert(arguments.begin(), {"--payments-per-year", "4"});
        return runInFolder(BREVANT_CLI, arguments, folder_.path(), input, locale);
    }

    void write(const std::string& name, const std::string& bytes) const {
        folder_.write(name, bytes);
    }

    TestFolder folder_{"scenario-cli"};
};

pricer_bond::BondInputs quarterly() {
    pricer_bond::BondInputs record = pricer_bond::initialBondInputs();
    record.paymentsPerYear = 4.0;
    return record;
}

// The record under each scenario of scenarioFile, shifted as its cells read.
std::vector<pricer_bond::BondInputs> shiftedRecords(const pricer_bond::BondInputs& record) {
    // Starts from three copies, so a scenario moves one field and leaves the others at the
    // record's values. The order is that of the rows in scenarioFile and of names. The arithmetic
    // follows the cell's own operation because results are compared digit for digit: with X = 1.4,
    // *0.8 gives 1.12, while =0.6 replaces omega whatever it was.
    std::vector<pricer_bond::BondInputs> shifted(3, record);
    shifted[0].r = record.r + 0.01;
    shifted[1].X = record.X * 0.8;
    shifted[2].omega = 0.6;
    return shifted;
}

// A path as messages name it, in double quotes.
std::string quoted(const fs::path& path) {
    return std::string(1, '"').append(path.string()).append(1, '"');
}

// Indexed by the same k as the vector from shiftedRecords, so the two orders must change together.
const char* const names[] = {"rates_up", "assets_down", "recovery_down"};

}  // namespace

TEST_F(ScenarioCommandLine, OneRecordPrintsTheBaseThenEachScenarioWhateverTheLocale) {
    const pricer_bond::BondInputs record = quarterly();
    const double base = literal::bondPrice(record);
    // The base line is written with a literal 0 as its pnl; the scenario lines below get price
    // minus base, with no notional applied.
    std::string expected = "scenario,bond_price,pnl\nbase," + fieldNumberText(base) + ",0\n";
    const std::vector<pricer_bond::BondInputs> shifted = shiftedRecords(record);
    for (std::size_t k = 0; k < shifted.size(); ++k) {
        const double price = literal::bondPrice(shifted[k]);
        expected += std::string(names[k]) + "," + fieldNumberText(price) + "," +
                    fieldNumberText(price - base) + "\n";
    }
    // German number formatting uses a decimal comma, which in comma-separated output would split
    // one price into two fields; the same expected bytes must come back under both locales.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        const ProgramRun plain = run({"--scenarios", "scenarios.csv"}, "", locale);
        EXPECT_EQ(plain.exitStatus, 0) << plain.err;
        EXPECT_EQ(plain.err, "");
        EXPECT_EQ(plain.out, expected);
    }
    // With "-" the scenarios arrive on standard input; the bytes are those of scenarios.csv, so
    // the output must be the same too.
    const ProgramRun piped = run({"--scenarios", "-"}, scenarioFile);
    EXPECT_EQ(piped.out, expected);
}

TEST_F(ScenarioCommandLine, ABookGivesEveryRowItsScenariosInCurrencyAndTheTotalsSumThem) {
    // Row B has an X that cannot be read, C leaves its notional empty, and D holds a negative
    // notional, so one book covers a failed row, the default and a short position.
    write("book.csv",
          "id,T,X,notional\n"
          "A,0.5,1.4,2500\n"
          "B,1,x,\n"
          "C,0.25,1.6,\n"
          "D,0.5,1.3,-1e6\n");
    // Just the three rows that can be valued, in book order and with C's empty notional taken as
    // 100. B is absent, so index p here and in records does not match the row numbers of the book.
    const std::vector<std::pair<std::string, double>> positions{
        {"A", 2500}, {"C", 100}, {"D", -1e6}};
    std::vector<pricer_bond::BondInputs> records(3, quarterly());
    records[0].T = 0.5;
    records[0].X = 1.4;
    records[1].T = 0.25;
    records[1].X = 1.6;
    records[2].T = 0.5;
    records[2].X = 1.3;
    std::vector<std::string> rowLines;
    std::vector<double> totals(3, 0.0);
    for (std::size_t p = 0; p < positions.size(); ++p) {
        const double base = literal::bondPrice(records[p]);
        std::string lines = positions[p].first + ",base," + fieldNumberText(base) + ",0,\n";
        const std::vector<pricer_bond::BondInputs> shifted = shiftedRecords(records[p]);
        for (std::size_t k = 0; k < shifted.size(); ++k) {
            const double price = literal::bondPrice(shifted[k]);
            // Prices are per 100 of notional. For A the factor is 2500 / 100 = 25, so a price fall
            // of 2 gives a pnl of -50; for C it is 1, and for D it is -10000, which turns the same
            // fall into a gain of 20000.
            const double pnl = positions[p].second / 100.0 * (price - base);
            // Summed in book order from zero: floating-point sums can depend on the order, and the
            // totals are compared as exact text.
            totals[k] = totals[k] + pnl;
            lines += positions[p].first + "," + names[k] + "," + fieldNumberText(price) + "," +
                     fieldNumberText(pnl) + ",\n";
        }
        rowLines.push_back(lines);
    }
    // The failed row yields a single line instead of four, in its place between A and C, with
    // scenario, price and pnl empty. Its message contains quotes and a comma, so the field is
    // quoted and the inner quotes are doubled.
    const std::string expected = "id,scenario,bond_price,pnl,error\n" + rowLines[0] +
                                 "B,,,,\"row 2, column X: \"\"x\"\" is not a number\"\n" +
                                 rowLines[1] + rowLines[2];
    const ProgramRun book = run({"--portfolio", "book.csv", "--scenarios", "scenarios.csv"});
    // One failed row is enough for status 1, though the other rows are still written in full.
    EXPECT_EQ(book.exitStatus, 1);
    EXPECT_EQ(book.out, expected);
    EXPECT_EQ(book.err,
              "brevant-cli: 1 of 4 rows failed; their messages are in the error column\n");

    std::string expectedTotals = "scenario,pnl,rows,failed\n";
    for (std::size_t k = 0; k < 3; ++k) {
        // The 3 counts the rows that went into the sum and the 1 is row B, which fails under every
        // scenario.
        expectedTotals += std::string(names[k]) + "," + fieldNumberText(totals[k]) + ",3,1\n";
    }
    // Here the book comes through standard input and the scenarios from the file. Its rows repeat
    // book.csv, so the totals gathered above still apply.
    const ProgramRun summed =
        run({"--portfolio", "-", "--scenarios", "scenarios.csv", "--totals"},
            "id,T,X,notional\nA,0.5,1.4,2500\nB,1,x,\nC,0.25,1.6,\nD,0.5,1.3,-1e6\n");
    EXPECT_EQ(summed.exitStatus, 1);
    EXPECT_EQ(summed.out, expectedTotals);
    // The totals have no error column, so the message points to the failed column instead.
    EXPECT_EQ(summed.err,
              "brevant-cli: 1 of 4 rows failed; each scenario's failed column counts them\n");
}

TEST_F(ScenarioCommandLine, WithRiskEachScenarioHasTheWholeRiskRowOfItsShiftedRecord) {
    // The row sets T to 0.5, while the records and the single runs below keep the default T; the
    // comparison therefore relies on that default being 0.5.
    write("book.csv", "id,T\nA,0.5\n");
    const ProgramRun scenarios =
        run({"--portfolio", "book.csv", "--scenarios", "scenarios.csv", "--risk"});
    ASSERT_EQ(scenarios.exitStatus, 0) << scenarios.err;
    // Each line is the risk row brevant-cli prints for the shifted record.
    const ProgramRun header = run({"--risk"});
    // The risk columns are read from the program's own header, so a new risk column needs no
    // change here.
    const std::string riskColumns = header.out.substr(0, header.out.find('\n'));
    EXPECT_EQ(scenarios.out.substr(0, scenarios.out.find('\n')),
              "id,scenario," + riskColumns + ",pnl,error");
    const pricer_bond::BondInputs record = quarterly();
    const std::vector<pricer_bond::BondInputs> shifted = shiftedRecords(record);
    const double base = literal::bondPrice(record);
    for (std::size_t k = 0; k < shifted.size(); ++k) {
        // All three shiftable fields are passed, also the two this scenario leaves alone, which
        // lets one command line serve every k.
        const ProgramRun alone =
            run({"--r", fieldNumberText(shifted[k].r), "--X", fieldNumberText(shifted[k].X),
                 "--omega", fieldNumberText(shifted[k].omega), "--risk"});
        const std::string row = alone.out.substr(alone.out.find('\n') + 1);
        const double price = literal::bondPrice(shifted[k]);
        // The leading price is checked against the literal valuation; the remaining risk columns
        // are compared only with the single run.
        EXPECT_EQ(row.substr(0, row.find(',')), fieldNumberText(price));
        // The row still ends in its newline, which is cut off so that pnl and the empty error
        // field can follow on the same line.
        const std::string line = "A," + std::string(names[k]) + "," +
                                 row.substr(0, row.size() - 1) + "," +
                                 fieldNumberText(price - base) + ",\n";
        EXPECT_NE(scenarios.out.find(line), std::string::npos) << line << scenarios.out;
    }
}

// The converged methods value the base and every shifted record as the
// record's own command line does with the same method.
TEST_F(ScenarioCommandLine, AConvergedMethodValuesEachShiftedRecordByItself) {
    const pricer_bond::BondInputs record = quarterly();
    const std::vector<pricer_bond::BondInputs> shifted = shiftedRecords(record);
    for (const Arguments& method :
         {Arguments{"--method", "two-factor"}, Arguments{"--steps", "auto"}}) {
        Arguments arguments = method;
        arguments.insert(arguments.end(), {"--scenarios", "scenarios.csv"});
        const ProgramRun scenarios = run(arguments);
        ASSERT_EQ(scenarios.exitStatus, 0) << method[1] << ": " << scenarios.err;
        // Runs one record under the current method and returns the price as text. It relies on
        // --risk printing a header line and then a row whose first field is the price.
        const auto priceOf = [&](Arguments fields) {
            fields.insert(fields.end(), method.begin(), method.end());
            fields.push_back("--risk");
            const ProgramRun alone = run(fields);
            const std::string row = alone.out.substr(alone.out.find('\n') + 1);
            return row.substr(0, row.find(','));
        };
        const std::string base = priceOf({});
        // Cutting at the first scenario's line leaves the header and the base line without its
        // newline. If rates_up is missing, the whole output is compared.
        EXPECT_EQ(scenarios.out.substr(0, scenarios.out.find("\nrates_up")),
                  "scenario,bond_price,pnl\nbase," + base + ",0")
            << method[1];
        for (std::size_t k = 0; k < shifted.size(); ++k) {
            const std::string price =
                priceOf({"--r", fieldNumberText(shifted[k].r), "--X", fieldNumberText(shifted[k].X),
                         "--omega", fieldNumberText(shifted[k].omega)});
            // The leading newline ties the match to the start of a line, and the comma after the
            // price keeps a longer number with the same first digits from matching. The pnl is
            // left out of the comparison.
            std::string line = "\n";
            line.append(names[k]).append(",").append(price).append(",");
            EXPECT_NE(scenarios.out.find(line), std::string::npos)
                << method[1] << line << scenarios.out;
        }
    }
}

TEST_F(ScenarioCommandLine, FilesAndCommandLinesItCannotUseAreTold) {
    // The first shift is valid and the second has no operator, so the expected "row 2" shows that
    // the header is not counted.
    write("bad.csv", "scenario,X\nup,+0.1\ndown,0.9\n");
    struct Case {
        Arguments arguments;
        int status;
        std::string message;
    };
    // The arguments give bare file names, but the expected messages name the full path inside the
    // test folder.
    const fs::path folder = folder_.path();
    const std::vector<Case> cases{
        {{"--scenarios", "bad.csv"},
         1,
         quoted(folder / "bad.csv") +
             ": row 2, column X: \"0.9\" is no shift (+v or -v adds, *v multiplies, =v sets)"},
        {{"--scenarios", "missing.csv"},
         1,
         "cannot read " + quoted(folder / "missing.csv") + ": No such file or directory"},
        {{"--totals", "--scenarios", "scenarios.csv"}, 2, "--totals needs --portfolio BOOK"},
        {{"--totals", "--portfolio", "-"}, 2, "--totals needs --scenarios FILE"},
        {{"--scenarios", "-", "--portfolio", "-"},
         2,
         "--portfolio and --scenarios cannot both read standard input"},
        {{"--scenarios", "scenarios.csv", "--sensitivities"},
         2,
         "--scenarios goes alone, with --portfolio, --totals or --risk"},
        {{"--scenarios", "scenarios.csv", "--file", "-"},
         2,
         "--scenarios goes alone, with --portfolio, --totals or --risk"},
    };
    // Status 1 goes with a file that cannot be used and 2 with a refused combination of options.
    // In both, standard error holds exactly one message and standard output stays empty.
    for (const Case& c : cases) {
        const ProgramRun refused = run(c.arguments);
        EXPECT_EQ(refused.exitStatus, c.status) << argumentLine(c.arguments);
        EXPECT_EQ(refused.err, "brevant-cli: " + c.message + "\n");
        EXPECT_EQ(refused.out, "");
    }
}

TEST_F(ScenarioCommandLine, ANotionalLeavesThePortfolioModesPer100) {
    const std::string book = "id,T,X\nA,0.5,1.4\nB,0.25,1.2\n";
    // The same two bonds as in book, one with a large notional and one with none, so any scaling
    // by notional would show as a difference in the output.
    const std::string held = "id,T,X,notional\nA,0.5,1.4,5e6\nB,0.25,1.2,\n";
    for (const Arguments& mode : {Arguments{}, Arguments{"--risk"}}) {
        Arguments arguments = mode;
        arguments.insert(arguments.end(), {"--portfolio", "-"});
        const ProgramRun per100 = run(arguments, book);
        const ProgramRun withNotional = run(arguments, held);
        EXPECT_EQ(per100.exitStatus, 0) << per100.err;
        EXPECT_EQ(withNotional.out, per100.out);
    }
    // The notional is still parsed in a mode that does not scale by it: a word in that column
    // fails the row.
    const ProgramRun bad = run({"--portfolio", "-"}, "id,T,notional\nA,0.5,lots\n");
    EXPECT_EQ(bad.exitStatus, 1);
    EXPECT_NE(bad.out.find("\"row 1, column notional: \"\"lots\"\" is not a finite notional\""),
              std::string::npos)
        << bad.out;
}
