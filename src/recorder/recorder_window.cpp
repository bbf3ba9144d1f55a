/*
 * Runs a recording from the choice of device to the finished file and works out what the window
 * shows of it. Captured blocks enter through clsRecorder_GotData, are copied to block_, changed
 * there by the effects and passed to the encoder; tmrVis_Timer draws its pictures and meters from
 * the same block_. Form_Load has to come first, because most events return while loaded is false.
 * A start opens the encoder before the capture and a stop ends them in the opposite order, so an
 * encoder is ready for the blocks that arrive in between.
 */
#include "recorder/recorder_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/numeric.h"
#include "base/text.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "platform/save_dialog.h"
#include "recorder/recorder_hooks.h"
#include "recorder/recorder_texts.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

namespace {

constexpr std::u16string_view kNoticeTitle = u"提示";
constexpr std::u16string_view kFormatTitle = u"选择声音输出格式";

void Notice(std::u16string_view text) { ShowMessage(text, kNoticeTitle, MsgIcon::Warning); }
void AppNotice(std::u16string_view text) { ShowMessage(text, gAppTitle, MsgIcon::Warning); }

// "###0" or "###0.0": rounded half away from zero, no grouping.
std::u16string FormatFixed(double value, int decimals) {
    // A nonzero decimals means one decimal place, whatever its value.
    const double scale = decimals == 0 ? 1.0 : 10.0;
    // Rounding is done before printing because printf may take an exact tie to the even digit.
    // With one decimal 0.25 becomes floor(2.5 + 0.5) / 10 = 0.3; the sign is put back afterwards,
    // so -0.25 gives -0.3.
    const double rounded = std::copysign(std::floor(std::fabs(value) * scale + 0.5), value) / scale;
    char text[64];
    std::snprintf(text, sizeof text, decimals == 0 ? "%.0f" : "%.1f", rounded);
    return FromUtf8(text);
}

// The number at the start of a text of digits; -1 when it holds none or is too long.
int64_t DigitsValue(std::u16string_view text) {
    // Nine digits stay below 1000000000, so the value also fits 32 bits. The -1 fails the callers'
    // test for a rate of at least 1, just as a typed 0 does.
    if (text.empty() || text.size() > 9) return -1;
    int64_t v = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

}  // namespace

// The length is rounded to whole seconds before it is split, so 59600 ms becomes 60 s and reads
// 1:00, not 0:60. Minutes are not carried into hours: 3600000 ms reads 60:00.
std::u16string FormatDuration(int64_t milliseconds) {
    const int64_t s = RoundHalfEven(static_cast<double>(milliseconds) / 1000.0);
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60));
    return FromUtf8(text);
}

std::u16string FormatByteSize(double n, std::u16string_view format) {
    const int decimalsDefaultKb = 0, decimalsDefaultMb = 1;
    // Of the format only the presence of a point counts: "###0.0" asks for one decimal, "###0" for
    // none. An empty format gives -1, which lets each unit use its own default.
    const int chosen = format.empty() ? -1 : (format.find(u'.') != std::u16string_view::npos ? 1 : 0);
    // tmrVis_Timer passes -1 when the file size can't be read; its panel then shows the label
    // alone.
    if (n < 0) return {};
    if (n <= 1023) return FormatFixed(n, 0) + u" bytes";
    // Each limit is one below the next power of 1024. By default 1536 bytes is 1.5 and rounds to
    // "2 KB", while 1572864 bytes reads "1.5 MB".
    if (n <= 1048575)
        return FormatFixed(n / 1024, chosen < 0 ? decimalsDefaultKb : chosen) + u" KB";
    if (n <= 1073741823)
        return FormatFixed(n / 1048576, chosen < 0 ? decimalsDefaultMb : chosen) + u" MB";
    return FormatFixed(n / 1073741824, chosen < 0 ? decimalsDefaultMb : chosen) + u" GB";
}

