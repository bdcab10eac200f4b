#include "pricer/ui/pricer_dialog.hpp"
#include "tools/screenshots/window_screenshot.hpp"

int main(int argc, char** argv) {
    return window_screenshot::render<PricerDialog>(argc, argv, QStringLiteral("brevant"),
                                                   QStringLiteral("About Brevant"));
}
