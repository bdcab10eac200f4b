// The term-structure window's quotes and fit as a hostile user meets them:
// thousands of pasted rows cleared at once, a fit that no longer belongs to
// the record or the quotes, a fit that could not be made, and "Other X" past
// its limit.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QTableWidget>
#include <QValueAxis>

#include "literal_quantities.hpp"
#include "pricer/charts/term_structure_window.hpp"
#include "tests/charts_ui/chart_window_support.hpp"
#include "tests/charts_ui/market_quotes_fixture.hpp"
#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

#include <oneapi/tbb/global_control.h>

namespace {

constexpr int waitLimit = 60000;  // ms: a loaded machine fits slowly

class MarketQuotesEditsTest : public MarketQuotesWindowTest {
  protected:
    // The literal valuation's spreads of the record with X 1.6 and sigma
    // 0.25 at these maturities, as spreadsheet rows.
    static QString knownQuoteRows(const std::vector<double>& maturities) {
        QString rows;
        for (const double T : maturities) {
            pricer_quantities::Record record = pricer_quantities::initialRecord();
            record.X = 1.6;
            record.sigma = 0.25;
            record.T = T;
            rows += QStringLiteral("%1\t%2\n")
                        .arg(QString::fromStdString(fieldNumberText(T)),
                             QString::fromStdString(
                                 fieldNumberText(literal::spreadBasisPoints(record))));
        }
        return rows;
    }
};

// Pasted rows, then Ctrl+A and Delete: the quotes are read and the charts
// drawn once per edit, not once per cell, so that an edit of N rows costs N
// and not N squared.
TEST_F(MarketQuotesEditsTest, ABulkEditIsReadAndDrawnOnce) {
    TermStructureWindow& window = openWindow();
    constexpr int rows = 400;
    QString pasted;
    for (int row = 1; row <= rows; ++row) {
        pasted += QStringLiteral("%1\t%2\n").arg(row * 0.05).arg(100 + row);
    }
    QSignalSpy changed(&window.marketQuotes(), &MarketQuotesPanel::quotesChanged);
    pasteRows(window, pasted);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(window.marketQuotes().quotes().size(), static_cast<std::size_t>(rows));
    const charts::Curve* marks = spreadCurveNamed(window, QStringLiteral("Quotes"));
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->x.size(), static_cast<std::size_t>(rows));

    changed.clear();
    QTableWidget& quotes = table(window);
    QTest::keyClick(&quotes, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(quotes.selectedItems().size(), 2 * rows);
    QTest::keyClick(&quotes, Qt::Key_Delete);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(window.marketQuotes().quotes().empty());
    EXPECT_EQ(spreadCurveNamed(window, QStringLiteral("Quotes")), nullptr)
        << "no marks are left on the spread chart";
}

// Text pasted into a cell that is no number is marked as a typed one is.
TEST_F(MarketQuotesEditsTest, APastedCellThatIsNoNumberIsMarked) {
    TermStructureWindow& window = openWindow();
    pasteRows(window, QStringLiteral("1\t120\n5\twide\n"));
    const QTableWidget& quotes = table(window);
    EXPECT_EQ(quotes.item(1, 1)->text(), QStringLiteral("wide"));
    EXPECT_EQ(quotes.item(1, 1)->foreground().color(), QColor(0xc6, 0x28, 0x28));
    EXPECT_NE(quotes.item(0, 1)->foreground().color(), QColor(0xc6, 0x28, 0x28));
}

// A maturity beyond double's range is no quote: its cell says why, and the
// chart's axis keeps the curves' maturities.
TEST_F(MarketQuotesEditsTest, AQuoteAtAnInfiniteMaturityIsNone) {
    TermStructureWindow& window = openWindow();
    pasteRows(window, QStringLiteral("1e999\t120\n5\t150\n"));
    const QTableWidget& quotes = table(window);
    EXPECT_EQ(quotes.item(0, 0)->foreground().color(), QColor(0xc6, 0x28, 0x28));
    EXPECT_EQ(quotes.item(0, 0)->toolTip(),
              QStringLiteral("a maturity must be a finite positive number: the row is no quote"));
    ASSERT_EQ(window.marketQuotes().quotes().size(), 1u);
    EXPECT_EQ(window.marketQuotes().quotes().front().T, 5.0);
    if (window.isValuing()) {
        QSignalSpy shown(&window, &TermStructureWindow::curvesShown);
        ASSERT_TRUE(shown.wait(waitLimit));
    }
    for (charts::CurveChartView* view : window.chartViews()) {
        const auto* axis = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Horizontal).front());
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->min(), 0.05);
        EXPECT_EQ(axis->max(), 30.0);
    }
}

