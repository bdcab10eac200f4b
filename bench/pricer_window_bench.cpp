// Brevant's window as a person drives it, for timing whole processes: the
// program opens the window, retypes the fields given, presses the command's
// button and closes the window when the command is done. With --escape-after
// or --close-after it presses Escape, or clicks Close, that many milliseconds
// into the command instead, and writes to standard error the moment it did
// ("sent at S", S in seconds of the monotonic clock), so that the time to the
// end of the process can be taken from outside.
//
//     pricer_window_bench run-single|run-from-file [--T X] [--payments-per-year X]
//                         [--escape-after MS | --close-after MS]
//
// "Run from File" reads data.txt in the current directory.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pricer/ui/pricer_dialog.hpp"
#include "pricer/ui/pricer_templates.hpp"
#include "shell/dialog_app.hpp"

using shell::DialogApp;

namespace {

struct Options {
    int command = PricerControl::runSingle;
    std::vector<std::pair<int, QString>> fields;
    int closeAfterMilliseconds = -1;
    bool closeWithEscape = true;
};

[[noreturn]] void usage() {
    std::fputs(
        "usage: pricer_window_bench run-single|run-from-file [--T X] "
        "[--payments-per-year X] [--escape-after MS | --close-after MS]\n",
        stderr);
    std::exit(2);
}

Options optionsOf(int argc, char** argv) {
    if (argc < 2) {
        usage();
    }
    Options options;
    const std::string command = argv[1];
    if (command == "run-from-file") {
        options.command = PricerControl::runFromFile;
    } else if (command != "run-single") {
        usage();
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == "--T") {
            options.fields.emplace_back(PricerControl::T, value);
        } else if (name == "--payments-per-year") {
            options.fields.emplace_back(PricerControl::paymentsPerYear, value);
        } else if (name == "--escape-after" || name == "--close-after") {
            options.closeAfterMilliseconds = value.toInt();
            options.closeWithEscape = name == "--escape-after";
        } else {
            usage();
        }
    }
    return options;
}

void closeNow(PricerDialog& dialog, bool withEscape) {
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "sent at %.6f\n", now);
    if (withEscape) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
        QTest::mouseClick(dialog.control(PricerControl::close), Qt::LeftButton);
    }
}

void drive(PricerDialog& dialog, const Options& options) {
    for (const auto& [id, text] : options.fields) {
        auto* field = qobject_cast<QLineEdit*>(dialog.control(id));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    if (options.closeAfterMilliseconds >= 0) {
        QTimer::singleShot(
            options.closeAfterMilliseconds, &dialog,
            [&dialog, withEscape = options.closeWithEscape] { closeNow(dialog, withEscape); });
    }
    QTest::mouseClick(dialog.control(options.command), Qt::LeftButton);
    if (dialog.isVisible()) {
        QTest::mouseClick(dialog.control(PricerControl::close), Qt::LeftButton);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = optionsOf(argc, argv);
    DialogApp<PricerDialog> application(argc, argv);
    // Once the window is open and its loop runs.
    QTimer::singleShot(0, [&options] {
        if (auto* dialog = qobject_cast<PricerDialog*>(QApplication::activeModalWidget())) {
            drive(*dialog, options);
        }
    });
    return application.run();
}
