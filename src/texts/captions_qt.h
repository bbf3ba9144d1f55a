#pragma once
// Resolves caption entries to Qt objects by objectName: the window by its name, a control by
// its name ("Command2"), a member of a control array by name, "_" and index ("Command1_3"),
// and an item inside a control: a tab of a QTabBar or QTabWidget by its number from 1, else
// an action of the control (a tool-bar button) or a child object named by the item ("a59",
// "Panel1"). Caption sets the title of the window, menus, menu items, group boxes and the text
// of buttons and labels; Text the text of text boxes, combo boxes and labels (status-bar
// panels), and with an index that names no control array, entry `index` of a list box;
// ToolTipText the tooltip of any widget, action or tab; FontName the font face of a widget
// through the fonts layer. Any other pairing is a missing target.
#include "texts/captions.h"

class QObject;
class QWidget;

namespace notarion {

class QtCaptionResolver : public CaptionResolver {
public:
    // With a window, entries naming that window's objectName resolve inside it; entries naming
    // another window are looked up among the application's top-level widgets.
    explicit QtCaptionResolver(QWidget* window = nullptr) : window_(window) {}
    bool Assign(const CaptionEntry& entry, std::u16string_view text) override;

private:
    QWidget* FindWindow(std::u16string_view name) const;
    QWidget* window_;
};

}  // namespace notarion
