/*
 * Keeps the state of the sliders, captions and pages of an effects dialog and passes slider moves
 * straight on to a borrowed effects object. ShowEx has to come first for the effects to be
 * reached: it stores the pointer that Slider_Scroll and sldEQ_Scroll write through, and it sizes
 * the band vectors. Before that, slider moves change the model alone, and there are no bands to
 * move. DrawEqualizerCurve reads the band values, not the effects object, so the picture follows
 * the sliders, and it leaves the points it used in bandPoints.
 */
#include "recorder/effects_dialog.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "base/text.h"
#include "platform/device.h"
#include "recorder/effects.h"
#include "recorder/recorder_window.h"
#include "texts/language.h"

namespace notarion {

// The position is the tab index and has to match the order of the pages in strip_Click.
const std::array<std::u16string_view, 4> 录音Rec2Model::kTabKeys = {u"ECHO", u"SHIFT", u"EQ", u"AMPL"};

// Rows are found by the numeric value of EffectSlider, so their order must be that of the enum. A
// row out of place would clamp one slider to the range of another.
const std::array<EffectSliderInfo, 9>& EffectSliders() {
    static const std::array<EffectSliderInfo, 9> table = {{
        {EffectSlider::ReverbAmp, u"sldReverbAmp", 1, 9},
        {EffectSlider::ReverbLen, u"sldReverbLen", 1, 1000},
        {EffectSlider::ShDry, u"sldShDry", -10, 10},
        {EffectSlider::ShWet, u"sldShWet", -10, 10},
        {EffectSlider::ShFb, u"sldShFb", -9, 9},
        {EffectSlider::ShSwpRate, u"sldShSwpRate", 1, 15},
        {EffectSlider::ShSwpRange, u"sldShSwpRange", 30, 60},
        {EffectSlider::ShFreq, u"sldShFreq", -10, 150},
        {EffectSlider::AmplDB, u"sldAmplDB", -12, 12},
    }};
    return table;
}

std::u16string BandLabel(int32_t f) {
    if (f <= 1000) return FromUtf8(std::to_string(f)) + u" Hz";
    return FromUtf8(std::to_string(f / 1000)) + u" kHz";
}

// mu runs from 0 (gives y1) to 1 (gives y2); 0.5 gives m = 0.5, the mean of both. The cosine makes
// the slope zero at both ends, so neighbouring pieces meet at a band without a kink.
double CosineInterpolate(double y1, double y2, double mu) {
    const double m = (1 - std::cos(mu * 3.14159265358979)) / 2;
    return y1 * (1 - m) + y2 * m;
}

// The effects object must outlive the model's use of it, as only its address is kept. That address
// has to be set before the calls below that read or write through it.
void 录音Rec2Model::ShowEx(录音数字信号类& effects) {
    录音2jfy();
    effects_ = &effects;
    strip_Click(selectedTab);
    // Fills sliders_ directly instead of through Slider_Scroll, so that merely opening the dialog
    // does not replace the stored settings by rounded and clamped ones. A feedback of 0.5 arrives
    // as 5.0 and puts the slider at 5; one of 2.0 arrives as 20 and stops at the maximum, 9.
    auto set = [this](EffectSlider s, double v) {
        const auto& info = EffectSliders()[static_cast<size_t>(s)];
        sliders_[static_cast<size_t>(s)] =
            std::clamp(static_cast<int32_t>(RoundHalfEven(v)), info.minimum, info.maximum);
    };
    set(EffectSlider::ReverbAmp, effects.EchoAmp() * 10.0);
    set(EffectSlider::ReverbLen, effects.EchoLength());
    set(EffectSlider::ShDry, effects.PhaseShiftDry() * 10.0);
    set(EffectSlider::ShWet, effects.PhaseShiftWet() * 10.0);
    set(EffectSlider::ShFb, effects.PhaseShiftFeedback() * 10.0);
    set(EffectSlider::ShFreq, effects.PhaseShiftFrequency());
    set(EffectSlider::ShSwpRange, effects.PhaseShiftSweepRange() * 10.0);
    set(EffectSlider::ShSwpRate, effects.PhaseShiftSweepRate() * 10.0);
    set(EffectSlider::AmplDB, effects.AmplifyDB());
    // Goes through Slider_Scroll because that is where the text of lblAmplDB is made.
    Slider_Scroll(EffectSlider::AmplDB, SliderValue(EffectSlider::AmplDB));
    BuildEqualizerSliders();
}

// Language 0 takes the simplified Chinese texts, any other value the traditional ones. Both
// functions fill the same keys, so a later call replaces the whole set.
void 录音Rec2Model::录音2jfy() {
    if (gLanguage != 0) 录音2Ft();
    else 录音2jt();
}

void 录音Rec2Model::录音2jt() {
    captions[u"录音Rec2"] = u"特效设置";
    captions[u"lblAmplBy"] = u"增强:";
    captions[u"lblReverbLen"] = u"长度 (毫秒):";
    captions[u"lblReverbFactor"] = u"音效增强:";
    captions[u"cmdClose"] = u"关闭";
    captions[u"lblShFb"] = u"回放:";
    captions[u"lblShSwpRange"] = u"扫描范围:";
    captions[u"lblSwpRt"] = u"扫描速度:";
    captions[u"lblShFreq"] = u"频率:";
    tabCaptions = {u"回响", u"周相移动", u"均衡器", u"放大器"};
}

void 录音Rec2Model::录音2Ft() {
    captions[u"录音Rec2"] = u"特效設置";
    captions[u"lblAmplBy"] = u"增強:";
    captions[u"lblReverbLen"] = u"長度 (毫秒):";
    captions[u"lblReverbFactor"] = u"音效增強:";
    captions[u"cmdClose"] = u"關閉";
    captions[u"lblShFb"] = u"回放:";
    captions[u"lblShSwpRange"] = u"掃瞄範圍:";
    captions[u"lblSwpRt"] = u"掃瞄速度:";
    captions[u"lblShFreq"] = u"頻率:";
    tabCaptions = {u"迴響", u"周相移動", u"均衡器", u"放大器"};
}

// The value is clamped and stored before the check for an effects object, so the model stays
// usable without one. Sliders hold whole numbers; those for factors count tenths, so 15 on
// ShSwpRate is passed on as 1.5. Length, frequency and decibels go over unscaled. The scaling here
// must stay the inverse of the one in ShowEx.
void 录音Rec2Model::Slider_Scroll(EffectSlider slider, int32_t value) {
    const auto& info = EffectSliders()[static_cast<size_t>(slider)];
    value = std::clamp(value, info.minimum, info.maximum);
    sliders_[static_cast<size_t>(slider)] = value;
    if (!effects_) return;
    const float tenths = static_cast<float>(value) / 10.0f;
    switch (slider) {
        case EffectSlider::ReverbAmp: effects_->SetEchoAmp(tenths); break;
        case EffectSlider::ReverbLen: effects_->SetEchoLength(value); break;
        case EffectSlider::ShDry: effects_->SetPhaseShiftDry(tenths); break;
        case EffectSlider::ShWet: effects_->SetPhaseShiftWet(tenths); break;
        case EffectSlider::ShFb: effects_->SetPhaseShiftFeedback(tenths); break;
        case EffectSlider::ShSwpRate: effects_->SetPhaseShiftSweepRate(tenths); break;
        case EffectSlider::ShSwpRange: effects_->SetPhaseShiftSweepRange(tenths); break;
        case EffectSlider::ShFreq: effects_->SetPhaseShiftFrequency(static_cast<float>(value)); break;
        case EffectSlider::AmplDB:
            effects_->SetAmplifyDB(value);
            lblAmplDB = FromUtf8(std::to_string(value)) + u" dB";
            break;
    }
}

// A band outside 0 to Bands() - 1 is ignored. The sign is turned because a small slider value lies
// at the top of the curve picture: -12 there means a gain of +12 dB.
void 录音Rec2Model::sldEQ_Scroll(int32_t band, int32_t value) {
    if (band < 0 || band >= Bands()) return;
    value = std::clamp(value, kBandMin, kBandMax);
    eqValues[static_cast<size_t>(band)] = value;
    if (effects_) effects_->SetEqualizerBandGainDB(band, static_cast<float>(-value));
}

void 录音Rec2Model::sldEQ_RightMouseUp(int32_t band) { sldEQ_Scroll(band, 0); }

// An unknown tab leaves both the selection and the page as they were.
void 录音Rec2Model::strip_Click(int32_t tab) {
    static const std::array<std::u16string_view, 4> pages = {u"picReverb", u"picShift", u"picEQ", u"picAmpl"};
    if (tab < 0 || tab >= static_cast<int32_t>(pages.size())) return;
    selectedTab = tab;
    visiblePage = std::u16string(pages[static_cast<size_t>(tab)]);
}

// The number of bands comes from the effects object, and both vectors are sized anew, so nothing
// remains of an earlier one.
void 录音Rec2Model::BuildEqualizerSliders() {
    const int32_t n = effects_ ? effects_->EqualizerBands() : 0;
    eqValues.assign(static_cast<size_t>(n), 0);
    eqLabels.assign(static_cast<size_t>(n), {});
    for (int32_t i = 0; i < n; ++i) {
        // Only the slider is rounded and limited: a gain of 3.4 dB shows as -3, while the effects
        // object keeps 3.4 until the band is moved.
        eqValues[static_cast<size_t>(i)] = std::clamp(
            static_cast<int32_t>(RoundHalfEven(-effects_->EqualizerBandGainDB(i))), kBandMin, kBandMax);
        eqLabels[static_cast<size_t>(i)] = BandLabel(effects_->EqualizerBandFrequency(i));
    }
}

// Puts one point per band at equal distances, draws a vertical line through each, then joins them
// with the curve. With a width of 210 and 10 bands the step is 20 and the points lie at x = 16, 36
// and so on to 196. With a height of 100 a band value of 6 gives y = 50 + 25 = 75, and 0 lies in
// the middle.
void 录音Rec2Model::DrawEqualizerCurve(OutputDevice& picture) {
    const int n = Bands();
    const int h = picture.HeightPixels();
    const int w = picture.WidthPixels();
    picture.Clear(Colour{24, 31, 44});
    bandPoints.clear();
    if (n < 1) return;
    const int64_t step = RoundHalfEven(static_cast<double>(w - 10) / n);
    for (int i = 1; i <= n; ++i)
        bandPoints.emplace_back(static_cast<double>(step * i - 4),
                                h / 2.0 + static_cast<double>(eqValues[static_cast<size_t>(i - 1)]) / kBandMax * h / 2.0);
    // The previous pen and the drawing colour are remembered here and put back at the end, so the
    // caller's device keeps its settings.
    const PenHandle old = picture.SelectPen(kDeviceOwnPen);
    const Colour fore = picture.ForeColour();
    picture.SetForeColour(Colour{94, 88, 66});
    for (const auto& p : bandPoints) {
        picture.MoveTo(static_cast<int>(p.first), 2);
        picture.LineTo(static_cast<int>(p.first), h - 2);
    }
    // Sets the current position on the first band; the LineTo calls of the loop continue from
    // there. At least one point exists, since n < 1 has already returned.
    picture.SetForeColour(Colour{167, 158, 131});
    picture.MoveTo(static_cast<int>(bandPoints[0].first), static_cast<int>(RoundHalfEven(bandPoints[0].second)));
    picture.LineTo(static_cast<int>(bandPoints[0].first), static_cast<int>(RoundHalfEven(bandPoints[0].second)));
    for (int i = 0; i + 1 < n; ++i) {
        // Moves in fifths of a pixel so that steep parts stay smooth. The end is included: at j =
        // step * 5, mu is 1 and the piece ends exactly on the next band.
        for (int64_t j = 0; j <= step * 5; ++j) {
            const double mu = (static_cast<double>(j) / 5.0) / static_cast<double>(step);
            const int64_t y = RoundHalfEven(
                CosineInterpolate(bandPoints[static_cast<size_t>(i)].second,
                                  bandPoints[static_cast<size_t>(i) + 1].second, mu) - 0.5);
            // The colour is chosen anew for each tiny segment from its height in the picture,
            // which gives the grading along the curve.
            picture.SetForeColour(Colour::FromRgbLong(GradientColour(
                static_cast<float>(h), static_cast<float>(y), Rgb(188, 34, 1), Rgb(225, 168, 34), Rgb(0, 204, 0))));
            picture.LineTo(static_cast<int>(bandPoints[static_cast<size_t>(i)].first + static_cast<double>(j) / 5.0),
                           static_cast<int>(y));
        }
    }
    picture.SetForeColour(fore);
    picture.SelectPen(old);
}

}  // namespace notarion
