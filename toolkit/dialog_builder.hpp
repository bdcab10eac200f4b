#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "toolkit/dialog_template.hpp"
#include "toolkit/dialog_units.hpp"

class QDialog;
class QPushButton;
class QWidget;

namespace toolkit {

// What a built dialog's controls tell their dialog: a push button was
// pressed, or the text of an edit field or box changed (also when the
// program wrote it; the dialog decides what to hold back).
struct ControlEvents {
    std::function<void(int controlId)> buttonPressed;
    std::function<void(int controlId)> textChanged;
};

struct DialogControls {
    std::vector<std::pair<int, QWidget*>> byId;  // controls with an id, template order
    std::vector<QWidget*> tabStops;              // template order
    QPushButton* defaultButton = nullptr;
    DialogBaseUnits baseUnits;

    QWidget* control(int id) const;
};

// The one builder: sets the dialog's caption, frame, font and fixed size and
// creates its controls from the template. Positions come from dialog units
// of the template's font; the tab order is the template order.
DialogControls buildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate,
                           const ControlEvents& events);

}  // namespace toolkit
