/*
 * Checks the conversion from dialog units to pixels against worked values, and the font and base
 * units it starts from. The two conversions share one case type and one naming function, while the
 * font tests compare with what Qt itself reports, as the sizes differ between machines.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <string>

#include "toolkit/dialog_units.hpp"

using toolkit::DialogBaseUnits;
using toolkit::dialogBaseUnits;
using toolkit::horizontalPixels;
using toolkit::standardDialogFont;
using toolkit::verticalPixels;

namespace {

// One conversion; basePixels is the average character width in the horizontal suite and the
// character height in the vertical one.
struct UnitCase {
    int dialogUnits;
    int basePixels;
    int expectedPixels;
};

// Gives names such as 4UnitsOfBase6. GoogleTest wants names that are unique in a suite and made of
// letters, digits and underscores, so two cases may not share both numbers, and a negative one
// would need another wording.
std::string unitCaseName(const testing::TestParamInfo<UnitCase>& unitCase) {
    return std::to_string(unitCase.param.dialogUnits) + "UnitsOfBase" +
           std::to_string(unitCase.param.basePixels);
}

// Horizontal: dialog units x average width / 4, to the nearest pixel.
class HorizontalUnits : public testing::TestWithParam<UnitCase> {};
TEST_P(HorizontalUnits, AreAQuarterOfTheAverageWidthRounded) {
    const UnitCase c = GetParam();
    // The 13 is the height, which must not affect a horizontal result.
    EXPECT_EQ(horizontalPixels(c.dialogUnits, DialogBaseUnits{c.basePixels, 13}), c.expectedPixels);
}
// Exact halves go up: 1 x 6 / 4 = 1.5 gives 2, 2 x 5 / 4 = 2.5 gives 3 and 37 x 6 / 4 = 55.5 gives
// 56. Truncation would fail these, and rounding halves to even would fail the second.
INSTANTIATE_TEST_SUITE_P(Cases, HorizontalUnits,
                         testing::Values(UnitCase{4, 6, 6}, UnitCase{1, 6, 2}, UnitCase{3, 5, 4},
                                         UnitCase{2, 5, 3}, UnitCase{37, 6, 56},
                                         UnitCase{180, 6, 270}, UnitCase{0, 6, 0}),
                         unitCaseName);

// Vertical: dialog units x height / 8, to the nearest pixel.
class VerticalUnits : public testing::TestWithParam<UnitCase> {};
TEST_P(VerticalUnits, AreAnEighthOfTheHeightRounded) {
    const UnitCase c = GetParam();
    EXPECT_EQ(verticalPixels(c.dialogUnits, DialogBaseUnits{6, c.basePixels}), c.expectedPixels);
}
// 169 x 13 / 8 = 274.625 gives 275, 12 x 13 / 8 = 19.5 gives 20, and 155 x 16 / 8 = 310 comes out
// even.
INSTANTIATE_TEST_SUITE_P(Cases, VerticalUnits,
                         testing::Values(UnitCase{8, 13, 13}, UnitCase{1, 13, 2},
                                         UnitCase{3, 13, 5}, UnitCase{12, 13, 20},
                                         UnitCase{169, 13, 275}, UnitCase{155, 16, 310}),
                         unitCaseName);

TEST(DialogFont, IsTheStandardUiFontAtEightPoints) {
    const QFont font = standardDialogFont(8);
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(font.family(), QApplication::font().family());
}

TEST(DialogBaseUnits, FollowTheFontsHeightAndLetterWidths) {
    const QFont font = standardDialogFont(8);
    const DialogBaseUnits base = dialogBaseUnits(font);
    const QFontMetrics metrics(font);
    EXPECT_EQ(base.charHeight, metrics.height());
    // Between the narrowest and the widest letter.
    EXPECT_GE(base.averageCharWidth, metrics.horizontalAdvance(QLatin1Char('i')));
    // The width is only held between bounds, so the test does not depend on how the average is
    // taken.
    EXPECT_LE(base.averageCharWidth, metrics.horizontalAdvance(QLatin1Char('W')));
}

}  // namespace
