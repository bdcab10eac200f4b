/*
 * Hands PricerDialog and its two names to the screenshot template and returns its result.
 */
#include "pricer/ui/pricer_dialog.hpp"
#include "tests/discount_sum_ui/window_screenshot.hpp"

int main(int argc, char** argv) {
    return window_screenshot::render<PricerDialog>(argc, argv, QStringLiteral("brevant"),
                                                   QStringLiteral("About Brevant"));
}
