// The Book window, driven by the keys a person presses: a book opened,
// valued and saved as brevant-cli --portfolio writes it, scenarios loaded,
// sorting, copying, stopping.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTableView>
#include <charconv>

#include "literal_quantities.hpp"
#include "pricer/charts/book_table_model.hpp"
#include "pricer/charts/book_window.hpp"
#include "pricer/sensitivities/bond_risk.hpp"
#include "tests/charts_ui/chart_window_support.hpp"
#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

namespace {

constexpr int valuationWait = 120000;  // ms: a loaded machine values slowly

const std::string bookBytes =
    "id,T,X,notional\n"
    "A,0.5,1.4,2500\n"
    "B,1,x,\n"
    "C,0.25,1.6,\n"
    "D,0.5,1.3,-1e6\n";

const std::string scenarioBytes =
    "scenario,r,X,omega\n"
    "rates_up,+0.01,,\n"
    "assets_down,,*0.8,\n"
    "recovery_down,,,=0.6\n";

std::vector<std::string> splitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(separator, at);
        parts.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return parts;
}

double numberOf(const std::string& text) {
    double value = std::nan("");
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

class BookWindowTest : public PricerDialogTest {
  protected:
    void SetUp() override {
        PricerDialogTest::SetUp();
        // Quarterly dates keep every valuation short.
        retype(PricerControl::paymentsPerYear, "4");
        book = write("book.csv", bookBytes);
        scenarios = write("scenarios.csv", scenarioBytes);
    }

    QString write(const QString& name, const std::string& bytes) const {
        const QString path = folder.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        return path;
    }

    // Ctrl+B in the dialog.
    BookWindow& openWindow() {
        pressKey(Qt::Key_B, Qt::ControlModifier);
        BookWindow* window = dialog.bookWindow();
        EXPECT_NE(window, nullptr);
        // The window is active once the platform says so, a moment after.
        EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
        return *window;
    }

    // The key that asks for a file, the path typed into its dialog, and the
    // valuation that follows.
    static bool throughKeys(BookWindow& window, Qt::Key key, const QString& path) {
        QSignalSpy finished(&window, &BookWindow::valuationFinished);
        const SeenModal seen = throughFileDialog([&] { pressInWindow(window, key); }, path);
        EXPECT_TRUE(seen.opened);
        return !finished.isEmpty() || finished.wait(valuationWait);
    }

    // Ctrl and key, once the window is active again (after a file dialog,
    // say), to the widget with the focus.
    static void pressInWindow(BookWindow& window, Qt::Key key,
                              Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        // A desktop gives the window back its activation when a dialog of
        // its closes; the headless platform leaves that to the test.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
        QWidget* focus = window.focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &window, key, modifiers);
    }

    static std::string commandLine(std::vector<std::string> options) {
        options.insert(options.begin(), {"--payments-per-year", "4"});
        return programOutput(BREVANT_CLI, options);
    }

    static QString cell(const BookWindow& window, int row, const QString& column) {
        const QAbstractItemModel& model = *window.table().model();
        for (int c = 0; c < model.columnCount(); ++c) {
            if (model.headerData(c, Qt::Horizontal).toString() == column) {
                return model.index(row, c).data().toString();
            }
        }
        ADD_FAILURE() << "no column " << column.toStdString();
        return {};
    }

    static QString fullFigure(const BookWindow& window, int row, const QString& column) {
        const QAbstractItemModel& model = *window.table().model();
        for (int c = 0; c < model.columnCount(); ++c) {
            if (model.headerData(c, Qt::Horizontal).toString() == column) {
                return model.index(row, c).data(Qt::ToolTipRole).toString();
            }
        }
        return {};
    }

    static int columnNamed(const BookWindow& window, const QString& column) {
        const QAbstractItemModel& model = *window.table().model();
        for (int c = 0; c < model.columnCount(); ++c) {
            if (model.headerData(c, Qt::Horizontal).toString() == column) {
                return c;
            }
        }
        return -1;
    }

    QTemporaryDir folder;
    QString book;
    QString scenarios;
};

}  // namespace

