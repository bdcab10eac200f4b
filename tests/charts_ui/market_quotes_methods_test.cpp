// The quotes' fit by the window's Method, chosen by keys as a person does:
// "Two-factor" fits as brevant-cli --method two-factor --fit does, bit for
// bit on one thread and on all; "Series" and "Both" fit by the series of the
// Steps, as brevant-cli --fit with --steps; a changed method or Steps clears
// the fit it no longer matches, or stops it.
#include <oneapi/tbb/global_control.h>
#include <QCheckBox>
#include <fstream>
#include <map>

#include "tests/charts_ui/chart_window_support.hpp"
#include "tests/charts_ui/market_quotes_fixture.hpp"
#include "tests/curves/csv_lines.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/thread_counts.hpp"

namespace {

// Quotes a market might give, neither method's own spreads.
const char* const quoteRows = "0.5\t60\n2\t120\n5\t150\n10\t140\n";
const char* const quoteCsv = "T,spread_bp\n0.5,60\n2,120\n5,150\n10,140\n";

class MarketQuotesMethodsTest : public MarketQuotesWindowTest {
  protected:
    void SetUp() override {
        MarketQuotesWindowTest::SetUp();
        quotesFile = folder.filePath(QStringLiteral("quotes.csv")).toStdString();
        std::ofstream(quotesFile) << quoteCsv;
    }

    // brevant-cli --fit X,sigma --quotes FILE with these options, as its
    // lines "name<TAB>value" read.
    std::map<std::string, double> commandLineFit(std::vector<std::string> options) const {
        options.insert(options.end(), {"--fit", "X,sigma", "--quotes", quotesFile});
        const ProgramRun run = runProgram(BREVANT_CLI, options);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        std::map<std::string, double> fitted;
        for (const std::string& line : splitLines(run.out)) {
            const std::size_t tab = line.find('\t');
            fitted[line.substr(0, tab)] = numbersOf(line.substr(tab + 1)).at(0);
        }
        return fitted;
    }

    static void expectFitted(const MarketQuotesPanel& panel,
                             const std::map<std::string, double>& expected) {
        ASSERT_TRUE(panel.fitted()) << panel.fitText().toStdString();
        const FittedValues& fitted = *panel.fitted();
        EXPECT_TRUE(sameBits(fitted.record.X, expected.at("X"))) << fitted.record.X;
        EXPECT_TRUE(sameBits(fitted.record.sigma, expected.at("sigma"))) << fitted.record.sigma;
        EXPECT_TRUE(sameBits(fitted.rmseBasisPoints, expected.at("rmse_bp")));
        EXPECT_EQ(fitted.iterations, expected.at("iterations"));
    }

