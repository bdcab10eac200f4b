// The portfolio CSV format: rows as a spreadsheet writes them, the header's
// columns, and a run whose rows keep their order, their places and the bits
// of each record valued alone.
#include "pricer/portfolio/portfolio.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "literal_quantities.hpp"
#include "number_text/field_number.hpp"
#include "pricer/quantities/quantities.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_portfolio;

namespace {

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

Stream streamOf(const std::string& text) {
    // fmemopen of an empty buffer is refused; a stream of /dev/null stands in.
    if (text.empty()) {
        return Stream(std::fopen("/dev/null", "r"));
    }
    // The stream reads text's own bytes in place, so text has to outlive it. fmemopen takes a
    // non-const pointer, but mode "r" only reads through it.
    return Stream(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
}

// Drains the reader into plain cells so that a whole input can be compared at once. A row over the
// limit becomes the single cell <too long>, and the check of readError tells a true end of input
// from a read that failed.
std::vector<std::vector<std::string>> rowsOf(const std::string& text) {
    const Stream stream = streamOf(text);
    CsvRowReader reader(stream.get());
    std::vector<std::vector<std::string>> rows;
    while (const auto row = reader.next()) {
        rows.push_back(row->tooLong ? std::vector<std::string>{"<too long>"} : row->cells);
    }
    EXPECT_EQ(reader.readError(), 0);
    return rows;
}

using Rows = std::vector<std::vector<std::string>>;

TEST(CsvRowReader, ReadsRowsAsSpreadsheetsWriteThem) {
    struct Case {
        const char* text;
        Rows rows;
    };
    // With two columns, blank lines are dropped wherever they stand; with one column they count
    // only between the header and a later row. A quoted empty cell is a row in both cases, even on
    // the last line. Lines may end in \n or \r\n, and the last line end may be missing.
    const std::vector<Case> cases{
        {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"a,b\n\n\r\n1,2\n\n", {{"a", "b"}, {"1", "2"}}},
        // One column: an empty line is how a spreadsheet writes an empty cell,
        // so one between rows is a row; those after the last row are not.
        {"a\n\n\r\n1\n\n", {{"a"}, {""}, {""}, {"1"}}},
        {"\n\na\n1\n\n2\n\n\n", {{"a"}, {"1"}, {""}, {"2"}}},
        {"a,b\n\"\"\n", {{"a", "b"}, {""}}},
        {"a\n\"\"\n1\n\"\"\n", {{"a"}, {""}, {"1"}, {""}}},
        {"\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}},
        {"\"two\nlines\",b\n", {{"two\nlines", "b"}}},
        {"\"q\"\r\n", {{"q"}}},
        {",,\n", {{"", "", ""}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowsOf(c.text), c.rows) << c.text;
    }
}

TEST(CsvRowReader, TellsARowTooLongAndReadsOn) {
    // The digits past the limit must be skipped up to the end of their line, otherwise they would
    // come back as a row of their own before b.
    const std::string text = "a\n" + std::string(longestRow + 10, '7') + "\nb\n";
    EXPECT_EQ(rowsOf(text), (Rows{{"a"}, {"<too long>"}, {"b"}}));
}

TEST(CsvRowReader, SkipsAByteOrderMarkBeforeTheFirstRowOnly) {
    const std::string mark = "\xEF\xBB\xBF";
    EXPECT_EQ(rowsOf(mark + "T,X\n1,2\n"), (Rows{{"T", "X"}, {"1", "2"}}));
    // The mark has to go before the cell is parsed: left in place, it would stand before the
    // quote, and the quote would no longer open the cell.
    EXPECT_EQ(rowsOf(mark + "\"T\"\n"), (Rows{{"T"}}));
    EXPECT_EQ(rowsOf(mark), Rows{});
    // A mark elsewhere, or half a mark, is text as it came.
    EXPECT_EQ(rowsOf("T\n" + mark + "1\n"), (Rows{{"T"}, {mark + "1"}}));
    // Two of the mark's three bytes followed by T, and then one byte at the end of the input:
    // bytes read while looking for a mark must come back as text.
    EXPECT_EQ(rowsOf("\xEF\xBBT\n"), (Rows{{"\xEF\xBBT"}}));
    EXPECT_EQ(rowsOf("\xEF"), (Rows{{"\xEF"}}));
}

TEST(CsvRowReader, KeepsTheCellsOfATooLongRowThatEndedWithinTheLimit) {
    // A and 1 end before the limit is reached. The run of x crosses it, so that cell and the 2
    // after it are dropped, and reading goes on with B.
    const std::string text = "A,1," + std::string(longestRow, 'x') + ",2\nB\n";
    const Stream stream = streamOf(text);
    CsvRowReader reader(stream.get());
    const auto row = reader.next();  // text outlives the stream
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->tooLong);
    EXPECT_EQ(row->cells, (std::vector<std::string>{"A", "1"}));
    EXPECT_EQ(reader.next()->cells, std::vector<std::string>{"B"});
}

TEST(CsvRowReader, TellsAQuoteLeftOpenAtTheEndOfTheInput) {
    // Inside an open quote a line break is cell text, so the rest of the input belongs to the one
    // row and no second row follows. In the last text the doubled quotes stand for literal ones,
    // so the pair after hi closes nothing.
    for (const std::string text : {"a,\"b\n1,2\n", "\"", "x,\"say \"\"hi\"\"\n"}) {
        const Stream stream = streamOf(text);
        CsvRowReader reader(stream.get());
        auto row = reader.next();
        ASSERT_TRUE(row) << text;
        EXPECT_TRUE(row->unterminatedQuote) << text;
        EXPECT_FALSE(reader.next()) << text;
    }
    const Stream closed = streamOf("a,\"b\"\n");
    CsvRowReader reader(closed.get());
    EXPECT_FALSE(reader.next()->unterminatedQuote);
}

TEST(PortfolioLayout, FindsTheFieldsTheIdAndTheQuotes) {
    const std::vector<std::string> header{"note", "X", "id", "spread_bp", "paymentsPerYear"};
    const std::vector<std::string> quotes{"spread_bp"};
    const LayoutOutcome outcome = layoutOf(header, quotes);
    ASSERT_TRUE(outcome.layout) << outcome.problem;
    EXPECT_EQ(outcome.layout->idColumn, 2u);
    EXPECT_EQ(outcome.layout->quoteColumns, std::vector<std::size_t>{3});
    const auto fields = pricer_quantities::recordFields();
    // fieldColumns runs parallel to recordFields, so one index serves both. A field without a
    // column holds no value here, and a row then keeps the base record's value for it.
    for (std::size_t field = 0; field < fields.size(); ++field) {
        const auto column = outcome.layout->fieldColumns[field];
        if (fields[field].name == "X") {
            EXPECT_EQ(column, 1u);
        } else if (fields[field].name == "paymentsPerYear") {
            EXPECT_EQ(column, 4u);
        } else {
            EXPECT_FALSE(column) << fields[field].name;
        }
    }
}

TEST(PortfolioLayout, ReadsANameWhateverItsCaseBlanksAndUnderscores) {
    struct Case {
        std::vector<std::string> header;
        std::string_view field;
    };
    const std::vector<Case> cases{
        {{"id", " T"}, "T"},
        {{"t "}, "T"},
        {{"payments_per_year"}, "paymentsPerYear"},
        {{"PaymentsPerYear"}, "paymentsPerYear"},
        {{"OMEGA"}, "omega"},
    };
    const auto fields = pricer_quantities::recordFields();
    // The name under test is the last column of each header. Only its field may have a column and
    // no column may be reported unread, so a loose match to a second field would fail too.
    for (const Case& c : cases) {
        const LayoutOutcome outcome = layoutOf(c.header, {});
        ASSERT_TRUE(outcome.layout) << outcome.problem;
        EXPECT_TRUE(outcome.layout->unreadColumns.empty()) << c.header.back();
        for (std::size_t field = 0; field < fields.size(); ++field) {
            EXPECT_EQ(outcome.layout->fieldColumns[field].has_value(),
                      fields[field].name == c.field)
                << c.header.back() << " " << fields[field].name;
        }
    }
    const std::vector<std::string> quotes{"spread_bp"};
    const LayoutOutcome idAndQuote = layoutOf(std::vector<std::string>{" ID", "Spread_BP"}, quotes);
    ASSERT_TRUE(idAndQuote.layout) << idAndQuote.problem;
    EXPECT_EQ(idAndQuote.layout->idColumn, 0u);
    EXPECT_EQ(idAndQuote.layout->quoteColumns, std::vector<std::size_t>{1});
}

TEST(PortfolioLayout, RefusesAHeaderThatNamesNoFieldAndTwoNamesOfOneField) {
    const std::string noField = "the header row names no field of the record (its first column is ";
    const std::string fields =
        "); columns are separated by ',' and named rho, sigma, eta, beta, alpha, r, T, X, omega, "
        "paymentsPerYear and C";
    // Only a comma separates cells, so T;X;C is one cell. The message quotes the first column,
    // which lets a wrong separator be seen, and writes a tab as \t.
    EXPECT_EQ(layoutOf(std::vector<std::string>{"T;X;C"}, {}).problem,
              noField + "\"T;X;C\"" + fields);
    EXPECT_EQ(layoutOf(std::vector<std::string>{"T\tX"}, {}).problem,
              noField + "\"T\\tX\"" + fields);
    EXPECT_EQ(layoutOf(std::vector<std::string>{"id", "note"}, {}).problem,
              noField + "\"id\"" + fields);
    // The lengths are given because the text holds zero bytes. This is what T,X in little-endian
    // UTF-16 becomes when split at the comma byte: the comma's own zero byte starts the second
    // cell.
    EXPECT_EQ(
        layoutOf(std::vector<std::string>{std::string("\xFF\xFET\0", 4), std::string("\0X\0", 3)},
                 {})
            .problem,
        "the portfolio is UTF-16 text, as its byte-order mark says; save it as UTF-8 "
        "(comma-separated)");
    EXPECT_EQ(layoutOf(std::vector<std::string>{"T", " t"}, {}).problem,
              "the columns \"T\" and \" t\" both name T");
    // A quote the mode reads is a column enough: every row its own target.
    const std::vector<std::string> quotes{"spread_bp"};
    EXPECT_TRUE(layoutOf(std::vector<std::string>{"id", "spread_bp"}, quotes).layout);
}

TEST(PortfolioLayout, TellsEachUnreadColumnOnceWithTheNearestField) {
    // id has a place in the layout and is not reported. A name of blanks alone has nothing to
    // compare, so its message names no nearest field.
    const LayoutOutcome outcome =
        layoutOf(std::vector<std::string>{"id", "T", "coupon", "sigm", "Omeg a", " "}, {});
    ASSERT_TRUE(outcome.layout) << outcome.problem;
    const std::string ignored = " is not read: it names no field, and its cells are ignored; ";
    EXPECT_EQ(
        outcome.layout->unreadColumns,
        (std::vector<std::string>{"the column \"coupon\"" + ignored + "the nearest field is C",
                                  "the column \"sigm\"" + ignored + "the nearest field is sigma",
                                  "the column \"Omeg a\"" + ignored + "the nearest field is omega",
                                  "the column \" \" is not read: it has no name"}));
}

TEST(PortfolioLayout, RefusesAMissingQuoteAndAColumnTwice) {
    const std::vector<std::string> quotes{"bond_price"};
    EXPECT_EQ(layoutOf(std::vector<std::string>{"X", "T"}, quotes).problem,
              "the portfolio has no column \"bond_price\"");
    EXPECT_EQ(layoutOf(std::vector<std::string>{"X", "bond_price", "X"}, quotes).problem,
              "the column \"X\" appears twice");
}

// A mode of two quantities and the quote handed back, to see every path.
PortfolioMode claimMode() {
    return PortfolioMode{
        .columns = {"spread_bp", "default_probability", "quote"},
        .quotes = {"quote"},
        .valueRow = [](const PortfolioRow& row) {
            // A row that fails gives no lines, only a message; a row that succeeds gives its lines
            // and an empty message. The success below is one line of three cells.
            if (row.quotes[0] < 0) {
                return RowResult{{}, "the quote is negative"};
            }
            return RowResult{{{pricer_quantities::spreadBasisPoints(row.record),
                               pricer_quantities::defaultProbability(row.record), row.quotes[0]}},
                             {}};
        }};
}

struct RunOutput {
    std::string text;
    PortfolioSummary summary;
};

RunOutput run(const std::string& input, const pricer_quantities::Record& base,
              const PortfolioMode& mode) {
    const Stream stream = streamOf(input);
    RunOutput output;
    output.summary =
        runPortfolio(stream.get(), base, mode, [&](std::string_view text) { output.text += text; });
    return output;
}

std::string number(double value) {
    return number_text::fieldNumberText(value);
}

TEST(PortfolioRun, KeepsEveryRowInOrderWithEachRecordsBits) {
    // The four rows cover the sources of a field's value. An empty omega or X keeps the base
    // record's, so last is valued with X = 1.3; x2 is no number and fails its row; the third row
    // has an empty id and is given its number, 3.
    const std::string input =
        "id,T,X,quote,comment,omega\n"
        "first,0.5,1.4,1,ignored,\n"
        "\"a, b\",2,x2,1,,\n"
        ",1,2,-1,,0.5\n"
        "last,1,,2,,0.6\n";
    pricer_quantities::Record base = pricer_quantities::initialRecord();
    base.X = 1.3;
    std::string expected = "id,spread_bp,default_probability,quote,error\n";
    pricer_quantities::Record first = base;
    first.T = 0.5;
    first.X = 1.4;
    expected += "first," + number(literal::spreadBasisPoints(first)) + "," +
                number(literal::recordDefaultProbability(first)) + ",1,\n";
    // The id is quoted again because it holds a comma, and the quotes inside the message are
    // doubled. The three value cells stay empty, so the line keeps the header's five columns.
    expected += "\"a, b\",,,,\"row 2, column X: \"\"x2\"\" is not a number\"\n";
    expected += "3,,,,the quote is negative\n";
    pricer_quantities::Record last = base;
    last.T = 1;
    last.omega = 0.6;
    expected += "last," + number(literal::spreadBasisPoints(last)) + "," +
                number(literal::recordDefaultProbability(last)) + ",2,\n";
    // The expected text is built once, outside, so each thread setting must give the same
    // characters in the same order. Failed rows count among the rows: 4 read, 2 of them failed.
    withOneThreadAndWithAll([&] {
        const RunOutput output = run(input, base, claimMode());
        EXPECT_EQ(output.text, expected);
        EXPECT_EQ(output.summary.rows, 4);
        EXPECT_EQ(output.summary.failedRows, 2);
        EXPECT_TRUE(output.summary.problem.empty());
    });
}

TEST(PortfolioRun, AManyLinedRowAndTheRowNumbersAsIds) {
    // Each row gives two lines, and both carry the row's id; without an id column that is the
    // row's number, not the line's. The second row leaves C empty and shows the initial record's
    // 5.
    PortfolioMode mode{.columns = {"line", "paymentsPerYear"},
                       .quotes = {},
                       .valueRow = [](const PortfolioRow& row) {
                           return RowResult{{{std::string("a"), row.record.paymentsPerYear},
                                             {std::string("b"), row.record.C}},
                                            {}};
                       }};
    const RunOutput output =
        run("paymentsPerYear,C\n2,3\n4,\n", pricer_quantities::initialRecord(), mode);
    EXPECT_EQ(output.text, "id,line,paymentsPerYear,error\n1,a,2,\n1,b,3,\n2,a,4,\n2,b,5,\n");
}

TEST(PortfolioRun, NothingIsValuedWithoutAUsableHeader) {
    // Fails the test if a row is ever valued; the empty result is there only because the lambda
    // must return one.
    const auto nothingValued = [](const PortfolioRow&) -> RowResult {
        ADD_FAILURE() << "a row was valued";
        return {};
    };
    const PortfolioMode mode{.columns = {"quote"}, .quotes = {"quote"}, .valueRow = nothingValued};
    const RunOutput empty = run("", pricer_quantities::initialRecord(), mode);
    EXPECT_EQ(empty.summary.problem, "the portfolio has no header row");
    EXPECT_EQ(empty.text, "");
    const RunOutput noQuote = run("X\n2\n", pricer_quantities::initialRecord(), mode);
    EXPECT_EQ(noQuote.summary.problem, "the portfolio has no column \"quote\"");
    EXPECT_EQ(noQuote.text, "");
}

TEST(PortfolioRun, AByteOrderMarkedHeaderKeepsItsFirstColumn) {
    const PortfolioMode mode{
        .columns = {"T"}, .quotes = {}, .valueRow = [](const PortfolioRow& row) {
            return RowResult{{{row.record.T}}, {}};
        }};
    // If the mark stayed on the first cell, that cell would not name T, and T would come from the
    // initial record instead of the 2.
    EXPECT_EQ(run("\xEF\xBB\xBFT,X\n2,1.5\n", pricer_quantities::initialRecord(), mode).text,
              "id,T,error\n1,2,\n");
}

TEST(PortfolioRun, TellsUnreadColumnsOnceAndRefusesUnusableHeaders) {
    const PortfolioMode mode{
        .columns = {"C"}, .quotes = {}, .valueRow = [](const PortfolioRow& row) {
            return RowResult{{{row.record.C}}, {}};
        }};
    const std::string input = "id,coupon,c\nA,7,3\nB,8,4\n";
    const Stream stream = streamOf(input);
    std::string text;
    // Gathers the messages with their row numbers. An unread column is told once, under row 0 for
    // the header, though two rows follow, and it fails neither of them.
    std::vector<std::pair<long long, std::string>> told;
    const PortfolioSummary summary = runPortfolio(
        stream.get(), pricer_quantities::initialRecord(), mode,
        [&](std::string_view t) { text += t; }, 1,
        [&](long long row, std::string_view message) { told.emplace_back(row, message); });
    EXPECT_EQ(text, "id,C,error\nA,3,\nB,4,\n");
    EXPECT_EQ(summary.failedRows, 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, 0);
    EXPECT_EQ(told[0].second,
              "the column \"coupon\" is not read: it names no field, and its "
              "cells are ignored; the nearest field is C");
    const auto problemOf = [&](const std::string& portfolioText) {
        return run(portfolioText, pricer_quantities::initialRecord(), mode).summary.problem;
    };
    EXPECT_EQ(problemOf("T,\"X\n1,2\n"), "the header row has a quoted cell that is not closed");
    EXPECT_EQ(problemOf(std::string(longestRow + 1, 'T') + "\n1\n"),
              "the header row is longer than 1048576 characters");
    EXPECT_TRUE(problemOf("\x93\xff\x01;;\n\x02\n")
                    .starts_with("the header row names no field of the record"));
}

TEST(PortfolioRun, AQuoteLeftOpenFailsItsRowAndATooLongRowKeepsItsId) {
    const PortfolioMode mode{
        .columns = {"T"}, .quotes = {}, .valueRow = [](const PortfolioRow& row) {
            return RowResult{{{row.record.T}}, {}};
        }};
    // The id long ends within the limit, so its row keeps it. D's open quote swallows the line of
    // E, which is why the output has four rows and not five.
    const std::string input =
        "id,T\nA,1\nlong," + std::string(longestRow, '1') + "\nC,2\nD,\"3\nE,4\n";
    const RunOutput output = run(input, pricer_quantities::initialRecord(), mode);
    EXPECT_EQ(output.text,
              "id,T,error\nA,1,\nlong,,row 2 is longer than 1048576 characters\nC,2,\n"
              "D,,row 4: a quoted cell is not closed before the end of the input (its opening "
              "quote has no closing one)\n");
    EXPECT_EQ(output.summary.failedRows, 2);
}

TEST(PortfolioRun, OnceStopIsRequestedNoFurtherRowIsReadOrWritten) {
    std::string input = "n\n";
    for (int k = 1; k <= 2000; ++k) {
        input += std::to_string(k) + "\n";
    }
    withOneThreadAndWithAll([&] {
        std::stop_source stop;
        // Atomic because rows may be valued on several threads at once.
        std::atomic<int> valued = 0;
        std::atomic<bool> tokenReachedTheRow = false;
        const PortfolioMode mode{
            .columns = {"n"}, .quotes = {"n"}, .valueRow = [&](const PortfolioRow& row) {
                ++valued;
                // Row 3 asks for the stop itself and looks at its own token at once, which shows
                // that the row was handed a token of this source.
                if (row.number == 3) {
                    stop.request_stop();
                    tokenReachedTheRow = row.stop.stop_requested();
                }
                return RowResult{{{row.quotes[0]}}, {}};
            }};
        const Stream stream = streamOf(input);
        std::string output;
        const PortfolioSummary summary = runPortfolio(
            stream.get(), pricer_quantities::initialRecord(), mode,
            [&](std::string_view text) { output += text; }, 1, {}, stop.get_token());
        EXPECT_TRUE(summary.stopped);
        EXPECT_TRUE(tokenReachedTheRow);
        // What was written is the rows before the stop, each whole, and the
        // summary counts exactly those.
        EXPECT_LE(summary.rows, 2);
        // How many rows were written before the stop may differ from run to run, so the expected
        // text is built from the summary's count.
        std::string expected = "id,n,error\n";
        for (long long k = 1; k <= summary.rows; ++k) {
            expected += std::to_string(k) + "," + std::to_string(k) + ",\n";
        }
        EXPECT_EQ(output, expected);
        // Fewer than 2000 rows valued shows that the stop ended the work early and did not merely
        // hide its output.
        EXPECT_LT(valued.load(), 2000);
    });
}

TEST(PortfolioRun, AnEmptyQuoteAndATooLongRowKeepTheirPlaces) {
    // With two columns the blank line is no row, so the line holding 1 is row 1, even without its
    // second cell. The line ,x has an empty quote and fails, as does the one over the limit, and
    // both still take their numbers as ids.
    const std::string input = "quote,other\n\n1\n,x\n" + std::string(longestRow + 1, '1') + "\n";
    const PortfolioMode mode{
        .columns = {"quote"}, .quotes = {"quote"}, .valueRow = [](const PortfolioRow& row) {
            return RowResult{{{row.quotes[0]}}, {}};
        }};
    const RunOutput output = run(input, pricer_quantities::initialRecord(), mode);
    EXPECT_EQ(output.text,
              "id,quote,error\n1,1,\n2,,\"row 2, column quote: no quote\"\n"
              "3,,row 3 is longer than 1048576 characters\n");
}

}  // namespace
