#pragma once
// Interface texts the score model shows.
#include <string>

namespace notarion {

// Captions of the voice notation types.
extern std::u16string gVoiceKindJianpu;
extern std::u16string gVoiceKindJianpuDrum;
extern std::u16string gVoiceKindJianpuRhythm;
extern std::u16string gVoiceKindJianpuOldDrum;
extern std::u16string gVoiceKindStaffDrum;
extern std::u16string gVoiceKindStaff;
extern std::u16string gVoiceKindTab;
// "演奏方式"
extern std::u16string gLabelPlayingStyle;

}  // namespace notarion
