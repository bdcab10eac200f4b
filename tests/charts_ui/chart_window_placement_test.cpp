#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <optional>
#include <ostream>
#include <string>

#include "charts/chart_window.hpp"

namespace {

class BareChartWindow final : public charts::ChartWindow {
  public:
    explicit BareChartWindow(QWidget* owner) : ChartWindow(QStringLiteral("Bare"), owner) {}

  protected:
    std::string dataCsv() const override { return {}; }
    QString dataFileName() const override { return QStringLiteral("bare.csv"); }
    QString pictureFileName() const override { return QStringLiteral("bare.png"); }
};

struct Placement {
    const char* name;
    QPoint owner;     // where the owner's inside begins; it is 200 x 150 inside
    QSize window;     // inside
    QPoint expected;  // the window's frame's top-left corner
    // Where the owner's frame begins afterwards, when it had to make room.
    std::optional<QPoint> ownerMovedTo = std::nullopt;
};

void PrintTo(const Placement& placement, std::ostream* out) {
    *out << placement.name;
}

class ChartWindowPlacement : public testing::TestWithParam<Placement> {};

// A gap of 8 between the frames, and the whole frame on the offscreen
// screen of 800 x 800, whose windows have a frame 2 pixels wide on every side.
TEST_P(ChartWindowPlacement, BesideItsOwnerAndWholeOnTheScreen) {
    const Placement& placement = GetParam();
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    QWidget owner;
    owner.setGeometry(QRect(placement.owner, QSize(200, 150)));
    owner.show();
    ASSERT_EQ(owner.frameGeometry(), owner.geometry().adjusted(-2, -2, 2, 2));
    BareChartWindow window(&owner);
    window.setFixedSize(placement.window);
    const QPoint ownerFrame = owner.frameGeometry().topLeft();
    window.placeBeside(owner);
    EXPECT_EQ(window.pos(), placement.expected);
    EXPECT_EQ(owner.frameGeometry().topLeft(), placement.ownerMovedTo.value_or(ownerFrame));
    EXPECT_FALSE(window.frameGeometry().intersects(owner.frameGeometry()))
        << "the owner stays in sight";
}

// A window that can be resized and does not fit beside its owner narrows to
// the wider side, down to its least size; a taller one than the screen is
// cut to it.
struct Fitting {
    const char* name;
    QPoint owner;    // inside, 200 x 150 inside
    QSize window;    // inside, before; its least size is 200 x 100
    QRect expected;  // the window's frame
};

void PrintTo(const Fitting& fitting, std::ostream* out) {
    *out << fitting.name;
}

class ChartWindowFitting : public testing::TestWithParam<Fitting> {};

TEST_P(ChartWindowFitting, WholeOnTheScreenBesideItsOwner) {
    const Fitting& fitting = GetParam();
    QWidget owner;
    owner.setGeometry(QRect(fitting.owner, QSize(200, 150)));
    owner.show();
    BareChartWindow window(&owner);
    window.setMinimumSize(200, 100);
    window.resize(fitting.window);
    window.placeBeside(owner);
    window.show();
    EXPECT_EQ(window.frameGeometry(), fitting.expected);
    EXPECT_FALSE(window.frameGeometry().intersects(owner.frameGeometry()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChartWindowFitting,
    testing::Values(
        // The owner's frame spans 298 to 501: 290 on the right, 290 on the left.
        Fitting{"NarrowedToTheWiderSide", {300, 20}, {500, 200}, {510, 18, 290, 204}},
        // 900 tall inside: the screen's 800 with the frame.
        Fitting{"CutToTheScreensHeight", {10, 20}, {300, 900}, {220, 0, 304, 800}}),
    [](const testing::TestParamInfo<Fitting>& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Table, ChartWindowPlacement,
    testing::Values(
        // The owner's frame ends at 211; 211 + 1 + 8.
        Placement{"RightOfTheOwner", {10, 20}, {300, 200}, {220, 18}},
        // Its frame begins at 588; 588 - 8 - 304.
        Placement{"LeftWhenTheRightHasNoRoom", {590, 20}, {300, 200}, {276, 18}},
        // Neither side has room for 404 across: the owner's frame moves left
        // by 404 - 290 and the window goes against the right edge, 800 - 404.
        Placement{"TheOwnerMakesRoomWhenNeitherSideHasIt",
                  {300, 20},
                  {400, 200},
                  {396, 18},
                  QPoint(184, 18)},
        Placement{"RaisedToKeepItsBottomOnTheScreen", {10, 640}, {300, 400}, {220, 396}}),
    [](const testing::TestParamInfo<Placement>& test) { return std::string(test.param.name); });

}  // namespace
