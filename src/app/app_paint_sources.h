#pragma once
// The application's answers to the page painters: its own values of the interface face, the
// score texts, the lyric texts, the voices' instruments and the colour scheme.
#include "render/paint_sources.h"

namespace notarion {

class AppPaintSources : public PaintSources {
public:
    std::u16string DefaultFontName() const override;
    std::u16string ScoreTitle() const override;
    std::u16string ComposerText() const override;
    std::u16string LyricistText() const override;
    std::u16string LyricText(int32_t line) const override;
    int32_t VoiceProgram(int32_t voice) const override;
    bool VoicePercussion(int32_t voice) const override;
    int32_t LineColourScheme() const override;
};

}  // namespace notarion
