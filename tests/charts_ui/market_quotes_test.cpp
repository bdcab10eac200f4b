// The term-structure window's market quotes, driven by a person's keys: typed,
// pasted and loaded quotes drawn as marks on the spread chart, a fit off the
// window's thread that can be stopped, and "Use Fitted Values" changing the
// record. The quotes are the literal valuation's spreads of a known record.
#include <QApplication>
#include <QClipboard>
#include <QLegend>
#include <QTableWidget>
#include <QValueAxis>

#include "literal_quantities.hpp"
#include "pricer/charts/term_structure_window.hpp"
#include "tests/charts_ui/chart_window_support.hpp"
#include "tests/charts_ui/market_quotes_fixture.hpp"
#include "tests/pricer_ui/pricer_dialog_fixture.hpp"
#include "tests/support/bits.hpp"

namespace {

constexpr int waitLimit = 60000;  // ms: a loaded machine fits slowly
// Typed into column 0 by typeKnownQuotes and priced by knownSpreads, so index k means the same
// quote in both and in the marks checked below. The count of 4 is repeated there as a literal: a
// maturity added here needs that changed too.
const double quotedMaturities[] = {0.5, 2, 5, 10};

// Quotes made from a record whose X and sigma are known, so that a fit has a right answer to find.
// knownSpreads computes them, typeKnownQuotes enters them through the table's cells, and
// curveNamed finds what the chart then draws.
class MarketQuotesTest : public MarketQuotesWindowTest {
  protected:
    // The record's spreads with X 1.6 and sigma 0.25, from the literal form.
    static std::vector<double> knownSpreads() {
        std::vector<double> spreads;
        for (const double T : quotedMaturities) {
            pricer_quantities::Record record = pricer_quantities::initialRecord();
            // These two values are the answer the fit test must recover, and its tolerances and
            // its expected text repeat them. The other fields stay those of the initial record.
            record.X = 1.6;
            record.sigma = 0.25;
            record.T = T;
            spreads.push_back(literal::spreadBasisPoints(record));
        }
        return spreads;
    }

    // Types each quote into its row, Tab from cell to cell, as a person does.
    void typeKnownQuotes(TermStructureWindow& window) {
        QTableWidget& quotes = table(window);
        quotes.setFocus();
        const std::vector<double> spreads = knownSpreads();
        for (std::size_t k = 0; k < spreads.size(); ++k) {
            for (const int column : {0, 1}) {
                const double value = column == 0 ? quotedMaturities[k] : spreads[k];
                // The text has to carry enough digits to read back as the same double, because the
                // marks are later compared with the computed spreads bit for bit.
                const QString typed = QString::fromStdString(fieldNumberText(value));
                quotes.setCurrentCell(static_cast<int>(k), column);
                // The first key opens the cell's editor, which takes the rest
                // once it is there.
                QTest::keyClicks(&quotes, typed.left(1));
                // Events must run here so that the editor exists and has the focus. Otherwise
                // focusWidget() would still be the table, which the check below rules out before
                // the remaining characters are sent.
                QApplication::processEvents();
                QWidget* editor = QApplication::focusWidget();
                ASSERT_NE(editor, &quotes);
                QTest::keyClicks(editor, typed.mid(1));
                // Return commits the cell, and the events after it let the table take the value
                // before the next cell becomes current.
                QTest::keyClick(editor, Qt::Key_Return);
                QApplication::processEvents();
            }
        }
    }

