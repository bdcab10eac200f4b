/*
 * Lays out two dialogs as constant data: arrays of controls, then the templates that give each
 * array its caption, size, style and font. The controls the program reads or fills take their ids
 * from PricerControl, the same constants pricerFieldMap uses, so a control here and its member
 * there are joined by the id alone. Plain labels carry noControlId.
 */
#include "pricer/ui/pricer_templates.hpp"

using toolkit::ControlKind;
using toolkit::ControlTemplate;
using toolkit::DialogTemplate;
using toolkit::noControlId;
namespace DialogStyle = toolkit::DialogStyle;

namespace {

using namespace toolkit::ControlStyle;

constexpr unsigned inputField = tabStop | border | autoHorizontalScroll;
// Keeps the tab stop of an input, so P and d can still be reached from the keyboard though not
// edited.
constexpr unsigned resultField = inputField | readOnly;
// No tabStop here: the bars only show progress and take no input.
constexpr unsigned bar = vertical | smooth | border;

// Rectangles are x, y, width, height: the rho field at {32, 7, 37, 12} spans 32 to 69 across and 7
// to 19 down, clear of the sigma field at 21. The label "dt     1/" is the start of a fraction and
// the field beside it the denominator, so 4 entered there reads as dt 1/4. The default button is
// Run from File, although Run Single has the ok id.
constexpr ControlTemplate pricerControls[] = {
    {PricerControl::runSingle, ControlKind::pushButton, "Run Single", {116, 128, 50, 16}, tabStop},
    {PricerControl::close, ControlKind::pushButton, "Close", {116, 146, 50, 16}, tabStop},
    {PricerControl::rho, ControlKind::editField, "", {32, 7, 37, 12}, inputField},
    {noControlId, ControlKind::staticText, "rho", {7, 8, 23, 11}, 0},
    {PricerControl::sigma, ControlKind::editField, "", {32, 21, 37, 12}, inputField},
    {noControlId, ControlKind::staticText, "sigma", {7, 22, 23, 11}, 0},
    {PricerControl::eta, ControlKind::editField, "", {32, 35, 37, 12}, inputField},
    {noControlId, ControlKind::staticText, "eta", {7, 36, 23, 11}, 0},
    {PricerControl::beta, ControlKind::editField, "", {32, 49, 37, 12}, inputField},
    {noControlId, ControlKind::staticText, "beta", {7, 50, 23, 11}, 0},
    {PricerControl::alpha, ControlKind::editField, "", {32, 64, 37, 12}, inputField},
    {noControlId, ControlKind::staticText, "alpha", {7, 65, 23, 11}, 0},
    {PricerControl::r, ControlKind::editField, "", {32, 78, 37, 12}, inputField},
    {noControlId, ControlKind::staticText, "r", {7, 79, 23, 11}, 0},
    {PricerControl::T, ControlKind::editField, "", {32, 92, 37, 12}, inputField},
    {noControlId, ControlKind::staticText, "T", {7, 93, 23, 11}, 0},
    {PricerControl::X, ControlKind::editField, "", {32, 107, 37, 12}, inputField},
    {noControlId, ControlKind::staticText, "X", {7, 108, 23, 11}, 0},
    {PricerControl::omega, ControlKind::editField, "", {32, 121, 37, 12}, inputField},
    {noControlId, ControlKind::staticText, "omega", {7, 122, 23, 11}, 0},
    {PricerControl::paymentsPerYear, ControlKind::editField, "", {32, 136, 37, 12}, inputField},
    {noControlId, ControlKind::staticText, "dt     1/", {7, 137, 23, 11}, 0},
    {PricerControl::C, ControlKind::editField, "", {32, 150, 37, 12}, inputField},
    {noControlId, ControlKind::staticText, "C", {7, 151, 23, 11}, 0},
    {PricerControl::P, ControlKind::editField, "", {136, 7, 37, 12}, resultField},
    {noControlId, ControlKind::staticText, "P", {111, 7, 23, 11}, 0},
    {PricerControl::d, ControlKind::editField, "", {136, 21, 37, 12}, resultField},
    {noControlId, ControlKind::staticText, "d", {111, 22, 23, 11}, 0},
    {PricerControl::outerBar, ControlKind::progressBar, "", {76, 7, 16, 155}, bar},
    {PricerControl::innerBar, ControlKind::progressBar, "", {95, 7, 10, 155}, bar},
    {PricerControl::report,
     ControlKind::editField,
     "",
     {111, 38, 62, 71},
     tabStop | border | autoHorizontalScroll | multiLine | noWrap | noScrollBars},
    {PricerControl::runFromFile,
     ControlKind::pushButton,
     "Run from File",
     {116, 110, 50, 16},
     tabStop | defaultButton},
};

// The long sentence gets a box 70 high and wordWrap because it may need more than one line; both
// texts end at 40 + 119 = 159, short of the button at 178.
constexpr ControlTemplate aboutControls[] = {
    {noControlId, ControlKind::picture, "", {11, 17, 21, 20}, 0, 128},
    {noControlId,
     ControlKind::staticText,
     "Brevant Version 1.1",
     {40, 10, 119, 8},
     group | noPrefix},
    {noControlId,
     ControlKind::staticText,
     "In this version, I can import T as well.",
     {40, 25, 119, 70},
     group | wordWrap},
    {1, ControlKind::pushButton, "OK", {178, 7, 50, 16}, tabStop | group | defaultButton},
};

}  // namespace

// The size follows from the controls: the result fields end at 136 + 37 = 173 and the bars at 7 +
// 155 = 162, which leaves a margin of 7 on the right and at the bottom. The frame is fixed, so a
// control placed further out needs a larger size here.
const DialogTemplate pricerDialogTemplate{
    .caption = "Tarnel + Quorvin/Dessamy",
    .size = {180, 169},
    .style = DialogStyle::systemMenu | DialogStyle::minimizeButton | DialogStyle::fixedFrame |
             DialogStyle::centred | DialogStyle::ownTaskBarButton | DialogStyle::visible,
    .position = {0, 0},
    .fontPointSize = 8,
    .controls = pricerControls,
};

// The width is the OK button's right edge, 178 + 50 = 228, plus the same margin of 7.
const DialogTemplate brevantAboutTemplate{
    .caption = "About Brevant",
    .size = {235, 111},
    .style = DialogStyle::systemMenu | DialogStyle::fixedFrame,
    .position = {0, 0},
    .fontPointSize = 8,
    .controls = aboutControls,
};
