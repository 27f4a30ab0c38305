#pragma once

class QWidget;

namespace helm {

// Escape and Ctrl+W close the window, wherever its focus is, as they do the desktop's own
// dialogs and windows; closing the program's windows only hides them.
void closeOnKeys(QWidget& window);

} // namespace helm
