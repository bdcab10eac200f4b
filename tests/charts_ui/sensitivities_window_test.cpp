/*
 * Drives the sensitivities window by keys from the pricing dialog and holds its figures against
 * what the command line prints for the same record. Each test edits the dialog's fields or opens
 * the window, waits until the valuation is over, then compares the window's CSV, table cells or
 * status text. The fixture changes the payments per year before the window opens, and the
 * command-line helper passes the same value, so both sides price the same record. Valuing goes on
 * after an edit returns, so new figures may be read only after waitForFigures.
 */
#include <QApplication>
#include <QClipboard>
#include <QTableWidget>

#include "pricer/charts/sensitivities_window.hpp"
#include "tests/charts_ui/chart_window_support.hpp"
#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

namespace {

constexpr int figuresWait = 60000;  // ms: a loaded machine values slowly

class SensitivitiesWindowTest : public PricerDialogTest {
  protected:
    void SetUp() override {
        PricerDialogTest::SetUp();
        // Two quarterly dates keep every valuation short.
        retype(PricerControl::paymentsPerYear, "4");
    }

    // Ctrl+R in the dialog, then the first figures.
    SensitivitiesWindow& openWindow() {
        pressKey(Qt::Key_R, Qt::ControlModifier);
        SensitivitiesWindow* window = dialog.sensitivitiesWindow();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(waitForFigures(*window));
        return *window;
    }

    // Returns at once when nothing is being valued, since no signal would then come and the spy
    // would wait out its whole limit. False means that the figures did not arrive in time.
    static bool waitForFigures(SensitivitiesWindow& window) {
        if (!window.isValuing()) {
            return true;
        }
        QSignalSpy shown(&window, &SensitivitiesWindow::figuresShown);
        return shown.wait(figuresWait);
    }

    // What the command line prints for the dialog's record with the extra
    // options: --sensitivities, a blank line, --risk.
    static std::string commandLineCsv(const std::vector<std::string>& options) {
        std::vector<std::string> arguments{"--payments-per-year", "4"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<std::string> sensitivities = arguments;
        sensitivities.push_back("--sensitivities");
        std::vector<std::string> risk = arguments;
        risk.push_back("--risk");
        // The program runs once for each table. The "\n" between the outputs makes the blank line,
        // as the first output already ends its own last line.
        return programOutput(BREVANT_CLI, sensitivities) + "\n" + programOutput(BREVANT_CLI, risk);
    }

    // QTableWidget::item() is null for a cell that was never set, so ask just for cells the window
    // has filled.
    static QString cell(const QTableWidget& table, int row, int column) {
        return table.item(row, column)->text();
    }
};

TEST_F(SensitivitiesWindowTest, TheWindowMenuOffersItBelowTheTermStructure) {
    const QStringList entries =
        chooseFromWindowMenu([this] { pressKey(Qt::Key_Menu); }, "Sensitivities...");
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries.mid(entries.size() - 2),
              (QStringList{"Term Structure...", "Sensitivities..."}));
    SensitivitiesWindow* window = dialog.sensitivitiesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(waitForFigures(*window));
}

TEST_F(SensitivitiesWindowTest, CtrlCCopiesBothTablesAsTheCommandLinePrintsThem) {
    SensitivitiesWindow& window = openWindow();
    // Emptied first, so that text left by an earlier copy cannot pass for this one.
    QApplication::clipboard()->clear();
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    const std::string expected = commandLineCsv({});
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
    EXPECT_EQ(window.csv(), expected);
    // The tables show the same numbers, the parameters down the side.
    const QTableWidget& table = window.sensitivitiesTable();
    ASSERT_EQ(table.rowCount(), 8);
    EXPECT_EQ(table.verticalHeaderItem(6)->text(), "X");
    const QString csv = QString::fromStdString(expected);
    // The leading line break ties the match to the row that starts with X, and the closing comma
    // makes the number match whole: a cell of 1.2 would not match "X,1.25,".
    EXPECT_TRUE(csv.contains(QStringLiteral("\nX,%1,").arg(cell(table, 6, 0))));
    EXPECT_EQ(cell(table, 7, 2), "0");  // dQ/domega
    ASSERT_EQ(window.riskTable().rowCount(), 16);
    EXPECT_EQ(window.riskTable().verticalHeaderItem(3)->text(), "yield");
    EXPECT_EQ(window.riskTable().verticalHeaderItem(5)->text(), "short_rate_dv01");
    EXPECT_EQ(window.riskTable().verticalHeaderItem(15)->text(), "jump_to_default");
    // The risk table lists its quantities downwards while the CSV has them along one line, so rows
    // 0 and 1 of the table are neighbours in the text.
    EXPECT_TRUE(
        csv.contains(QStringLiteral("\n%1,%2,")
                         .arg(cell(window.riskTable(), 0, 0), cell(window.riskTable(), 1, 0))));
}

TEST_F(SensitivitiesWindowTest, EditingTheRecordRevaluesAndTheOldFiguresStayMeanwhile) {
    SensitivitiesWindow& window = openWindow();
    const QString before = cell(window.sensitivitiesTable(), 0, 0);
    QTest::mouseClick(field(PricerControl::X), Qt::LeftButton);
    retype(PricerControl::X, "1.6");
    // Checked straight after the edit, before waiting: the valuation has begun, and the cell must
    // still hold the old number instead of going blank.
    EXPECT_TRUE(window.isValuing());
    EXPECT_EQ(cell(window.sensitivitiesTable(), 0, 0), before) << "the old figures stay";
    ASSERT_TRUE(waitForFigures(window));
    EXPECT_EQ(window.csv(), commandLineCsv({"--X", "1.6"}));
    EXPECT_NE(cell(window.sensitivitiesTable(), 0, 0), before);
}

TEST_F(SensitivitiesWindowTest, OnlyTheLatestRecordsFiguresAreShown) {
    SensitivitiesWindow& window = openWindow();
    QSignalSpy shown(&window, &SensitivitiesWindow::figuresShown);
    retype(PricerControl::sigma, "0.3");
    // The second edit follows without waiting for the first one's figures. Those of sigma 0.3 must
    // not end up in the window, whichever valuation finishes first.
    retype(PricerControl::sigma, "0.25");
    ASSERT_TRUE(waitForFigures(window));
    // Gives a late result of the replaced valuation the chance to arrive before the comparison.
    settleEvents();
    EXPECT_EQ(window.csv(), commandLineCsv({"--sigma", "0.25"}));
}

TEST_F(SensitivitiesWindowTest, InputsOutsideTheModelAreToldAndEscapeHidesTheWindow) {
    SensitivitiesWindow& window = openWindow();
    retype(PricerControl::X, "0.9");
    // The wait must end for a refused record too, so the window has to leave its valuing state
    // even when there are no figures to show.
    ASSERT_TRUE(waitForFigures(window));
    EXPECT_TRUE(window.statusText().contains("X = 0.9 is outside the model's range"))
        << window.statusText().toStdString();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
