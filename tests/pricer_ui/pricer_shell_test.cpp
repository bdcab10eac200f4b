#include <QLabel>
#include <QWindow>

#include "pricer/ui/brevant_program.hpp"
#include "shell/about_dialog.hpp"
#include "shell/minimized_icon.hpp"
#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

using shell::AboutDialog;
using shell::IconOrigin;
using shell::minimizedIconOrigin;
using toolkit::DialogBaseUnits;
using toolkit::horizontalPixels;
using toolkit::verticalPixels;

namespace {

TEST_F(PricerDialogTest, TheWindowMenuEndsWithTheAboutAndTermStructureEntries) {
    SeenModal menu;
    const DialogBaseUnits base = dialog.controls().baseUnits;
    // Between the fields and the outer bar.
    const QPoint background(horizontalPixels(72, base), verticalPixels(80, base));
    ASSERT_EQ(dialog.childAt(background), nullptr);
    whenNextModalOpens(menu);
    rightClick(&dialog, background);
    settleEvents();
    EXPECT_EQ(menu.menuEntries, (QStringList{"Mi&nimize", "&Close", "", "&About Brevant...",
                                             "Term Structure...", "Sensitivities...", "Book..."}));
}

// Brevant's 32 x 32 picture, the bond certificate: paper left of its lines
// of text at (8, 16), the red seal at (21, 22). Every other image of the
// program shows the chart.
void expectTheCertificate(const QImage& picture, QPoint at, const char* where) {
    EXPECT_EQ(picture.pixelColor(at + QPoint(8, 16)), QColor(250, 248, 236)) << where;
    EXPECT_EQ(picture.pixelColor(at + QPoint(21, 22)), QColor(200, 40, 40)) << where;
}

TEST_F(PricerDialogTest, TheTitleBarTheAboutBoxAndTheMinimizedWindowShowTheCertificate) {
    ASSERT_NE(dialog.windowHandle(), nullptr);
    const QIcon titleBarIcon = dialog.windowHandle()->icon();
    EXPECT_EQ(titleBarIcon.availableSizes(), QList<QSize>{QSize(32, 32)});
    expectTheCertificate(titleBarIcon.pixmap(32).toImage(), {0, 0}, "title bar");

    AboutDialog about(brevantProgram());
    about.show();
    const QLabel* picture = nullptr;
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            picture = label;
        }
    }
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().size(), QSize(32, 32));
    expectTheCertificate(picture->pixmap().toImage(), {0, 0}, "About box");

    dialog.showMinimized();
    ASSERT_TRUE(dialog.isMinimized());
    QImage minimized(dialog.size(), QImage::Format_ARGB32);
    // The window's own painting: the controls would cover parts of it here,
    // where a minimized window is not really shrunk.
    dialog.render(&minimized, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const IconOrigin origin = minimizedIconOrigin(dialog.width(), dialog.height(), 32, 32);
    expectTheCertificate(minimized, {origin.x, origin.y}, "minimized");
}

}  // namespace
