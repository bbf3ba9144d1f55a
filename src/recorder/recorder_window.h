#pragma once
// The recorder window `录音Frm`: records a wave-in device's input through the effects into a
// WAV file while the score plays. This model holds the window's state and logic; the Qt form
// (recorder_window_qt.h) shows it and forwards its events. Start and stop also press the main
// window's smooth-play button through the recorder hooks.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_capture.h"
#include "recorder/analysis.h"
#include "recorder/effects.h"
#include "recorder/encoder.h"

namespace notarion {

class OutputDevice;

// "0:00"-style minutes and seconds of a length in milliseconds (seconds rounded, ties to even).
std::u16string FormatDuration(int64_t milliseconds);
// "1023 bytes", "1 KB", "1.0 MB", "1.0 GB"; empty for a negative size. An empty format uses
// "###0" for kilobytes and "###0.0" above.
std::u16string FormatByteSize(double bytes, std::u16string_view format = {});
// The largest absolute value of samples[first], samples[first + step], ...; 0 beyond the end.
int32_t PeakOfSamples(std::span<const int16_t> samples, size_t first, size_t step);
// The colour at value on a scale from low (0) over middle (maximum / 2) to high (maximum);
// colours as red + 256 x green + 65536 x blue.
int32_t GradientColour(float maximum, float value, int32_t low, int32_t middle, int32_t high);
std::array<float, 3> SplitColour(int32_t colour);
inline constexpr int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// The level bar: level 0 green, 0.5 amber, 1 red, growing from the left.
void DrawLevelMeter(OutputDevice& picture, float level);

class 录音FrmModel {
public:
    static constexpr int kEffectBoxes = 4;
    static constexpr int32_t kVolumeSliderMax = 65535;
    static constexpr size_t kIdleBlockValues = 1024;

    录音FrmModel();
    ~录音FrmModel();
    录音FrmModel(const 录音FrmModel&) = delete;
    录音FrmModel& operator=(const 录音FrmModel&) = delete;

    // Load and unload of the window.
    void Form_Load();
    void Form_Unload();

    // Captions in the script of gLanguage; 录音jt simplified, 录音Ft traditional.
    void 录音jfy();
    void 录音jt();
    void 录音Ft();

    // Events. An index of -1 means no entry chosen.
    void cboDev_Click(int32_t index);
    void cboRecLine_Click(int32_t index);
    void sldVol_Scroll(int32_t value);
    // The key code the combo box keeps (0: discarded).
    int cboSamplerate_KeyPress(int keyCode) const;
    void cboSamplerate_Click(const std::u16string& text);
    void chkStereo_Click(bool checked);
    void chkFX_Click(int index, int value);
    void cmdBrowse_Click();
    void cmdDo_Click();
    void cmdSelFmt_Click();
    // The effects dialog is opened by the window; its settings live in Effects().
    // One tick of the display timer onto the four pictures.
    void tmrVis_Timer(OutputDevice& picAmpl, OutputDevice& picFreq, OutputDevice& picVUL,
                      OutputDevice& picVUR);
    // A filled capture buffer (the capture object's GotData).
    void clsRecorder_GotData(std::span<const int16_t> samples, int32_t bytes);

    bool IsRecording() const { return capture_ && capture_->IsRecording(); }
    录音数字信号类& Effects() { return effects_; }
    录音编码类* Encoder() { return encoder_.get(); }
    AudioCapture* Capture() { return capture_.get(); }
    const std::vector<int16_t>& SampleBlock() const { return block_; }
    int64_t RecordedLength() const { return recordedMs_; }
    int32_t BytesPerSecond() const { return bytesPerSecond_; }

    // Shown state of the controls.
    std::map<std::u16string, std::u16string> captions;  // by control name; "录音Frm": the window
    std::vector<std::u16string> cboDevItems;
    int32_t cboDevIndex = -1;
    std::vector<std::u16string> cboRecLineItems;
    int32_t cboRecLineIndex = -1;
    int32_t sldVolValue = kVolumeSliderMax;  // the full volume that lblVolPer states
    std::u16string lblVolPer = u"100%";
    std::u16string txtFile;
    std::u16string txtWAVFmt;
    std::u16string cboSamplerateText;
    std::vector<std::u16string> cboSamplerateItems{u"44100", u"22050", u"11025", u"8000"};
    bool chkStereo = true;
    std::array<int, kEffectBoxes> chkFX{};
    std::u16string cmdDoCaption;
    bool settingFramesEnabled = true;
    std::array<std::u16string, 2> sbarPanels;
    bool loaded = false;

private:
    void EnableSettingFrames(bool enabled) { settingFramesEnabled = enabled; }
    void ShowFormatText();
    void FillDeviceList();
    void FillMixerLineList();
    void PressPlayButton();
    void StopRecording();
    void StartRecording();
    int32_t Channels() const { return chkStereo ? 2 : 1; }

    std::unique_ptr<AudioCapture> capture_;
    std::unique_ptr<录音编码类> encoder_;
    录音数字信号类 effects_;
    录音绘制类 drawing_;
    录音平滑处理类 smoothL_, smoothR_;
    std::vector<int16_t> block_;
    int64_t recordedMs_ = 0;
    int32_t bytesPerSecond_ = 0;
};

}  // namespace notarion
