// GoogleTest's main for window tests: one QApplication for the whole run,
// headless unless a platform is named, and a comma-decimal locale, so that a
// field or report that followed the locale would show it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        std::fputs("de_DE.UTF-8 is missing; scripts/install-deps.sh generates it\n", stderr);
        return 1;
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
