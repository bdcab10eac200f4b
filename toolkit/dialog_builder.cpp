/*
 * Turns a DialogTemplate into live Qt widgets on a dialog that the caller supplies. buildDialog
 * sets the frame, caption and font first, because the base units measured from that font scale the
 * sizes and positions that follow. It then makes, places and records the controls one by one in
 * template order, with a maker function for each kind. Labels are tied to their access-key targets
 * in a last pass, when all widgets and their focus policies exist. User actions flow back through
 * the ControlEvents callbacks, tagged with the control's id.
 */
#include "toolkit/dialog_builder.hpp"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "toolkit/multi_line_box.hpp"
#include "toolkit/position_bar.hpp"
#include "toolkit/program_resources.hpp"
#include "toolkit/single_line_field.hpp"

namespace toolkit {

namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool has(unsigned style, unsigned bit) {
    return (style & bit) != 0;
}

// CustomizeWindowHint switches off Qt's default title bar hints, so a button appears only if its
// flag is added here. With systemMenu alone the dialog gets a close button but no minimize button.
Qt::WindowFlags windowFlagsOf(unsigned style) {
    Qt::WindowFlags flags = has(style, DialogStyle::ownTaskBarButton) ? Qt::Window : Qt::Dialog;
    // Only the buttons the template asks for; a fixed frame never maximizes.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (has(style, DialogStyle::systemMenu)) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (has(style, DialogStyle::minimizeButton)) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

QWidget* makePushButton(QDialog& dialog, const ControlTemplate& control, DialogControls& built,
                        const ControlEvents& events) {
    auto* button = new QPushButton(qText(control.text), &dialog);
    // An auto-default button answers Enter while it has the focus; otherwise Enter goes to the
    // button marked as default.
    button->setAutoDefault(true);
    if (has(control.style, ControlStyle::defaultButton)) {
        button->setDefault(true);
        // If several buttons carry the style, the last one in the template is kept; with none the
        // pointer stays null.
        built.defaultButton = button;
    }
    // The id is copied into the handler, but events is captured by reference, so the caller's
    // ControlEvents must live as long as the control can emit signals. The same holds for the edit
    // fields.
    const int id = control.id;
    QObject::connect(button, &QPushButton::clicked, &dialog,
                     [&events, id] { events.buttonPressed(id); });
    return button;
}

QWidget* makeEditField(QDialog& dialog, const ControlTemplate& control,
                       const ControlEvents& events) {
    const int id = control.id;
    if (has(control.style, ControlStyle::multiLine)) {
        auto* box = new MultiLineBox(&dialog);
        box->setReadOnly(has(control.style, ControlStyle::readOnly));
        box->setLineWrapMode(has(control.style, ControlStyle::noWrap)
                                 ? QPlainTextEdit::NoWrap
                                 : QPlainTextEdit::WidgetWidth);
        const Qt::ScrollBarPolicy bars = has(control.style, ControlStyle::noScrollBars)
                                             ? Qt::ScrollBarAlwaysOff
                                             : Qt::ScrollBarAsNeeded;
        box->setHorizontalScrollBarPolicy(bars);
        box->setVerticalScrollBarPolicy(bars);
        // QPlainTextEdit has a frame by default, so only its absence needs a call.
        if (!has(control.style, ControlStyle::border)) {
            box->setFrameShape(QFrame::NoFrame);
        }
        QObject::connect(box, &QPlainTextEdit::textChanged, &dialog,
                         [&events, id] { events.textChanged(id); });
        return box;
    }
    auto* field = new SingleLineField(&dialog);
    field->setReadOnly(has(control.style, ControlStyle::readOnly));
    field->setFrame(has(control.style, ControlStyle::border));
    QObject::connect(field, &QLineEdit::textChanged, &dialog,
                     [&events, id] { events.textChanged(id); });
    return field;
}

QWidget* makeProgressBar(QDialog& dialog, const ControlTemplate& control) {
    // Vertical bars fill from the bottom, the platform's way.
    return new PositionBar(
        has(control.style, ControlStyle::vertical) ? Qt::Vertical : Qt::Horizontal, &dialog);
}

QWidget* makeStaticText(QDialog& dialog, const ControlTemplate& control) {
    auto* label = new QLabel(&dialog);
    // Plain text keeps markup characters in a caption literal; QLabel's default would guess the
    // format from the content.
    label->setTextFormat(Qt::PlainText);
    label->setText(qText(control.text));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(has(control.style, ControlStyle::wordWrap));
    // Static controls let clicks through to the dialog, as the platform's do.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* makePicture(QDialog& dialog, const ControlTemplate& control) {
    auto* picture = new QLabel(&dialog);
    // The pixmap keeps the standard icon size and is not stretched to the control's rectangle; the
    // alignment holds it in the top left corner.
    picture->setPixmap(loadIcon(control.resource).pixmap(standardIconSize()));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    return picture;
}

QWidget* makeControl(QDialog& dialog, const ControlTemplate& control, DialogControls& built,
                     const ControlEvents& events) {
    // Each ControlKind needs a case here, because buildDialog uses the returned widget without a
    // null check.
    switch (control.kind) {
        case ControlKind::pushButton:
            return makePushButton(dialog, control, built, events);
        case ControlKind::editField:
            return makeEditField(dialog, control, events);
        case ControlKind::progressBar:
            return makeProgressBar(dialog, control);
        case ControlKind::staticText:
            return makeStaticText(dialog, control);
        case ControlKind::picture:
            return makePicture(dialog, control);
    }
    return nullptr;
}

// NoFocus set here is what later keeps a widget out of the tab order and out of the search for a
// label's buddy. A button or field without tabStop can still be focused by a click, but not by
// Tab.
void setFocusPolicyOf(QWidget* widget, const ControlTemplate& control) {
    const bool takesFocus =
        control.kind == ControlKind::pushButton || control.kind == ControlKind::editField;
    if (!takesFocus) {
        widget->setFocusPolicy(Qt::NoFocus);
    } else {
        widget->setFocusPolicy(has(control.style, ControlStyle::tabStop) ? Qt::StrongFocus
                                                                         : Qt::ClickFocus);
    }
}

// A label's access key moves the focus to the next control in template order.
void giveLabelsTheirBuddies(const DialogTemplate& dialogTemplate,
                            const std::vector<QWidget*>& widgets) {
    // widgets[i] must be the widget made from controls[i], so buildDialog adds exactly one widget
    // per control, even for those without an id.
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const ControlTemplate& control = dialogTemplate.controls[i];
        if (control.kind != ControlKind::staticText || has(control.style, ControlStyle::noPrefix) ||
            control.text.find('&') == std::string_view::npos) {
            continue;
        }
        for (std::size_t next = i + 1; next < widgets.size(); ++next) {
            // For a label "&Name", a progress bar and an edit field in that order, the bar is
            // skipped and the field becomes the buddy. A click-only control qualifies too. If
            // nothing focusable follows, the label stays plain text without a buddy.
            if (widgets[next]->focusPolicy() != Qt::NoFocus) {
                // The cast relies on makeStaticText creating a QLabel for this kind.
                auto* label = static_cast<QLabel*>(widgets[i]);
                label->setTextFormat(Qt::AutoText);
                label->setBuddy(widgets[next]);
                break;
            }
        }
    }
}

}  // namespace

