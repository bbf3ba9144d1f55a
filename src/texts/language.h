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

}  // namespace notarion
