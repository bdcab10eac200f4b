#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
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

    // The window active, Alt+M, then the arrow keys to the entry; the new
    // curves in.
    static void chooseMethod(TermStructureWindow& window, const QString& entry) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
        QWidget* focus = window.focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &window, Qt::Key_M, Qt::AltModifier);
        auto* methods = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_NE(methods, nullptr) << "Alt+M goes to the Method choice";
        QTest::keyClick(methods, Qt::Key_Home);
        for (int k = 0; k < methods->count() && methods->currentText() != entry; ++k) {
            QTest::keyClick(methods, Qt::Key_Down);
        }
        ASSERT_EQ(methods->currentText(), entry);
        ASSERT_TRUE(waitForCurves(window));
    }

    // The window's maturities as --term-structure takes them.
    static std::string maturityList(const TermStructureWindow& window) {
        std::string list;
        for (const double T : window.maturities()) {
            if (!list.empty()) {
                list += ',';
            }
            list += fieldNumberText(T);
        }
        return list;
    }

    static QStringList curveNames(const charts::CurveChartView& view) {
        QStringList names;
        for (const charts::Curve& curve : view.curves()) {
            names << curve.name;
        }
        return names;
    }

    // The Steps field's text replaced and Enter pressed; the new curves in.
    static void typeSteps(TermStructureWindow& window, const QString& steps) {
        auto* field = window.findChild<QSpinBox*>();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, steps);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitForCurves(window));
    }

    // sigma 0.3 typed in the dialog, and 0.25 while 0.3's run is under way:
    // that run is stopped, and only 0.25's curves are shown.
    void retypeSigmaWhileItIsValued(TermStructureWindow& window) {
        QSignalSpy started(&window, &TermStructureWindow::runStarted);
        QSignalSpy cancelled(&window, &TermStructureWindow::runCancelled);
        QSignalSpy shown(&window, &TermStructureWindow::curvesShown);
        retype(PricerControl::sigma, "0.3");
        ASSERT_TRUE(started.wait(curvesWait));
        retype(PricerControl::sigma, "0.25");
        ASSERT_TRUE(waitForCurves(window));
        settleEvents();
        EXPECT_GE(cancelled.count(), 1) << "the run for sigma 0.3 was under way";
        EXPECT_EQ(shown.count(), 1) << "only the latest record's curves are shown";
        EXPECT_EQ(window.shownRecord().sigma, 0.25);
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