// Gives null for an unknown id, and for noControlId, which is never recorded. With duplicate ids
// the first in template order wins.
QWidget* DialogControls::control(int id) const {
    for (const auto& [controlId, widget] : byId) {
        if (controlId == id) {
            return widget;
        }
    }
    return nullptr;
}

DialogControls buildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate,
                           const ControlEvents& events) {
    DialogControls built;
    // Build the dialog before showing it: setWindowFlags hides a visible window, and children
    // added to a visible parent stay hidden until shown themselves.
    dialog.setWindowFlags(windowFlagsOf(dialogTemplate.style));
    dialog.setWindowTitle(qText(dialogTemplate.caption));
    dialog.setFont(standardDialogFont(dialogTemplate.fontPointSize));
    built.baseUnits = dialogBaseUnits(dialog.font());
    const QSize clientSize = pixelSize(dialogTemplate.size, built.baseUnits);
    if (has(dialogTemplate.style, DialogStyle::fixedFrame)) {
        dialog.setFixedSize(clientSize);
    } else {
        dialog.resize(clientSize);
    }
    if (!has(dialogTemplate.style, DialogStyle::centred)) {
        // The template's position is relative to the owner's client area, or
        // to the screen for a dialog without owner.
        const QPoint offset(horizontalPixels(dialogTemplate.position.x, built.baseUnits),
                            verticalPixels(dialogTemplate.position.y, built.baseUnits));
        const QWidget* owner = dialog.parentWidget();
        // With the owner's client area at (200, 100) on the screen and an offset of (15, 20), the
        // dialog moves to (215, 120).
        dialog.move(owner != nullptr ? owner->mapToGlobal(offset) : offset);
    }

    std::vector<QWidget*> widgets;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = makeControl(dialog, control, built, events);
        widget->setGeometry(pixelRect(control.rect, built.baseUnits));
        if (auto* box = qobject_cast<MultiLineBox*>(widget)) {
            // A multi-line edit box's tab stops stand every 32 dialog units,
            // so the report's tab-separated columns line up in a narrow box.
            box->setTabStopDistance(horizontalPixels(32, built.baseUnits));
        }
        // Must come before the tab stop test below, which reads the policy.
        setFocusPolicyOf(widget, control);
        widgets.push_back(widget);
        if (control.id != noControlId) {
            widget->setObjectName(QStringLiteral("control%1").arg(control.id));
            built.byId.emplace_back(control.id, widget);
        }
        if (has(control.style, ControlStyle::tabStop) && widget->focusPolicy() != Qt::NoFocus) {
            if (!built.tabStops.empty()) {
                // Chaining each stop to the one before it gives the whole order: for A, B and C
                // the calls are (A, B), then (B, C).
                QWidget::setTabOrder(built.tabStops.back(), widget);
            }
            built.tabStops.push_back(widget);
        }
    }
    giveLabelsTheirBuddies(dialogTemplate, widgets);
    return built;
}

}  // namespace toolkit
