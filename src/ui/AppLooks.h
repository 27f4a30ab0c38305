#pragma once

#include <optional>
#include <string>

namespace helm {

// What every window of the program shares, set once on the application: the program's icon
// (the one the menu entry installs), which the windows and dialogs carry to the title bar and
// the window switcher, and tool tips in the dark scheme, which are windows of their own and
// take none of their owner's palette. Needs the application object; answers what could not be
// set.
std::optional<std::string> applyAppLooks();

} // namespace helm