TEST_F(BookWindowTest, TheWindowMenuOffersItBelowTheSensitivities) {
    const QStringList entries = chooseFromWindowMenu([] { pressKey(Qt::Key_Menu); }, "Book...");
    ASSERT_GE(entries.size(), 3);
    EXPECT_EQ(entries.mid(entries.size() - 3),
              (QStringList{"Term Structure...", "Sensitivities...", "Book..."}));
    BookWindow* window = dialog.bookWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), "Book");
}

TEST_F(BookWindowTest, ABookOpenedByKeysShowsEachRowAndSavesTheCommandLinesBytes) {
    BookWindow& window = openWindow();
    ASSERT_TRUE(throughKeys(window, Qt::Key_O, book));
    const std::string expected = commandLine({"--portfolio", book.toStdString()});
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(window.csv(), expected);
    EXPECT_EQ(window.countText(), "4 of 4 rows");
    EXPECT_TRUE(window.statusText().startsWith("Valued 4 rows in "))
        << window.statusText().toStdString();
    EXPECT_TRUE(window.statusText().contains("1 failed; their messages are in the error column"));

    // A figure in six significant digits, the full one behind it: the bond
    // price of A is the literal valuation's, 98.59907071084378.
    pricer_bond::BondInputs record = pricer_bond::initialBondInputs();
    record.paymentsPerYear = 4;
    EXPECT_EQ(fullFigure(window, 0, "bond_price").toStdString(),
              number_text::fieldNumberText(literal::bondPrice(record)));
    EXPECT_EQ(cell(window, 0, "bond_price"), "98.5991");
    EXPECT_EQ(cell(window, 0, "id"), "A");
    EXPECT_EQ(cell(window, 0, "notional"), "2500");
    // The bad row keeps its place with its message.
    EXPECT_EQ(cell(window, 1, "error"), "row 2, column X: \"x\" is not a number");
    EXPECT_EQ(cell(window, 1, "bond_price"), "");

    // The totals: the bond prices averaged with the notionals as weights,
    // over the rows that valued.
    const std::vector<std::string> lines = splitText(expected, '\n');
    double sum = 0.0;
    double weights = 0.0;
    const double notionals[] = {2500, 0, 100, -1e6};
    for (std::size_t row = 0; row < 4; ++row) {
        const std::vector<std::string> cells = splitText(lines[row + 1], ',');
        if (row != 1) {
            sum = sum + notionals[row] * numberOf(cells[4]);
            weights = weights + notionals[row];
        }
    }
    const double value = sum / weights;
    const QAbstractItemModel& totals = *window.totalsRow().model();
    ASSERT_EQ(totals.rowCount(), 1);
    const int priceColumn = columnNamed(window, "bond_price");
    EXPECT_EQ(totals.index(0, 0).data().toString(), "Totals");
    EXPECT_EQ(totals.index(0, priceColumn).data(BookTableModel::sortRole).toDouble(), value);

    const QString saved = folder.filePath("saved.csv");
    throughFileDialog([&] { pressInWindow(window, Qt::Key_S); }, saved);
    EXPECT_EQ(fileBytes(saved), expected);
}

