#pragma once

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include "pricer/charts/term_structure_window.hpp"
#include "tests/charts_ui/term_structure_window_fixture.hpp"

// The pricing window with its term-structure window opened by Ctrl+T, and
// the window's table of market quotes.
class MarketQuotesWindowTest : public TermStructureWindowTest {
  protected:
    static constexpr int fitWait = 60000;  // ms: a loaded machine fits slowly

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

    // Rows "T<TAB>spread" pasted with Ctrl+V into the first cell.
    static void pasteRows(TermStructureWindow& window, const QString& rows) {
        QApplication::clipboard()->setText(rows);
        QTableWidget& quotes = table(window);
        quotes.setFocus();
        quotes.setCurrentCell(0, 0);
        QTest::keyClick(&quotes, Qt::Key_V, Qt::ControlModifier);
    }

    static QPushButton* button(TermStructureWindow& window, const QString& text) {
        for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // Tab to the button and press the space bar, as a person does.
    static void press(TermStructureWindow& window, const QString& text) {
        QPushButton* pressed = button(window, text);
        ASSERT_NE(pressed, nullptr);
        pressed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pressed, Qt::Key_Space);
    }

    static void fitAndWait(TermStructureWindow& window) {
        QSignalSpy shown(&window.marketQuotes(), &MarketQuotesPanel::fitShown);
        press(window, QStringLiteral("&Fit"));
        ASSERT_TRUE(shown.count() > 0 || shown.wait(fitWait));
    }

    static const charts::Curve* spreadCurveNamed(TermStructureWindow& window, const QString& name) {
        for (const charts::Curve& curve : window.chartViews()[0]->curves()) {
            if (curve.name == name) {
                return &curve;
            }
        }
        return nullptr;
    }

    static bool drawsFittedCurve(TermStructureWindow& window) {
        return spreadCurveNamed(window, QStringLiteral("Fitted")) != nullptr;
    }

    // The fit that "Use Fitted Values" would write: none, and the button
    // cannot be pressed.
    static void expectNoFitOffered(TermStructureWindow& window) {
        EXPECT_FALSE(window.marketQuotes().fitted());
        EXPECT_FALSE(button(window, QStringLiteral("&Use Fitted Values"))->isEnabled());
        EXPECT_FALSE(drawsFittedCurve(window)) << "the dashed curve is gone";
    }
};
