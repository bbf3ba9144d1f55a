#pragma once
// Qt's own texts (standard buttons and dialogs) follow the script; the Qt program installs it
// and ApplyForm1Texts calls it.
extern void (*FollowScriptInQtTexts)();

// The two language switches of the main window and the captions that follow the script.
#include <cstdint>

namespace notarion {

// Captions of the main window for the current script, then the font of its text box Text1(0):
// the interface font under traditional characters, "宋體" (or its substitute) otherwise, size 9.
void ApplyForm1Texts();

// Caption fillers of the main window; installed with the main window's caption tables.
extern void (*SetForm1TextsSimplified)();
extern void (*SetForm1TextsTraditional)();

// Qt's own texts (standard buttons and dialogs) follow the script; the Qt program installs it
// and ApplyForm1Texts calls it.
extern void (*FollowScriptInQtTexts)();

// The two language switches (menu items "繁體中文" and "简体中文" of the main window).
void ftzw_Click();
void jtzw_Click();

}  // namespace notarion
