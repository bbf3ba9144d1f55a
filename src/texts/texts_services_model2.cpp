/*
 * Gives the voice-kind names and the playing-style label their starting texts, in simplified
 * characters whatever the language flag says.
 */
#include "texts/texts_services.h"

namespace notarion {

std::u16string gVoiceKindJianpu = u"简谱";
std::u16string gVoiceKindJianpuDrum = u"简鼓谱";
std::u16string gVoiceKindJianpuRhythm = u"简节奏谱";
std::u16string gVoiceKindJianpuOldDrum = u"简老鼓谱";
std::u16string gVoiceKindStaffDrum = u"五线鼓谱";
std::u16string gVoiceKindStaff = u"五线谱";
std::u16string gVoiceKindTab = u"六线谱";
std::u16string gLabelPlayingStyle = u"演奏方式";

}  // namespace notarion
