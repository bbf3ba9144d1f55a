/*
 * Keeps the one installed paint source and answers the lookups of the recorded one; with nothing
 * installed the painters read an empty source. A missing key gives empty text, program 0 or no
 * percussion.
 */
#include "render/paint_sources.h"

namespace notarion {

namespace {
RecordedPaintSources gEmptySources;
PaintSources* gSources = nullptr;
}  // namespace

PaintSources& CurrentPaintSources() { return gSources ? *gSources : gEmptySources; }
// Only the pointer is kept, so the source must outlive its installation.
void SetPaintSources(PaintSources* sources) { gSources = sources; }

std::u16string RecordedPaintSources::LyricText(int32_t line) const {
    const auto it = lyricTexts.find(line);
    return it == lyricTexts.end() ? std::u16string() : it->second;
}

int32_t RecordedPaintSources::VoiceProgram(int32_t voice) const {
    const auto it = voicePrograms.find(voice);
    return it == voicePrograms.end() ? 0 : it->second;
}

bool RecordedPaintSources::VoicePercussion(int32_t voice) const {
    const auto it = voicePercussion.find(voice);
    return it != voicePercussion.end() && it->second;
}

}  // namespace notarion
