/*
 * Drives the pricing dialog and the term-structure window it opens with keystrokes and mouse
 * events, then checks the curves, status line, tooltip and saved files. A change in the dialog or
 * in the window's own fields starts a valuation off the window's thread, so the tests wait for the
 * curves before they read them. Expected numbers come from calling the pricing functions on a
 * claim rebuilt from the dialog's record, or from running the command line on the window's
 * maturities, and are compared by bits or bytes. Curve 0 is the record's own X; the curves after
 * it are the other leverage ratios.
 */
#include "pricer/charts/term_structure_window.hpp"

#include <QAbstractAxis>
#include <QSpinBox>
#include <algorithm>

#include "analytics/discount_bond.hpp"
#include "pricer/model/converged_probability.hpp"
#include "pricer/model/risky_zero_price.hpp"
#include "tests/charts_ui/chart_window_support.hpp"
#include "tests/charts_ui/term_structure_window_fixture.hpp"
#include "tests/support/record_bits.hpp"

#include <oneapi/tbb/global_control.h>

using namespace pricer_model;

namespace {

TEST_F(TermStructureWindowTest, TheWindowMenuOffersItBelowTheAboutEntry) {
    // The menu is opened by its key inside the callback, so the helper can pick the entry while
    // the menu is up.
    const QStringList entries =
        chooseFromWindowMenu([this] { pressKey(Qt::Key_Menu); }, "Term Structure...");
    ASSERT_GE(entries.size(), 2);
    // Only the last four entries are compared, so entries higher in the menu can change without
    // failing this test.
    EXPECT_EQ(
        entries.mid(entries.size() - 4),
        (QStringList{"&About Brevant...", "Term Structure...", "Sensitivities...", "Book..."}));
    TermStructureWindow* window = dialog.termStructureWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isModal());
    // A window of fixed size has equal minimum and maximum widths, so a strict inequality shows
    // that it can be resized.
    EXPECT_LT(window->minimumWidth(), window->maximumWidth()) << "resizable";
    EXPECT_TRUE(waitForCurves(*window));
}

TEST_F(TermStructureWindowTest, CtrlTShowsBothChartsWithFourNamedCurves) {
    TermStructureWindow& window = openWindow();
    ASSERT_EQ(window.chartViews().size(), 2u);
    for (const charts::CurveChartView* view : window.chartViews()) {
        EXPECT_EQ(curveNames(*view),
                  (QStringList{"X = 1.4 (record)", "X = 1.2", "X = 2", "X = 3"}));
        // The ends are compared exactly, not within a tolerance: the first and last maturities
        // must be the doubles 0.05 and 30 themselves.
        for (const charts::Curve& curve : view->curves()) {
            EXPECT_GE(curve.x.size(), 120u);
            EXPECT_EQ(curve.x.front(), 0.05);
            EXPECT_EQ(curve.x.back(), 30.0);
        }
    }
    EXPECT_FALSE(window.chartViews()[0]->isPending());
}

TEST_F(TermStructureWindowTest, EveryPointIsTheEnginesPriceAndProbability) {
    TermStructureWindow& window = openWindow();
    const charts::CurveChartView& spreads = *window.chartViews()[0];
    const charts::CurveChartView& probabilities = *window.chartViews()[1];
    // Same order as the window's curves, the record's 1.4 first, because c indexes this array, the
    // window's curves and both charts alike.
    const double leverageRatios[] = {1.4, 1.2, 2.0, 3.0};
    for (std::size_t c = 0; c < 4; ++c) {
        for (std::size_t i = 0; i < window.maturities().size(); ++i) {
            // The claim starts as the record's and takes over only X and T, so the other inputs
            // are those the window was given.
            CreditParams claim = creditParamsOf(dialog.record());
            claim.X = leverageRatios[c];
            claim.T = window.maturities()[i];
            const double price = riskyZeroPrice(claim);
            const double factor = analytics::discountFactor(shortRateOf(claim), claim.T);
            ASSERT_TRUE(sameBits(window.curves()[c].claims[i].riskyZeroPrice, price));
            ASSERT_TRUE(sameBits(probabilities.curves()[c].y[i], defaultProbability(claim)))
                << "X " << claim.X << ", T " << claim.T;
            // The spread is -ln(price / factor) / T in basis points: a ratio of 0.99 at T = 2
            // gives 10000 * 0.01005 / 2, about 50.3 bp. When price equals factor the logarithm is
            // 0 and the product is -0.0; adding 0.0 makes it +0.0, which matters because the two
            // zeros differ in their bits.
            ASSERT_TRUE(
                sameBits(spreads.curves()[c].y[i], -1e4 * std::log(price / factor) / claim.T + 0.0))
                << "X " << claim.X << ", T " << claim.T;
        }
    }
}

