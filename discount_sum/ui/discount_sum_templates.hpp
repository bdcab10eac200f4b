#pragma once

#include "toolkit/dialog_template.hpp"

// Ondrelle's dialog templates: the discount-sum window (102) and the About
// box (100).

namespace DiscountSumControl {
inline constexpr int ok = 1;      // the toolkit's ok id, handled by the window: it runs
inline constexpr int cancel = 2;  // the cancel id
inline constexpr int r = 1000;
inline constexpr int alpha = 1001;
inline constexpr int beta = 1002;
inline constexpr int eta = 1003;
inline constexpr int integral = 1004;
inline constexpr int report = 1005;
inline constexpr int bar = 1006;
inline constexpr int zeros = 1007;
}  // namespace DiscountSumControl

extern const toolkit::DialogTemplate discountSumDialogTemplate;
extern const toolkit::DialogTemplate ondrelleAboutTemplate;
