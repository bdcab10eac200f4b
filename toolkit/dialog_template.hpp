#pragma once

#include <span>
#include <string_view>

namespace toolkit {

// A dialog described as data: what a resource script's DIALOGEX statement
// holds. Positions and sizes are in dialog units (see dialog_units.hpp); the
// controls are listed in template order, which is also the tab order.

inline constexpr int noControlId = -1;  // a static control nobody addresses

enum class ControlKind {
    pushButton,
    editField,   // single line, or multi-line with ControlStyle::multiLine
    staticText,  // a label; transparent to the mouse, never a tab stop
    progressBar,
    picture,  // shows the icon named by ControlTemplate::resource
};

// Style bits of one control.
namespace ControlStyle {
enum : unsigned {
    tabStop = 1u << 0,
    group = 1u << 1,
    border = 1u << 2,
    autoHorizontalScroll = 1u << 3,
    readOnly = 1u << 4,
    multiLine = 1u << 5,
    noWrap = 1u << 6,
    noScrollBars = 1u << 7,
    vertical = 1u << 8,
    smooth = 1u << 9,
    defaultButton = 1u << 10,
    noPrefix = 1u << 11,  // an ampersand is shown as itself, not as an access key
    wordWrap = 1u << 12,
};
}

// Style bits of the dialog's frame.
namespace DialogStyle {
enum : unsigned {
    systemMenu = 1u << 0,  // title bar with the window menu and a close button
    minimizeButton = 1u << 1,
    fixedFrame = 1u << 2,  // modal frame that cannot be resized; never a maximize button
    centred = 1u << 3,     // centred on the screen, otherwise at DialogTemplate::position
    ownTaskBarButton = 1u << 4,
    visible = 1u << 5,
};
}

struct DialogPoint {
    int x = 0;
    int y = 0;
};

struct DialogSize {
    int width = 0;
    int height = 0;
};

struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ControlTemplate {
    int id = noControlId;
    ControlKind kind = ControlKind::staticText;
    std::string_view text;
    DialogRect rect;
    unsigned style = 0;
    int resource = 0;  // the icon of a picture
};

struct DialogTemplate {
    std::string_view caption;
    DialogSize size;  // of the client area
    unsigned style = 0;
    DialogPoint position;   // used when not centred
    int fontPointSize = 8;  // of the platform's standard UI font
    std::span<const ControlTemplate> controls;
};

}  // namespace toolkit
