#pragma once
// The models of the articulation fine-tuning dialog form6 (one slider for the accent factor,
// the fermata factor, the staccato length or the sounding length of ordinary notes) and of the
// stereo pan dialog Form3 (one slider per voice). The Qt forms only forward to these.
#include <array>
#include <cstdint>
#include <string>

namespace notarion {

// The setting form6 edits: 1 accent, 2 fermata, 3 staccato, 4 ordinary notes; chosen by the
// menu item that opens it.
extern int32_t gArticulationKind;

class ArticulationDialog {
public:
    // Form_Load: the title button's text, the slider's range and value and the value label
    // for gArticulationKind (any other kind leaves the slider alone). A stored value outside
    // the range is limited to it.
    void Load(int language);
    // HScroll1_Change: takes effect at once.
    void SliderChanged(int32_t value);

    std::u16string command1;  // Command1: which setting is edited
    int32_t min = 10, max = 20, value = 10;
    std::u16string label1;    // Label1

private:
    void ShowLabel();
    bool rangeChanging_ = false;
};

// Pan: committed values #2500 + i, working copies #1086 + i (settings floats), 0 left, 127
// right, 64 centre.
class PanDialog {
public:
    static constexpr int kSliders = 32;
    // Form_Load: sliders of voices 1 to the voice count enabled with their committed values
    // (limited to 0 to 127), the others disabled at 64.
    void Load();
    void SliderChanged(int32_t index, int32_t value);
    // Commits the working copies of the score's voices; a changed pan that the score file keeps
    // marks the score modified.
    void Ok();
    void Cancel();  // leaves the committed values

    std::array<int32_t, kSliders> value{};
    std::array<bool, kSliders> enabled{};
    std::array<std::u16string, kSliders> valueLabel;
};

}  // namespace notarion