TEST_F(TermStructureWindowTest, EditingXInTheDialogRedrawsTheCurvesAndTheOldOnesFade) {
    TermStructureWindow& window = openWindow();
    QTest::mouseClick(field(PricerControl::X), Qt::LeftButton);
    retype(PricerControl::X, "1.6");
    // Read before any wait: once the new curves are shown the chart is no longer pending, and this
    // state could not be seen.
    EXPECT_TRUE(window.chartViews()[0]->isPending()) << "the old curves stay, pale";
    EXPECT_EQ(window.chartViews()[0]->curves().size(), 4u);
    ASSERT_TRUE(waitForCurves(window));
    EXPECT_FALSE(window.chartViews()[0]->isPending());
    EXPECT_EQ(window.curves().front().X, 1.6);
    EXPECT_EQ(window.chartViews()[0]->curves().front().name, "X = 1.6 (record)");
    CreditParams claim = creditParamsOf(dialog.record());
    claim.T = window.maturities()[7];
    // The claim was built after the edit, so it carries X = 1.6; curves left over from 1.4 would
    // not match it.
    EXPECT_TRUE(sameBits(window.curves().front().claims[7].riskyZeroPrice, riskyZeroPrice(claim)));

    // The coupon is no input of a zero-coupon claim: nothing to value.
    retype(PricerControl::C, "6");
    // No wait is needed here: a change that does need a valuation makes isValuing true by the time
    // retype returns.
    EXPECT_FALSE(window.isValuing());
}

TEST_F(TermStructureWindowTest, ARecordChangeCancelsTheRunUnderWay) {
    // On one thread a run outlasts the keystrokes that follow it, however
    // fast the valuation.
    const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    // The limit holds only while oneThread lives, so it is set before the window's first run and
    // stays in scope until the test ends.
    TermStructureWindow& window = openWindow();
    // A fatal assertion in a helper only returns from that helper; this macro ends the test as
    // well, so nothing below reads curves that never came.
    ASSERT_NO_FATAL_FAILURE(retypeSigmaWhileItIsValued(window));
    // The dialog's record now holds sigma 0.25, the last value typed, so a match rules out curves
    // from the stopped run for 0.3.
    CreditParams claim = creditParamsOf(dialog.record());
    claim.T = window.maturities()[30];
    EXPECT_TRUE(
        sameBits(window.curves().front().claims[30].defaultProbability, defaultProbability(claim)));
}

TEST_F(TermStructureWindowTest, TheOtherLeverageRatiosAreTypedInTheWindow) {
    TermStructureWindow& window = openWindow();
    auto* others = window.findChild<QLineEdit*>();
    ASSERT_NE(others, nullptr);
    // The typed list replaces 1.2, 2 and 3 but not the record's own X, which stays first: four
    // curves become three.
    retypeField(others, "2.5, 5");
    ASSERT_TRUE(waitForCurves(window));
    EXPECT_EQ(curveNames(*window.chartViews()[1]),
              (QStringList{"X = 1.4 (record)", "X = 2.5", "X = 5"}));
    // Text that is no list of numbers keeps the curves of the last list.
    QTest::keyClick(others, Qt::Key_End);
    // With the caret at the end the text becomes "2.5, 5x", whose last item is no number.
    QTest::keyClicks(others, "x");
    EXPECT_FALSE(window.isValuing());
    EXPECT_EQ(window.otherLeverageRatios(), (std::vector<double>{2.5, 5.0}));
}

// The steps are typed into the window's spin box and Enter values the curves
// again: every point the bits of its claim with that series.
TEST_F(TermStructureWindowTest, TheSeriesStepsAreSetInTheWindow) {
    TermStructureWindow& window = openWindow();
    auto* steps = window.findChild<QSpinBox*>();
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->value(), 200);
    // At the default 200 steps the status leaves the step count out; it is named only after a
    // change, as below.
    EXPECT_FALSE(window.statusText().contains("step")) << window.statusText().toStdString();
    ASSERT_NO_FATAL_FAILURE(typeSteps(window, "400"));
    EXPECT_EQ(window.seriesSteps(), 400);
    EXPECT_TRUE(window.statusText().contains("120 maturities with 400-step series, valued in"))
        << window.statusText().toStdString();
    // One maturity of the record's curve is sampled here, against the same claim valued with 400
    // steps passed explicitly.
    CreditParams claim = creditParamsOf(dialog.record());
    claim.T = window.maturities()[60];
    EXPECT_TRUE(sameBits(window.curves().front().claims[60].defaultProbability,
                         defaultProbability(claim, 400)));
}

