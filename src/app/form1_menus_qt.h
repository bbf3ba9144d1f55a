#pragma once
// Menus and tool bars of the main window.
class QMainWindow;

namespace notarion {

// STAND-IN: the main window's caption tables build the full menu tree and the tool bars with
// their keys and tooltips; until then a handful of entries stand for them.
void BuildForm1MenusAndToolbars(QMainWindow& window);

}  // namespace notarion
