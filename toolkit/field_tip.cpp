/*
 * Shows a borderless tool-tip label under a field and takes it away after six seconds, or sooner
 * when asked for that same field. showFor records the field, sizes and places the label and starts
 * the single-shot timer; hideFor acts only when its field is the recorded one. A hide by the timer
 * leaves the record in place, so field() can still name a field whose balloon is gone.
 */
#include "toolkit/field_tip.hpp"

#include <QPalette>
#include <QScreen>
#include <algorithm>

namespace toolkit {

namespace {
constexpr int shownMilliseconds = 6000;
// Longer messages wrap: a line of a readable length.
constexpr int widestLineCharacters = 70;
}  // namespace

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
    setWordWrap(true);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(shownMilliseconds);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void FieldTip::showFor(QWidget* field, const QString& message) {
    field_ = field;
    setText(message);
    int natural = 0;
    for (const QString& line : message.split(QLatin1Char('\n'))) {
        natural = std::max(natural, fontMetrics().horizontalAdvance(line));
    }
    // A 100-pixel line with margin 3 and a one-pixel frame gives 100 + 2 * 4 + 1 = 109 pixels;
    // past the cap the text wraps and heightForWidth supplies the taller box.
    const int shownWidth = std::min(natural + 2 * (margin() + frameWidth()) + 1,
                                    fontMetrics().averageCharWidth() * widestLineCharacters);
    resize(shownWidth, heightForWidth(shownWidth));
    // Under the field, and whole on its screen.
    QPoint place = field->mapToGlobal(QPoint(field->width() / 2, field->height()));
    if (const QScreen* screen = field->screen()) {
        const QRect room = screen->availableGeometry();
        // The outer max wins when the balloon is larger than the room, so its left and top edges
        // stay in view.
        place.setX(std::max(room.left(), std::min(place.x(), room.right() + 1 - width())));
        place.setY(std::max(room.top(), std::min(place.y(), room.bottom() + 1 - height())));
    }
    move(place);
    show();
    hideTimer_.start();
}

void FieldTip::hideFor(const QWidget* field) {
    if (field_ == field) {
        hide();
        field_ = nullptr;
        hideTimer_.stop();
    }
}

}  // namespace toolkit
