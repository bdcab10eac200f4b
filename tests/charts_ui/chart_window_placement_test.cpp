#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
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
    window.placeBeside(owner);
    EXPECT_EQ(window.pos(), placement.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChartWindowPlacement,
    testing::Values(
        // The owner's frame ends at 211; 211 + 1 + 8.
        Placement{"RightOfTheOwner", {10, 20}, {300, 200}, {220, 18}},
        // Its frame begins at 588; 588 - 8 - 304.
        Placement{"LeftWhenTheRightHasNoRoom", {590, 20}, {300, 200}, {276, 18}},
        // 800 - 404 across, 800 - 404 down.
        Placement{"AgainstTheRightEdgeWhenNeitherSideHasRoom", {300, 20}, {400, 200}, {396, 18}},
        Placement{"RaisedToKeepItsBottomOnTheScreen", {10, 640}, {300, 400}, {220, 396}}),
    [](const testing::TestParamInfo<Placement>& test) { return std::string(test.param.name); });

}  // namespace