// Takes interleaved stereo apart by its arguments: first 0 with step 2 reads the left values,
// first 1 with step 2 the right ones. A step of 0 is raised to 1, as the loop would otherwise not
// advance. Samples are widened before std::abs, so -32768 yields 32768, which 16 bits can't hold.
int32_t PeakOfSamples(std::span<const int16_t> samples, size_t first, size_t step) {
    int32_t peak = 0;
    if (step == 0) step = 1;
    for (size_t i = first; i < samples.size(); i += step)
        peak = std::max(peak, std::abs(static_cast<int32_t>(samples[i])));
    return peak;
}

// Red sits in the lowest byte, then green, then blue: 2271457 splits into 225, 168 and 34, the
// reverse of Rgb(225, 168, 34).
std::array<float, 3> SplitColour(int32_t colour) {
    return {static_cast<float>(colour & 255), static_cast<float>((colour / 256) & 255),
            static_cast<float>((colour / 65536) & 255)};
}

// Blends each channel linearly within the half of the scale that holds the value. For the level
// meter's colours and a value of 0.75 of 1, half is 0.5 and t is 0.25, so amber (225, 168, 34)
// goes halfway to red (255, 0, 0) and gives (240, 84, 17).
int32_t GradientColour(float maximum, float value, int32_t low, int32_t middle, int32_t high) {
    const float half = maximum / 2;
    std::array<float, 3> from, to;
    float t = value;
    if (value < half) {
        from = SplitColour(low), to = SplitColour(middle);
    } else {
        from = SplitColour(middle), to = SplitColour(high);
        // In the upper half t counts from the middle, not from zero.
        t = value - half;
    }
    std::array<int32_t, 3> c{};
    for (size_t i = 0; i < 3; ++i) {
        // A maximum of 0 has no halves to divide by; the starting colour is used unchanged.
        const float v = half == 0 ? from[i] : from[i] + (to[i] - from[i]) / half * t;
        // A value outside 0 to maximum runs past the end colours. The clamp keeps each channel
        // within a byte, so that Rgb doesn't carry into the neighbouring channel.
        c[i] = static_cast<int32_t>(std::clamp<int64_t>(RoundHalfEven(v), 0, 255));
    }
    return Rgb(c[0], c[1], c[2]);
}

void DrawLevelMeter(OutputDevice& picture, float level) {
    const int32_t colour = GradientColour(1.0f, level, Rgb(0, 255, 0), Rgb(225, 168, 34), Rgb(255, 0, 0));
    // Clearing first removes the longer bar of an earlier, louder tick.
    picture.Clear(Colour{0, 0, 0});
    // The width is a share of the picture: level 0.5 on 230 pixels gives 115. The clamp keeps the
    // bar inside the picture.
    const int64_t width = RoundHalfEven(static_cast<double>(std::clamp(level, 0.0f, 1.0f)) * picture.WidthPixels());
    录音绘制类::DrawRect(picture, 0, 0, static_cast<int32_t>(width), picture.HeightPixels(), colour);
}

录音FrmModel::录音FrmModel() = default;

// Unloads in case the window didn't, so that a running recording is ended and its file closed.
// After an earlier Form_Unload this does nothing.
录音FrmModel::~录音FrmModel() { Form_Unload(); }

// Creates the capture object and the encoder and brings the controls to their starting state.
// Setting loaded comes after both exist, because the event methods use them without a null check
// once it is true.
void 录音FrmModel::Form_Load() {
    录音jfy();
    capture_ = MakeAudioCapture();
    // The callback keeps a bare this. That holds because the model can't be copied and Form_Unload
    // destroys the capture object it owns.
    capture_->SetGotData([this](std::span<const int16_t> samples, int32_t bytes) {
        clsRecorder_GotData(samples, bytes);
    });
    encoder_ = std::make_unique<录音编码类>();
    smoothL_.SmoothNew(3);
    smoothR_.SmoothNew(3);
    cboSamplerateText = u"44100";
    chkStereo = true;
    // Silence stands in until the first captured block, so the pictures have samples to draw.
    block_.assign(kIdleBlockValues, 0);
    loaded = true;
    ShowFormatText();
    FillDeviceList();
    effects_.Setsamplerate(static_cast<int32_t>(DigitsValue(cboSamplerateText)));
    effects_.SetChannels(static_cast<int16_t>(Channels()));
}

