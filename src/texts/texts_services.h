#pragma once
// The language flag and the global texts, for the subsystems that only need those.
#include "texts/global_texts.h"
#include "texts/language.h"

#include <string>

namespace notarion {

// The message for a score file that is damaged or cut short, in the interface language.
std::u16string ScoreFileDamagedMessage();

}  // namespace notarion
