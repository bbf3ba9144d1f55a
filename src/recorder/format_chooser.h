#pragma once
// The output-format chooser of the encoder: lists the formats into which 16-bit PCM of a given
// rate and channel count converts and hands back the one chosen. A port: the recorder's Qt
// chooser is installed by default, tests answer from a script.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

// One output format as the encoder keeps it: the wave format bytes (an 18-byte header and its
// extra bytes) with the texts that describe it.
struct WaveFormatChoice {
    std::vector<uint8_t> format;
    std::u16string formatText;  // e.g. "22.05 kHz 16 Bit Mono"
    std::u16string tagText;     // e.g. "PCM"
};

class FormatChooser {
public:
    virtual ~FormatChooser() = default;
    // The index of the chosen entry, or nothing when the chooser was cancelled.
    virtual std::optional<size_t> Choose(const std::vector<WaveFormatChoice>& choices,
                                         std::u16string_view title, size_t current) = 0;
};

FormatChooser& CurrentFormatChooser();
void SetFormatChooser(FormatChooser* chooser);         // nullptr restores the default
void SetDefaultFormatChooser(FormatChooser* chooser);  // the Qt chooser, installed by the app

// Test double: records what it was shown and answers from a queue (then cancels).
class ScriptedFormatChooser : public FormatChooser {
public:
    std::optional<size_t> Choose(const std::vector<WaveFormatChoice>& choices,
                                 std::u16string_view title, size_t current) override;
    std::deque<std::optional<size_t>> answers;
    std::vector<WaveFormatChoice> lastChoices;
    std::u16string lastTitle;
    int shown = 0;
};

class ScopedFormatChooser {
public:
    ScopedFormatChooser() { SetFormatChooser(&chooser); }
    ~ScopedFormatChooser() { SetFormatChooser(nullptr); }
    ScriptedFormatChooser chooser;
};

}  // namespace notarion