// May be called more than once: closeEvent and the destructors both lead here, and the later calls
// return at the loaded test.
void 录音FrmModel::Form_Unload() {
    if (!loaded) return;
    // Has to run while loaded is still true and both objects exist, since cmdDo_Click ignores a
    // window that isn't loaded and StopRecording uses the capture object and the encoder.
    if (IsRecording()) cmdDo_Click();
    capture_.reset();
    encoder_.reset();
    loaded = false;
}

void 录音FrmModel::录音jfy() {
    if (gLanguage != 0) 录音Ft();
    else 录音jt();
}

// The keys are the object names of the Qt widgets, which look their texts up by them. The button
// text and the status panels are set back to their idle wording too, so a call during a recording
// would overwrite what they show.
void 录音FrmModel::录音jt() {
    captions[u"录音Frm"] = u"录音混音";
    captions[u"frmEffects"] = u"特效/滤镜";
    captions[u"chkFX_3"] = u"均衡器";
    captions[u"chkFX_2"] = u"放大器";
    captions[u"chkFX_1"] = u"周相移动";
    captions[u"chkFX_0"] = u"回声";
    captions[u"cmdFXOpts"] = u"设置";
    sbarPanels[0] = u"文件大小: 0 字节";
    sbarPanels[1] = u"长度: 0:00";
    cmdDoCaption = u"开始演奏并录音";
    captions[u"frmInp"] = u"输入";
    captions[u"lblDev"] = u"设备:";
    captions[u"lblLine"] = u"线路:";
    captions[u"lblVol"] = u"声音:";
    captions[u"frmOut"] = u"输出";
    captions[u"chkStereo"] = u"立体声";
    captions[u"lblWAVFmt"] = u"WAV 格式:";
    captions[u"lblSamplerate"] = u"取样:";
    captions[u"lblVUchR"] = u"右声道:";
    captions[u"lblVUchL"] = u"左声道:";
}

void 录音FrmModel::录音Ft() {
    captions[u"录音Frm"] = u"錄音混音";
    captions[u"frmEffects"] = u"特效/濾鏡";
    captions[u"chkFX_3"] = u"均衡器";
    captions[u"chkFX_2"] = u"放大器";
    captions[u"chkFX_1"] = u"周相移動";
    captions[u"chkFX_0"] = u"回聲";
    captions[u"cmdFXOpts"] = u"設置";
    sbarPanels[0] = u"文件大小: 0 字節";
    sbarPanels[1] = u"長度: 0:00";
    cmdDoCaption = u"開始演奏並錄音";
    captions[u"frmInp"] = u"輸入";
    captions[u"lblDev"] = u"設備:";
    captions[u"lblLine"] = u"線路:";
    captions[u"lblVol"] = u"聲音:";
    captions[u"frmOut"] = u"輸出";
    captions[u"chkStereo"] = u"立體聲";
    captions[u"lblWAVFmt"] = u"WAV 格式:";
    captions[u"lblSamplerate"] = u"取樣:";
    captions[u"lblVUchR"] = u"右聲道:";
    captions[u"lblVUchL"] = u"左聲道:";
}

// Without an encoder, before load or after unload, the old text stays.
void 录音FrmModel::ShowFormatText() {
    if (encoder_) txtWAVFmt = encoder_->FormatTag() + u" - " + encoder_->FormatID();
}

// No device is chosen beforehand: the index stays -1, and StartRecording refuses to run until
// cboDev_Click sets one.
void 录音FrmModel::FillDeviceList() {
    cboDevItems.clear();
    cboDevIndex = -1;
    for (int32_t i = 0; i < capture_->DeviceCount(); ++i) cboDevItems.push_back(capture_->DeviceName(i));
}

