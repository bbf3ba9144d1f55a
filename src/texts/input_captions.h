#pragma once
// Caption tables of the input dialogs: the volta number picker 设置跳转, the credits and title
// dialog Sezi2, the grace-note dialog Form9, the key chooser Form8 and the text entry Form10,
// each in both scripts. The blanks inside "确 定", "确  定" and "确   定" belong to the texts.
#include <span>

#include "texts/captions.h"

namespace notarion {

std::span<const CaptionEntry> JumpSettingCaptions();
std::span<const CaptionEntry> Sezi2Captions();
std::span<const CaptionEntry> Form9Captions();
std::span<const CaptionEntry> Form8Captions();
std::span<const CaptionEntry> Form10Captions();

}  // namespace notarion
