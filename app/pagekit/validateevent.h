#pragma once
// The Validate event of an entry box: a handler that runs when the user takes the focus from
// the box to another control of the same window (mouse, Tab, a shortcut). Setting its Cancel
// keeps the focus in the box. Focus lost to another window, a menu or a popup (a message box
// among them), or moved by the program, does not run it.

#include <functional>

class QLineEdit;

void onValidate(QLineEdit* box, std::function<void(bool& Cancel)> handler);
