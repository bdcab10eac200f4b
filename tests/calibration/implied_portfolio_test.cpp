// A portfolio of quotes: every row in order, a bad row in its place with its
// message, each good row the bits of its record implied alone.
#include "pricer/calibration/calibration.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "literal_quantities.hpp"
#include "number_text/field_number.hpp"
#include "pricer/portfolio/portfolio.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

using namespace pricer_calibration;
using pricer_quantities::Quantity;
using pricer_quantities::Record;

namespace {

// Spells expected cells with `fieldNumberText`; the whole-output comparison below passes only if
// the portfolio writes the same digits.
std::string number(double value) {
    return number_text::fieldNumberText(value);
}

TEST(ImpliedPortfolio, KeepsEveryRowWithTheSingleRecordsBits) {
    // The blank rho cells leave the initial record's rho in place, which is why `fiveYear` sets T
    // alone while `oneYear` sets rho as well.
    const std::string input =
        "id,T,spread_bp,rho\n"
        "five-year,5,100,\n"
        "far,5,100000,\n"
        "bad,5,wide,\n"
        "one-year,1,150,0.2\n";
    const ImpliedField& X = *impliedFieldNamed("X");
    std::string expected = "id,X,spread_bp,error\n";
    Record fiveYear = pricer_quantities::initialRecord();
    fiveYear.T = 5;
    const ImpliedOutcome five = impliedValue(X, Quantity::spreadBasisPoints, 100, fiveYear);
    ASSERT_TRUE(five.implied);
    expected +=
        "five-year," + number(five.implied->value) + "," + number(five.implied->achieved) + ",\n";
    // At five years 1e5 basis points is out of reach, so the row keeps its id, leaves both figures
    // blank and carries the message. That message has no comma, so it stands unquoted.
    const ImpliedOutcome far = impliedValue(X, Quantity::spreadBasisPoints, 1e5, fiveYear);
    ASSERT_TRUE(far.unattainable);
    expected += "far,,," + far.unattainable->message + "\n";
    // This message holds a comma and quotes, so the cell is quoted and its inner quotes are
    // doubled. Row 3 counts data rows from 1, without the header.
    expected += "bad,,,\"row 3, column spread_bp: \"\"wide\"\" is not a number\"\n";
    Record oneYear = pricer_quantities::initialRecord();
    oneYear.T = 1;
    oneYear.rho = 0.2;
    const ImpliedOutcome one = impliedValue(X, Quantity::spreadBasisPoints, 150, oneYear);
    ASSERT_TRUE(one.implied);
    expected +=
        "one-year," + number(one.implied->value) + "," + number(one.implied->achieved) + ",\n";

    // The achieved spreads are the literal valuation's at the implied X.
    fiveYear.X = five.implied->value;
    EXPECT_TRUE(sameBits(five.implied->achieved, literal::spreadBasisPoints(fiveYear)));
    oneYear.X = one.implied->value;
    EXPECT_TRUE(sameBits(one.implied->achieved, literal::spreadBasisPoints(oneYear)));

    const pricer_portfolio::PortfolioMode mode =
        impliedPortfolioMode(X, Quantity::spreadBasisPoints);
    // Each run opens its own stream and starts an empty output, since reading uses the stream up
    // and text left from the first run would break the second comparison.
    withOneThreadAndWithAll([&] {
        std::FILE* stream = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
        ASSERT_NE(stream, nullptr);
        std::string output;
        const pricer_portfolio::PortfolioSummary summary =
            pricer_portfolio::runPortfolio(stream, pricer_quantities::initialRecord(), mode,
                                           [&](std::string_view text) { output += text; });
        std::fclose(stream);
        EXPECT_EQ(output, expected);
        EXPECT_EQ(summary.rows, 4);
        // The unattainable target counts as a failed row, just as the unreadable number does.
        EXPECT_EQ(summary.failedRows, 2);
    });
}

}  // namespace
