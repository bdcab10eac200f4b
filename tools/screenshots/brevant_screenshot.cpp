#include <QPushButton>
#include <QSignalSpy>

#include "pricer/charts/sensitivities_window.hpp"
#include "pricer/charts/term_structure_window.hpp"
#include "pricer/quantities/claim_quantities.hpp"
#include "pricer/ui/pricer_dialog.hpp"
#include "tools/screenshots/window_screenshot.hpp"

namespace {

// Quotes of a record with X 1.6 and sigma 0.25, fitted from the window's own
// record: the marks, the fitted curve and its values.
bool fittedQuotesPicture(TermStructureWindow& window,
                         const std::function<QString(const char*)>& path) {
    pricer_quantities::Record quoted = pricer_quantities::initialRecord();
    quoted.X = 1.6;
    quoted.sigma = 0.25;
    const std::vector<double> maturities{0.5, 1, 2, 3, 5, 7, 10, 20};
    const auto spreads = pricer_quantities::spreadCurve(quoted, maturities);
    std::vector<pricer_calibration::SpreadQuote> quotes;
    for (std::size_t k = 0; k < maturities.size(); ++k) {
        quotes.push_back({.T = maturities[k], .spreadBasisPoints = (*spreads)[k]});
    }
    MarketQuotesPanel& panel = window.marketQuotes();
    panel.setQuotes(quotes);
    QSignalSpy fitted(&panel, &MarketQuotesPanel::fitShown);
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("&Fit")) {
            button->click();
        }
    }
    if (!fitted.wait(60000) || !panel.fitted()) {
        std::fprintf(stderr, "the quotes were not fitted\n");
        return false;
    }
    return window_screenshot::save(window_screenshot::picture(window), path("term-structure-fit"));
}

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
    if (!window_screenshot::save(window_screenshot::picture(*window), path("term-structure"))) {
        return false;
    }
    return fittedQuotesPicture(*window, path);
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
                                                   QStringLiteral("About Brevant"), chartPictures);
}
