#pragma once

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "toolkit/message_notifier.hpp"

// What a test saw of a modal box or popup menu that opened while it waited.
struct SeenModal {
    bool opened = false;
    QString title;
    QStringList menuEntries;  // the menu's entries, separators as ""
};

// As soon as the code under test opens a modal box or a popup menu (its own
// event loop runs), notes what it shows and then acts on it with act (by
// default Escape, which closes either). A test never blocks on it.
inline void whenNextModalOpens(
    SeenModal& seen, std::function<void(QWidget*)> act = [](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
    }) {
    QTimer::singleShot(0, [&seen, act] {
        QWidget* modal = QApplication::activePopupWidget();
        if (modal == nullptr) {
            modal = QApplication::activeModalWidget();
        }
        if (modal == nullptr) {
            return;
        }
        seen.opened = true;
        seen.title = modal->windowTitle();
        if (auto* menu = qobject_cast<QMenu*>(modal)) {
            for (QAction* action : menu->actions()) {
                seen.menuEntries << (action->isSeparator() ? QString() : action->text());
            }
        }
        act(modal);
    });
}

// Lets a timer that found nothing to close run out before the test goes on.
inline void settleEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Keys go where a person's would: to the widget that has the focus.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

inline void typeText(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Through the window, as the platform delivers it, so that a right-click
// also raises the context-menu event. point is in the widget's coordinates.
inline void rightClick(QWidget* widget, const QPoint& point) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      widget->mapTo(window, point));
}

inline bool openAndActivate(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Replaces a field's whole text as a person does: click it, select all, type
// (or erase, for an empty replacement).
inline void retypeField(QWidget* field, const QString& replacement) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (replacement.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(field, replacement);
    }
}

// Keeps the messages a window would have shown in boxes, so no test waits on
// a modal box.
class RecordingNotifier final : public toolkit::MessageNotifier {
  public:
    void notify(QWidget*, const QString& message) override { messages << message; }
    QStringList messages;
};
