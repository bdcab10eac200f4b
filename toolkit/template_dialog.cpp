#include "toolkit/template_dialog.hpp"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QWindow>
#include <exception>

#include "toolkit/dialog_application.hpp"
#include "toolkit/field_exchange.hpp"
#include "toolkit/field_tip.hpp"
#include "toolkit/message_notifier.hpp"
#include "toolkit/native_system_menu.hpp"
#include "toolkit/screen_centring.hpp"
#include "toolkit/system_command.hpp"

namespace toolkit {

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent),
      centred_((dialogTemplate.style & DialogStyle::centred) != 0),
      events_{.buttonPressed = [this](int id) { guarded([this, id] { onCommand(id); }); },
              .textChanged = [this](int id) { guarded([this, id] { controlTextChanged(id); }); }},
      controls_(buildDialog(*this, dialogTemplate, events_)),
      windowMenu_((dialogTemplate.style & DialogStyle::minimizeButton) != 0),
      fieldTip_(new FieldTip(this)) {
    // The Menu key opens the window menu wherever the focus is.
    for (const auto& [id, widget] : controls_.byId) {
        widget->installEventFilter(this);
    }
}

TemplateDialog::~TemplateDialog() {
    // The controls outlive this object by a little (the widget base deletes
    // them): nothing they signal while going may reach the handlers.
    for (const auto& [id, widget] : controls_.byId) {
        QObject::disconnect(widget, nullptr, this, nullptr);
    }
}

void TemplateDialog::guarded(const std::function<void()>& handler) {
    // A failing command must not take the window and what was typed into it
    // down with it: the user is told, and the window goes on.
    try {
        handler();
    } catch (const std::exception& failure) {
        messageNotifier().notify(
            this,
            QStringLiteral("The command failed: %1").arg(QString::fromLocal8Bit(failure.what())));
    } catch (...) {
        messageNotifier().notify(this, QStringLiteral("The command failed."));
    }
}

QString TemplateDialog::notANumberMessage() {
    return QStringLiteral("This field must hold a number.");
}

bool TemplateDialog::readAllFields() {
    QWidget* failed = toolkit::readAllFields(fieldLinks_, [this](int id) { return control(id); });
    if (failed != nullptr) {
        fieldTip_->showFor(failed, notANumberMessage());
    } else if (fieldTip_->field() != nullptr) {
        fieldTip_->hideFor(fieldTip_->field());
    }
    return failed == nullptr;
}

void TemplateDialog::showRecord() {
    ++writingFields_;
    showFields(fieldLinks_, [this](int id) { return control(id); });
    --writingFields_;
    // What the dialog wrote is a number: nothing left to complain about.
    if (fieldTip_->field() != nullptr) {
        fieldTip_->hideFor(fieldTip_->field());
    }
}

bool TemplateDialog::onInitDialog() {
    showRecord();
    return true;
}

void TemplateDialog::onCommand(int id) {
    if (id == StandardCommand::ok) {
        if (readAllFields()) {
            accept();
        }
    } else if (id == StandardCommand::cancel) {
        reject();
    }
}

void TemplateDialog::onFieldChanged(int) {}

void TemplateDialog::controlTextChanged(int id) {
    if (writingFields_ == 0) {
        onFieldChanged(id);
    }
}

void TemplateDialog::dispatchSystemCommand(int id) {
    onSystemCommand(id);
}

void TemplateDialog::onSystemCommand(int id) {
    defaultSystemCommand(id);
}

void TemplateDialog::defaultSystemCommand(int id) {
    switch (id & SystemCommand::mask) {
        case SystemCommand::minimize:
            showMinimized();
            break;
        case SystemCommand::restore:
            showNormal();
            break;
        case SystemCommand::close:
            close();  // a dialog's close is its cancel
            break;
        default:
            break;
    }
}

void TemplateDialog::openWindowMenu(const QPoint& globalPosition) {
    QMenu menu(this);
    for (const WindowMenuEntry& entry : windowMenu_.entries()) {
        if (entry.isSeparator()) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(entry.text);
            action->setData(entry.id);
            action->setEnabled(!commandRunning_ ||
                               (entry.id & SystemCommand::mask) == SystemCommand::close);
        }
    }
    if (QAction* chosen = menu.exec(globalPosition)) {
        dispatchSystemCommand(chosen->data().toInt());
    }
}

void TemplateDialog::showEvent(QShowEvent* event) {
    if (!initialised_) {
        initialised_ = true;
        if (onInitDialog() && !controls_.tabStops.empty()) {
            controls_.tabStops.front()->setFocus(Qt::TabFocusReason);
        }
        syncNativeSystemMenu(*this, windowMenu_);
        // Placed before the window is mapped, and before the base would
        // place it by guessing the size of its frame.
        if (centred_) {
            centreOnScreen();
        }
    }
    QDialog::showEvent(event);
}

QMargins TemplateDialog::frameMarginsNow() const {
    // From the platform window: the widget's own copy is refreshed only when
    // the window moves or resizes, which framing need not do.
    const QWindow* window = windowHandle();
    return window != nullptr ? window->frameMargins() : QMargins();
}

void TemplateDialog::centreOnScreen() {
    // Without a frame yet, or on a display without a window manager, the
    // client area is what is centred.
    const QMargins frame = frameMarginsNow();
    awaitingFrame_ = frame.isNull();
    const QPoint frameOrigin = centredOrigin(size().grownBy(frame), screen()->availableGeometry());
    setGeometry(QRect(frameOrigin + QPoint(frame.left(), frame.top()), size()));
}

bool TemplateDialog::event(QEvent* event) {
    // The frame's size is known only once the window manager has reparented
    // the window, which Qt learns of without telling the widget; the first
    // paint, activation or move after it is where it shows. Moves before it
    // are the platform settling the window, not the user, who cannot move a
    // window that has no frame.
    if (awaitingFrame_) {
        switch (event->type()) {
            case QEvent::Paint:
            case QEvent::WindowActivate:
            case QEvent::Move:
                if (!frameMarginsNow().isNull()) {
                    centreOnScreen();
                }
                break;
            default:
                break;
        }
    }
    return QDialog::event(event);
}

void TemplateDialog::contextMenuEvent(QContextMenuEvent* event) {
    // Only the background: a control's own menu is the control's.
    if (event->reason() == QContextMenuEvent::Keyboard || childAt(event->pos()) == nullptr) {
        openWindowMenu(event->globalPos());
        event->accept();
        return;
    }
    QDialog::contextMenuEvent(event);
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Menu) {
        openWindowMenu(mapToGlobal(QPoint(0, 0)));
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu) {
        openWindowMenu(mapToGlobal(QPoint(0, 0)));
        return true;
    }
    // On X11 the Menu key reaches a focused field as a keyboard context-menu
    // event rather than as a key press; it is the window's menu all the same.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        openWindowMenu(mapToGlobal(QPoint(0, 0)));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

#ifdef Q_OS_WIN
bool TemplateDialog::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (int id = 0; nativeSystemCommand(eventType, message, id)) {
        dispatchSystemCommand(id);
        *result = 0;
        return true;
    }
    return QDialog::nativeEvent(eventType, message, result);
}
#endif

}  // namespace toolkit