    // The result points at an element of view.curves(), or is null when no curve has the name. The
    // test below looks up "Quotes" and "Fitted" separately, each after the step that draws it.
    static const charts::Curve* curveNamed(const charts::CurveChartView& view,
                                           const QString& name) {
        for (const charts::Curve& curve : view.curves()) {
            if (curve.name == name) {
                return &curve;
            }
        }
        return nullptr;
    }
};

TEST_F(MarketQuotesTest, TypedQuotesAreFittedAndTheFittedValuesBecomeTheRecords) {
    TermStructureWindow& window = openWindow();
    typeKnownQuotes(window);
    const std::vector<double> spreads = knownSpreads();
    const charts::Curve* marks = curveNamed(*window.chartViews()[0], QStringLiteral("Quotes"));
    ASSERT_NE(marks, nullptr);
    EXPECT_TRUE(marks->marks);
    ASSERT_EQ(marks->x.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(marks->x[k], quotedMaturities[k]);
        EXPECT_TRUE(sameBits(marks->y[k], spreads[k]));
    }

    MarketQuotesPanel& panel = window.marketQuotes();
    // The spy has to exist before the key press. A fit shown during the press is then found by
    // count(), whereas wait() alone would wait for another signal and time out.
    QSignalSpy fitShown(&panel, &MarketQuotesPanel::fitShown);
    press(window, QStringLiteral("&Fit"));
    ASSERT_TRUE(fitShown.count() > 0 || fitShown.wait(waitLimit));
    ASSERT_TRUE(panel.fitted()) << panel.fitText().toStdString();
    // Both tolerances are one part in 1e8 of the known value: 1.6 * 1e-8 for X and 0.25 * 1e-8 for
    // sigma.
    EXPECT_NEAR(panel.fitted()->record.X, 1.6, 1.6e-8);
    EXPECT_NEAR(panel.fitted()->record.sigma, 0.25, 0.25e-8);
    EXPECT_TRUE(panel.fitText().startsWith(QStringLiteral("Fitted X = 1.6, sigma = 0.25; RMSE ")))
        << panel.fitText().toStdString();
    const charts::Curve* fittedCurve =
        curveNamed(*window.chartViews()[0], QStringLiteral("Fitted"));
    ASSERT_NE(fittedCurve, nullptr);
    // The fitted curve is drawn at the window's own maturities, not just at the four quoted ones.
    EXPECT_EQ(fittedCurve->x.size(), window.maturities().size());

    QSignalSpy shown(&window, &TermStructureWindow::curvesShown);
    press(window, QStringLiteral("&Use Fitted Values"));
    // The record has changed by the time the press returns, and it takes the fitted double itself,
    // not the rounded number of the fit's text. The redrawn curves come later, hence the wait
    // further down.
    EXPECT_TRUE(sameBits(dialog.record().X, panel.fitted()->record.X));
    EXPECT_TRUE(sameBits(dialog.record().sigma, panel.fitted()->record.sigma));
    EXPECT_EQ(text(PricerControl::X), fieldNumberText(panel.fitted()->record.X));
    EXPECT_EQ(dialog.record().omega, 0.3) << "a field not fitted stays";
    ASSERT_TRUE(shown.wait(waitLimit));
    EXPECT_TRUE(sameBits(window.curves().front().X, panel.fitted()->record.X));

    // The spread axis follows the record, the quotes and the fit; the other
    // X (1.2 spreads far wider) are drawn but clipped.
    charts::CurveChartView& spreadView = *window.chartViews()[0];
    // Skips points that are not finite, since one infinite y would make the comparisons with the
    // axis meaningless: {150, NaN, 140} gives 150. A curve with no finite point gives minus
    // infinity.
    const auto peak = [](const charts::Curve& curve) {
        double highest = -std::numeric_limits<double>::infinity();
        for (const double y : curve.y) {
            highest = std::isfinite(y) ? std::max(highest, y) : highest;
        }
        return highest;
    };
    const auto* axis = qobject_cast<QValueAxis*>(spreadView.chart()->axes(Qt::Vertical).front());
    ASSERT_NE(axis, nullptr);
    // The first curve is the record's own and must fit under the top of the axis. The second is
    // for another X, and its peak must lie above the top, which shows that it did not stretch the
    // axis.
    EXPECT_GE(axis->max(), peak(spreadView.curves().front()));
    EXPECT_LT(axis->max(), peak(spreadView.curves()[1]))
        << spreadView.curves()[1].name.toStdString();
    // The legend marks quotes with a dot and curves with their line.
    EXPECT_EQ(spreadView.chart()->legend()->markerShape(), QLegend::MarkerShapeFromSeries);
}

// The pasted text has a header line and Windows line ends, as spreadsheets copy them. Neither may
// turn into a quote, and the row left empty above the paste must not count as one either.
TEST_F(MarketQuotesTest, CellsPastedFromASpreadsheetFillTheTableFromTheCurrentCell) {
    TermStructureWindow& window = openWindow();
    QApplication::clipboard()->setText(QStringLiteral("T\tspread_bp\r\n1\t120\r\n5\t150.5\r\n"));
    QTableWidget& quotes = table(window);
    quotes.setFocus();
    quotes.setCurrentCell(1, 0);
    QTest::keyClick(&quotes, Qt::Key_V, Qt::ControlModifier);
    const std::vector<pricer_calibration::SpreadQuote> read = window.marketQuotes().quotes();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].T, 1);
    EXPECT_EQ(read[1].spreadBasisPoints, 150.5);
    EXPECT_EQ(quotes.item(1, 0)->text(), "1");
    // The paste starts at row 1 and fills rows 1 and 2, which makes three rows with the empty row
    // 0. A fourth is therefore the spare one.
    EXPECT_GE(quotes.rowCount(), 4) << "an empty row is kept for the next quote";
}

TEST_F(MarketQuotesTest, LoadQuotesReadsACsvFile) {
    TermStructureWindow& window = openWindow();
    const QString path = folder.filePath(QStringLiteral("quotes.csv"));
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the dialog opens it. The first row leaves its weight empty and must still be read as
    // a quote.
    std::ofstream(path.toStdString()) << "T,spread_bp,weight\n1,120,\n5,150,2\n";
    // The helper is named for saving, but here the path it is given is that of an existing file to
    // open.
    const SeenModal seen = saveThroughDialog(window, QStringLiteral("&Load Quotes..."), path);
    EXPECT_TRUE(seen.opened);
    const std::vector<pricer_calibration::SpreadQuote> read = window.marketQuotes().quotes();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].T, 5);
    EXPECT_EQ(read[1].weight, 2);
}

TEST_F(MarketQuotesTest, TheFitCanBeStoppedAndTooFewQuotesAreTold) {
    TermStructureWindow& window = openWindow();
    MarketQuotesPanel& panel = window.marketQuotes();
    QSignalSpy fitShown(&panel, &MarketQuotesPanel::fitShown);
    // With no quotes there is nothing to fit, yet fitShown must still arrive, as it announces a
    // refusal as well as a result. The 2 in the message counts X and sigma.
    press(window, QStringLiteral("&Fit"));
    ASSERT_TRUE(fitShown.count() > 0 || fitShown.wait(waitLimit));
    EXPECT_EQ(panel.fitText().toStdString(),
              "No fit: fitting 2 fields needs at least as many quotes of positive weight; there "
              "are 0.");

    typeKnownQuotes(window);
    press(window, QStringLiteral("&Fit"));
    EXPECT_TRUE(panel.isFitting());
    press(window, QStringLiteral("&Stop"));
    EXPECT_FALSE(panel.isFitting());
    EXPECT_EQ(panel.fitText(), "Fit stopped.");
    EXPECT_FALSE(panel.fitted());
    // qWait keeps the event loop running, so a result still on its way from the stopped fit would
    // be delivered and would change the text. A plain sleep would not show that.
    QTest::qWait(100);
    EXPECT_EQ(panel.fitText(), "Fit stopped.") << "the stopped fit shows nothing later";
}

}  // namespace
