#include <QSignalSpy>

#include "pricer/charts/sensitivities_window.hpp"
#include "pricer/charts/term_structure_window.hpp"
#include "pricer/ui/pricer_dialog.hpp"
#include "tools/screenshots/window_screenshot.hpp"

namespace {

// The term-structure window beside the dialog, its curves in.
bool termStructurePicture(PricerDialog& dialog, const std::function<QString(const char*)>& path) {
    dialog.dispatchSystemCommand(termStructureCommandId);
    TermStructureWindow* window = dialog.termStructureWindow();
    if (window == nullptr || !QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "the term-structure window did not open\n");
        return false;
    }
    if (window->isValuing()) {
        QSignalSpy shown(window, &TermStructureWindow::curvesShown);
        if (!shown.wait(60000)) {
            std::fprintf(stderr, "the term structure was not valued\n");
            return false;
        }
    }
    return window_screenshot::save(window_screenshot::picture(*window), path("term-structure"));
}

// The sensitivities window beside the dialog, its figures in.
bool sensitivitiesPicture(PricerDialog& dialog, const std::function<QString(const char*)>& path) {
    dialog.dispatchSystemCommand(sensitivitiesCommandId);
    SensitivitiesWindow* window = dialog.sensitivitiesWindow();
    if (window == nullptr || !QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "the sensitivities window did not open\n");
        return false;
    }
    if (window->isValuing()) {
        QSignalSpy shown(window, &SensitivitiesWindow::figuresShown);
        if (!shown.wait(60000)) {
            std::fprintf(stderr, "the sensitivities were not valued\n");
            return false;
        }
    }
    return window_screenshot::save(window_screenshot::picture(*window), path("sensitivities"));
}

bool chartPictures(PricerDialog& dialog, const std::function<QString(const char*)>& path) {
    return termStructurePicture(dialog, path) && sensitivitiesPicture(dialog, path);
}

}  // namespace

int main(int argc, char** argv) {
    return window_screenshot::render<PricerDialog>(argc, argv, QStringLiteral("brevant"),
                                                   QStringLiteral("About Brevant"),
                                                   chartPictures);
}
