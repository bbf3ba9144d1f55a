#pragma once
// Services of the application shell that the interface texts call. Each is a replaceable hook:
// the shell installs its own procedure when it exists; until then a minimal default runs.
#include <string>

namespace notarion {

// The interface font face of the current script and the numbered-notation digit face.
extern std::u16string gDefaultFontName;
extern std::u16string gDefaultChineseFontName;

// The product title of the current script (set by SetProductTexts).
extern std::u16string gAppTitle;

// Chooses gDefaultFontName for gLanguage and sets gDefaultChineseFontName to "ZIZOV3I".
extern void (*LoadUiFonts)();
// Sets gAppTitle (and the About box texts) for gLanguage.
extern void (*SetProductTexts)();
// Makes gAppTitle the application title (message boxes, task bar).
extern void (*SetAppTitle)();
// The main window's new-score command: save question, new empty score, new-score wizard.
extern void (*Opennew_Click)();
// The main window's caption.
extern void (*SetForm1Caption)(const std::u16string& caption);
// Font of the main window's text box Text1(0).
extern void (*SetForm1Text1Font)(const std::u16string& face, float size);

}  // namespace notarion
