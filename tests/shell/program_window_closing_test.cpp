// Both programs' windows close the same ways, so one table of program x way
// checks them: the About box opened from the window menu, and the main
// window itself, which ends with the cancel result.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "discount_sum/ui/discount_sum_dialog.hpp"
#include "discount_sum/ui/discount_sum_templates.hpp"
#include "pricer/ui/pricer_dialog.hpp"
#include "pricer/ui/pricer_templates.hpp"
#include "shell/main_dialog_shell.hpp"
#include "tests/toolkit/window_test_support.hpp"
#include "toolkit/dialog_units.hpp"
#include "toolkit/message_notifier.hpp"

namespace {

// What the tests need to know of one program's window.
struct ProgramWindow {
    // Starts the generated test names as well as the failure text, so it must be unique among the
    // programs and hold only characters GoogleTest accepts in a test name, such as letters and
    // digits.
    const char* name;
    // A factory rather than a window: the constants below are initialized before main creates the
    // QApplication that a widget needs, and each test gets a fresh window by calling it in SetUp.
    std::function<std::unique_ptr<shell::MainDialogShell>()> make;
    int commandButton;  // its main command, which leaves the window open
    int cancelButton;
    int field;  // an input field, and the text the window opens with in it
    QString fieldText;
    QStringList menuEntries;  // the window menu's, separators as ""
    QString aboutTitle;
    toolkit::DialogSize aboutSize;
    QString versionLine;
    QString aboutText;
};

const ProgramWindow brevant{
    "Brevant",
    [] { return std::make_unique<PricerDialog>(); },
    PricerControl::runSingle,
    PricerControl::close,
    PricerControl::r,
    "0.075",
    {"Mi&nimize", "&Close", "", "&About Brevant...", "Term Structure...", "Sensitivities...",
     "Book..."},
    "About Brevant",
    {235, 111},
    "Brevant Version 1.1",
    "In this version, I can import T as well.",
};

const ProgramWindow ondrelle{
    "Ondrelle",
    [] { return std::make_unique<DiscountSumDialog>(); },
    DiscountSumControl::ok,
    DiscountSumControl::cancel,
    DiscountSumControl::r,
    "0.075",
    {"Mi&nimize", "&Close", "", "&About Ondrelle...", "Curve Chart..."},
    "About Ondrelle",
    {235, 78},
    "Ondrelle Version 1.0",
    "It calculates the sum up of D(t) from Ondrelle model",
};

// The test cases keep these pointers, which stay good because both objects have static storage.
const ProgramWindow* const programs[] = {&brevant, &ondrelle};

// Acts on the modal window of that title as soon as its own loop runs; it
// may open only after a menu closes, so the check is repeated a while.
void whenWindowOpens(const QString& title, std::function<void(QWidget*)> act, int triesLeft = 400) {
    // Title and act are captured by copy because the timer fires after this call has returned;
    // whatever act itself refers to must still be alive then. With the default of 400 the check
    // runs at most 401 times, 5 ms apart, so it waits about two seconds at least before giving up.
    QTimer::singleShot(5, [title, act, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->windowTitle() == title) {
            act(modal);
        } else if (triesLeft > 0) {
            // Once the tries run out nothing is reported, so the caller needs a flag of its own,
            // set in act, to tell that the window came.
            whenWindowOpens(title, act, triesLeft - 1);
        }
    });
}

// The program's window, open and active, its message boxes recorded: none
// may show, and no box may be left open.
template <class Case>
class OpenProgramWindow : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        // Installed before the window is made, so that a message sent during construction or
        // opening is recorded too.
        toolkit::setMessageNotifier(&notifier);
        window = program().make();
        ASSERT_TRUE(openAndActivate(*window));
    }
    void TearDown() override {
        // The notifier is a member of this fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        toolkit::setMessageNotifier(nullptr);
        EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join('\n').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box may be left open";
    }

    // The base class depends on the template parameter, so GetParam is found only through this->.
    const ProgramWindow& program() const { return *this->GetParam().program; }

    RecordingNotifier notifier;
    std::unique_ptr<shell::MainDialogShell> window;
};

struct AboutBoxClosing {
    const ProgramWindow* program;
    const char* way;
    std::function<void(QWidget* about)> close;
};

// GoogleTest finds this by argument-dependent lookup and prints, for example, "Brevant Escape" for
// a failing case instead of the object's bytes.
void PrintTo(const AboutBoxClosing& closing, std::ostream* out) {
    *out << closing.program->name << " " << closing.way;
}

std::vector<AboutBoxClosing> aboutBoxClosings() {
    const struct {
        const char* name;
        std::function<void(QWidget*)> close;
    } ways[] = {
        {"Escape", [](QWidget* about) { QTest::keyClick(about, Qt::Key_Escape); }},
        {"OkButton",
         [](QWidget* about) {
             QTest::mouseClick(about->findChild<QPushButton*>(), Qt::LeftButton);
         }},
        {"TitleBarClose", [](QWidget* about) { about->close(); }},
    };
    std::vector<AboutBoxClosing> closings;
    for (const ProgramWindow* program : programs) {
        for (const auto& way : ways) {
            // Two programs by three ways give six cases. The closing function is copied, since the
            // table of ways ends with this call.
            closings.push_back({program, way.name, way.close});
        }
    }
    return closings;
}

class ProgramAboutBox : public OpenProgramWindow<AboutBoxClosing> {};

