/*
 * Runs brevant-cli for bond risk figures and checks what it prints, for one record and for
 * portfolios, undated and dated. Single records are compared with the literal valuation, and
 * portfolio rows are then compared as text with the single record's output, so the two modes
 * cannot drift apart. brevant starts each run, split cuts the output into lines and cells, and
 * number reads a cell back. The records built here must repeat the options passed to the program,
 * since nothing else ties the two together. Exit statuses are part of the contract: 0 with
 * warnings allowed, 1 when a valuation or a row fails, 2 for a command line that is wrong.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "literal_pricer.hpp"
#include "literal_quantities.hpp"
#include "literal_risk.hpp"
#include "tests/support/child_program.hpp"
#include "tests/support/test_folder.hpp"

namespace {

using Arguments = std::vector<std::string>;

// The two quarterly dates of the initial record to T = 0.5.
const Arguments quarterly = {"--payments-per-year", "4"};

// Each run has a German locale, so the decimal comma is tested throughout: a figure printed with
// one would split into two cells here.
ProgramRun brevant(Arguments arguments) {
    return runProgram(BREVANT_CLI, arguments,
                      {.environment = {"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"}});
}

// Empty parts are kept, also the one after a last newline: "a\nb\n" gives "a", "b" and "". The
// line counts below are therefore one more than the lines printed, and the last row stands at
// size() - 2.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = text.find(separator, at);
        parts.push_back(text.substr(at, end - at));
        if (end == std::string::npos) {
            return parts;
        }
        at = end + 1;
    }
}

// from_chars ignores the locale and rounds to the nearest double, so a figure printed with enough
// digits comes back with the same bits and can be compared by EXPECT_EQ. The second check refuses
// text left over after the number, as in "1,5".
double number(const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(error, std::errc()) << text;
    EXPECT_EQ(end, text.data() + text.size()) << text;
    return value;
}

// The record the program values under the quarterly options; the two must be changed together.
pricer_bond::BondInputs quarterlyRecord() {
    pricer_bond::BondInputs record = pricer_bond::initialBondInputs();
    record.paymentsPerYear = 4.0;
    return record;
}

// The columns of --risk, as a bond desk reads them.
constexpr std::string_view riskHeader =
    "bond_price,accrued,clean_price,yield,z_spread_bp,short_rate_dv01,cs01,short_rate_duration,"
    "spread_duration,short_rate_convexity,modified_duration,macaulay_duration,yield_dv01,"
    "yield_convexity,z_spread_cs01,jump_to_default";

}  // namespace

TEST(RiskCommandLine, RiskPrintsTheShortRateMeasuresOfTheLiteralValuationBesideTheMarketOnes) {
    Arguments arguments = quarterly;
    arguments.push_back("--risk");
    const ProgramRun run = brevant(arguments);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 3u);  // header, row, nothing after the last newline
    EXPECT_EQ(lines[0], riskHeader);
    const std::vector<std::string> cells = split(lines[1], ',');
    ASSERT_EQ(cells.size(), 16u);
    const pricer_bond::BondInputs record = quarterlyRecord();
    // The price must match to the last bit. The measures further down are held to relative
    // tolerances that widen from 1e-9 for the two DV01 figures to 1e-7 for the durations and 1e-5
    // for the convexity.
    EXPECT_EQ(number(cells[0]), literal::bondPrice(record));
    EXPECT_EQ(cells[1], "0");  // an undated bond's time 0 is a coupon date
    // With nothing accrued the clean price is the price itself, so even the text is the same.
    EXPECT_EQ(cells[2], cells[0]);
    EXPECT_NEAR(number(cells[5]), literal::shortRateDv01(record),
                1e-9 * literal::shortRateDv01(record));
    EXPECT_NEAR(number(cells[6]), literal::cs01(record), 1e-9 * literal::cs01(record));
    EXPECT_NEAR(number(cells[7]), literal::shortRateDuration(record),
                1e-7 * literal::shortRateDuration(record));
    EXPECT_NEAR(number(cells[8]), literal::spreadDuration(record),
                1e-7 * literal::spreadDuration(record));
    // fabs keeps the tolerance positive if the convexity is below zero.
    EXPECT_NEAR(number(cells[9]), literal::shortRateConvexity(record),
                1e-5 * std::fabs(literal::shortRateConvexity(record)));
}

TEST(RiskCommandLine, SensitivitiesPrintOneRowPerParameterWhateverTheLocale) {
    Arguments arguments = quarterly;
    arguments.push_back("--sensitivities");
    const ProgramRun run = brevant(arguments);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> lines = split(run.out, '\n');
    // The header, eight parameters and the empty part after the last newline.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "parameter,bond_price,spread_bp,default_probability");
    const std::vector<std::string> names = {"r",     "alpha", "beta", "eta",
                                            "sigma", "rho",   "X",    "omega"};
    // The order of the names is fixed too, and the checks after the loop rely on it: lines[7] is X
    // and lines[8] is omega.
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::vector<std::string> cells = split(lines[k + 1], ',');
        ASSERT_EQ(cells.size(), 4u);
        EXPECT_EQ(cells[0], names[k]);
    }
    // dQ/domega is 0 exactly; dV/dX against the literal valuation's differences.
    EXPECT_EQ(split(lines[8], ',')[3], "0");
    const pricer_bond::BondInputs record = quarterlyRecord();
    const double slope = literal::richardsonSlope(
        [&](double X) {
            // A copy, so that X alone moves and the other fields stay at the record the program
            // valued.
            pricer_bond::BondInputs moved = record;
            moved.X = X;
            return literal::bondPrice(moved);
        },
        record.X, 1.4e-3);
    EXPECT_NEAR(number(split(lines[7], ',')[1]), slope, 1e-7 * std::fabs(slope));
}

TEST(RiskCommandLine, InputsOutsideTheModelAreWarnedOfAndRefusedSchedulesFail) {
    // An X below 1 is still valued and only warned of. The next two runs show the other outcomes:
    // a schedule the program refuses gives status 1 with no output, and options that do not go
    // together give status 2.
    const ProgramRun warned = brevant({"--payments-per-year", "4", "--X", "0.9", "--risk"});
    EXPECT_EQ(warned.exitStatus, 0);
    EXPECT_NE(warned.err.find("brevant-cli: X = 0.9 is outside the model's range"),
              std::string::npos)
        << warned.err;
    const ProgramRun refused = brevant({"--payments-per-year", "1e7", "--sensitivities"});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind("brevant-cli: ", 0), 0u);
    const ProgramRun combined = brevant({"--risk", "--file", "-"});
    EXPECT_EQ(combined.exitStatus, 2);
}

TEST(RiskCommandLine, WhereTheEngineLeavesTheLiteralFormsFiguresArePrinted) {
    // No figure is compared with the literal valuation here. The test asks that a beta this small
    // brings no warning, no missing row and no nan.
    for (const char* mode : {"--risk", "--sensitivities"}) {
        const ProgramRun told = brevant({"--payments-per-year", "4", "--beta", "1e-7", mode});
        EXPECT_EQ(told.exitStatus, 0) << mode;
        EXPECT_EQ(told.err, "");
        EXPECT_EQ(split(told.out, '\n').size(), std::string(mode) == "--risk" ? 3u : 10u)
            << told.out;
        EXPECT_EQ(told.out.find("nan"), std::string::npos) << told.out;
    }
}

TEST(RiskCommandLine, APortfolioGivesEachRowTheSingleRecordsBitsAndKeepsBadRowsInPlace) {
    const std::string path = testing::TempDir() + "risk-cli-book.csv";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The middle row is the bad one, so the row after it shows that the run goes on and that the
    // order is kept.
    std::fputs("id,T,X\nnear,0.5,1.4\nfar,0.5,x\nlate,1,1.2\n", file);
    std::fclose(file);
    const ProgramRun book = brevant({"--payments-per-year", "4", "--portfolio", path, "--risk"});
    EXPECT_EQ(book.exitStatus, 1);
    const std::vector<std::string> lines = split(book.out, '\n');
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "id," + std::string(riskHeader) + ",error");
    const auto single = [](const std::string& T, const std::string& X) {
        // Element 1 is the row under the header, which becomes the middle of the portfolio's line
        // between the id and the empty error cell.
        return split(brevant({"--payments-per-year", "4", "--T", T, "--X", X, "--risk"}).out,
                     '\n')[1];
    };
    EXPECT_EQ(lines[1], "near," + single("0.5", "1.4") + ",");
    // The sixteen figures stay as empty cells, so the message still falls in the error column.
    EXPECT_EQ(lines[2], "far,,,,,,,,,,,,,,,,,\"row 2, column X: \"\"x\"\" is not a number\"");
    EXPECT_EQ(lines[3], "late," + single("1", "1.2") + ",");
    std::remove(path.c_str());
}

namespace {

// The program's words for an X of 0.9, without its name or a row, so that the tests below can put
// either in front.
const std::string outsideX =
    "X = 0.9 is outside the model's range X > 1; the values are computed as they stand";

// The options of each portfolio mode after --portfolio FILE.
class PortfolioWarnings : public testing::TestWithParam<Arguments> {};

}  // namespace

// The two files differ in one cell, the first X: 0.9 against 1.3. The spread_bp column is there
// for the --implied mode and is carried in all four modes, so that one pair of files serves them
// all.
TEST_P(PortfolioWarnings, EachRowIsWarnedOfAsItsRecordAloneInThatRowsNameWithValuesAndStatusKept) {
    const TestFolder folder("risk-cli");
    const std::string path =
        folder.write("warned.csv", "id,X,spread_bp\nlow,0.9,100\nfair,1.4,100\n");
    const std::string clean =
        folder.write("clean.csv", "id,X,spread_bp\nlow,1.3,100\nfair,1.4,100\n");
    Arguments warnedArguments = {"--payments-per-year", "4", "--portfolio", path};
    Arguments cleanArguments = {"--payments-per-year", "4", "--portfolio", clean};
    for (const std::string& argument : GetParam()) {
        warnedArguments.push_back(argument);
        cleanArguments.push_back(argument);
    }
    const ProgramRun warned = brevant(warnedArguments);
    const ProgramRun quiet = brevant(cleanArguments);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(warned.err, "brevant-cli: row 1: " + outsideX + "\n");
    // The status is compared with that of the clean file instead of a fixed number: the warning
    // must not change it, whatever the mode gives.
    EXPECT_EQ(warned.exitStatus, quiet.exitStatus);
    // The last row, with nothing to warn of, is the same in both.
    const std::vector<std::string> warnedLines = split(warned.out, '\n');
    const std::vector<std::string> quietLines = split(quiet.out, '\n');
    ASSERT_EQ(warnedLines.size(), quietLines.size());
    EXPECT_EQ(warnedLines[warnedLines.size() - 2], quietLines[quietLines.size() - 2]);
}

// The empty list is the plain portfolio, valued without further options.
INSTANTIATE_TEST_SUITE_P(EveryMode, PortfolioWarnings,
                         testing::Values(Arguments{}, Arguments{"--risk"},
                                         Arguments{"--sensitivities"},
                                         Arguments{"--implied", "omega", "--from", "spread_bp"}));

TEST(PortfolioWarnings, AMaturityOffThePaymentGridIsWarnedOfInTheRowThatHasIt) {
    const TestFolder folder("risk-cli");
    const std::string path = folder.write("grid.csv", "T\n0.5\n0.6\n");
    const ProgramRun run = brevant({"--payments-per-year", "4", "--portfolio", path});
    EXPECT_EQ(run.exitStatus, 0);
    // At four payments a year 0.5 is payment 2 and passes in silence, while 0.6 gives 2.4. The
    // nearest whole number is 2, and 2 / 4 is the 0.5 the message offers.
    EXPECT_EQ(run.err,
              "brevant-cli: row 2: T = 0.6 is not on the payment grid with 4 payments a year "
              "(N = 2.4 is not a whole number), so the principal is not repaid; the nearest "
              "maturity on the grid is 0.5\n");
}

TEST(PortfolioWarnings, ARecordOptionWithoutAColumnIsWarnedOfOnceWithoutARow) {
    const TestFolder folder("risk-cli");
    const std::string path = folder.write("once.csv", "X\n0.9\n1.4\n0.9\n");
    const ProgramRun run =
        brevant({"--payments-per-year", "4", "--omega", "1.5", "--portfolio", path, "--risk"});
    EXPECT_EQ(run.exitStatus, 0);
    // Omega comes from the command line and holds for all rows, so it is told once and names no
    // row. Its place is fixed as well: after the first row's own warning and before that of row 3.
    // Row 2, with X at 1.4, adds nothing.
    EXPECT_EQ(run.err,
              "brevant-cli: row 1: " + outsideX +
                  "\nbrevant-cli: omega = 1.5 is outside the model's range 0 <= omega <= 1; "
                  "the values are computed as they stand\nbrevant-cli: row 3: " +
                  outsideX + "\n");
}

TEST(PortfolioWarnings, BeyondAHundredTheRestAreCountedAsTheBatchCountsThem) {
    std::string rows = "X\n";
    // Half as many again as the limit of 100, which leaves 50 to be counted in one closing line.
    for (int k = 0; k < 150; ++k) {
        rows += "0.9\n";
    }
    const TestFolder folder("risk-cli");
    const std::string path = folder.write("many.csv", rows);
    const ProgramRun run = brevant({"--payments-per-year", "4", "--portfolio", path, "--risk"});
    EXPECT_EQ(run.exitStatus, 0);
    const std::vector<std::string> told = split(run.err, '\n');
    ASSERT_EQ(told.size(), 102u);  // 100 shown, the count, nothing after the last newline
    EXPECT_EQ(told[0], "brevant-cli: row 1: " + outsideX);
    EXPECT_EQ(told[99], "brevant-cli: row 100: " + outsideX);
    EXPECT_EQ(told[100], "brevant-cli: 50 more warnings not shown");
}

// Semiannual 5% to 2028-06-15 valued 2027-03-10 in 30/360: coupons of 2.5
// on 2027-06-15, 2027-12-15 and with the principal on 2028-06-15, 97, 280
// and 463 days on; 85/360 of a year accrued since 2026-12-15.
TEST(RiskCommandLine, ADatedBondIsValuedAtItsPaymentsModelTimes) {
    const ProgramRun run = brevant({"--valuation-date", "2027-03-10", "--maturity-date",
                                    "2028-06-15", "--payments-per-year", "2", "--risk"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = split(run.out, '\n');
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], riskHeader);
    const std::vector<std::string> cells = split(lines[1], ',');
    ASSERT_EQ(cells.size(), 16u);
    pricer_bond::BondInputs record = pricer_bond::initialBondInputs();
    // These days are calendar days: 21 left in March, 30, 31 and 15 make 97, and each half year
    // after that adds 183. The accrual counts months of 30 days instead: three months from 15
    // December is 90, less 5 for 10 March, makes 85.
    const double V = literal::datedBondPrice(record, {{97, 2.5}, {280, 2.5}, {463, 102.5}});
    EXPECT_EQ(number(cells[0]), V);
    // The year fraction is formed before the coupon is multiplied in. The comparison below is
    // exact, so another order of the operations could differ in the last bit and fail.
    const double accrued = 5.0 * (85.0 / 360.0);
    EXPECT_EQ(number(cells[1]), accrued);
    EXPECT_EQ(number(cells[2]), V - accrued);
}

TEST(RiskCommandLine, BadDatedTermsAreUsageErrorsThatNameTheField) {
    const Arguments dated = {"--maturity-date", "2030-06-15", "--payments-per-year", "2", "--risk"};
    const auto run = [&](Arguments more) {
        // The case's options come after the common ones. The case with 52 gives
        // --payments-per-year a second time, and its message shows that the later value counts.
        Arguments arguments = dated;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return brevant(arguments);
    };
    // Each case breaks one rule: a day that February does not have, a maturity on the valuation
    // date itself, an unknown day count, a frequency dated bonds do not allow, a maturity date
    // without its valuation date, and a maturity given twice over, as a date and as --T.
    const std::pair<Arguments, std::string> cases[] = {
        {{"--valuation-date", "2027-02-30"}, "valuationDate: \"2027-02-30\" is not a date"},
        {{"--valuation-date", "2030-06-15"},
         "maturityDate: 2030-06-15 is not after the valuationDate 2030-06-15"},
        {{"--valuation-date", "2027-01-04", "--day-count", "ACT/365"},
         "dayCount: \"ACT/365\" is not one of 30/360, 30E/360, ACT/360, ACT/365F or "
         "ACT/ACT-ICMA"},
        {{"--valuation-date", "2027-01-04", "--payments-per-year", "52"},
         "paymentsPerYear = 52 is not 1, 2, 3, 4, 6 or 12, as a dated bond's must be"},
        {{}, "a dated bond needs both --valuation-date and --maturity-date"},
        {{"--valuation-date", "2027-01-04", "--T", "3"}, "--maturity-date goes in place of --T"},
    };
    for (const auto& [more, message] : cases) {
        const ProgramRun found = run(more);
        EXPECT_EQ(found.exitStatus, 2) << message;
        EXPECT_EQ(found.err, "brevant-cli: " + message + "\n");
        EXPECT_EQ(found.out, "");
    }
    // The terms are good here, but no mode is named. Plain valuation does not take a dated bond,
    // so this too is a usage error.
    const ProgramRun alone = brevant({"--valuation-date", "2027-01-04", "--maturity-date",
                                      "2030-06-15", "--payments-per-year", "2"});
    EXPECT_EQ(alone.exitStatus, 2);
    EXPECT_EQ(alone.err,
              "brevant-cli: a dated bond (--valuation-date, --maturity-date) is valued with "
              "--risk or --implied FIELD --from QUANTITY=VALUE alone\n");
}

TEST(RiskCommandLine, ADatedRowOfAPortfolioHasTheSingleDatedRecordsBits) {
    const std::string path = testing::TempDir() + "risk-cli-dated-book.csv";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // One row with good dates, one whose maturity is no date and one with empty date cells, all
    // under the same header. An empty date cell means an undated bond, and dated and undated rows
    // may share a book.
    std::fputs(
        "id,valuationDate,maturityDate,dayCount,calendar,C\n"
        "dated,2027-03-10,2032-06-15,ACT/ACT-ICMA,TARGET,6\n"
        "bad,2027-03-10,2027-02-30,,,6\n"
        "undated,,,,,6\n",
        file);
    std::fclose(file);
    // The frequency has no column in the file, so the portfolio and the single records must both
    // get it from here.
    const Arguments record = {"--payments-per-year", "2"};
    const auto withRecord = [&](Arguments more) {
        Arguments arguments = record;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return brevant(arguments);
    };
    const ProgramRun book = withRecord({"--portfolio", path, "--risk"});
    EXPECT_EQ(book.exitStatus, 1);
    const std::vector<std::string> lines = split(book.out, '\n');
    ASSERT_EQ(lines.size(), 5u);
    const ProgramRun dated =
        withRecord({"--valuation-date", "2027-03-10", "--maturity-date", "2032-06-15",
                    "--day-count", "ACT/ACT-ICMA", "--calendar", "TARGET", "--C", "6", "--risk"});
    ASSERT_EQ(dated.exitStatus, 0) << dated.err;
    // The single run spells out as options what the row holds in its cells, the coupon of 6
    // included, so the same text proves that the columns and the options mean the same.
    EXPECT_EQ(lines[1], "dated," + split(dated.out, '\n')[1] + ",");
    // A bad date is reported by its field name, with no row or column number in front, unlike the
    // cell that was no number above.
    EXPECT_EQ(lines[2], "bad,,,,,,,,,,,,,,,,,\"maturityDate: \"\"2027-02-30\"\" is not a date\"");
    EXPECT_EQ(lines[3], "undated," + split(withRecord({"--C", "6", "--risk"}).out, '\n')[1] + ",");
    // The other modes do not value a dated row, rather than value it undated.
    const ProgramRun values = withRecord({"--portfolio", path});
    // The dated row fails in its place, and its message speaks of the columns instead of the
    // command line options.
    EXPECT_EQ(values.exitStatus, 1);
    EXPECT_EQ(split(values.out, '\n')[1],
              "dated,,,,,,,\"a dated bond (valuationDate, maturityDate) is valued with risk or "
              "an implied value alone\"");
}

// The dated bond above, its clean price formed from the literal zero prices
// at X = 1.25: --implied X gives that X back, checked in price.
TEST(RiskCommandLine, ADatedBondsCleanPriceImpliesItsXInTargetSpace) {
    const auto literalClean = [](double X) {
        pricer_bond::BondInputs record = pricer_bond::initialBondInputs();
        record.X = X;
        return literal::datedBondPrice(record, {{97, 2.5}, {280, 2.5}, {463, 102.5}}) -
               5.0 * (85.0 / 360.0);
    };
    // The target is made from a known X, which gives the search a true answer to be held to.
    const double target = literalClean(1.25);
    char text[32];
    // to_chars without a precision writes the shortest text that reads back as the same double,
    // and always with a point. The program therefore searches for exactly this target and not for
    // a rounded one.
    const auto written = std::to_chars(text, text + sizeof text, target);
    const std::string quote = "clean_price=" + std::string(text, written.ptr);
    const Arguments dated = {"--valuation-date", "2027-03-10",          "--maturity-date",
                             "2028-06-15",       "--payments-per-year", "2"};
    Arguments arguments = dated;
    arguments.insert(arguments.end(), {"--implied", "X", "--from", quote});
    const ProgramRun run = brevant(arguments);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> lines = split(run.out, '\n');
    // The implied X, the clean price at that X and the empty part after the last newline.
    ASSERT_EQ(lines.size(), 3u);
    const double X = number(split(lines[0], '\t')[1]);
    EXPECT_NEAR(X, 1.25, 1e-8);
    // The sharper check is made in price: the X found is put back into the literal valuation and
    // must meet the target to about twelve digits, while X itself is held to 1e-8.
    EXPECT_NEAR(literalClean(X), target, 1e-12 * target);
    // As a portfolio row, the same bits.
    const std::string path = testing::TempDir() + "risk-cli-dated-implied.csv";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The same text as in --from above, so that both runs start from the same quote and can be
    // compared cell by cell.
    std::fputs(("id,valuationDate,maturityDate,clean_price\nA,2027-03-10,2028-06-15," +
                std::string(text, written.ptr) + "\n")
                   .c_str(),
               file);
    std::fclose(file);
    const ProgramRun book = brevant({"--payments-per-year", "2", "--portfolio", path, "--implied",
                                     "X", "--from", "clean_price"});
    ASSERT_EQ(book.exitStatus, 0) << book.err;
    // Both values are compared as printed, without reading them as numbers, so a difference in the
    // last digit would show.
    EXPECT_EQ(split(book.out, '\n')[1],
              "A," + split(lines[0], '\t')[1] + "," + split(lines[1], '\t')[1] + ",");
}