TEST_F(BookWindowTest, ScenariosGiveEachPositionItsPnlAndTheChartTheBooksTotals) {
    BookWindow& window = openWindow();
    ASSERT_TRUE(throughKeys(window, Qt::Key_O, book));
    ASSERT_TRUE(throughKeys(window, Qt::Key_L, scenarios));
    const std::vector<std::string> options{"--portfolio", book.toStdString(), "--scenarios",
                                           scenarios.toStdString()};
    EXPECT_EQ(window.csv(), commandLine(options));
    EXPECT_GE(columnNamed(window, "pnl recovery_down"), 0);
    EXPECT_EQ(fullFigure(window, 3, "pnl rates_up").toStdString(),
              splitText(splitText(commandLine(options), '\n')[11], ',')[3]);

    // The chart's bars are brevant-cli --totals, bit for bit.
    std::vector<std::string> withTotals = options;
    withTotals.push_back("--totals");
    const std::vector<std::string> totals = splitText(commandLine(withTotals), '\n');
    ASSERT_EQ(totals.size(), 4u);
    const std::vector<double> bars = window.chartTotals();
    ASSERT_EQ(bars.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(bars[k], numberOf(splitText(totals[k + 1], ',')[1])) << totals[k + 1];
    }

    // Alt+R: the whole risk row of each scenario.
    QSignalSpy finished(&window, &BookWindow::valuationFinished);
    pressInWindow(window, Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(finished.wait(valuationWait));
    std::vector<std::string> withRisk = options;
    withRisk.push_back("--risk");
    EXPECT_EQ(window.csv(), commandLine(withRisk));
    // Every column of the risk row, as the code names them.
    const std::string_view risk = pricer_sensitivities::riskCsvColumns();
    for (std::size_t at = 0; at <= risk.size();) {
        const std::size_t end = std::min(risk.find(',', at), risk.size());
        const std::string column(risk.substr(at, end - at));
        EXPECT_GE(columnNamed(window, QString::fromStdString(column)), 0) << column;
        at = end + 1;
    }
}

TEST_F(BookWindowTest, KeysSortByACellsColumnAndCopyItsFullFigures) {
    BookWindow& window = openWindow();
    ASSERT_TRUE(throughKeys(window, Qt::Key_O, book));
    QTableView& table = window.table();
    table.setFocus();
    // To A's bond price with the arrow keys, as a person moves there.
    QTest::keyClick(&table, Qt::Key_Home, Qt::ControlModifier);
    const int priceColumn = columnNamed(window, "bond_price");
    for (int k = 0; k < priceColumn; ++k) {
        QTest::keyClick(&table, Qt::Key_Right);
    }
    ASSERT_EQ(table.currentIndex().column(), priceColumn);
    QTest::keyClick(&table, Qt::Key_Down, Qt::ControlModifier);
    // Highest price first: C (0.25 years, X 1.6), the bad row last.
    EXPECT_EQ(cell(window, 0, "id"), "C");
    EXPECT_EQ(cell(window, 3, "id"), "B");
    QTest::keyClick(&table, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(cell(window, 0, "id"), "D");
    EXPECT_EQ(cell(window, 3, "id"), "B");

    QTest::keyClick(&table, Qt::Key_Home, Qt::ControlModifier);
    for (int k = 0; k < priceColumn; ++k) {
        QTest::keyClick(&table, Qt::Key_Right);
    }
    QTest::keyClick(&table, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::clipboard()->clear();
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "bond_price\n" +
                                                     fullFigure(window, 0, "bond_price") + "\n" +
                                                     fullFigure(window, 1, "bond_price") + "\n");
}

TEST_F(BookWindowTest, EscapeStopsAValuationAndThenClosesTheWindow) {
    // Long bonds paying weekly: far more work than one press of Escape allows.
    std::string big = "id,T,paymentsPerYear\n";
    for (int k = 0; k < 3000; ++k) {
        big += std::to_string(k) + ",10,52\n";
    }
    const QString bigBook = write("big.csv", big);
    BookWindow& window = openWindow();
    QSignalSpy finished(&window, &BookWindow::valuationFinished);
    throughFileDialog([&] { pressInWindow(window, Qt::Key_O); }, bigBook);
    EXPECT_EQ(window.bookModel().positions().size(), 3000u);
    EXPECT_EQ(cell(window, 2999, "id"), "2999");
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(valuationWait));
    EXPECT_TRUE(window.statusText().startsWith("Stopped: ")) << window.statusText().toStdString();
    EXPECT_TRUE(window.statusText().contains(" of 3,000 rows valued"));
    EXPECT_FALSE(window.isValuing());
    EXPECT_EQ(window.csv(), "");
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());

    // Closed while valuing, the window stops its run.
    window.show();
    QSignalSpy again(&window, &BookWindow::valuationFinished);
    ASSERT_TRUE(window.openBook(bigBook));
    window.close();
    ASSERT_TRUE(!again.isEmpty() || again.wait(valuationWait));
    EXPECT_TRUE(window.statusText().startsWith("Stopped: ")) << window.statusText().toStdString();
}