// "auto" typed into the Steps field values every point at the series' limit;
// the status names the largest estimate, and "Save Data..." writes the
// estimates beside the values as brevant-cli --steps auto does.
TEST_F(TermStructureWindowTest, TheStepsFieldTakesAuto) {
    TermStructureWindow& window = openWindow();
    auto* steps = window.findChild<QSpinBox*>();
    ASSERT_NE(steps, nullptr);
    ASSERT_NO_FATAL_FAILURE(typeSteps(window, "auto"));
    // "auto" is kept as the special value autoSeriesSteps, not as a step count, and the field
    // shows it again as the word.
    EXPECT_EQ(window.seriesSteps(), autoSeriesSteps);
    EXPECT_EQ(steps->text(), "auto");
    // The largest estimate is worked out over every claim of every curve, because the status gives
    // a single figure for the whole window.
    double largest = 0.0;
    for (const TermStructureCurve& curve : window.curves()) {
        for (const ClaimValue& claim : curve.claims) {
            EXPECT_TRUE(claim.settled);
            largest = std::max(largest, claim.defaultProbabilityError);
        }
    }
    // A zero here would mean that no claim carries an estimate, and the upper bound below would
    // then pass without testing anything.
    EXPECT_GT(largest, 0.0);
    EXPECT_LE(largest, defaultSeriesTolerance);
    // Three digits of the estimate, and no finding: the extrapolated Q's
    // near 0 (X 3 at short maturities) stay within their estimates of it.
    EXPECT_TRUE(window.statusText().contains(
        QStringLiteral("120 maturities at auto steps (largest error estimate %1), valued in")
            .arg(largest, 0, 'g', 3)))
        << window.statusText().toStdString();
    // "left" is the word that marks the finding of a probability outside [0, 1].
    EXPECT_FALSE(window.statusText().contains("left")) << window.statusText().toStdString();
    CreditParams claim = creditParamsOf(dialog.record());
    claim.T = window.maturities()[60];
    EXPECT_TRUE(sameBits(window.curves().front().claims[60].defaultProbability,
                         convergedDefaultProbability(claim).defaultProbability));
}

// Three steps miss so many crossings that Q falls beyond about 15 years: the
// status says so in brevant-cli's words, and 200 steps say nothing.
TEST_F(TermStructureWindowTest, TheStatusTellsAProbabilityThatFallsAsTheMaturityGrows) {
    // The window opens with 200 steps, so this is the control case for the three steps typed next.
    TermStructureWindow& window = openWindow();
    EXPECT_FALSE(window.statusText().contains("falls")) << window.statusText().toStdString();
    ASSERT_NO_FATAL_FAILURE(typeSteps(window, "3"));
    // The start and the end of the sentence are checked separately, which leaves the numbers
    // between them free.
    EXPECT_TRUE(
        window.statusText().contains(". The default probability falls as the maturity grows (Q = "))
        << window.statusText().toStdString();
    EXPECT_TRUE(window.statusText().endsWith("): more steps of the series resolve it"))
        << window.statusText().toStdString();
}

