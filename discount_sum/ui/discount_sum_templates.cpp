/*
 * Describes the main window and the About box as constant data: caption, size, style and a list of
 * controls, each with its id, kind, text, rectangle and flags. The ids come from
 * DiscountSumControl, which the field map also uses, so a control and its record member meet
 * through the id alone. The control arrays are file-local and are reached through the two exported
 * templates.
 */
#include "discount_sum/ui/discount_sum_templates.hpp"

using toolkit::ControlKind;
using toolkit::ControlTemplate;
using toolkit::DialogTemplate;
using toolkit::noControlId;
namespace DialogStyle = toolkit::DialogStyle;

namespace {

using namespace toolkit::ControlStyle;
namespace Control = DiscountSumControl;

// Each style contains the one before it: a flag added here also reaches the result field and the
// report box.
constexpr unsigned inputField = tabStop | border | autoHorizontalScroll;
constexpr unsigned resultField = inputField | readOnly;
constexpr unsigned reportBox = resultField | multiLine | noWrap | noScrollBars;

// One name on every other line, so that each sits beside its field.
constexpr const char* fieldNames = "r\n\nalpha\n\nbeta\n\neta";

// Field rows are 16 units apart (7, 23, 39, 55), the step that two lines of the names text have to
// match. The report box, the eta field and the bar share a bottom edge: 23 + 45, 55 + 13 and 61 +
// 7 are all 68, which leaves 7 of the window's 75.
constexpr ControlTemplate discountSumControls[] = {
    {Control::ok, ControlKind::pushButton, "OK", {154, 28, 50, 16}, tabStop | defaultButton},
    {Control::cancel, ControlKind::pushButton, "Cancel", {154, 44, 50, 16}, tabStop},
    {noControlId, ControlKind::staticText, fieldNames, {7, 9, 22, 58}, 0},
    {Control::r, ControlKind::editField, "", {33, 7, 50, 13}, inputField},
    {Control::alpha, ControlKind::editField, "", {33, 23, 50, 13}, inputField},
    {Control::beta, ControlKind::editField, "", {33, 39, 50, 13}, inputField},
    {Control::eta, ControlKind::editField, "", {33, 55, 50, 13}, inputField},
    {Control::integral, ControlKind::editField, "", {91, 7, 57, 13}, resultField},
    {Control::report, ControlKind::editField, "", {91, 23, 57, 45}, reportBox},
    {Control::bar, ControlKind::progressBar, "", {155, 61, 49, 7}, smooth | border},
    {Control::zeros, ControlKind::pushButton, "Zeros", {154, 7, 50, 17}, tabStop},
};

constexpr ControlTemplate aboutControls[] = {
    {noControlId, ControlKind::picture, "", {11, 17, 21, 20}, 0, 128},
    {noControlId,
     ControlKind::staticText,
     "Ondrelle Version 1.0",
     {40, 10, 119, 8},
     group | noPrefix},
    {noControlId,
     ControlKind::staticText,
     "It calculates the sum up of D(t) from Ondrelle model",
     {40, 25, 119, 43},
     group | wordWrap},
    {1, ControlKind::pushButton, "OK", {178, 7, 50, 16}, tabStop | group | defaultButton},
};

}  // namespace

// Not centred: an ownerless dialog opens at the screen's top-left corner.
const DialogTemplate discountSumDialogTemplate{
    .caption = "Ondrelle",
    .size = {211, 75},
    .style = DialogStyle::systemMenu | DialogStyle::minimizeButton | DialogStyle::fixedFrame |
             DialogStyle::ownTaskBarButton | DialogStyle::visible,
    .position = {0, 0},
    .fontPointSize = 8,
    .controls = discountSumControls,
};

// Unlike the main window, it has no minimize button, no task bar button and no visible flag.
const DialogTemplate ondrelleAboutTemplate{
    .caption = "About Ondrelle",
    .size = {235, 78},
    .style = DialogStyle::systemMenu | DialogStyle::fixedFrame,
    .position = {0, 0},
    .fontPointSize = 8,
    .controls = aboutControls,
};
