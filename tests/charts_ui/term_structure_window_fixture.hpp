#pragma once

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "pricer/charts/term_structure_window.hpp"
#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

// The pricing window whose term-structure window Ctrl+T opens, and a folder
// for what the window saves.
class TermStructureWindowTest : public PricerDialogTest {
  protected:
    static constexpr int curvesWait = 60000;  // ms: a loaded machine values slowly

    void SetUp() override {
        PricerDialogTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    // Ctrl+T in the dialog, then the first curves.
    TermStructureWindow& openWindow() {
        pressKey(Qt::Key_T, Qt::ControlModifier);
        TermStructureWindow* window = dialog.termStructureWindow();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(waitForCurves(*window));
        return *window;
    }

    static bool waitForCurves(TermStructureWindow& window) {
        if (!window.isValuing()) {
            return true;
        }
        QSignalSpy shown(&window, &TermStructureWindow::curvesShown);
        return shown.wait(curvesWait);
    }

    static QStringList curveNames(const charts::CurveChartView& view) {
        QStringList names;
        for (const charts::Curve& curve : view.curves()) {
            names << curve.name;
        }
        return names;
    }

    // The label of the window's status line, which carries its tooltip.
    static QLabel* statusLabel(TermStructureWindow& window) {
        for (QLabel* label : window.findChildren<QLabel*>()) {
            if (label->text() == window.statusText()) {
                return label;
            }
        }
        return nullptr;
    }

    QTemporaryDir folder;
};