// The menu key opens the popup, whose own loop runs the first callback; that one arms the wait for
// the About box and then presses the access key. The second callback runs inside the box's loop,
// where it notes size and texts and closes it. The checks come last, on the locals that both
// callbacks filled in.
TEST_P(ProgramAboutBox, OpensFromTheWindowMenuAndCloses) {
    SeenModal menu;
    bool aboutOpened = false;
    QSize aboutSize;
    QSize expectedSize;
    QStringList aboutTexts;
    // Starts as true so that a box that never opened, and so was never closed, fails the check
    // below.
    bool stillOpenAfterClosing = true;
    whenNextModalOpens(menu, [&](QWidget* popup) {
        // Armed before the key is pressed, because the key may lead straight into the box's own
        // loop, and then nothing after it would run until the box closed.
        whenWindowOpens(program().aboutTitle, [&](QWidget* about) {
            aboutOpened = true;
            aboutSize = about->size();
            // The expected size is in dialog units, so it is converted with the box's own font and
            // holds whatever font the platform supplies.
            expectedSize =
                toolkit::pixelSize(program().aboutSize, toolkit::dialogBaseUnits(about->font()));
            for (QLabel* label : about->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    aboutTexts << label->text();
                }
            }
            GetParam().close(about);
            stillOpenAfterClosing = about->isVisible();
        });
        QTest::keyClick(popup, Qt::Key_A);  // the entry's access key
    });
    pressKey(Qt::Key_Menu);
    settleEvents();

    EXPECT_TRUE(menu.opened);
    EXPECT_EQ(menu.menuEntries, program().menuEntries);
    EXPECT_TRUE(aboutOpened) << "no window titled " << program().aboutTitle.toStdString();
    EXPECT_EQ(aboutSize, expectedSize);
    EXPECT_TRUE(aboutTexts.contains(program().versionLine)) << aboutTexts.join('|').toStdString();
    EXPECT_TRUE(aboutTexts.contains(program().aboutText)) << aboutTexts.join('|').toStdString();
    EXPECT_FALSE(stillOpenAfterClosing);
    EXPECT_TRUE(window->isVisible());
    // The cast gives null for a missing control and for one of another type, so the assertion
    // below covers both.
    const auto* field = qobject_cast<QLineEdit*>(window->control(program().field));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), program().fieldText);
}

INSTANTIATE_TEST_SUITE_P(ClosedBy, ProgramAboutBox, testing::ValuesIn(aboutBoxClosings()),
                         [](const testing::TestParamInfo<AboutBoxClosing>& closing) {
                             // Gives names such as BrevantEscape or OndrelleTitleBarClose.
                             return std::string(closing.param.program->name) + closing.param.way;
                         });

struct WindowClosing {
    const ProgramWindow* program;
    const char* way;
    std::function<void(shell::MainDialogShell& window, const ProgramWindow& program)> close;
    bool afterCommand;  // closed once its main command has run, or as it opened
};

void PrintTo(const WindowClosing& closing, std::ostream* out) {
    *out << closing.program->name << " " << closing.way
         << (closing.afterCommand ? " after its command" : "");
}

void chooseCloseFromTheWindowMenu(shell::MainDialogShell&, const ProgramWindow&) {
    SeenModal menu;
    whenNextModalOpens(menu, [](QWidget* popup) {
        QTest::keyClick(popup, Qt::Key_C);  // "&Close"
    });
    pressKey(Qt::Key_Menu);
    // Checked with no settling in between: the callback has to run while pressKey is still inside
    // the menu's loop, and it writes to the local menu.
    EXPECT_TRUE(menu.opened);
}

std::vector<WindowClosing> windowClosings() {
    const struct {
        const char* name;
        std::function<void(shell::MainDialogShell&, const ProgramWindow&)> close;
    } ways[] = {
        {"Escape", [](shell::MainDialogShell&, const ProgramWindow&) { pressKey(Qt::Key_Escape); }},
        {"CancelButton",
         [](shell::MainDialogShell& window, const ProgramWindow& program) {
             QTest::mouseClick(window.control(program.cancelButton), Qt::LeftButton);
         }},
        {"WindowMenuClose", chooseCloseFromTheWindowMenu},
    };
    std::vector<WindowClosing> closings;
    for (const ProgramWindow* program : programs) {
        for (const auto& way : ways) {
            for (bool afterCommand : {false, true}) {
                // Two programs by three ways, each with and without the command first: twelve
                // cases.
                closings.push_back({program, way.name, way.close, afterCommand});
            }
        }
    }
    return closings;
}

class ProgramWindowClosing : public OpenProgramWindow<WindowClosing> {};

TEST_P(ProgramWindowClosing, EndsTheWindowWithTheCancelResult) {
    if (GetParam().afterCommand) {
        QTest::mouseClick(window->control(program().commandButton), Qt::LeftButton);
        // Shows that the command left the window open, so that its disappearance below can be put
        // down to the way of closing.
        ASSERT_TRUE(window->isVisible());
    }
    GetParam().close(*window, program());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(ClosedBy, ProgramWindowClosing, testing::ValuesIn(windowClosings()),
                         [](const testing::TestParamInfo<WindowClosing>& closing) {
                             // The suffix keeps the two cases of each way apart, as in
                             // BrevantEscape and BrevantEscapeAfterItsCommand; GoogleTest requires
                             // unique names.
                             return std::string(closing.param.program->name) + closing.param.way +
                                    (closing.param.afterCommand ? "AfterItsCommand" : "");
                         });

}  // namespace
