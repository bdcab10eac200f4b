/*
 * Drives the pricer dialog and its three chart windows to saved pictures. main hands chartPictures
 * to window_screenshot::render; it works through the windows in turn, and each step opens a window
 * by a system command, waits until it is exposed and its values are in, and saves it. The
 * term-structure window is pictured three times, and those steps share its state, so their order
 * matters. A failed step returns false and ends the chain.
 */
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "pricer/charts/book_window.hpp"
#include "pricer/charts/sensitivities_window.hpp"
#include "pricer/charts/term_structure_window.hpp"
#include "pricer/quantities/claim_quantities.hpp"
#include "pricer/ui/pricer_dialog.hpp"
#include "tools/sample_book/sample_book.hpp"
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
        // Element k of the curve belongs to maturities[k], so the two lists must keep the same
        // order.
        quotes.push_back({.T = maturities[k], .spreadBasisPoints = (*spreads)[k]});
    }
    MarketQuotesPanel& panel = window.marketQuotes();
    panel.setQuotes(quotes);
    // The spy is connected before the click, so that it is listening when the fit reports back.
    QSignalSpy fitted(&panel, &MarketQuotesPanel::fitShown);
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        // The button is found by its label, mnemonic sign included. If no label matches, nothing
        // is clicked and the wait below runs its full minute before it fails.
        if (button->text() == QStringLiteral("&Fit")) {
            button->click();
        }
    }
    // The signal alone is not taken as success: the panel must also say that it is fitted.
    if (!fitted.wait(60000) || !panel.fitted()) {
        std::fprintf(stderr, "the quotes were not fitted\n");
        return false;
    }
    return window_screenshot::save(window_screenshot::picture(window), path("term-structure-fit"));
}

// The window's Method set to entry by its combo box, the new curves in.
bool chooseMethod(TermStructureWindow& window, const QString& entry) {
    auto* methods = window.findChild<QComboBox*>();
    // A missing combo box and a missing entry both end as -1 and share one message.
    const int index = methods == nullptr ? -1 : methods->findText(entry);
    if (index < 0) {
        std::fprintf(stderr, "the term-structure window has no method %s\n", qPrintable(entry));
        return false;
    }
    QSignalSpy shown(&window, &TermStructureWindow::curvesShown);
    methods->setCurrentIndex(index);
    // wait counts only signals that arrive while it runs, so it is entered only if a valuation is
    // still under way. If the entry was already chosen and nothing is being valued, the function
    // returns true at once.
    if (window.isValuing() && !shown.wait(60000)) {
        std::fprintf(stderr, "the term structure was not valued\n");
        return false;
    }
    return true;
}

// Both methods' curves, the two-factor dotted; then the series again.
bool methodsPicture(TermStructureWindow& window, const std::function<QString(const char*)>& path) {
    // The return to Series comes last because the fit picture is taken next from this same window.
    // If the save fails, the chain stops and the window stays on Both.
    return chooseMethod(window, QStringLiteral("Both")) &&
           window_screenshot::save(window_screenshot::picture(window),
                                   path("term-structure-methods")) &&
           chooseMethod(window, QStringLiteral("Series"));
}

// The term-structure window beside the dialog, its curves in.
bool termStructurePicture(PricerDialog& dialog, const std::function<QString(const char*)>& path) {
    // The command has to go first, since the window is asked for right after it; a null pointer is
    // reported as a window that did not open.
    dialog.dispatchSystemCommand(termStructureCommandId);
    TermStructureWindow* window = dialog.termStructureWindow();
    if (window == nullptr || !QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "the term-structure window did not open\n");
        return false;
    }
    // If the curves are already in, no further signal need come, and an unconditional wait could
    // run out its 60 seconds and fail.
    if (window->isValuing()) {
        QSignalSpy shown(window, &TermStructureWindow::curvesShown);
        if (!shown.wait(60000)) {
            std::fprintf(stderr, "the term structure was not valued\n");
            return false;
        }
    }
    // The plain picture is taken before the steps that change the window's method and quotes.
    if (!window_screenshot::save(window_screenshot::picture(*window), path("term-structure")) ||
        !methodsPicture(*window, path)) {
        return false;
    }
    return fittedQuotesPicture(*window, path);
}

// The sensitivities window beside the dialog, its figures in.
bool sensitivitiesPicture(PricerDialog& dialog, const std::function<QString(const char*)>& path) {
    // Same sequence as for the term structure: command, exposure, then a wait only while figures
    // are still being worked out.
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

// The book window with a 1,000-row book under five scenarios, every row in.
bool bookPicture(PricerDialog& dialog, const std::function<QString(const char*)>& path) {
    // The folder and its files are deleted when this function returns, so they last until the
    // valuation has finished and the picture is saved.
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("book.csv"));
    const QString scenarios = folder.filePath(QStringLiteral("scenarios.csv"));
    for (const auto& [file, bytes] : {std::pair{book, sample_book::bookCsv(1000)},
                                      std::pair{scenarios, sample_book::scenariosCsv()}}) {
        QFile out(file);
        // Opened without the text flag, so line ends are written as they stand. A short write
        // counts as a failure, and the file is closed at the end of each pass, before the window
        // reads it.
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size())) {
            std::fprintf(stderr, "cannot write the sample book\n");
            return false;
        }
    }
    dialog.dispatchSystemCommand(bookCommandId);
    BookWindow* window = dialog.bookWindow();
    if (window == nullptr || !QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "the book window did not open\n");
        return false;
    }
    QSignalSpy finished(window, &BookWindow::valuationFinished);
    // The scenarios are loaded before the book is opened, so that they are in place for its
    // valuation. A failed load skips the rest, and the wait allows ten minutes where the other
    // windows get one.
    if (!window->loadScenarios(scenarios) || !window->openBook(book) || !finished.wait(600000)) {
        std::fprintf(stderr, "the book was not valued: %s\n", qPrintable(window->statusText()));
        return false;
    }
    return window_screenshot::save(window_screenshot::picture(*window), path("book"));
}

// Stops at the first window that fails, so the later ones are then not opened.
bool chartPictures(PricerDialog& dialog, const std::function<QString(const char*)>& path) {
    return termStructurePicture(dialog, path) && sensitivitiesPicture(dialog, path) &&
           bookPicture(dialog, path);
}

}  // namespace

// The exit code is whatever render returns; chartPictures is passed as a callback, to be given the
// dialog and a function that turns a picture's name into its path.
int main(int argc, char** argv) {
    return window_screenshot::render<PricerDialog>(argc, argv, QStringLiteral("brevant"),
                                                   QStringLiteral("About Brevant"), chartPictures);
}
