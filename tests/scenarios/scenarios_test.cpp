// Scenarios: the file's cells as shifts, and a book's rows under them with
// the bits of each shifted record valued alone.
#include "pricer/scenarios/scenarios.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "literal_quantities.hpp"
#include "number_text/field_number.hpp"
#include "pricer/portfolio/portfolio.hpp"
#include "pricer/portfolio/valuation_modes.hpp"
#include "pricer/quantities/quantities.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_scenarios;

namespace {

// Lets unique_ptr own a C stream; it calls the deleter only for a pointer that is not null.
struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// The stream reads the string's own memory and keeps no copy, so the text must outlive it.
// fmemopen takes a pointer to non-const, hence the cast; mode "r" does not write through it.
Stream streamOf(const std::string& text) {
    return Stream(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
}

ScenarioFile scenariosOf(const std::string& text) {
    // Declared before the reader, which is given only the raw pointer, so that the stream is
    // closed after the reader is gone.
    const Stream stream = streamOf(text);
    pricer_portfolio::CsvRowReader reader(stream.get());
    return readScenarios(reader);
}

// The record a book's row starts from, for the columns the book leaves out. With four payments a
// year the maturities used below, 0.25, 0.5 and 1, fall on the first, second and fourth dates.
pricer_quantities::Record quarterly() {
    pricer_quantities::Record record = pricer_quantities::initialRecord();
    record.paymentsPerYear = 4.0;
    return record;
}

// What one run delivered. rows and results are filled together, so the same index in both means
// the same row of the book.
struct BookRun {
    std::vector<pricer_portfolio::PortfolioRow> rows;
    std::vector<pricer_portfolio::RowResult> results;
    pricer_portfolio::PortfolioSummary summary;
};

BookRun runBook(const std::string& book, const pricer_portfolio::PortfolioMode& mode) {
    BookRun run;
    const Stream stream = streamOf(book);
    pricer_portfolio::CsvRowReader reader(stream.get());
    run.summary = pricer_portfolio::runPortfolioRows(
        reader, quarterly(), mode, [] {},
        [&](const pricer_portfolio::PortfolioRow& row, const pricer_portfolio::RowResult& result) {
            // Both arrive as references, so they are copied here for the checks made after the run
            // has ended.
            run.rows.push_back(row);
            run.results.push_back(result);
        });
    return run;
}

}  // namespace

TEST(ScenarioFile, ReadsEachCellAsAShiftOfItsField) {
    // An empty cell leaves its field alone. The quoted name holds a comma, which must not split
    // the cell. A leading sign means adding, so -0.05 lowers sigma from 0.2 and does not set it;
    // only = sets.
    const ScenarioFile file = scenariosOf(
        "scenario,r,X,sigma,omega\n"
        "rates_up,+0.01,,,\n"
        "\"assets, down\",,*0.8,-0.05,\n"
        "recovery,,,,=0.6\n");
    ASSERT_EQ(file.problem, "");
    ASSERT_EQ(file.scenarios.size(), 3u);
    EXPECT_EQ(file.scenarios[1].name, "assets, down");
    const pricer_quantities::Record base = quarterly();
    const pricer_quantities::Record up = shiftedRecord(base, file.scenarios[0]);
    EXPECT_EQ(up.r, base.r + 0.01);
    EXPECT_EQ(up.X, base.X);
    const pricer_quantities::Record down = shiftedRecord(base, file.scenarios[1]);
    EXPECT_EQ(down.X, base.X * 0.8);
    EXPECT_EQ(down.sigma, base.sigma - 0.05);
    EXPECT_EQ(down.r, base.r);
    EXPECT_EQ(shiftedRecord(base, file.scenarios[2]).omega, 0.6);
}

// Rows are counted from the first one below the header: in "a,+1" then "b,1.2" the faulty cell is
// in row 2.
TEST(ScenarioFile, NamesTheRowAndColumnOfWhatItCannotUse) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The text headed "name,X" also lacks a "scenario" column, but the unknown column is what must
    // be told. The name "base" is refused because the unshifted line of each valued row carries
    // it.
    const std::vector<Case> cases{
        {"", "the scenario file has no header row"},
        {"name,X\na,+1\n",
         "the column \"name\" is no record field (rho, sigma, eta, beta, "
         "alpha, r, T, X, omega, paymentsPerYear, C)"},
        {"X\n+1\n", "the scenario file has no column \"scenario\""},
        {"scenario,X,X\n", "the column \"X\" appears twice"},
        {"scenario,X\na,+1\nb,1.2\n",
         "row 2, column X: \"1.2\" is no shift (+v or -v adds, *v multiplies, =v sets)"},
        {"scenario,X\na,+\n",
         "row 1, column X: \"+\" is no shift (+v or -v adds, *v "
         "multiplies, =v sets)"},
        {"scenario,X\na,--1\n",
         "row 1, column X: \"--1\" is no shift (+v or -v adds, *v "
         "multiplies, =v sets)"},
        {"scenario,X\na,*inf\n",
         "row 1, column X: \"*inf\" is no shift (+v or -v adds, *v "
         "multiplies, =v sets)"},
        {"scenario,X\n,+1\n", "row 1: the scenario has no name"},
        {"scenario,X\nbase,+1\n", "row 1: \"base\" names the unshifted book"},
        {"scenario,X\na,+1\na,+2\n", "row 2: the scenario \"a\" appears twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scenariosOf(c.text).problem, c.problem);
    }
}

TEST(ScenarioBook, EachLineHasTheBitsOfTheShiftedRecordValuedAlone) {
    const ScenarioFile file = scenariosOf(
        "scenario,r,X,sigma,T\n"
        "rates_up,+0.01,,,\n"
        "assets_down,,*0.8,,\n"
        "longer,,,,=1\n");
    ASSERT_EQ(file.problem, "");
    // Row B cannot be read, so the run must report it and still value A and C. The negative
    // notional of C checks that the sign carries through to the pnl.
    const std::string book =
        "id,T,X,notional\n"
        "A,0.5,1.4,2500\n"
        "B,1,wide,\n"
        "C,0.25,1.2,-300\n";
    // scenarioMode wraps another mode: its columns gain the scenario's name in front and the pnl
    // at the end.
    const pricer_portfolio::PortfolioMode mode =
        scenarioMode(pricer_portfolio::bondPriceMode(), file.scenarios);
    EXPECT_EQ(mode.columns, (std::vector<std::string>{"scenario", "bond_price", "pnl"}));
    withOneThreadAndWithAll([&] {
        const BookRun run = runBook(book, mode);
        ASSERT_EQ(run.results.size(), 3u);
        EXPECT_EQ(run.summary.failedRows, 1);
        EXPECT_EQ(run.results[1].error, "row 2, column X: \"wide\" is not a number");
        // Made anew for each thread setting, since totals kept across both would count the rows
        // twice.
        ScenarioTotals totals(file.scenarios);
        std::vector<double> expectedTotals(file.scenarios.size(), 0.0);
        for (const std::size_t k : {std::size_t{0}, std::size_t{2}}) {
            const pricer_portfolio::RowResult& result = run.results[k];
            const pricer_quantities::Record record = run.rows[k].record;
            const double notional = run.rows[k].notional;
            ASSERT_EQ(result.error, "");
            // The unshifted line comes first and the three scenarios follow in file order, so
            // scenario s is at line s + 1.
            ASSERT_EQ(result.lines.size(), 4u);
            const double base = literal::bondPrice(record);
            EXPECT_EQ(std::get<std::string>(result.lines[0][0]), "base");
            EXPECT_EQ(std::get<double>(result.lines[0][1]), base);
            EXPECT_EQ(std::get<double>(result.lines[0][2]), 0.0);
            for (std::size_t s = 0; s < file.scenarios.size(); ++s) {
                const std::vector<pricer_portfolio::OutputCell>& line = result.lines[s + 1];
                EXPECT_EQ(std::get<std::string>(line[0]), file.scenarios[s].name);
                const double price = literal::bondPrice(shiftedRecord(record, file.scenarios[s]));
                EXPECT_EQ(std::get<double>(line[1]), price);
                // Prices are per 100 of notional: a price change of 1 is worth 25 to row A, with
                // 2500, and -3 to row C, with -300. The order of the operations counts, because
                // the comparison is exact.
                const double pnl = notional / 100.0 * (price - base);
                EXPECT_EQ(std::get<double>(line[2]), pnl);
                // Summed in the book's order, as totals.add below receives the rows; another order
                // could round differently and break the exact comparison.
                expectedTotals[s] = expectedTotals[s] + pnl;
            }
        }
        EXPECT_EQ(run.rows[0].notional, 2500.0);
        EXPECT_EQ(run.rows[2].notional, -300.0);
        for (const pricer_portfolio::RowResult& result : run.results) {
            totals.add(result);
        }
        for (std::size_t s = 0; s < file.scenarios.size(); ++s) {
            EXPECT_EQ(totals.totals()[s].pnl, expectedTotals[s]);
            EXPECT_EQ(totals.totals()[s].rows, 2);
            // Row B has no price under any scenario, so it counts as failed in each total beside
            // the two valued rows.
            EXPECT_EQ(totals.totals()[s].failed, 1);
        }
    });
}

TEST(ScenarioBook, AScenarioTheEngineRefusesKeepsItsLineWithItsMessage) {
    // daily_forever asks for 1e9 x 0.5 = 5e8 payment dates, beyond the engine's limit, while
    // assets_down can be valued. The two share a row to show that one refusal does not stop the
    // other.
    const ScenarioFile file = scenariosOf(
        "scenario,paymentsPerYear,X\n"
        "daily_forever,=1e9,\n"
        "assets_down,,*0.5\n");
    ASSERT_EQ(file.problem, "");
    const BookRun run =
        runBook("id,T\nA,0.5\n", scenarioMode(pricer_portfolio::bondPriceMode(), file.scenarios));
    ASSERT_EQ(run.results.size(), 1u);
    const pricer_portfolio::RowResult& result = run.results[0];
    // One refused scenario is enough to count the whole row as failed, although its other lines
    // have prices.
    EXPECT_EQ(run.summary.failedRows, 1);
    ASSERT_EQ(result.lines.size(), 3u);
    // lineErrors may be shorter than lines, so only the entries up to the refused line are
    // required and read.
    ASSERT_GE(result.lineErrors.size(), 2u);
    EXPECT_EQ(result.lineErrors[0], "");
    EXPECT_NE(result.lineErrors[1].find("limit of 100000 payment dates"), std::string::npos)
        << result.lineErrors[1];
    // The refused line keeps its name and its full width, with empty strings where the numbers
    // would stand.
    EXPECT_EQ(result.lines[1], (std::vector<pricer_portfolio::OutputCell>{
                                   std::string("daily_forever"), std::string(), std::string()}));
    // X = 0.7 is outside the model: told of the scenario, still valued.
    ASSERT_EQ(result.warnings.size(), 1u);
    // rfind from position 0 matches only at the start, so this checks the beginning of the message
    // and leaves its ending free. X is 1.4 x 0.5 = 0.7.
    EXPECT_EQ(result.warnings[0].message.rfind("scenario assets_down: X = 0.7", 0), 0u)
        << result.warnings[0].message;
    ScenarioTotals totals(file.scenarios);
    totals.add(result);
    EXPECT_EQ(totals.totals()[0].failed, 1);
    EXPECT_EQ(totals.totals()[1].rows, 1);
    const pricer_quantities::Record record = run.rows[0].record;
    // The book gives no notional, and the expected pnl is the bare price difference, which is what
    // notional / 100 comes to for a notional of 100.
    const double pnl =
        literal::bondPrice(shiftedRecord(record, file.scenarios[1])) - literal::bondPrice(record);
    // A scenario with no valued row still gets its line, with a pnl of 0, no rows and one failure.
    EXPECT_EQ(totalsCsv(totals.totals()),
              "scenario,pnl,rows,failed\ndaily_forever,0,0,1\n"
              "assets_down," +
                  number_text::fieldNumberText(pnl) + ",1,0\n");
}

TEST(ScenarioBook, WithTheRiskRowEachScenarioHasItsWholeRow) {
    const ScenarioFile file = scenariosOf("scenario,r\nrates_up,+0.01\n");
    const pricer_portfolio::PortfolioMode risk =
        pricer_portfolio::portfolioModeOf(pricer_portfolio::ValuationMode::risk);
    const pricer_portfolio::PortfolioMode mode = scenarioMode(risk, file.scenarios);
    // The two added columns are the scenario's name and the pnl.
    ASSERT_EQ(mode.columns.size(), risk.columns.size() + 2);
    EXPECT_EQ(mode.columns.back(), "pnl");
    const BookRun run = runBook("id,T\nA,0.5\n", mode);
    ASSERT_EQ(run.results.size(), 1u);
    ASSERT_EQ(run.results[0].lines.size(), 2u);
    // Each line is the risk mode's row of the shifted record, valued alone.
    pricer_portfolio::PortfolioRow shifted = run.rows[0];
    // Only the record is shifted; whatever else the row carries stays as the book gave it.
    shifted.record = shiftedRecord(shifted.record, file.scenarios[0]);
    const pricer_portfolio::RowResult alone = risk.valueRow(shifted);
    const std::vector<pricer_portfolio::OutputCell>& line = run.results[0].lines[1];
    // Column c of the risk row is at c + 1 in the scenario's line, after the name.
    for (std::size_t c = 0; c < risk.columns.size(); ++c) {
        EXPECT_EQ(line[c + 1], alone.lines[0][c]) << risk.columns[c];
    }
    // Ties the first column to the literal price. Without this, the two lines compared above could
    // agree on the same wrong value.
    EXPECT_EQ(std::get<double>(alone.lines[0][0]), literal::bondPrice(shifted.record));
}
