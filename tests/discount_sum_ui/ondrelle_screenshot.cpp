/*
 * Hands the discount-sum dialog type to the shared screenshot renderer, whose result becomes the
 * exit code.
 */
#include "discount_sum/discount_sum_dialog.hpp"
#include "tests/discount_sum_ui/window_screenshot.hpp"

int main(int argc, char** argv) {
    return window_screenshot::render<DiscountSumDialog>(argc, argv, QStringLiteral("ondrelle"),
                                                        QStringLiteral("About Ondrelle"));
}
