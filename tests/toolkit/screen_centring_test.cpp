/*
 * Checks where a window is placed on its screen, first as arithmetic on sizes and areas and then
 * on real dialogs. The table tests call centredOrigin directly, including windows larger than
 * their area. The dialog tests measure the distance between the two centres after opening, and
 * then make sure that a window the user has moved is not centred again.
 */
#include <gtest/gtest.h>

#include <QScreen>
#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/toolkit/test_dialog.hpp"
#include "tests/toolkit/window_test_support.hpp"
#include "toolkit/screen_centring.hpp"

using toolkit::centredOrigin;

namespace {

// area is a screen's usable part in desktop coordinates, so its origin need not be 0, 0 and is
// part of the expected point.
struct CentringCase {
    const char* name;
    QSize size;
    QRect area;
    QPoint expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure in
// place of the struct's bytes.
void PrintTo(const CentringCase& c, std::ostream* out) {
    *out << c.name;
}

class CentredOrigin : public testing::TestWithParam<CentringCase> {};

TEST_P(CentredOrigin, SplitsTheSpareRoomEvenlyTruncatingTowardZero) {
    const CentringCase& c = GetParam();
    EXPECT_EQ(centredOrigin(c.size, c.area), c.expected);
}

// (1280 - 315) / 2 = 482, (1024 - 275) / 2 = 374; a 317 x 296 frame:
// 963 / 2 = 481, 728 / 2 = 364; below a 30-pixel panel: 30 + 698 / 2 = 379;
// on a second screen at x = 1280: 1280 + 1604 / 2 = 2082, 804 / 2 = 402;
// too large: -100 / 2 = -50, and -1 / 2 = 0, not -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CentredOrigin,
    testing::Values(CentringCase{"ClientArea", {315, 275}, {0, 0, 1280, 1024}, {482, 374}},
                    CentringCase{"Frame", {317, 296}, {0, 0, 1280, 1024}, {481, 364}},
                    CentringCase{"BelowAPanel", {317, 296}, {0, 30, 1280, 994}, {481, 379}},
                    CentringCase{"SecondScreen", {316, 276}, {1280, 0, 1920, 1080}, {2082, 402}},
                    CentringCase{"LargerThanTheArea", {900, 700}, {0, 0, 800, 600}, {-50, -50}},
                    CentringCase{"OnePixelTooLarge", {801, 601}, {0, 0, 800, 600}, {0, 0}}),
    [](const testing::TestParamInfo<CentringCase>& c) { return std::string(c.param.name); });

// Run with and without frames on the offscreen platform: with none, the
// client area is what is centred.
QPoint offCentre(const QWidget& window) {
    // The available area leaves out panels and docks, and the frame geometry includes the title
    // bar and borders where the platform draws them.
    return window.frameGeometry().center() - window.screen()->availableGeometry().center();
}

TEST(CentredDialog, OpensWithItsFrameCentredOnTheScreen) {
    TestDialog dialog;
    ASSERT_TRUE(openAndActivate(dialog));
    const QPoint off = offCentre(dialog);
    // Both centres are whole pixels and the spare room may be odd, so a small rounding difference
    // is allowed.
    EXPECT_LE(std::abs(off.x()), 2) << off.x();
    EXPECT_LE(std::abs(off.y()), 2) << off.y();
}

TEST(CentredDialog, StaysWhereItWasMovedWhenActivatedOrShownAgain) {
    TestDialog dialog;
    ASSERT_TRUE(openAndActivate(dialog));
    // Well away from the centre, so that a second centring would show in the exact comparison at
    // the end.
    const QPoint moved = dialog.pos() + QPoint(-37, 23);
    dialog.move(moved);
    settleEvents();
    TestDialog other;
    // Opening another dialog takes the activation from the first. Both are then hidden, and the
    // first is shown and activated a second time, which covers the two events that might centre it
    // anew.
    ASSERT_TRUE(openAndActivate(other));
    other.hide();
    dialog.hide();
    ASSERT_TRUE(openAndActivate(dialog));
    dialog.repaint();
    // Events still waiting could move the window later, so they are worked off before its position
    // is read.
    settleEvents();
    EXPECT_EQ(dialog.pos(), moved);
}

}  // namespace
