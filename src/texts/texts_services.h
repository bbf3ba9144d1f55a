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

namespace notarion {

// Message, title and label texts of the score files, the new-score reset and the lyrics. They
// hold the simplified wording until a filler sets them for the interface language.
extern std::u16string gAppTitleText;
extern std::u16string gMsgFileNameAsTitle;
extern std::u16string gTitleNameSync;
extern std::u16string gMsgSaveFailedReadOnly;
extern std::u16string gMsgUnsupportedNewerFormat;
extern std::u16string gMsgScoreFileDamaged;
extern std::u16string gMsgForcedSyncDisabled;
extern std::u16string gMsgExtraEmptyRows;
extern std::u16string gMsgClearYesNoChoice;
extern std::u16string gMsgClearNoChoice;
extern std::u16string gMsgLyricsMayBeLost;
extern std::u16string gMsgLyricsLineBreakHint;
extern std::u16string gMsgRecoveredFile;
// The question about a volta head without its tail on the given line.
std::u16string gMsgVoltaUnpaired(int32_t line);

// Score text fonts adapted to the traditional interface.
void ReplaceDefaultScoreFonts();
void UseUiFontForScoreTexts();

}  // namespace notarion