TEST_F(TermStructureWindowTest, TheStatusWarnsOfEveryCurveOutsideTheModel) {
    TermStructureWindow& window = openWindow();
    EXPECT_FALSE(window.statusText().contains("Outside")) << window.statusText().toStdString();
    // Two edits, one in the dialog and one in the window, are covered by a single wait. X = 2 is
    // inside the range and must not be named; X = 1 must be, because the bound X > 1 is strict.
    retype(PricerControl::X, "0.9");
    retypeField(window.findChild<QLineEdit*>(), "2, 1");
    ASSERT_TRUE(waitForCurves(window));
    EXPECT_TRUE(window.statusText().endsWith(
        " ms. Outside the model, valued as they stand: X = 0.9, X = 1 (X > 1)"))
        << window.statusText().toStdString();
    // The status groups its warnings by parameter: both X values share one range, and rho follows
    // after a semicolon.
    retype(PricerControl::rho, "-1.5");
    ASSERT_TRUE(waitForCurves(window));
    EXPECT_TRUE(
        window.statusText().endsWith(": X = 0.9, X = 1 (X > 1); rho = -1.5 (-1 <= rho <= 1)"))
        << window.statusText().toStdString();
    // Its tooltip has each warning as brevant-cli --term-structure words it.
    QLabel* status = nullptr;
    // The status label is found by its text, so the search has to come after the last wait, when
    // the text is final.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text() == window.statusText()) {
            status = label;
        }
    }
    ASSERT_NE(status, nullptr);
    // Unlike the status, the tooltip gives one line to each warning and is not grouped: the
    // record's X and rho come first, then the X = 1 typed in the window.
    EXPECT_EQ(status->toolTip(),
              "X = 0.9 is outside the model's range X > 1; the values are computed as they stand\n"
              "rho = -1.5 is outside the model's range -1 <= rho <= 1; the values are computed as "
              "they stand\n"
              "X = 1 is outside the model's range X > 1; the values are computed as they stand");
}

// Inside the model's ranges the series can still sum past 1: the status and
// its tooltip tell it in the command line's words for the same maturities.
TEST_F(TermStructureWindowTest, TheStatusTellsADefaultProbabilityOutsideZeroToOne) {
    const std::vector<std::pair<int, const char*>> fields = {
        {PricerControl::sigma, "0.001"}, {PricerControl::X, "1.0001"},
        {PricerControl::eta, "0"},       {PricerControl::r, "-0.01"},
        {PricerControl::alpha, "0.005"}, {PricerControl::omega, "1"}};
    // All six fields are typed before the window opens, so its first valuation already uses them
    // and there is no earlier run to wait for.
    for (const auto& [control, text] : fields) {
        retype(control, text);
    }
    TermStructureWindow& window = openWindow();
    std::string list;
    for (const double T : window.maturities()) {
        if (!list.empty()) {
            list += ',';
        }
        list += fieldNumberText(T);
    }
    // The options repeat the typed fields one for one; an edit to either list must be made in the
    // other too, or the two findings will differ.
    const ProgramRun printed =
        runProgram(BREVANT_CLI, {"--sigma", "0.001", "--X", "1.0001", "--eta", "0", "--r", "-0.01",
                                 "--alpha", "0.005", "--omega", "1", "--term-structure", list});
    const std::string prefix = "brevant-cli: ";
    // Asserted before the text is cut, since the cut below goes by the prefix's length and not by
    // its content.
    ASSERT_TRUE(printed.err.starts_with(prefix + "the default probability left [0, 1] (Q = "))
        << printed.err;
    // Drops the prefix and the final newline: with 80 characters printed and a prefix of 13, it
    // keeps 80 - 13 - 1 = 66.
    const QString finding = QString::fromStdString(
        printed.err.substr(prefix.size(), printed.err.size() - prefix.size() - 1));
    // The status starts the finding as a sentence: mid(1) removes the small "t" and a capital "T"
    // takes its place. The tooltip below keeps the command line's spelling.
    EXPECT_TRUE(window.statusText().endsWith(" ms. T" + finding.mid(1)))
        << window.statusText().toStdString();
    QLabel* status = nullptr;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text() == window.statusText()) {
            status = label;
        }
    }
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->toolTip(), finding);
    // The points past 1 are drawn again, marked, over the record's curve.
    EXPECT_TRUE(curveNames(*window.chartViews()[1])
                    .contains(QStringLiteral("X = 1.0001 (record): Q outside [0, 1]")))
        << curveNames(*window.chartViews()[1]).join(", ").toStdString();
    // The marking belongs to the probability chart alone; the spread chart gets no such extra
    // curve.
    EXPECT_FALSE(curveNames(*window.chartViews()[0]).join(",").contains("outside"));
}

TEST_F(TermStructureWindowTest, SavedDataIsTheCommandLinesOutputByteForByte) {
    // Both fields are set before the window opens, so the curves saved are those of the edited
    // record.
    retype(PricerControl::X, "1.3");
    retype(PricerControl::omega, "0.45");
    TermStructureWindow& window = openWindow();
    const QString path = folder.filePath("curve.csv");
    const SeenModal seen = saveThroughDialog(window, "Save Data...", path);
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join('\n').toStdString();

    std::string list;
    for (const double T : window.maturities()) {
        if (!list.empty()) {
            list += ',';
        }
        list += fieldNumberText(T);
    }
    // Only the record's X is passed, though four curves are drawn: the file holds the record's
    // curve. No step option is needed, as the window is still at its default.
    const std::string printed =
        programOutput(BREVANT_CLI, {"--X", "1.3", "--omega", "0.45", "--term-structure", list});
    // Without this, a command that printed nothing would agree with an empty file.
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(fileBytes(path), printed);
}

