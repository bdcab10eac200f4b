#include "discount_sum/ui/discount_sum_dialog.hpp"
#include "tools/screenshots/window_screenshot.hpp"

int main(int argc, char** argv) {
    return window_screenshot::render<DiscountSumDialog>(argc, argv, QStringLiteral("ondrelle"),
                                                        QStringLiteral("About Ondrelle"));
}
