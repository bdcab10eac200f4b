/*
 * Checks minimizedIconOrigin against a table of client sizes, with a 32 x 32 icon throughout,
 * expecting half of the space left over on each axis. A row's two sizes also become its test name
 * through placementName.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/minimized_icon.hpp"

using shell::IconOrigin;
using shell::minimizedIconOrigin;

namespace {

struct PlacementCase {
    int clientWidth;
    int clientHeight;
    IconOrigin expected;
};

// The row 100 x 50 is named "Client100x50". GoogleTest requires unique names, so a client size can
// stand in the table only once.
std::string placementName(const testing::TestParamInfo<PlacementCase>& placement) {
    return "Client" + std::to_string(placement.param.clientWidth) + "x" +
           std::to_string(placement.param.clientHeight);
}

class MinimizedIconPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(MinimizedIconPlacement, CentresWithDivisionTruncatingTowardZero) {
    const PlacementCase c = GetParam();
    EXPECT_EQ(minimizedIconOrigin(c.clientWidth, c.clientHeight, 32, 32), c.expected);
}

// With standard 32 x 32 icons: 5 / 2 is 2; -1 / 2 is 0, not -1; -11 / 2 is -5.
INSTANTIATE_TEST_SUITE_P(
    StandardIcons, MinimizedIconPlacement,
    testing::Values(PlacementCase{36, 36, {2, 2}}, PlacementCase{30, 30, {0, 0}},
                    PlacementCase{30, 36, {0, 2}}, PlacementCase{32, 32, {0, 0}},
                    PlacementCase{33, 34, {1, 1}}, PlacementCase{100, 50, {34, 9}},
                    PlacementCase{20, 28, {-5, -1}}),
    placementName);

}  // namespace