void 录音FrmModel::FillMixerLineList() {
    cboRecLineItems.clear();
    cboRecLineIndex = -1;
    for (int32_t i = 0; i < capture_->MixerLineCount(); ++i)
        cboRecLineItems.push_back(capture_->MixerLineName(i));
    // The line already selected on the device goes through cboRecLine_Click, which also brings its
    // volume to the slider. With none selected the index stays -1 and the slider is left alone.
    const int32_t selected = capture_->SelectedMixerLine();
    if (selected >= 0 && selected < static_cast<int32_t>(cboRecLineItems.size())) cboRecLine_Click(selected);
}

void 录音FrmModel::cboDev_Click(int32_t index) {
    if (!loaded || IsRecording()) return;
    cboDevIndex = index;
    // The old lines go before the device is selected, so a failure doesn't leave another device's
    // lines in the list.
    cboRecLineItems.clear();
    cboRecLineIndex = -1;
    if (!capture_->SelectDevice(index)) {
        AppNotice(u"Couldn't select device!");
        return;
    }
    FillMixerLineList();
}

// Unlike the device, the line may be changed during a recording. The slider then takes over the
// volume that the capture object reports.
void 录音FrmModel::cboRecLine_Click(int32_t index) {
    if (!loaded) return;
    cboRecLineIndex = index;
    if (!capture_->SelectMixerLine(index)) AppNotice(u"Couldn't select mixer line!");
    sldVol_Scroll(capture_->MixerLineVolume());
}

void 录音FrmModel::sldVol_Scroll(int32_t value) {
    // The value is clamped before it reaches the device. The percentage drops its fraction: 32768
    // of 65535 is 50.0008 and shows as 50%.
    sldVolValue = std::clamp(value, 0, kVolumeSliderMax);
    if (capture_) capture_->SetMixerLineVolume(sldVolValue);
    lblVolPer = FromUtf8(std::to_string(static_cast<int64_t>(Fix(sldVolValue * 100.0 / kVolumeSliderMax)))) + u"%";
}

int 录音FrmModel::cboSamplerate_KeyPress(int keyCode) const {
    // Backspace (8) passes even when the text is full; otherwise five characters could not be
    // shortened.
    if (keyCode == 8) return keyCode;
    // Five digits are enough for the highest rate, 96000.
    if (keyCode < '0' || keyCode > '9' || cboSamplerateText.size() >= 5) return 0;
    return keyCode;
}

void 录音FrmModel::cboSamplerate_Click(const std::u16string& text) {
    cboSamplerateText = text;
    if (!loaded || IsRecording()) return;
    cmdSelFmt_Click();
    const int64_t rate = DigitsValue(cboSamplerateText);
    // cmdSelFmt_Click has already reported a bad rate; this test only keeps it from the effects.
    if (rate >= 1 && rate <= 录音数字信号类::kMaxSamplerate) effects_.Setsamplerate(static_cast<int32_t>(rate));
}

void 录音FrmModel::chkStereo_Click(bool checked) {
    // Stored first because Channels() reads it, both for the format and for the effects.
    chkStereo = checked;
    if (!loaded || IsRecording()) return;
    cmdSelFmt_Click();
    effects_.SetChannels(static_cast<int16_t>(Channels()));
}

// Each box owns one bit of the effects mask. With box 0 on (mask 1), ticking box 2 gives 1 | 4 = 5
// and clearing it gives 1 again. There is no test for a running recording, so effects can be
// switched while it runs.
void 录音FrmModel::chkFX_Click(int index, int value) {
    if (index < 0 || index >= kEffectBoxes) return;
    chkFX[static_cast<size_t>(index)] = value;
    const int32_t bit = 1 << index;
    const int32_t used = effects_.EffectsUsed();
    effects_.SetEffectsUsed(value != 0 ? (used | bit) : (used & ~bit));
}

