/*
 * Moves values between a dialog's widgets and the variables its field links point to. Both walks
 * look up each link's widget by id and branch on the exchange kind: numbers pass through the
 * number_text conversions, texts are copied, and control links store the widget pointer itself.
 * textOf and setTextOf hide the difference between single-line and multi-line fields.
 */
#include "toolkit/field_exchange.hpp"

#include <QLineEdit>
#include <QProgressBar>
#include <cassert>
#include <optional>

#include "number_text/field_number.hpp"
#include "toolkit/multi_line_box.hpp"

namespace toolkit {

namespace {

std::string textOf(QWidget* control) {
    if (auto* box = qobject_cast<MultiLineBox*>(control)) {
        return box->text();
    }
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        return line->text().toStdString();
    }
    // Any other widget, or null, reads as empty text.
    return {};
}

void setTextOf(QWidget* control, const std::string& text) {
    if (auto* box = qobject_cast<MultiLineBox*>(control)) {
        box->setText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        const QString shown = QString::fromStdString(text);
        // setText discards the undo history, so a field that already shows the text is left alone.
        if (line->text() != shown) {
            line->setText(shown);
        }
        // A long number shows its leading digits, not its tail.
        line->setCursorPosition(0);
    }
}

// A binding receives its control at the first exchange, whichever way it goes.
void bindControl(const FieldLink& link, QWidget* widget) {
    QProgressBar** binding = std::get<QProgressBar**>(link.member);
    // Later exchanges keep the pointer that was stored first.
    if (*binding == nullptr) {
        *binding = qobject_cast<QProgressBar*>(widget);
        assert(*binding != nullptr);
    }
}

}  // namespace

QWidget* readAllFields(std::span<const FieldLink> links, const ControlLookup& control) {
    QWidget* firstFailure = nullptr;
    for (const FieldLink& link : links) {
        QWidget* widget = control(link.controlId);
        switch (link.exchange) {
            case FieldExchange::number: {
                const std::optional<double> value = number_text::parseFieldNumber(textOf(widget));
                if (value) {
                    *std::get<double*>(link.member) = *value;
                } else if (firstFailure == nullptr) {
                    // Only the first failure in map order is kept; the walk continues.
                    firstFailure = widget;
                }
                break;
            }
            case FieldExchange::text:
                *std::get<std::string*>(link.member) = textOf(widget);
                break;
            case FieldExchange::control:
                bindControl(link, widget);
                break;
        }
    }
    return firstFailure;
}

// Writing a changed text makes the widget emit textChanged during the walk. A handler that reads
// the fields back must be held off until the end, or old texts of later fields would overwrite
// members not yet shown.
void showFields(std::span<const FieldLink> links, const ControlLookup& control) {
    for (const FieldLink& link : links) {
        QWidget* widget = control(link.controlId);
        switch (link.exchange) {
            case FieldExchange::number:
                setTextOf(widget, number_text::fieldNumberText(*std::get<double*>(link.member)));
                break;
            case FieldExchange::text:
                setTextOf(widget, *std::get<std::string*>(link.member));
                break;
            case FieldExchange::control:
                bindControl(link, widget);
                break;
        }
    }
}

}  // namespace toolkit
