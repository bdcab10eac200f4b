/*
 * Checks the window menu of a TestDialog: which entries it holds, which clicks and keys open it,
 * and what its commands do to the window. The fixture shows a fresh dialog for each test. Tests
 * that open the menu first arm whenNextModalOpens, then trigger the menu, then call settleEvents,
 * and finally compare what SeenModal recorded.
 */
#include <gtest/gtest.h>
#include <QContextMenuEvent>

#include "tests/toolkit/test_dialog.hpp"
#include "tests/toolkit/window_test_support.hpp"
#include "toolkit/system_command.hpp"

using toolkit::DialogBaseUnits;
using toolkit::DialogTemplate;
using toolkit::horizontalPixels;
using toolkit::verticalPixels;
using toolkit::WindowMenuEntry;
namespace SystemCommand = toolkit::SystemCommand;

namespace {

// The ampersands mark the access keys and are part of the compared text.
const QStringList platformEntries = {"Mi&nimize", "&Close"};

class WindowMenuTest : public testing::Test {
  protected:
    // A fatal failure here makes the framework skip the test body, so no test runs on an inactive
    // window.
    void SetUp() override { ASSERT_TRUE(openAndActivate(dialog)); }

    // A point of the dialog's background, between the fields and the buttons.
    QPoint background() const {
        // In dialog units, x 85 lies between the first field, which ends at 30 + 40 = 70, and the
        // Apply button, which starts at 100. The dialog's own base units keep the point there
        // whatever the font.
        const DialogBaseUnits base = dialog.controls().baseUnits;
        return QPoint(horizontalPixels(85, base), verticalPixels(10, base));
    }

    TestDialog dialog;
};

TEST_F(WindowMenuTest, HoldsThePlatformEntriesTheDialogSupports) {
    QStringList texts;
    for (const WindowMenuEntry& entry : dialog.windowMenu().entries()) {
        texts << entry.text;
    }
    EXPECT_EQ(texts, platformEntries);
    EXPECT_EQ(dialog.windowMenu().entries()[0].id, SystemCommand::minimize);
    EXPECT_EQ(dialog.windowMenu().entries()[1].id, SystemCommand::close);
}

TEST_F(WindowMenuTest, WithoutAMinimizeButtonThereIsNoMinimizeEntry) {
    DialogTemplate fixed = testTemplate;
    fixed.style &= ~toolkit::DialogStyle::minimizeButton;
    TestDialog other(fixed);
    ASSERT_EQ(other.windowMenu().entries().size(), 1u);
    EXPECT_EQ(other.windowMenu().entries()[0].id, SystemCommand::close);
}

TEST_F(WindowMenuTest, ARightClickOnTheBackgroundOpensIt) {
    ASSERT_EQ(dialog.childAt(background()), nullptr);
    SeenModal seen;
    // Armed before the click, because the menu's own event loop may hold up the click until
    // something closes it.
    whenNextModalOpens(seen);
    rightClick(&dialog, background());
    settleEvents();
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.menuEntries, platformEntries);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(WindowMenuTest, ARightClickOnAFieldOpensTheFieldsOwnMenu) {
    SeenModal seen;
    whenNextModalOpens(seen);
    QWidget* field = dialog.control(TestControl::first);
    rightClick(field, QPoint(5, 5));
    // The pending timer refers to seen, so it has to run before seen goes out of scope.
    settleEvents();
    EXPECT_NE(seen.menuEntries, platformEntries);
}

TEST_F(WindowMenuTest, TheMenuKeyOpensItWhereverTheFocusIs) {
    // The click gives the field the focus, which decides where pressKey sends the key.
    QTest::mouseClick(dialog.control(TestControl::first), Qt::LeftButton);
    SeenModal seen;
    whenNextModalOpens(seen);
    pressKey(Qt::Key_Menu);
    settleEvents();
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.menuEntries, platformEntries);
}

// A real X11 server delivers the Menu key to a focused field as a keyboard
// context-menu event, which a field would answer with its own menu.
TEST_F(WindowMenuTest, TheMenuKeyAsAKeyboardContextMenuInAFieldOpensIt) {
    QWidget* field = dialog.control(TestControl::first);
    QTest::mouseClick(field, Qt::LeftButton);
    SeenModal seen;
    whenNextModalOpens(seen);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2),
                              field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field, &menuKey);
    settleEvents();
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.menuEntries, platformEntries);
}

TEST_F(WindowMenuTest, ChoosingCloseClosesTheDialogAsCancelWould) {
    SeenModal seen;
    // C is the access key of "&Close", so this chooses the entry instead of dismissing the menu
    // with Escape.
    whenNextModalOpens(seen, [](QWidget* menu) { QTest::keyClick(menu, Qt::Key_C); });
    rightClick(&dialog, background());
    settleEvents();
    EXPECT_TRUE(seen.opened);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(WindowMenuTest, SystemCommandsIgnoreTheirLowFourBits) {
    // The 0x3 sets the two lowest bits, and the command must still count as minimize.
    dialog.dispatchSystemCommand(SystemCommand::minimize | 0x3);
    EXPECT_TRUE(dialog.windowState() & Qt::WindowMinimized);
    dialog.dispatchSystemCommand(SystemCommand::restore);
    EXPECT_FALSE(dialog.windowState() & Qt::WindowMinimized);
    dialog.dispatchSystemCommand(SystemCommand::close | 0x2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
