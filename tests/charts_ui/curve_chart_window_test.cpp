/*
 * Drives the curve chart window through its dialog by keys, clicks and file dialogs, and checks
 * what it draws, warns of and saves. Each OK hands the dialog's parameters to three views, of
 * discount factors, zero rates and forward rates, and fades the curves of the OK before. Expected
 * points are recomputed from dialog.params() and compared bit for bit, while the warning and the
 * saved data are compared with the command-line program's output. Typed values take effect at OK,
 * so the tests retype first and press OK after.
 */
#include "discount_sum/charts/curve_chart_window.hpp"

#include <QLabel>

#include "analytics/discount_bond.hpp"
#include "analytics/forward_rate.hpp"
#include "tests/charts_ui/chart_window_support.hpp"
#include "tests/discount_sum_ui/discount_sum_dialog_fixture.hpp"
#include "tests/support/record_bits.hpp"

namespace {

namespace Control = DiscountSumControl;

// Googletest builds a new fixture for each test, so each starts with its own dialog and an empty
// temporary folder, which is removed with the fixture.
class CurveChartWindowTest : public DiscountSumDialogTest {
  protected:
    // Uses EXPECT_NE because the ASSERT macros return without a value, which a function returning
    // a reference cannot do.
    CurveChartWindow& openWindow() {
        pressKey(Qt::Key_T, Qt::ControlModifier);
        CurveChartWindow* window = dialog.curveChartWindow();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    void pressOk() { QTest::mouseClick(dialog.control(Control::ok), Qt::LeftButton); }

    QTemporaryDir folder;
};

TEST_F(CurveChartWindowTest, TheWindowMenuOffersItBelowTheAboutEntry) {
    const QStringList entries =
        chooseFromWindowMenu([this] { pressKey(Qt::Key_Menu); }, "Curve Chart...");
    ASSERT_GE(entries.size(), 2);
    // Only the last two entries are compared, as others may stand above them. The size check
    // before keeps the start position from going negative.
    EXPECT_EQ(entries.mid(entries.size() - 2),
              (QStringList{"&About Ondrelle...", "Curve Chart..."}));
    ASSERT_NE(dialog.curveChartWindow(), nullptr);
    EXPECT_TRUE(dialog.curveChartWindow()->isVisible());
    // The window must not be modal: other tests retype fields and press OK in the dialog while it
    // stays open.
    EXPECT_FALSE(dialog.curveChartWindow()->isModal());
}

TEST_F(CurveChartWindowTest, EachOkDrawsTheThreeCurvesOverThePreviousOnes) {
    CurveChartWindow& window = openWindow();
    ASSERT_EQ(window.chartViews().size(), 3u);
    EXPECT_TRUE(window.chartViews()[0]->curves().empty()) << "nothing before the first OK";

    pressOk();
    for (const charts::CurveChartView* view : window.chartViews()) {
        ASSERT_EQ(view->curves().size(), 1u);
        EXPECT_EQ(view->curves()[0].x.size(), 50000u);
        EXPECT_FALSE(view->curves()[0].faded);
    }
    // Kept as a copy, because the second OK below changes the dialog's parameters and the faded
    // curve is still checked against these.
    const analytics::ShortRateParams first = dialog.params();
    const charts::Curve& factors = window.chartViews()[0]->curves()[0];
    const charts::Curve& zeroRates = window.chartViews()[1]->curves()[0];
    const charts::Curve& forwardRates = window.chartViews()[2]->curves()[0];
    // Point i stands at index i - 1 with t = i * 0.01, so i = 100 is t = 1 at index 99 and i =
    // 50000 is t = 500. The times must be formed by this same product, as adding up 0.01 would
    // give other bits.
    for (const int i : {1, 100, 1000, 24358, 50000}) {
        const double t = i * 0.01;
        const std::size_t at = static_cast<std::size_t>(i - 1);
        const double factor = analytics::discountFactor(first, t);
        EXPECT_TRUE(sameBits(factors.x[at], t));
        EXPECT_TRUE(sameBits(factors.y[at], factor)) << t;
        EXPECT_TRUE(sameBits(zeroRates.y[at], -std::log(factor) / t)) << t;
        EXPECT_TRUE(sameBits(forwardRates.y[at], analytics::forwardRate(first, t))) << t;
    }
    // Thinned to a few points a pixel column, not 50,000.
    EXPECT_LT(window.chartViews()[2]->drawnPoints(0).size(), 5000);

    retype(Control::r, "0.04");
    pressOk();
    for (const charts::CurveChartView* view : window.chartViews()) {
        ASSERT_EQ(view->curves().size(), 2u);
        EXPECT_TRUE(view->curves()[0].faded) << "the previous OK's, beneath";
        EXPECT_FALSE(view->curves()[1].faded);
    }
    // Index 0 is the older curve and index 1 the newer; index 99 is t = 1. The curves are fetched
    // again rather than read through the references taken before the second OK.
    EXPECT_TRUE(
        sameBits(window.chartViews()[0]->curves()[0].y[99], analytics::discountFactor(first, 1.0)));
    EXPECT_TRUE(sameBits(window.chartViews()[0]->curves()[1].y[99],
                         analytics::discountFactor(dialog.params(), 1.0)));
}

// The order is reversed here: the OK comes before the window exists, so its result has to be kept
// until the window opens. Index 0 is t = 0.01.
TEST_F(CurveChartWindowTest, OpenedAfterAnOkItDrawsThatOk) {
    pressOk();
    CurveChartWindow& window = openWindow();
    ASSERT_EQ(window.chartViews()[1]->curves().size(), 1u);
    EXPECT_TRUE(sameBits(window.chartViews()[1]->curves()[0].y[0],
                         -std::log(analytics::discountFactor(dialog.params(), 0.01)) / 0.01));
}

// A beta outside the model is drawn as it stands and named in the status,
// its tooltip in ondrelle-cli's words; an OK inside the model clears it.
TEST_F(CurveChartWindowTest, TheStatusWarnsOfABetaOutsideTheModel) {
    retype(Control::beta, "-0.5");
    pressOk();
    CurveChartWindow& window = openWindow();
    EXPECT_TRUE(window.statusText().endsWith(
        ". Outside the model, valued as it stands: beta = -0.5 (beta > 0)"))
        << window.statusText().toStdString();
    // The warning is read from standard error, apart from the curve on standard output.
    const std::string printed = runProgram(ONDRELLE_CLI, {"--beta", "-0.5", "--curve"}).err;
    // The status label is found by its text, since the tooltip is needed as well as the words
    // statusText() gives.
    QLabel* status = nullptr;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text() == window.statusText()) {
            status = label;
        }
    }
    ASSERT_NE(status, nullptr);
    // The whole of standard error must equal the program's prefix, the tooltip and a newline, so
    // one extra printed line fails this.
    EXPECT_EQ("ondrelle-cli: " + status->toolTip().toStdString() + "\n", printed);
    retype(Control::beta, "1");
    pressOk();
    EXPECT_FALSE(window.statusText().contains("Outside")) << window.statusText().toStdString();
}

TEST_F(CurveChartWindowTest, SavedDataIsTheCommandLinesOutputAndThePictureIsDrawn) {
    ASSERT_TRUE(folder.isValid());
    // The typed r and the click on zeros mirror the --r 0.05 and --zeros arguments below; both
    // must come before OK to reach the curves.
    retype(Control::r, "0.05");
    QTest::mouseClick(dialog.control(Control::zeros), Qt::LeftButton);
    pressOk();
    CurveChartWindow& window = openWindow();
    const QString path = folder.filePath("curve.csv");
    EXPECT_TRUE(saveThroughDialog(window, "Save Data...", path).opened);
    const std::string printed = programOutput(ONDRELLE_CLI, {"--r", "0.05", "--zeros", "--curve"});
    ASSERT_FALSE(printed.empty());
    // Compared byte for byte, so line ends and the digits of each number must agree too.
    EXPECT_EQ(fileBytes(path), printed);

    const QString png = folder.filePath("curves.png");
    saveThroughDialog(window, "Save Picture...", png);
    // A picture that was not saved loads as a null image, which expectDrawnChart rejects first.
    expectDrawnChart(QImage(png));
}

}  // namespace
