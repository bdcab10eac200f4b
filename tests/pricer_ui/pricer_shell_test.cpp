#include <QLabel>

#include "pricer/ui/brevant_program.hpp"
#include "shell/about_dialog.hpp"
#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

namespace {

TEST_F(PricerDialogTest, TheWindowMenuEndsWithTheAboutEntry) {
    SeenModal menu;
    const DialogBaseUnits base = dialog.controls().baseUnits;
    // Between the fields and the outer bar.
    const QPoint background(horizontalPixels(72, base), verticalPixels(80, base));
    ASSERT_EQ(dialog.childAt(background), nullptr);
    whenNextModalOpens(menu);
    rightClick(&dialog, background);
    settleEvents();
    EXPECT_EQ(menu.menuEntries, (QStringList{"Mi&nimize", "&Close", "", "&About Brevant..."}));
}

TEST_F(PricerDialogTest, AboutBrevantOpensFromTheMenuAndEscapeClosesIt) {
    SeenModal menu;
    SeenModal about;
    whenNextModalOpens(menu, [&about](QWidget* popup) {
        whenNextModalOpens(about);
        QTest::keyClick(popup, Qt::Key_A);
    });
    pressKey(Qt::Key_Menu);
    settleEvents();
    EXPECT_TRUE(menu.opened);
    EXPECT_TRUE(about.opened);
    EXPECT_EQ(about.title, "About Brevant");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(BrevantAbout, ShowsBrevantsVersionLineAndText) {
    AboutDialog about(brevantProgram());
    about.show();
    const DialogBaseUnits base = about.controls().baseUnits;
    EXPECT_EQ(about.windowTitle(), "About Brevant");
    EXPECT_EQ(about.size(), QSize(horizontalPixels(235, base), verticalPixels(111, base)));
    QStringList texts;
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            texts << label->text();
        }
    }
    EXPECT_TRUE(texts.contains("Brevant Version 1.1"));
    EXPECT_TRUE(texts.contains("In this version, I can import T as well."));
}

}  // namespace
