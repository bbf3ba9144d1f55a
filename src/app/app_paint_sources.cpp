/*
 * Reads the shell's globals afresh on each call and holds no state, so a changed title shows in
 * the next answer; texts go out as copies.
 */
#include "app/app_paint_sources.h"

#include "app/app_services.h"
#include "app/options.h"
#include "input/input_services.h"
#include "playback/playback_services.h"

namespace notarion {

std::u16string AppPaintSources::DefaultFontName() const { return gDefaultFontName; }
std::u16string AppPaintSources::ScoreTitle() const { return gScoreTitle; }
std::u16string AppPaintSources::ComposerText() const { return gComposerText; }
std::u16string AppPaintSources::LyricistText() const { return gLyricistText; }

std::u16string AppPaintSources::LyricText(int32_t line) const {
    const auto& texts = gLyricTexts;  // reading never grows the table
    // Both bounds are inclusive; a line outside them gives an empty text.
    if (line < texts.FirstIndex() || line > texts.LastIndex()) return {};
    return texts[line];
}

int32_t AppPaintSources::VoiceProgram(int32_t voice) const {
    // The range test comes first, so voice -1 or kPlaybackVoices yields 0 without touching the
    // array.
    return voice >= 0 && voice < kPlaybackVoices ? gVoiceProgram[voice] : 0;
}

bool AppPaintSources::VoicePercussion(int32_t voice) const {
    // Any nonzero flag counts as percussion.
    return voice >= 0 && voice < kPlaybackVoices && gVoicePercussion[voice] != 0;
}

int32_t AppPaintSources::LineColourScheme() const { return gLineColourScheme; }

}  // namespace notarion