void 录音FrmModel::cmdBrowse_Click() {
    if (!loaded || IsRecording()) return;
    const std::u16string pattern = u"*." + 录音编码类::Encoder_Extension();
    const std::u16string filter = 录音编码类::Encoder_Description() + u" (" + pattern + u")|" + pattern;
    const auto chosen = CurrentSaveDialogs().AskSaveFile({}, {}, filter);
    if (!chosen || chosen->empty()) return;
    std::u16string name = chosen->u16string();
    // The last four characters are compared in lower case, so "Take.WAV" is kept as chosen while
    // "take.1" becomes "take.1.wav".
    std::u16string tail = name.size() >= 4 ? name.substr(name.size() - 4) : name;
    for (char16_t& c : tail) if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    txtFile = tail == u".wav" ? name : name + u".wav";
}

void 录音FrmModel::cmdSelFmt_Click() {
    if (!loaded || IsRecording()) return;
    const int64_t rate = DigitsValue(cboSamplerateText);
    if (rate < 1 || rate > 录音数字信号类::kMaxSamplerate) {
        Notice(RecorderText(RecorderMessage::BadRate));
        return;
    }
    encoder_->SelectFormat(static_cast<int32_t>(rate), static_cast<int16_t>(Channels()), kFormatTitle);
    ShowFormatText();
}

void 录音FrmModel::PressPlayButton() {
    // An unwired hook is skipped, since calling an empty std::function throws.
    if (gRecorderPressPlayButton) gRecorderPressPlayButton();
}

void 录音FrmModel::cmdDo_Click() {
    if (!loaded) return;
    if (IsRecording()) StopRecording();
    else StartRecording();
}

void 录音FrmModel::StopRecording() {
    // The score stops with the recording, if it still plays.
    if (gRecorderPlaybackRunning && gRecorderPlaybackRunning()) PressPlayButton();
    // The capture stops before the encoder closes, so that no further block is meant for a closed
    // file.
    const bool stopped = capture_->StopRecord();
    const int64_t overruns = capture_->Overruns();
    const int32_t closed = encoder_ ? encoder_->Encoder_EncoderClose() : kEncodeOk;
    recordedMs_ = 0;
    bytesPerSecond_ = 0;
    cmdDoCaption = u"开始录音";
    EnableSettingFrames(true);
    // Messages come after the state is reset, so the model is already idle while they show.
    if (!stopped) Notice(u"此时无法停止录音!");
    if (closed == kEncodeWriteError) AppNotice(u"Write error (no disk space left?)!");
    if (overruns > 0) Notice(RecorderText(RecorderMessage::Overruns, overruns));
}

// Checks the input first and then acquires in order: encoder, effects, capture. A step that fails
// undoes the earlier ones and leaves the window idle.
void 录音FrmModel::StartRecording() {
    if (txtFile.empty()) {
        Notice(u"没有指定输出文件!");
        return;
    }
    if (cboDevIndex < 0) {
        Notice(u"没有选择硬件设备!");
        return;
    }
    const int64_t rate = DigitsValue(cboSamplerateText);
    if (rate < 1 || rate > 录音数字信号类::kMaxSamplerate) {
        Notice(RecorderText(RecorderMessage::BadRate));
        return;
    }
    const int16_t channels = static_cast<int16_t>(Channels());
    // Two bytes per sample and channel: 44100 Hz in stereo gives 176400. It is set before the
    // capture starts because incoming blocks are timed by it.
    bytesPerSecond_ = static_cast<int32_t>(rate) * 2 * channels;
    if (encoder_->Encoder_EncoderInit(static_cast<int32_t>(rate), channels, ToUtf8(txtFile)) != kEncodeOk) {
        bytesPerSecond_ = 0;
        Notice(u"无法初始化编码器!");
        return;
    }
    // The rate may have been typed without a click on the list, so the effects get the values the
    // file was opened with.
    effects_.Setsamplerate(static_cast<int32_t>(rate));
    effects_.SetChannels(channels);
    if (!capture_->StartRecord(static_cast<int32_t>(rate), channels)) {
        // Closes the file just opened, as no audio will follow.
        encoder_->Encoder_EncoderClose();
        bytesPerSecond_ = 0;
        Notice(u"不能启动录音功能!");
        return;
    }
    recordedMs_ = 0;
    cmdDoCaption = u"停止录音";
    EnableSettingFrames(false);
    // The score plays once the recording runs.
    if (!(gRecorderPlaybackRunning && gRecorderPlaybackRunning())) PressPlayButton();
}

