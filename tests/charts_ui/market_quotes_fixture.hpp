#pragma once

#include <QTableWidget>

#include "pricer/charts/term_structure_window.hpp"
#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

// The pricing window with its term-structure window opened by Ctrl+T, and
// the window's table of market quotes.
class MarketQuotesWindowTest : public PricerDialogTest {
  protected:
    TermStructureWindow& openWindow() {
        pressKey(Qt::Key_T, Qt::ControlModifier);
        TermStructureWindow* window = dialog.termStructureWindow();
        EXPECT_NE(window, nullptr);
        // A person works in the window that opened.
        EXPECT_TRUE(openAndActivate(*window));
        return *window;
    }

    static QTableWidget& table(TermStructureWindow& window) {
        return *window.findChild<QTableWidget*>(QStringLiteral("marketQuotes"));
    }
};
