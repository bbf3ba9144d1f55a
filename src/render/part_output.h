#pragma once
// The part-output dialog `分谱输出`: the user ticks the voices to keep and the other voices'
// lines are hidden on every system, so that printing and the preview show only the chosen
// voices; a second button deletes the hidden voices for good, so that the part can be saved as
// a score of its own under a new file name. The window only forwards its events here.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace notarion {

inline constexpr int kPartOutputBoxes = 32;

class PartOutputModel {
public:
    struct CheckBox {
        bool ticked = false;
        bool enabled = false;
    };

    // Load: captions for gLanguage; one box per voice, ticked unless the voice's line in the
    // first system is hidden; boxes beyond the voice count unticked and disabled.
    void Form_Load();
    // "生效": every line of an unticked voice becomes hidden. A hidden line of a ticked voice
    // gets back the kind it had before the dialog hid it (a normal line when it had none);
    // counter-melody, interlude and text lines of a ticked voice keep their kinds. The page is
    // redrawn.
    void Command1_Click();
    // "生效后点此彻底删未选声部": after the user confirms, removes every hidden voice (highest
    // first) unless that would remove every voice, renames the score so that the next save
    // does not overwrite the full score, shows every hidden line of the remaining voices (other
    // kinds stay) and loads again.
    // `fileExists` tells whether a file name is taken; `random` gives a number 0 to 99.
    void Command2_Click(const std::function<bool(const std::u16string&)>& fileExists,
                        const std::function<int32_t()>& random);

    std::u16string caption;
    std::u16string command1Caption;
    std::u16string command2Caption;
    std::u16string checkCaption;
    std::array<CheckBox, kPartOutputBoxes> Check1{};
    int loads = 0;
};

// Forgets the kinds the dialog hid (a new score).
void ResetPartOutputMemory();

// The file name of the part: the number inserted before the extension of `path`, the first of
// `first`, then upwards, that names no existing file; an empty path stays empty.
std::u16string PartFileName(const std::u16string& path, int32_t first,
                            const std::function<bool(const std::u16string&)>& fileExists);

}  // namespace notarion