    std::string quotesFile;
};

// The fitted values, the RMSE and the iterations are the command line's, and
// the dashed curve is the two-factor curve of the fitted values, fitted on
// one thread and again on all.
TEST_F(MarketQuotesMethodsTest, TheTwoFactorFitIsTheCommandLinesBitForBit) {
    TermStructureWindow& window = openWindow();
    pasteRows(window, QString::fromLatin1(quoteRows));
    chooseMethod(window, QStringLiteral("Two-factor"));
    const std::map<std::string, double> expected = commandLineFit({"--method", "two-factor"});
    std::vector<std::string> rows;
    withOneThreadAndWithAll([&] {
        fitAndWait(window);
        const MarketQuotesPanel& panel = window.marketQuotes();
        ASSERT_NO_FATAL_FAILURE(expectFitted(panel, expected));
        const FittedValues& fitted = *panel.fitted();
        EXPECT_EQ(panel.fitText(),
                  QStringLiteral("Fitted X = %1, sigma = %2 by the two-factor method; RMSE %3 "
                                 "bp, %4 iterations.")
                      .arg(fitted.record.X, 0, 'g', 8)
                      .arg(fitted.record.sigma, 0, 'g', 8)
                      .arg(fitted.rmseBasisPoints, 0, 'g', 3)
                      .arg(fitted.iterations));
        if (rows.empty()) {
            rows = splitLines(programOutput(
                BREVANT_CLI,
                {"--method", "two-factor", "--X", fieldNumberText(fitted.record.X), "--sigma",
                 fieldNumberText(fitted.record.sigma), "--term-structure", maturityList(window)}));
        }
        const charts::Curve* curve = spreadCurveNamed(window, QStringLiteral("Fitted"));
        ASSERT_NE(curve, nullptr);
        ASSERT_EQ(rows.size(), curve->y.size() + 1);
        for (std::size_t i = 0; i < curve->y.size(); ++i) {
            ASSERT_TRUE(sameBits(curve->y[i], numbersOf(rows[i + 1])[4])) << rows[i + 1];
        }
    });
}

// The series' fit is today's at the model's 200 steps, stays with "Both",
// which fits by the series too, and is cleared by the two-factor method and
// by other Steps; a fit at other Steps is the command line's at --steps.
TEST_F(MarketQuotesMethodsTest, AChangedMethodOrStepsClearsTheFit) {
    TermStructureWindow& window = openWindow();
    MarketQuotesPanel& panel = window.marketQuotes();
    pasteRows(window, QString::fromLatin1(quoteRows));
    fitAndWait(window);
    ASSERT_NO_FATAL_FAILURE(expectFitted(panel, commandLineFit({})));
    EXPECT_TRUE(panel.fitText().startsWith(QStringLiteral("Fitted X = ")));
    EXPECT_FALSE(panel.fitText().contains(QStringLiteral("two-factor")))
        << panel.fitText().toStdString();
    const QString seriesText = panel.fitText();

    // End goes to "Both" straight from "Series", past no two-factor fit.
    QTest::keyClick(window.focusWidget(), Qt::Key_M, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    ASSERT_EQ(window.methods(), TermStructureMethods::both);
    ASSERT_TRUE(waitForCurves(window));
    ASSERT_NO_FATAL_FAILURE(expectFitted(panel, commandLineFit({})));
    EXPECT_EQ(panel.fitText(), seriesText);
    EXPECT_TRUE(drawsFittedCurve(window));

    chooseMethod(window, QStringLiteral("Two-factor"));
    expectNoFitOffered(window);
    EXPECT_EQ(panel.fitText(),
              QStringLiteral("Fit cleared: the method changed since it was made."));

    fitAndWait(window);
    ASSERT_TRUE(panel.fitted()) << panel.fitText().toStdString();
    chooseMethod(window, QStringLiteral("Series"));
    expectNoFitOffered(window);
    EXPECT_EQ(panel.fitText(),
              QStringLiteral("Fit cleared: the method changed since it was made."));

    // The series of other Steps is another curve: the 200-step fit goes.
    fitAndWait(window);
    ASSERT_TRUE(panel.fitted()) << panel.fitText().toStdString();
    ASSERT_NO_FATAL_FAILURE(typeSteps(window, QStringLiteral("400")));
    expectNoFitOffered(window);
    EXPECT_EQ(panel.fitText(), QStringLiteral("Fit cleared: the steps changed since it was made."));
    fitAndWait(window);
    ASSERT_NO_FATAL_FAILURE(expectFitted(panel, commandLineFit({"--steps", "400"})));
}

// A method chosen while the fit runs stops it: the old method's fit never
// shows up as the new one's.
TEST_F(MarketQuotesMethodsTest, AMethodChosenDuringTheFitStopsIt) {
    // One thread: the two-factor fit outlasts the keystrokes that follow.
    const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    TermStructureWindow& window = openWindow();
    MarketQuotesPanel& panel = window.marketQuotes();
    pasteRows(window, QString::fromLatin1(quoteRows));
    chooseMethod(window, QStringLiteral("Two-factor"));
    press(window, QStringLiteral("&Fit"));
    ASSERT_TRUE(panel.isFitting());
    EXPECT_EQ(panel.fitText(), QStringLiteral("Fitting by the two-factor method..."));
    chooseMethod(window, QStringLiteral("Both"));
    EXPECT_FALSE(panel.isFitting());
    EXPECT_EQ(panel.fitText(), QStringLiteral("Fit stopped: the method changed."));
    QTest::qWait(1500);
    settleEvents();
    expectNoFitOffered(window);
    EXPECT_EQ(panel.fitText(), QStringLiteral("Fit stopped: the method changed."));
}

// A record without the two-factor equation (sigma 0, X alone fitted) gives
// no fit, in the command line's words.
TEST_F(MarketQuotesMethodsTest, ATwoFactorFitThatFailsSaysWhyAsTheCommandLine) {
    TermStructureWindow& window = openWindow();
    retype(PricerControl::sigma, "0");
    pasteRows(window, QString::fromLatin1(quoteRows));
    for (QCheckBox* choice : window.findChildren<QCheckBox*>()) {
        if (choice->text() == QStringLiteral("sigma")) {
            QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier,
                              QPoint(4, choice->height() / 2));
            ASSERT_FALSE(choice->isChecked());
        }
    }
    chooseMethod(window, QStringLiteral("Two-factor"));
    fitAndWait(window);
    const ProgramRun run = runProgram(BREVANT_CLI, {"--method", "two-factor", "--sigma", "0",
                                                    "--fit", "X", "--quotes", quotesFile});
    EXPECT_EQ(run.exitStatus, 1);
    const std::string prefix = "brevant-cli: ";
    ASSERT_TRUE(run.err.starts_with(prefix)) << run.err;
    const std::string message = run.err.substr(prefix.size(), run.err.size() - prefix.size() - 1);
    EXPECT_EQ(window.marketQuotes().fitText().toStdString(), "No fit: " + message + ".");
    expectNoFitOffered(window);
}

}  // namespace
