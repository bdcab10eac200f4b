// Ondrelle's window under extreme records and a failed re-read, driven by a
// person's keys and clicks: it shows the integral the arithmetic gives (nan
// and inf included) without a message, keeps what was typed, and computes
// again afterwards.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "discount_sum/ui/discount_sum_dialog.hpp"
#include "discount_sum/ui/discount_sum_templates.hpp"
#include "number_text/field_number.hpp"
#include "tests/discount_sum_ui/discount_sum_dialog_fixture.hpp"
#include "tests/hostile/hostile_files.hpp"
#include "tests/toolkit/window_test_support.hpp"
#include "toolkit/field_tip.hpp"
#include "toolkit/message_notifier.hpp"
#include "toolkit/multi_line_box.hpp"

using namespace number_text;

namespace {

namespace control = DiscountSumControl;

constexpr int inputFields[] = {control::r, control::alpha, control::beta, control::eta};

// The published integral of the initial record, to eight significant digits.
constexpr double initialIntegral = 16.553897;
constexpr double eightDigits = 0.5e-6;

class DiscountSumWindow : public DiscountSumDialogTest {};

struct DiscountSumExtreme {
    std::string name;
    std::vector<std::pair<int, QString>> typed;
    std::string integral;  // as shown; "nan" for a NaN of either sign
};

void PrintTo(const DiscountSumExtreme& value, std::ostream* out) {
    *out << value.name;
}

std::vector<DiscountSumExtreme> discountSumExtremes() {
    return {
        // 1/beta is infinite and e^(-beta t) - 1 is 0: every factor is nan.
        {"beta_zero", {{control::beta, "0"}}, "nan"},
        {"every_field_nan",
         {{control::r, "nan"},
          {control::alpha, "nan"},
          {control::beta, "nan"},
          {control::eta, "nan"}},
         "nan"},
        // e^(2t) overflows from t = 355 on and makes only A(t) infinite.
        {"negative_beta", {{control::beta, "-1"}}, "inf"},
        // B(t) <= 1/beta keeps B r finite: every factor is exp(-huge) = 0.
        {"rate_1e308", {{control::r, "1e+308"}}, "0"},
    };
}

class DiscountSumWindowExtreme : public DiscountSumWindow,
                                 public testing::WithParamInterface<DiscountSumExtreme> {};

TEST_P(DiscountSumWindowExtreme, ShowsTheIntegralKeepsTheFieldsAndStaysUsable) {
    const DiscountSumExtreme& extreme = GetParam();
    std::map<int, std::string> initialTexts;
    for (const int id : inputFields) {
        initialTexts[id] = text(id);
    }
    std::map<int, std::string> typedTexts = initialTexts;
    for (const auto& [id, typed] : extreme.typed) {
        retype(id, typed);
        typedTexts[id] = typed.toStdString();
    }
    press(control::ok);

    EXPECT_EQ(withUnsignedNan(text(control::integral)), extreme.integral);
    for (const int id : inputFields) {
        EXPECT_EQ(text(id), typedTexts[id]) << "field " << id;
    }
    EXPECT_EQ(std::count(dialog.report().begin(), dialog.report().end(), '\n'), 50000);
    EXPECT_FALSE(dialog.fieldTip().isVisible());

    for (const int id : inputFields) {
        if (text(id) != initialTexts[id]) {
            retype(id, QString::fromStdString(initialTexts[id]));
        }
    }
    EXPECT_FALSE(dialog.fieldTip().isVisible()) << "the shown integral reads back";
    press(control::ok);
    EXPECT_NEAR(shownValue(control::integral), initialIntegral, eightDigits);
}

INSTANTIATE_TEST_SUITE_P(Records, DiscountSumWindowExtreme,
                         testing::ValuesIn(discountSumExtremes()),
                         [](const testing::TestParamInfo<DiscountSumExtreme>& testInfo) {
                             return testInfo.param.name;
                         });

// While a field holds no number, the others keep what was typed and the run
// uses the value last read, which the field then shows again.
TEST_F(DiscountSumWindow, AFailedReReadLosesNothingTypedElsewhere) {
    retype(control::alpha, "");
    EXPECT_TRUE(dialog.fieldTip().isVisible());
    retype(control::r, "0.08");
    retype(control::eta, "0.04");
    EXPECT_EQ(text(control::alpha), "");
    EXPECT_EQ(text(control::r), "0.08");
    EXPECT_EQ(text(control::eta), "0.04");
    EXPECT_EQ(dialog.params().alpha, 0.06);
    EXPECT_EQ(dialog.params().r, 0.08);
    EXPECT_EQ(dialog.params().eta, 0.04);

    press(control::ok);
    EXPECT_EQ(text(control::alpha), "0.06");
    EXPECT_EQ(text(control::r), "0.08");
    EXPECT_EQ(text(control::eta), "0.04");
    EXPECT_TRUE(std::isfinite(dialog.integral()));
    EXPECT_EQ(std::count(dialog.report().begin(), dialog.report().end(), '\n'), 50000);
}

}  // namespace