// A fit belongs to the record and the quotes it was made from.
TEST_F(MarketQuotesEditsTest, AFitIsClearedWhenTheRecordOrTheQuotesChange) {
    TermStructureWindow& window = openWindow();
    pasteRows(window, knownQuoteRows({0.5, 2, 5, 10}));
    fitAndWait(window);
    ASSERT_TRUE(window.marketQuotes().fitted()) << window.marketQuotes().fitText().toStdString();
    EXPECT_TRUE(drawsFittedCurve(window));

    // The record's own maturity is no input of the curves: the fit stays.
    retype(PricerControl::T, "1");
    EXPECT_TRUE(window.marketQuotes().fitted());

    retype(PricerControl::r, "0.15");
    expectNoFitOffered(window);
    EXPECT_EQ(window.marketQuotes().fitText(),
              QStringLiteral("Fit cleared: the record changed since it was made."));
    const double X = dialog.record().X;
    QTest::mouseClick(button(window, QStringLiteral("&Use Fitted Values")), Qt::LeftButton);
    EXPECT_EQ(dialog.record().X, X) << "nothing is written";

    // Fitted again at r 0.15, then "Use Fitted Values": the record is the
    // fit's own, and the fit stays.
    fitAndWait(window);
    ASSERT_TRUE(window.marketQuotes().fitted());
    press(window, QStringLiteral("&Use Fitted Values"));
    EXPECT_EQ(dialog.record().X, window.marketQuotes().fitted()->record.X);
    EXPECT_TRUE(window.marketQuotes().fitted());
    EXPECT_TRUE(button(window, QStringLiteral("&Use Fitted Values"))->isEnabled());

    // A quote changed in the table.
    QTableWidget& quotes = table(window);
    quotes.setFocus();
    quotes.setCurrentCell(0, 1);
    QTest::keyClick(&quotes, Qt::Key_Delete);
    expectNoFitOffered(window);
    EXPECT_EQ(window.marketQuotes().fitText(),
              QStringLiteral("Fit cleared: the quotes changed since it was made."));
}

// A record changed while the fit runs stops it: the old record's fit never
// shows up as the new record's.
TEST_F(MarketQuotesEditsTest, ARecordChangedDuringTheFitStopsIt) {
    // Many quotes on one thread: the fit outlasts the keystrokes that follow.
    const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    TermStructureWindow& window = openWindow();
    std::vector<double> maturities;
    for (int k = 1; k <= 200; ++k) {
        maturities.push_back(0.1 * k);
    }
    pasteRows(window, knownQuoteRows(maturities));
    MarketQuotesPanel& panel = window.marketQuotes();
    QSignalSpy shown(&panel, &MarketQuotesPanel::fitShown);
    press(window, QStringLiteral("&Fit"));
    ASSERT_TRUE(panel.isFitting());
    retype(PricerControl::r, "0.15");
    EXPECT_FALSE(panel.isFitting());
    EXPECT_EQ(panel.fitText(), QStringLiteral("Fit stopped: the record changed."));
    QTest::qWait(500);
    settleEvents();
    expectNoFitOffered(window);
    EXPECT_EQ(panel.fitText(), QStringLiteral("Fit stopped: the record changed."));
}

// After "No fit: ...", "Use Fitted Values" offers nothing, not the fit before.
TEST_F(MarketQuotesEditsTest, NoFitLeavesNothingToUse) {
    TermStructureWindow& window = openWindow();
    pasteRows(window, knownQuoteRows({5}));
    QCheckBox* sigma = nullptr;
    for (QCheckBox* choice : window.findChildren<QCheckBox*>()) {
        if (choice->text() == QStringLiteral("sigma")) {
            sigma = choice;
            QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier,
                              QPoint(4, choice->height() / 2));
        }
    }
    ASSERT_NE(sigma, nullptr);
    ASSERT_FALSE(sigma->isChecked());
    fitAndWait(window);  // X alone, from one quote
    ASSERT_TRUE(window.marketQuotes().fitted()) << window.marketQuotes().fitText().toStdString();
    QTest::mouseClick(sigma, Qt::LeftButton, Qt::NoModifier, QPoint(4, sigma->height() / 2));
    ASSERT_TRUE(sigma->isChecked());
    fitAndWait(window);  // X and sigma from one quote
    EXPECT_TRUE(window.marketQuotes().fitText().startsWith(QStringLiteral("No fit: ")))
        << window.marketQuotes().fitText().toStdString();
    expectNoFitOffered(window);
}

// "Other X" past its eighth entry keeps the curves it last read, in red, and
// its tip says why.
TEST_F(MarketQuotesEditsTest, OtherXSaysWhyItIsNotRead) {
    TermStructureWindow& window = openWindow();
    auto* others = window.findChild<QLineEdit*>();
    ASSERT_NE(others, nullptr);
    // Pasted whole, so that no shorter list is read on the way.
    QApplication::clipboard()->setText(QStringLiteral("1.1, 1.2, 1.3, 1.5, 2, 3, 4, 5, 6"));
    QTest::mouseClick(others, Qt::LeftButton);
    QTest::keyClick(others, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(others, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(others->text(), QStringLiteral("1.1, 1.2, 1.3, 1.5, 2, 3, 4, 5, 6"));
    EXPECT_EQ(window.otherLeverageRatios(), (std::vector<double>{1.2, 2, 3}));
    EXPECT_TRUE(others->styleSheet().contains(QStringLiteral("#c62828")));
    EXPECT_TRUE(others->toolTip().startsWith(
        QStringLiteral("At most 8 other X are drawn; remove one. The curves stay those of the "
                       "last X read.")))
        << others->toolTip().toStdString();

    retypeField(others, "1.1, 1.2, wide");
    EXPECT_TRUE(others->toolTip().startsWith(QStringLiteral("\"wide\" is not a number.")))
        << others->toolTip().toStdString();

    retypeField(others, "1.1, 1.2");
    EXPECT_EQ(window.otherLeverageRatios(), (std::vector<double>{1.1, 1.2}));
    EXPECT_TRUE(others->styleSheet().isEmpty());
    EXPECT_EQ(others->toolTip(),
              QStringLiteral("Leverage ratios drawn beside the record's X, separated by commas: "
                             "at most 8"));
}

}  // namespace
