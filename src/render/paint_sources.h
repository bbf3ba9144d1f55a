#pragma once
// What the page painters read of the layers above the drawing: the interface face, the score's
// own texts, the lyric text of a line, the instrument of a voice and the colour scheme of the
// duration lines. The drawing asks through this port only; the application installs a source
// that reads its values, tests install a plain recording source and fill its fields.
#include <cstdint>
#include <map>
#include <string>

namespace notarion {

class PaintSources {
public:
    virtual ~PaintSources() = default;
    // The interface face of the current script: headings, labels, numbers and grace digits.
    virtual std::u16string DefaultFontName() const = 0;
    virtual std::u16string ScoreTitle() const = 0;
    virtual std::u16string ComposerText() const = 0;
    virtual std::u16string LyricistText() const = 0;
    // The lyric text of a score line, its verses separated by CR LF.
    virtual std::u16string LyricText(int32_t line) const = 0;
    // The program (instrument number) in force for a voice, and whether the voice is a drum voice.
    virtual int32_t VoiceProgram(int32_t voice) const = 0;
    virtual bool VoicePercussion(int32_t voice) const = 0;
    // 0 standard colours, 1 sea blue.
    virtual int32_t LineColourScheme() const = 0;
};

// The source in use: the installed one, else an empty recording source.
PaintSources& CurrentPaintSources();
void SetPaintSources(PaintSources* sources);  // nullptr restores the empty source

// A source whose answers are plain fields.
class RecordedPaintSources : public PaintSources {
public:
    std::u16string defaultFontName;
    std::u16string scoreTitle;
    std::u16string composerText;
    std::u16string lyricistText;
    std::map<int32_t, std::u16string> lyricTexts;  // by score line
    std::map<int32_t, int32_t> voicePrograms;      // by voice; missing voices play program 0
    std::map<int32_t, bool> voicePercussion;
    int32_t lineColourScheme = 0;

    std::u16string DefaultFontName() const override { return defaultFontName; }
    std::u16string ScoreTitle() const override { return scoreTitle; }
    std::u16string ComposerText() const override { return composerText; }
    std::u16string LyricistText() const override { return lyricistText; }
    std::u16string LyricText(int32_t line) const override;
    int32_t VoiceProgram(int32_t voice) const override;
    bool VoicePercussion(int32_t voice) const override;
    int32_t LineColourScheme() const override { return lineColourScheme; }
};

// Installs a recording source for the lifetime of the object.
class ScopedPaintSources {
public:
    ScopedPaintSources() { SetPaintSources(&sources); }
    ~ScopedPaintSources() { SetPaintSources(nullptr); }
    ScopedPaintSources(const ScopedPaintSources&) = delete;
    ScopedPaintSources& operator=(const ScopedPaintSources&) = delete;
    RecordedPaintSources sources;
};

}  // namespace notarion
