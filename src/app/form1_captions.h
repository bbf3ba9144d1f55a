#pragma once
// The texts of the main window `Form1` in both scripts: its menu tree, the captions of its menus
// and controls, and the tooltips of its tool-bar buttons, as data for the caption mechanism of
// src/texts; and the builder that makes the menus and tool bars of a window from that data.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "texts/captions.h"

class QMainWindow;

namespace notarion {

// One item of the menu tree, in the order in which the items appear.
struct Form1MenuRow {
    // Place in the tree: "1" .. "8" are the top-level menus of the menu bar from left to right,
    // "1.2.1" is the first item of the submenu of item "1.2"; "P" is the hidden menu `tccd` that
    // the page shows as its right-click pop-up menu. The members of a menu array share one place.
    std::u16string_view pos;
    std::u16string_view name;
    int index = -1;  // member of a menu array (`KSLQM`, `crsc1`); -1 for a single item
    std::optional<std::u16string_view> simplified;  // absent: this script leaves the item alone
    std::optional<std::u16string_view> traditional;
    std::optional<std::u16string_view> createdAs;   // absent: the simplified text ("-" for a separator)
    bool separator = false;
};

// One caption of a control of the window other than the menus and tool bars.
struct Form1ControlRow {
    std::u16string_view control;
    std::u16string_view item;  // status-bar panel "Panel1" .. "Panel6", tab "1" .. "3"; else empty
    CaptionProperty property = CaptionProperty::Caption;
    std::optional<std::u16string_view> simplified;
    std::optional<std::u16string_view> traditional;
    std::optional<std::u16string_view> createdAs;  // absent: the simplified text
};

// One button of a tool bar, in the order of the buttons on the bar.
struct Form1ToolbarRow {
    std::u16string_view toolbar;  // "Toolbar1", "Toolbar4", "Toolbar2"
    int index = -1;               // member of the tool-bar array `Toolbar1`; -1 otherwise
    std::u16string_view key;      // "a59", "a-3", "akong", or a cursor command ("回头")
    std::optional<std::u16string_view> simplified;  // tooltip; absent: left alone
    std::optional<std::u16string_view> traditional;
    // The tooltip the button is made with; absent: the simplified text; empty: no tooltip.
    std::optional<std::u16string_view> createdWith;
};

// The shortcut of a menu item, in Qt's portable key text ("Ctrl+Shift+F7"). The keys that the
// computer-keyboard entry reads are plain or shifted keys; every shortcut holds Ctrl, so the two
// never meet.
struct Form1MenuShortcut {
    std::u16string_view name;
    int index = -1;  // member of a menu array; -1 for a single item
    std::u16string_view keys;
};

std::span<const Form1MenuRow> Form1MenuRows();
std::span<const Form1MenuShortcut> Form1MenuShortcuts();
std::span<const Form1ControlRow> Form1ControlRows();
std::span<const Form1ToolbarRow> Form1ToolbarRows();

// The caption a menu item is made with, and the tooltip a button is made with.
std::u16string_view Form1MenuCreatedCaption(const Form1MenuRow& row);
std::u16string_view Form1ButtonCreatedTooltip(const Form1ToolbarRow& row);
// The tooltip of the note-head bar's first button, which has no key (so no caption entry can
// find it): a blank button that does nothing, named in the script `language`.
std::u16string_view KeylessButtonTooltip(int language);

// The caption table of the window in both scripts (the window title aside, which follows
// gAppTitle): the menus, then the other controls, then the tool-bar tooltips. An entry that only
// the traditional script sets takes the item's created text in the simplified script, so that a
// switch of script leaves no text of the other script on any captioned item.
std::span<const CaptionEntry> Form1CaptionTable();

// The two caption fillers of the main window: the window title (gAppTitle) and every entry of
// the caption table for one script, in table order. A missing target stops the pass and is
// named in the result; its index counts the menu entries, then the title, then the rest.
CaptionResult SetForm1Texts(int language, CaptionResolver& resolver);

// A tool bar of the window with its buttons as the window makes them.
struct Form1ToolbarButton {
    std::u16string key;      // empty for the button without a key
    std::u16string tooltip;  // empty: no tooltip
};
struct Form1Toolbar {
    std::u16string name;  // "Toolbar1", "Toolbar4", "Toolbar2", "Toolbar3"
    int index = -1;       // member of `Toolbar1`; -1 otherwise
    bool visible = true;  // shown when the window is made
    std::vector<Form1ToolbarButton> buttons;
};
// Every tool bar of the window: the rows of editing tools `Toolbar1`(0 .. 2), the symbol
// palettes `Toolbar1`(3 .. 14) (twenty symbols each, "a101" .. "a340"; only the first three
// shown), the durations `Toolbar1`(30), the melody and lyric tools `Toolbar1`(31), the note
// heads `Toolbar4`, the cursor bar `Toolbar2` and the curve bar `Toolbar3` (both hidden).
const std::vector<Form1Toolbar>& Form1Toolbars();

// Builds the menu bar, the pop-up menu `tccd` and the tool bars of the main window `form` from
// the tables above: every menu item is a QMenu (when it has items under it) or a QAction whose
// objectName is its name (`KSLQM_3` for member 3 of an array); every tool bar is a QToolBar
// named `Toolbar1_<i>`, `Toolbar4`, `Toolbar2` or `Toolbar3` whose buttons are actions named by
// their keys. Tool bar 0 carries the zoom box `Combo1`, the start-line box `Text3` and the speed
// text `Text2`; tool bar 1 the speed slider `Slider1`. The other captioned controls (`Command2`,
// `Command3`, `Label1`, `StatusBar1` with its panels `Panel1` .. `Panel6`, `TabStrip1` with
// three tabs) are taken as the window already has them, and made here when it has none by that
// name. The menu items get their shortcuts; a shortcut works while its item and every menu above
// it are shown and enabled. Then applies the captions of the script in gLanguage and makes this window the one that
// the caption fillers of the language switch (SetForm1TextsSimplified and
// SetForm1TextsTraditional) caption. The window's objectName becomes "Form1".
CaptionResult BuildForm1MenusAndToolbars(QMainWindow& form);

}  // namespace notarion
