#pragma once

#include "toolkit/dialog_template.hpp"

// Brevant's dialog templates: the pricing window (102) and the About box (100).

namespace PricerControl {
inline constexpr int runSingle = 1;  // the toolkit's ok id, handled by the window
inline constexpr int close = 2;      // the cancel id
inline constexpr int runFromFile = 3;
inline constexpr int rho = 1000;
inline constexpr int sigma = 1001;
inline constexpr int eta = 1002;
inline constexpr int beta = 1003;
inline constexpr int alpha = 1004;
inline constexpr int r = 1005;
inline constexpr int T = 1006;
inline constexpr int X = 1007;
inline constexpr int omega = 1008;
inline constexpr int paymentsPerYear = 1009;
inline constexpr int C = 1010;
inline constexpr int outerBar = 1011;
inline constexpr int P = 1012;
inline constexpr int d = 1013;
inline constexpr int innerBar = 1014;
inline constexpr int report = 1015;
}  // namespace PricerControl

extern const toolkit::DialogTemplate pricerDialogTemplate;
extern const toolkit::DialogTemplate brevantAboutTemplate;
