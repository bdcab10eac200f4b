/*
 * Shows a message just below a widget and takes it down after six seconds or on request. The same
 * label is reused: showFor points it at a new field, and hideFor acts only for the field it was
 * last shown for.
 */
#include "toolkit/field_tip.hpp"

#include <QPalette>

namespace toolkit {

namespace {
constexpr int shownMilliseconds = 6000;
}

FieldTip::FieldTip(QWidget* dialog)
    : QLabel(dialog, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(3);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(shownMilliseconds);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void FieldTip::showFor(QWidget* field, const QString& message) {
    field_ = field;
    setText(message);
    adjustSize();
    move(field->mapToGlobal(QPoint(field->width() / 2, field->height())));
    show();
    // Starting a running timer restarts it, so a new message gets its full time.
    hideTimer_.start();
}

void FieldTip::hideFor(const QWidget* field) {
    // A different field reading well must not take down this field's message.
    if (field_ == field) {
        hide();
        field_ = nullptr;
        hideTimer_.stop();
    }
}

}  // namespace toolkit
