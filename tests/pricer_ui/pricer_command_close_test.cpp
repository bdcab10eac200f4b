// The window can be closed while a long command runs: Escape, the Close
// button, the window menu's Close and the window manager's close each stop
// the command and close the window; no other input is taken meanwhile.
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <functional>
#include <ostream>

#include <oneapi/tbb/global_control.h>

#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

namespace {

namespace control = PricerControl;

struct Closing {
    const char* name;
    std::function<void(PricerDialog&)> close;
};

void PrintTo(const Closing& closing, std::ostream* out) {
    *out << closing.name;
}

void chooseCloseFromTheWindowMenu(PricerDialog&) {
    static SeenModal menu;
    whenNextModalOpens(menu, [](QWidget* popup) {
        for (QAction* action : qobject_cast<QMenu*>(popup)->actions()) {
            // Only Close can be chosen while a command runs.
            EXPECT_EQ(action->isEnabled(), action->isSeparator() || action->text() == "&Close")
                << action->text().toStdString();
        }
        QTest::keyClick(popup, Qt::Key_C);
    });
    pressKey(Qt::Key_Menu);
}

const Closing closings[] = {
    {"Escape", [](PricerDialog&) { pressKey(Qt::Key_Escape); }},
    {"CloseButton",
     [](PricerDialog& dialog) {
         QTest::mouseClick(dialog.control(control::close), Qt::LeftButton);
     }},
    {"WindowMenuClose", chooseCloseFromTheWindowMenu},
    {"WindowManagerClose", [](PricerDialog& dialog) { dialog.close(); }},
};

// "Run from File" reads "data.txt" in the current directory: each test runs
// in a fresh one. Lines of 30 years take seconds each.
class PricerCommandCloseTest : public PricerDialogTest,
                               public testing::WithParamInterface<Closing> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(directory.path()));
        QFile file(directory.filePath("data.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0.5,5,1.4,-0.25\n");
        for (int line = 0; line < longLines; ++line) {
            file.write("30,5,1.4,-0.25\n");
        }
        file.close();
        PricerDialogTest::SetUp();
    }
    void TearDown() override {
        PricerDialogTest::TearDown();
        QDir::setCurrent(previous);
    }

    // As soon as the command has shown its first bar position, act (queued,
    // as a person's input comes).
    void whenTheCommandIsUnderWay(std::function<void()> act) {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(bar(control::outerBar), &QProgressBar::valueChanged, &dialog,
                                       [connection, act] {
                                           QObject::disconnect(*connection);
                                           QTimer::singleShot(0, act);
                                       });
    }

    void expectClosedWithTheCancelResult() {
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }

    static constexpr int longLines = 200;
    QTemporaryDir directory;
    QString previous;
};

TEST_P(PricerCommandCloseTest, ALongRunSingleEnds) {
    retype(control::T, "30");
    retype(control::paymentsPerYear, "520");  // 15,600 dates
    whenTheCommandIsUnderWay([this] { GetParam().close(dialog); });
    press(control::runSingle);
    expectClosedWithTheCancelResult();
    // Stopped: none of its results reached the window.
    EXPECT_EQ(dialog.record().P, 0.0);
    EXPECT_EQ(dialog.report(), "");
}

TEST_P(PricerCommandCloseTest, ALongRunFromFileEnds) {
    whenTheCommandIsUnderWay([this] { GetParam().close(dialog); });
    press(control::runFromFile);
    expectClosedWithTheCancelResult();
    const auto lines = std::count(dialog.report().begin(), dialog.report().end(), '\n');
    EXPECT_LT(lines, longLines);
}

INSTANTIATE_TEST_SUITE_P(Closings, PricerCommandCloseTest, testing::ValuesIn(closings),
                         [](const testing::TestParamInfo<Closing>& test) {
                             return std::string(test.param.name);
                         });

// Typing, clicking another button and Enter during a command are dropped:
// the command's results stand and nothing else ran.
TEST_F(PricerDialogTest, NoOtherInputIsTakenDuringACommand) {
    // 520 dates on one thread: the command outlasts the frame that shows its
    // first position, however fast the valuation.
    const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    retype(control::T, "10");
    bool acted = false;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        bar(control::innerBar), &QProgressBar::valueChanged, &dialog, [&, connection] {
            QObject::disconnect(*connection);
            QTimer::singleShot(0, [&] {
                QTest::keyClicks(field(control::C), "9");
                QTest::mouseClick(dialog.control(control::runFromFile), Qt::LeftButton);
                QTest::keyClick(field(control::C), Qt::Key_Return);
                acted = true;
            });
        });
    press(control::runSingle);
    settleEvents();
    EXPECT_TRUE(acted);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(text(control::C), "5");
    EXPECT_EQ(dialog.record().C, 5.0);
    EXPECT_EQ(dialog.record().T, 10.0);
    // One line of "Run Single"; "Run from File" would have told of a missing
    // data.txt.
    EXPECT_EQ(std::count(dialog.report().begin(), dialog.report().end(), '\n'), 1);
    EXPECT_TRUE(notifier.messages.isEmpty());
}

}  // namespace
