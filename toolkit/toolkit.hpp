// The dialog layer: dialogs built from templates held as data, data
// exchange along field maps, the window menu and its system commands, the
// program's numbered resources, and the application object.
//
// Contract: Qt Widgets only, everything on the window's thread but the
// command that runWindowCommand runs on a thread of its own. Numbers in
// fields are shown in shortest round-trip form with '.' whatever the locale
// and read back exactly; a field that does not hold a number keeps its
// member and a balloon beside it says so. Message boxes go through
// messageNotifier(), which tests replace.
#pragma once

#include "toolkit/dialog_application.hpp"
#include "toolkit/dialog_builder.hpp"
#include "toolkit/dialog_template.hpp"
#include "toolkit/dialog_units.hpp"
#include "toolkit/field_exchange.hpp"
#include "toolkit/field_map.hpp"
#include "toolkit/field_tip.hpp"
#include "toolkit/message_notifier.hpp"
#include "toolkit/multi_line_box.hpp"
#include "toolkit/program_resources.hpp"
#include "toolkit/system_command.hpp"
#include "toolkit/template_dialog.hpp"
#include "toolkit/window_command.hpp"
#include "toolkit/window_menu.hpp"
