#pragma once
// The effects dialog `录音Rec2`: one page per effect (echo, phase shift, equaliser, amplifier)
// whose sliders write into the recorder's effects object at once, and the equaliser's response
// drawn as a colour-graded curve. This model holds the dialog's logic; the Qt form
// (effects_dialog_qt.h) shows it.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace notarion {

class OutputDevice;
class 录音数字信号类;

// The sliders of the dialog with their ranges.
enum class EffectSlider {
    ReverbAmp, ReverbLen, ShDry, ShWet, ShFb, ShSwpRate, ShSwpRange, ShFreq, AmplDB
};
struct EffectSliderInfo {
    EffectSlider slider;
    const char16_t* name;  // the control's name
    int32_t minimum, maximum;
};
const std::array<EffectSliderInfo, 9>& EffectSliders();

// "1000 Hz" up to 1000, else the whole kHz ("1 kHz" for 1500).
std::u16string BandLabel(int32_t frequency);
double CosineInterpolate(double y1, double y2, double mu);

class 录音Rec2Model {
public:
    static constexpr int32_t kBandMin = -12, kBandMax = 12;
    static const std::array<std::u16string_view, 4> kTabKeys;  // "ECHO", "SHIFT", "EQ", "AMPL"

    // Loads the sliders from the effects object (which stays the caller's) and picks the page of
    // the selected tab; writes back only the amplifier.
    void ShowEx(录音数字信号类& effects);

    void 录音2jfy();
    void 录音2jt();
    void 录音2Ft();

    // A slider moved or clicked: its value goes into the effects object.
    void Slider_Scroll(EffectSlider slider, int32_t value);
    // Band slider i moved: the band's gain is minus its value.
    void sldEQ_Scroll(int32_t band, int32_t value);
    // The right mouse button released over band slider i: the band returns to 0 dB.
    void sldEQ_RightMouseUp(int32_t band);
    void strip_Click(int32_t tab);
    // The curve onto the picture.
    void DrawEqualizerCurve(OutputDevice& picture);

    int32_t SliderValue(EffectSlider slider) const { return sliders_[static_cast<size_t>(slider)]; }
    int32_t Bands() const { return static_cast<int32_t>(eqValues.size()); }

    std::map<std::u16string, std::u16string> captions;  // by control name; "录音Rec2": the window
    std::array<std::u16string, 4> tabCaptions;
    int32_t selectedTab = 0;
    std::u16string visiblePage = u"picReverb";
    std::u16string lblAmplDB;
    std::vector<int32_t> eqValues;        // sldEQ(i)
    std::vector<std::u16string> eqLabels; // lblEQID(i)
    // The points of the last curve: (x, y) of each band.
    std::vector<std::pair<double, double>> bandPoints;

private:
    void BuildEqualizerSliders();
    录音数字信号类* effects_ = nullptr;
    std::array<int32_t, 9> sliders_{};
};

}  // namespace notarion
