#pragma once

// Renders a program's main window as a person first sees it, after its run
// (the button with id 1, the toolkit's ok id in both windows), and its About
// box, into PNG files: <dir>/<program>-before.png, -after.png, -about.png.
// The one argument is the folder; --help (or -h) prints the usage, and any
// other option, or a second argument, is a usage error (status 2).
// The windows are the real dialogs, drawn by the platform Qt runs on
// (offscreen unless QT_QPA_PLATFORM names another).

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include "shell/shell_program.hpp"
#include "toolkit/system_command.hpp"

namespace window_screenshot {

inline bool save(const QPixmap& picture, const QString& path) {
    if (picture.isNull() || !picture.save(path, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s (%d x %d)\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

// Draws every pending change first, as the screen would show it.
inline QPixmap picture(QWidget& window) {
    QCoreApplication::processEvents();
    return window.grab();
}

// A program's further pictures after its run, such as its chart window:
// given the window and the path of a moment's picture, true when all saved.
template <class MainDialog>
using MorePictures = std::function<bool(MainDialog&, const std::function<QString(const char*)>&)>;

inline void printUsage(std::FILE* to, const char* program) {
    std::fprintf(to,
                 "usage: %s [FOLDER]\n"
                 "Renders the program's windows into PNG files in FOLDER (the current\n"
                 "folder when none is given).\n",
                 program);
}

// The folder named on the command line, "." when none; nothing when the
// usage was asked for or the arguments are wrong, the status then in status.
inline std::optional<QString> pictureFolder(int argc, char** argv, int& status) {
    const char* const program = argc > 0 ? argv[0] : "screenshot";
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        if (argument == "--help" || argument == "-h") {
            printUsage(stdout, program);
            status = 0;
            return std::nullopt;
        }
        // A folder whose name begins with '-' is given as ./-name.
        if (argument.starts_with('-') || k > 1) {
            std::fprintf(stderr, "%s: %s %s\n", program,
                         argument.starts_with('-') ? "unknown option" : "one folder only, not",
                         argv[k]);
            printUsage(stderr, program);
            status = 2;
            return std::nullopt;
        }
    }
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
}

template <class MainDialog>
int render(int argc, char** argv, const QString& program, const QString& aboutCaption,
           const MorePictures<MainDialog>& more = {}) {
    int status = 0;
    const std::optional<QString> folder = pictureFolder(argc, argv, status);
    if (!folder) {
        return status;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const QDir directory(*folder);
    if (!directory.exists() && !QDir().mkpath(directory.path())) {
        std::fprintf(stderr, "no directory %s\n", qPrintable(directory.path()));
        return 1;
    }
    const std::function<QString(const char*)> path = [&](const char* moment) {
        return directory.filePath(QStringLiteral("%1-%2.png").arg(program, moment));
    };

    MainDialog window;
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window did not open\n");
        return 1;
    }
    bool saved = save(picture(window), path("before"));

    QTest::mouseClick(window.control(1), Qt::LeftButton);
    saved = save(picture(window), path("after")) && saved;
    if (more) {
        saved = more(window, path) && saved;
    }

    // The About box is modal: it is drawn and closed from inside its own loop.
    bool aboutSaved = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* about = QApplication::activeModalWidget();
        if (about != nullptr && about->windowTitle() == aboutCaption) {
            poll.stop();
            aboutSaved = save(picture(*about), path("about"));
            about->close();
        }
    });
    poll.start();
    window.dispatchSystemCommand(shell::aboutCommandId);
    return saved && aboutSaved ? 0 : 1;
}

}  // namespace window_screenshot
