#pragma once
// Caption tables of the electronic keyboard `FORMDZQ`, its accompaniment-beat dialog `Form7`,
// the performance-to-score dialog `Form4` and the jukebox `Form2`, each in both scripts.
#include <span>

#include "texts/captions.h"

namespace notarion {

std::span<const CaptionEntry> FormDzqCaptions();
std::span<const CaptionEntry> Form7Captions();
std::span<const CaptionEntry> Form4Captions();
std::span<const CaptionEntry> Form2Captions();

// The dispatchers, first step of each window's load handler: the table in the script of gLanguage.
[[nodiscard]] inline CaptionResult ApplyFormDzqTexts(CaptionResolver& r) { return ApplyWindowTexts(FormDzqCaptions(), r); }
[[nodiscard]] inline CaptionResult ApplyForm7Texts(CaptionResolver& r) { return ApplyWindowTexts(Form7Captions(), r); }
[[nodiscard]] inline CaptionResult ApplyForm4Texts(CaptionResolver& r) { return ApplyWindowTexts(Form4Captions(), r); }
[[nodiscard]] inline CaptionResult ApplyForm2Texts(CaptionResolver& r) { return ApplyWindowTexts(Form2Captions(), r); }

}  // namespace notarion
