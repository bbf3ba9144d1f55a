#pragma once
// The interface script flag, the switch between the scripts and the fonts that follow it.
#include <cstdint>

namespace notarion {

// 1 = traditional characters (the value at start-up), 0 = simplified characters. Dispatchers
// treat any non-zero value as traditional.
extern int32_t gLanguage;

// -1 while a text filler runs whose control changes must not set off their change handlers
// (the layout centre's paper box), else 0.
extern int32_t gLanguageTextsBusy;

// Fills every global text for the current script, then sets the application title.
void ApplyGlobalTexts();

// Captions of the main window for the current script, then the font of its text box Text1(0):
// the interface font under traditional characters, "宋體" (or its substitute) otherwise, size 9.
void ApplyForm1Texts();

// Caption fillers of the main window; installed with the main window's caption tables.
extern void (*SetForm1TextsSimplified)();
extern void (*SetForm1TextsTraditional)();

// The two language switches (menu items "繁體中文" and "简体中文" of the main window).
void ftzw_Click();
void jtzw_Click();

// Score fonts when a score is read under traditional characters: the generic Chinese faces
// ("宋体" in eight roles, "宋體" for title and lyrics, "黑體" for the digits) become the
// interface font.
void ReplaceDefaultScoreFonts();

// The seven text roles take the interface font and the digits role gDefaultChineseFontName.
void UseUiFontForScoreTexts();

}  // namespace notarion
