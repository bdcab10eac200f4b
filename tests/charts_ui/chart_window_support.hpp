#pragma once

#include <gtest/gtest.h>

#include <QChart>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "charts/chart_window.hpp"
#include "tests/support/child_program.hpp"
#include "tests/toolkit/window_test_support.hpp"

// Opens a window menu (pressMenuKey sends the key that opens it) and
// chooses entry from it, as a person does with the arrow and Return keys;
// gives the menu's entries as it showed them.
inline QStringList chooseFromWindowMenu(const std::function<void()>& pressMenuKey,
                                        const QString& entry) {
    SeenModal menu;
    whenNextModalOpens(menu, [entry](QWidget* popup) {
        auto* asMenu = qobject_cast<QMenu*>(popup);
        for (QAction* action : asMenu->actions()) {
            if (action->text() == entry) {
                asMenu->setActiveAction(action);
            }
        }
        QTest::keyClick(popup, Qt::Key_Return);
    });
    pressMenuKey();
    settleEvents();
    return menu.menuEntries;
}

// Presses the window's push button of that text.
inline void clickButton(QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// Does what opens a file dialog (a key, a button), and types path into the
// dialog, as a person does. The dialog completes a name from the files
// beside it as it is typed: a path should not begin as another does.
inline SeenModal throughFileDialog(const std::function<void()>& open, const QString& path) {
    SeenModal seen;
    // The file dialog takes a while to open: look for it until it is there.
    QTimer poll;
    poll.setInterval(10);
    int looks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (++looks > 1000) {
                poll.stop();
            }
            return;
        }
        poll.stop();
        seen.opened = true;
        seen.title = dialog->windowTitle();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        // The dialog reads the folder it shows while it opens; a person
        // types once it is there.
        QTest::qWait(200);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, path);
        QTest::qWait(50);
        // Enter takes the path's completion, if one popped up; then Save.
        QTest::keyClick(name, Qt::Key_Return);
        if (!dialog->isVisible()) {
            return;
        }
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
            for (QAbstractButton* choice : buttons->buttons()) {
                if (buttons->buttonRole(choice) == QDialogButtonBox::AcceptRole) {
                    QTest::mouseClick(choice, Qt::LeftButton);
                    return;
                }
            }
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    poll.start();
    open();
    settleEvents();
    return seen;
}

// Presses the button that asks for a file, and types path into its dialog.
inline SeenModal saveThroughDialog(QWidget& window, const QString& button, const QString& path) {
    return throughFileDialog([&] { clickButton(window, button); }, path);
}

inline std::string fileBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Standard output of a program under test.
inline std::string programOutput(const std::string& program,
                                 const std::vector<std::string>& arguments) {
    return runProgram(program, arguments).out;
}

// Where a curve's point is drawn, in the view's viewport.
inline QPoint viewPointOf(charts::CurveChartView& view, QPointF value) {
    QChart* chart = view.chart();
    return view.mapFromScene(chart->mapToScene(chart->mapToPosition(value)));
}

// The pointer resting over a point, as the platform reports it.
inline void hoverAt(charts::CurveChartView& view, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
}

inline void turnWheel(charts::CurveChartView& view, QPoint at, int notches) {
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
}

// A picture of charts, not of an empty window: many colours, and a good
// share of the pixels differ from the background.
inline void expectDrawnChart(const QImage& picture) {
    ASSERT_FALSE(picture.isNull());
    ASSERT_GT(picture.width(), 200);
    ASSERT_GT(picture.height(), 200);
    const QRgb background = picture.pixel(0, 0);
    QSet<QRgb> colours;
    long differing = 0;
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2) {
            const QRgb pixel = picture.pixel(x, y);
            colours.insert(pixel);
            differing += pixel != background ? 1 : 0;
        }
    }
    EXPECT_GT(colours.size(), 20);
    EXPECT_GT(differing, static_cast<long>(picture.width()) * picture.height() / 4 / 20);
}