TEST_F(TermStructureWindowTest, SavedPicturesShowTheCharts) {
    TermStructureWindow& window = openWindow();
    const QString png = folder.filePath("charts.png");
    saveThroughDialog(window, "Save Picture...", png);
    // A file that is missing or cannot be read gives a null QImage, so this also checks that the
    // picture was written.
    expectDrawnChart(QImage(png));
    const QString svg = folder.filePath("drawing.svg");
    saveThroughDialog(window, "Save Picture...", svg);
    const std::string drawing = fileBytes(svg);
    EXPECT_NE(drawing.find("<svg"), std::string::npos);
    // An SVG is text, so the title can be searched for, provided it was drawn as text and not as
    // outlines.
    EXPECT_NE(drawing.find("Credit spread"), std::string::npos);
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join('\n').toStdString();
}

TEST_F(TermStructureWindowTest, HoverNamesThePointAndZoomIsLinkedAndResets) {
    TermStructureWindow& window = openWindow();
    charts::CurveChartView& spreads = *window.chartViews()[0];
    charts::CurveChartView& probabilities = *window.chartViews()[1];
    const charts::Curve& record = spreads.curves().front();
    // The hover point is computed from a point of the curve itself, so the pointer lands on the
    // line whatever the chart's size.
    const QPoint over = viewPointOf(spreads, QPointF(record.x[60], record.y[60]));
    hoverAt(spreads, over);
    EXPECT_TRUE(spreads.hoverText().startsWith("X = 1.4 (record)"))
        << spreads.hoverText().toStdString();
    EXPECT_TRUE(spreads.hoverText().contains(
        QStringLiteral("T = %1").arg(QString::number(record.x[60], 'g', 6))));
    // The axes carry their units; the hover names the quantities alone.
    QStringList titles;
    for (const charts::CurveChartView* view : {&spreads, &probabilities}) {
        for (const QAbstractAxis* axis : view->chart()->axes()) {
            titles << axis->titleText();
        }
    }
    EXPECT_EQ(titles, (QStringList{"T (years)", "spread (bp)", "T (years)", "Q (probability)"}));

    // The whole range is kept before zooming, as the reset below has to restore exactly these two
    // ends.
    const double wholeFrom = spreads.xFrom();
    const double wholeTo = spreads.xTo();
    turnWheel(spreads, over, 2);
    // Two wheel steps must leave less than 70% of the range: of a span of 30 years, under 21.
    EXPECT_LT(spreads.xTo() - spreads.xFrom(), (wholeTo - wholeFrom) * 0.7);
    EXPECT_EQ(probabilities.xFrom(), spreads.xFrom());
    EXPECT_EQ(probabilities.xTo(), spreads.xTo());

    // The double click goes to the other chart than the wheel did, so the link is tested in both
    // directions. The position only has to lie inside the chart.
    QTest::mouseDClick(probabilities.viewport(), Qt::LeftButton, Qt::NoModifier, over);
    EXPECT_EQ(spreads.xFrom(), wholeFrom);
    EXPECT_EQ(spreads.xTo(), wholeTo);

    // A dragged rectangle zooms to itself.
    const QPoint corner = viewPointOf(probabilities, QPointF(5, 0.1));
    // Both corners are turned into pixels after the reset and before the press, while the chart
    // still has the scale they are meant for.
    const QPoint opposite = viewPointOf(probabilities, QPointF(10, 0.3));
    QTest::mousePress(probabilities.viewport(), Qt::LeftButton, Qt::NoModifier, corner);
    // The move between press and release is what stretches the rectangle from one corner to the
    // other.
    hoverAt(probabilities, opposite);
    QTest::mouseRelease(probabilities.viewport(), Qt::LeftButton, Qt::NoModifier, opposite);
    // The ends are only near 5 and 10 because the mouse works in whole pixels: 30 years over 600
    // pixels, for example, would be 0.05 years a pixel.
    EXPECT_NEAR(probabilities.xFrom(), 5, 0.2);
    EXPECT_NEAR(probabilities.xTo(), 10, 0.2);
    EXPECT_NEAR(spreads.xFrom(), 5, 0.2);
}

}  // namespace
