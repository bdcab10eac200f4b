// On a screen of 1280 x 800 every window opens whole, and the chart windows
// beside the dialog, not over it.
#include <QScreen>

#include "pricer/charts/book_window.hpp"
#include "pricer/charts/sensitivities_window.hpp"
#include "pricer/charts/term_structure_window.hpp"
#include "tests/charts_ui/chart_window_support.hpp"
#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

namespace {

TEST_F(PricerDialogTest, EveryWindowFitsASmallScreenBesideTheDialog) {
    const QRect screen = dialog.screen()->availableGeometry();
    if (screen.size() != QSize(1280, 800)) {
        GTEST_SKIP() << "run on the screen of laptop_screen.json";
    }
    pressKey(Qt::Key_T, Qt::ControlModifier);
    TermStructureWindow* termStructure = dialog.termStructureWindow();
    ASSERT_NE(termStructure, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(termStructure));
    // The Term Structure window has the focus now: the dialog's window menu.
    chooseFromWindowMenu(
        [this] { QTest::keyClick(dialog.control(PricerControl::C), Qt::Key_Menu); },
        QStringLiteral("Sensitivities..."));
    SensitivitiesWindow* sensitivities = dialog.sensitivitiesWindow();
    ASSERT_NE(sensitivities, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sensitivities));
    chooseFromWindowMenu(
        [this] { QTest::keyClick(dialog.control(PricerControl::C), Qt::Key_Menu); },
        QStringLiteral("Book..."));
    QWidget* book = dialog.bookWindow();
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(book));
    settleEvents();

    EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << "the dialog";
    for (QWidget* window : std::initializer_list<QWidget*>{termStructure, sensitivities, book}) {
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << window->windowTitle().toStdString();
        EXPECT_FALSE(frame.intersects(dialog.frameGeometry()))
            << window->windowTitle().toStdString();
    }
    // What is at the bottom of the window is on the screen too.
    for (QPushButton* button : termStructure->findChildren<QPushButton*>()) {
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(screen.contains(onScreen)) << button->text().toStdString();
    }
}

}  // namespace
