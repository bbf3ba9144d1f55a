#pragma once
// Interface texts that the page layout shows: the language flag and the global message texts,
// filled for the current language by the two fillers.
#include <cstdint>
#include <string>

namespace notarion {

extern int32_t gLanguage;  // 0 simplified, 1 traditional characters

extern std::u16string gMsgFontNotFound;    // a missing face's name is appended when shown
extern std::u16string gMsgNeedResolution;  // the main window is too narrow

void SetGlobalTextsSimplified();
void SetGlobalTextsTraditional();

}  // namespace notarion
