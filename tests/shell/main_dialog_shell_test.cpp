/*
 * Opens a main dialog and its About box from small templates and drives them as a user would,
 * through system commands, the window menu, keys and the mouse. Most tests open the dialog first,
 * because its menu and icons are examined on a live window. Where a modal box is expected, a
 * watcher is set before the action that opens it, and pending events are settled before the result
 * is read. The rest covers the About box on its own and the icon painted while the window is
 * minimised.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include "shell/about_dialog.hpp"
#include "shell/main_dialog_shell.hpp"
#include "shell/minimized_icon.hpp"
#include "tests/toolkit/test_dialog.hpp"
#include "tests/toolkit/window_test_support.hpp"
#include "toolkit/system_command.hpp"

using shell::aboutCommandId;
using shell::AboutDialog;
using shell::IconOrigin;
using shell::MainDialogShell;
using shell::minimizedIconOrigin;
using shell::ShellProgram;
using toolkit::ControlKind;
using toolkit::ControlTemplate;
using toolkit::DialogBaseUnits;
using toolkit::DialogTemplate;
using toolkit::horizontalPixels;
using toolkit::noControlId;
using toolkit::standardIconSize;
using toolkit::StringResource;
using toolkit::TemplateDialog;
using toolkit::verticalPixels;
using toolkit::WindowMenuEntry;
namespace ControlStyle = toolkit::ControlStyle;
namespace DialogStyle = toolkit::DialogStyle;

namespace {

// Positions and sizes are in dialog units, which the tests turn into pixels through the dialog's
// base units. The noPrefix style on the version line keeps its ampersand from being taken as an
// access key marker.
constexpr ControlTemplate aboutControls[] = {
    {noControlId, ControlKind::picture, "", {11, 17, 21, 20}, 0, 128},
    {noControlId,
     ControlKind::staticText,
     "R&D Version 1.1",
     {40, 10, 119, 8},
     ControlStyle::group | ControlStyle::noPrefix},
    {noControlId,
     ControlKind::staticText,
     "A block of text long enough to wrap onto lines.",
     {40, 25, 119, 43},
     ControlStyle::group | ControlStyle::wordWrap},
    {1,
     ControlKind::pushButton,
     "OK",
     {178, 7, 50, 16},
     ControlStyle::tabStop | ControlStyle::group | ControlStyle::defaultButton},
};

constexpr DialogTemplate aboutTemplate{
    .caption = "About Test",
    .size = {235, 78},
    .style = DialogStyle::systemMenu | DialogStyle::fixedFrame,
    .position = {0, 0},
    .fontPointSize = 8,
    .controls = aboutControls,
};

// Three string tables for the menu entry: text under 101, an empty text under 101, and the same
// text under 102, which shows that the entry is looked up by number and not merely taken from the
// table.
constexpr StringResource withAboutEntry[] = {{101, "&About Test..."}};
constexpr StringResource withEmptyEntry[] = {{101, ""}};
constexpr StringResource withoutEntry[] = {{102, "&About Test..."}};

const ShellProgram testProgram{.strings = withAboutEntry, .aboutTemplate = aboutTemplate};

class ShellDialog final : public MainDialogShell {
  public:
    explicit ShellDialog(const ShellProgram& program = testProgram)
        : MainDialogShell(testTemplate, program) {}
};

// Lists the menu as plain texts in order; a separator shows up as an empty string.
QStringList entryTexts(TemplateDialog& dialog) {
    QStringList texts;
    for (const WindowMenuEntry& entry : dialog.windowMenu().entries()) {
        texts << entry.text;
    }
    return texts;
}

TEST(MainDialogShell, AppendsASeparatorAndTheAboutEntryAfterThePlatformsEntries) {
    ShellDialog dialog;
    ASSERT_TRUE(openAndActivate(dialog));
    EXPECT_EQ(entryTexts(dialog), (QStringList{"Mi&nimize", "&Close", "", "&About Test..."}));
    const auto& entries = dialog.windowMenu().entries();
    EXPECT_TRUE(entries[2].isSeparator());
    // 16 is the first of the system command numbers that open the About box.
    EXPECT_EQ(entries[3].id, 16);
}

TEST(MainDialogShell, AnEmptyOrMissingString101LeavesTheMenuAsThePlatformMadeIt) {
    for (std::span<const StringResource> strings :
         {std::span<const StringResource>(withEmptyEntry),
          std::span<const StringResource>(withoutEntry)}) {
        const ShellProgram program{.strings = strings, .aboutTemplate = aboutTemplate};
        ShellDialog dialog(program);
        ASSERT_TRUE(openAndActivate(dialog));
        EXPECT_EQ(entryTexts(dialog), (QStringList{"Mi&nimize", "&Close"}));
    }
}

TEST(MainDialogShell, SetsTheOneStandardSizeImageAsBigAndSmallIcon) {
    ShellDialog dialog;
    ASSERT_TRUE(openAndActivate(dialog));
    // What the platform is handed: one 32 x 32 image, which it scales for the
    // title bar and the task list.
    const QList<QSize> one{QSize(32, 32)};
    // One image of one size must be seen at every stage: in the program's icon, in the widget's
    // icon and in the native window's icon.
    EXPECT_EQ(standardIconSize(), QSize(32, 32));
    EXPECT_EQ(dialog.programIcon().availableSizes(), one);
    EXPECT_EQ(dialog.windowIcon().availableSizes(), one);
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->icon().availableSizes(), one);
    // Equal cache keys mean that the drag icon is the program icon itself and not a second copy
    // that looks the same.
    EXPECT_EQ(dialog.queryDragIcon().cacheKey(), dialog.programIcon().cacheKey());
    // Transparent corners, a drawn middle, at its own size and scaled down.
    for (int extent : {32, 16}) {
        // The icon holds only a 32 pixel image, so asking for 16 exercises the scaling, which must
        // keep the corners transparent and the middle opaque.
        const QImage image = dialog.windowIcon().pixmap(extent).toImage();
        EXPECT_EQ(image.size(), QSize(extent, extent));
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << extent;
        EXPECT_EQ(image.pixelColor(extent / 2, extent / 2).alpha(), 255) << extent;
    }
}

TEST(MainDialogShell, SystemCommands16To31OpenTheAboutBoxAndNoOthers) {
    ShellDialog dialog;
    ASSERT_TRUE(openAndActivate(dialog));
    // Runs two numbers past each end of the range 16 to 31, so that a limit off by one shows up at
    // 15 or 32.
    for (int id = 14; id <= 33; ++id) {
        // A fresh record for each number, so that a box seen earlier cannot count for this one.
        SeenModal seen;
        whenNextModalOpens(seen);
        dialog.dispatchSystemCommand(id);
        settleEvents();
        EXPECT_EQ(seen.opened, id >= 16 && id <= 31) << id;
        if (seen.opened) {
            EXPECT_EQ(seen.title, "About Test") << id;
        }
        EXPECT_TRUE(dialog.isVisible()) << id;
    }
}

TEST(MainDialogShell, ChoosingTheAboutEntryOpensTheAboutBox) {
    ShellDialog dialog;
    ASSERT_TRUE(openAndActivate(dialog));
    SeenModal menu;
    SeenModal about;
    // Two modal windows open in turn. The first is the menu, and while it is up the watcher for
    // the About box is set before the key is pressed, since that key is what opens the box.
    whenNextModalOpens(menu, [&about](QWidget* popup) {
        whenNextModalOpens(about);
        QTest::keyClick(popup, Qt::Key_A);  // the entry's access key
    });
    // The point is given in dialog units and converted, so the click lands on the same spot of the
    // template whatever the font's base units are.
    const DialogBaseUnits base = dialog.controls().baseUnits;
    rightClick(&dialog, QPoint(horizontalPixels(85, base), verticalPixels(10, base)));
    settleEvents();
    EXPECT_TRUE(menu.opened);
    EXPECT_TRUE(about.opened);
    EXPECT_EQ(about.title, "About Test");
    EXPECT_TRUE(dialog.isVisible());
}

// One way of closing the box. The name becomes the last part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct CloseWay {
    const char* name;
    std::function<void(QWidget*)> close;
};

class AboutBoxClosing : public testing::TestWithParam<CloseWay> {};

TEST_P(AboutBoxClosing, ClosesTheBoxAndLeavesTheMainWindowOpen) {
    ShellDialog dialog;
    ASSERT_TRUE(openAndActivate(dialog));
    // Opens the box twice, so that a close which leaves the dialog unable to open it again fails
    // on the second round.
    for (int opening = 0; opening < 2; ++opening) {
        SeenModal seen;
        bool closedBox = false;
        // The check is made inside the callback, straight after the close action, so the box must
        // already be hidden by then. closedBox starts false, which means a callback that never ran
        // fails the test as well.
        whenNextModalOpens(seen, [&closedBox](QWidget* box) {
            GetParam().close(box);
            closedBox = !box->isVisible();
        });
        dialog.dispatchSystemCommand(aboutCommandId);
        settleEvents();
        EXPECT_TRUE(seen.opened);
        EXPECT_TRUE(closedBox);
        // No modal window may remain, or the main window would still be visible but blocked from
        // input.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(dialog.isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutBoxClosing,
    testing::Values(CloseWay{"Ok", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }},
                    CloseWay{"OkClicked",
                             [](QWidget* box) {
                                 // The template has a single push button, so the first one found
                                 // is OK.
                                 QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
                             }},
                    CloseWay{"Escape", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }},
                    CloseWay{"CloseCommand",
                             [](QWidget* box) {
                                 // The cast relies on the modal widget being a template dialog, as
                                 // the About box is.
                                 static_cast<TemplateDialog*>(box)->dispatchSystemCommand(
                                     toolkit::SystemCommand::close);
                             }}),
    [](const testing::TestParamInfo<CloseWay>& way) { return std::string(way.param.name); });

TEST(AboutDialog, IsBuiltFromTemplate100WithTheVersionLinesAmpersandShownAsItself) {
    // Built directly, without a main window, so the box is tested apart from the command that
    // normally opens it.
    AboutDialog about(testProgram);
    ASSERT_TRUE(openAndActivate(about));
    EXPECT_EQ(about.windowTitle(), "About Test");
    const DialogBaseUnits base = about.controls().baseUnits;
    EXPECT_EQ(about.size(), QSize(horizontalPixels(235, base), verticalPixels(78, base)));
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
    QLabel* versionLine = nullptr;
    QLabel* textBlock = nullptr;
    // The two texts have no control number to look them up by, so they are found by what they
    // show. Finding "R&D" unchanged also shows that the ampersand was not doubled or removed.
    for (QLabel* label : about.findChildren<QLabel*>()) {
        if (label->text() == "R&D Version 1.1") {
            versionLine = label;
        } else if (label->text().startsWith("A block")) {
            textBlock = label;
        }
    }
    ASSERT_NE(versionLine, nullptr);
    // Plain text keeps the label from reading its content as markup, and having no buddy means the
    // ampersand is not treated as an access key.
    EXPECT_EQ(versionLine->textFormat(), Qt::PlainText);
    EXPECT_EQ(versionLine->buddy(), nullptr);
    ASSERT_NE(textBlock, nullptr);
    EXPECT_TRUE(textBlock->wordWrap());
    auto* ok = qobject_cast<QPushButton*>(about.control(1));
    ASSERT_NE(ok, nullptr);
    // OK is the template's only tab stop, so it should hold the focus once the box is active,
    // ready for the Return key.
    EXPECT_EQ(QApplication::focusWidget(), ok);
}

TEST(MainDialogShell, PaintsTheIconCentredWhileMinimized) {
    ShellDialog dialog;
    ASSERT_TRUE(openAndActivate(dialog));
    dialog.showMinimized();
    ASSERT_TRUE(dialog.isMinimized());
    QImage picture(dialog.size(), QImage::Format_ARGB32);
    // Filled with black first, so that finding the window colour at (1, 1) shows the dialog erased
    // its background and did not leave the pixel untouched.
    picture.fill(Qt::black);
    dialog.render(&picture);
    const QSize icon = standardIconSize();
    // The origin is computed from the dialog's own size and the icon's, so the pixel tested below,
    // 16 in from each side of a 32 pixel icon, follows the icon wherever it is centred.
    const IconOrigin origin =
        minimizedIconOrigin(dialog.width(), dialog.height(), icon.width(), icon.height());
    const QColor background = dialog.palette().color(QPalette::Window);
    // Outside the icon: the erased background; at its centre: the icon's picture.
    EXPECT_EQ(picture.pixelColor(1, 1), background);
    EXPECT_NE(picture.pixelColor(origin.x + icon.width() / 2, origin.y + icon.height() / 2),
              background);
}

}  // namespace