// Receives each block from the capture object. On an encoder error it stops the recording from
// within this callback, so the capture object must allow StopRecord there.
void 录音FrmModel::clsRecorder_GotData(std::span<const int16_t> samples, int32_t bytes) {
    // Only the filled part of the buffer is new audio.
    const size_t values = std::min(samples.size(), static_cast<size_t>(std::max(0, bytes)) / 2);
    block_.assign(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(values));
    // The effects work on the copy in block_, so the file, the pictures and the meters all get the
    // processed sound.
    effects_.ProcessSamples(block_);
    if (!IsRecording()) return;
    if (bytesPerSecond_ > 0)
        recordedMs_ = RoundHalfEven(static_cast<double>(bytes) / bytesPerSecond_ * 1000.0 + static_cast<double>(recordedMs_));
    if (!encoder_) return;
    int32_t used = 0;
    const int32_t r = encoder_->Encoder_Encode(block_.data(), static_cast<int32_t>(values * 2), used);
    // Each failure stops the recording before its message, so the file is closed and the window
    // idle by then.
    switch (r) {
        case kEncodeWriteError:
            StopRecording();
            AppNotice(u"Write error (no disk space left?)!");
            break;
        case kEncodeTooMuch:
        case kEncodeConvertFailed:
            StopRecording();
            Notice(RecorderText(RecorderMessage::ConvertFailed));
            break;
        case kEncodeFileFull:
            StopRecording();
            Notice(RecorderText(RecorderMessage::FileFull));
            break;
        default: break;
    }
}

// Draws one frame of the display from the latest block. When idle it only resets the two panels
// and leaves the pictures untouched.
void 录音FrmModel::tmrVis_Timer(OutputDevice& picAmpl, OutputDevice& picFreq, OutputDevice& picVUL,
                              OutputDevice& picVUR) {
    if (!IsRecording()) {
        sbarPanels[0] = u"文件大小: 0 Bytes";
        sbarPanels[1] = u"长度: 0:00";
        return;
    }
    drawing_.DrawAmplitudes(block_, picAmpl);
    drawing_.DrawFrequencies(block_, picFreq);
    int32_t left = 0, right = 0;
    if (chkStereo) {
        left = PeakOfSamples(block_, 0, 2);
        right = PeakOfSamples(block_, 1, 2);
    } else {
        left = right = PeakOfSamples(block_, 0, 1);
    }
    // Silence is raised to 1, so the smoothers are not fed a zero.
    if (left == 0) left = 1;
    if (right == 0) right = 1;
    smoothL_.SmoothAdd(static_cast<float>(left));
    smoothR_.SmoothAdd(static_cast<float>(right));
    // 32768 is the largest peak a 16-bit sample can have, so full scale maps to level 1.
    DrawLevelMeter(picVUL, smoothL_.SmoothGetMax() / 32768.0f);
    DrawLevelMeter(picVUR, smoothR_.SmoothGetMax() / 32768.0f);
    std::error_code ec;
    // The error_code form reports a missing or unreadable file without throwing; the size then
    // becomes -1 and prints as nothing.
    const auto size = std::filesystem::file_size(std::filesystem::path(txtFile), ec);
    sbarPanels[0] = u"文件大小: " + FormatByteSize(ec ? -1.0 : static_cast<double>(size));
    sbarPanels[1] = u"长度: " + FormatDuration(recordedMs_);
}

}  // namespace notarion
