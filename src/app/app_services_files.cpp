/*
 * Gives the score's shared texts, file path and option values their starting state, for code
 * elsewhere to read and change. The two functions at the end have empty bodies, so calling them
 * changes nothing.
 */
#include "app/app_services.h"
#include "app/options.h"

namespace notarion {

int32_t gScoreModified = 0;
std::u16string gScoreFilePath;
std::u16string gScoreTitle;
std::u16string gComposerText;
std::u16string gLyricistText;
std::u16string gHeaderLong;
int32_t gInfoWindowOff = 0;
std::u16string gBackgroundPicture;
std::u16string gVariantTable[40];

int32_t gJianpuKeyInput = 1;
int32_t gScrollByVoices = 0;
int32_t gChordStacking = 0;
int32_t gHideGuideLines = 0;
int32_t gConfigField21 = 500;
int32_t gLineStyleHorizontal = 0;
int32_t gInsertDeleteCount = 1;
int32_t gClefAddManual = 0;
int32_t gSaveStateOff = 0;
int32_t gArcPassesMany = 1;
int32_t gLineColourScheme = 0;
int32_t gHideMarkHints = 1;
int32_t gPageBannerOn = 0;
int32_t gAutoInvert = 1;
// 16777215 is 0xFFFFFF, white in either byte order.
int32_t gDesktopColour = 16777215;
int32_t gSeZiClassValue = 12632256;
int32_t gAutosaveOff = 0;
int32_t gRunningMarker = 0;
int32_t gStartNotation = 1;

}  // namespace notarion

namespace notarion {

void XXSZ_Click() {}
void 处理风格变化后的变量变动(float) {}

}  // namespace notarion
