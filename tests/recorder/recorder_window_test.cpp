/*
 * Tests the recorder window's model, the helpers for its texts and meters, and the effects
 * dialog's model, all without Qt widgets. The tests call the control handlers directly and read
 * back captions, messages and the written WAV file. Sound comes from a scripted capture: buffers
 * are queued, and DeliverAll hands them to the recording, which runs them through the effects into
 * the encoder. The play button is replaced by two hooks that share the playing flag. The window
 * fixture has no model until Load, or Ready which calls it, has run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/text.h"
#include "platform/audio_capture.h"
#include "platform/device.h"
#include "platform/save_dialog.h"
#include "recorder/effects_dialog.h"
#include "recorder/recorder_hooks.h"
#include "recorder/recorder_texts.h"
#include "recorder/recorder_window.h"
#include "signals.h"
#include "support/file_size_limit.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "wav_readers.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// The window's model on the doubles: scripted capture, message boxes and play button.
class RecorderWindowTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Installed after the world's reset, which removes them.
        capture.emplace();
        chooser.emplace();
        // One button both starts and stops the score, so a press flips the flag. A press too many
        // shows up as a wrong state as well as a wrong count.
        gRecorderPressPlayButton = [this] {
            ++presses;
            playing = !playing;
        };
        gRecorderPlaybackRunning = [this] { return playing; };
        dir_ = fs::temp_directory_path() / ("notarion_recwin_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The model goes first, while the capture, the chooser and the hooks it works with are
        // still installed.
        frm.reset();
        chooser.reset();
        capture.reset();
        ResetRecorderHooks();
        fs::remove_all(dir_);
    }
    录音FrmModel& Load() {
        // A second call replaces the model, so references from an earlier Load or Ready are dead
        // afterwards.
        frm = std::make_unique<录音FrmModel>();
        frm->Form_Load();
        return *frm;
    }
    // The cast relies on ScopedAudioCapture being installed when the model loads. It needs a
    // loaded model, and one not yet unloaded, because Form_Unload leaves the capture null.
    ScriptedAudioCapture& Capture() { return *static_cast<ScriptedAudioCapture*>(frm->Capture()); }
    std::vector<std::u16string> Shown() const {
        std::vector<std::u16string> out;
        for (const auto& s : boxes.boxes.shown) out.push_back(s.text);
        return out;
    }
    // Device chosen, a file named: ready to start.
    录音FrmModel& Ready(const std::string& file = "take.wav") {
        录音FrmModel& m = Load();
        m.cboDev_Click(0);
        m.txtFile = fs::path(dir_ / file).u16string();
        return m;
    }

    // Optional so that SetUp can install them after the world's reset and TearDown can remove them
    // at a chosen point.
    std::optional<ScopedAudioCapture> capture;
    std::optional<ScopedFormatChooser> chooser;
    std::unique_ptr<录音FrmModel> frm;
    int presses = 0;
    bool playing = false;
    fs::path dir_;
};

TEST_F(RecorderWindowTest, LoadShowsTheDefaultsAndListsTheDevices) {
    capture->devices = {u"Card A", u"Card B"};
    录音FrmModel& m = Load();
    EXPECT_EQ(m.captions[u"录音Frm"], u"录音混音");
    EXPECT_EQ(m.cmdDoCaption, u"开始演奏并录音");
    EXPECT_EQ(m.txtWAVFmt, u"PCM - 44.1 kHz 16 Bit Stereo");
    EXPECT_EQ(m.cboSamplerateText, u"44100");
    EXPECT_TRUE(m.chkStereo);
    EXPECT_EQ(m.cboDevItems, (std::vector<std::u16string>{u"Card A", u"Card B"}));
    EXPECT_EQ(m.cboDevIndex, -1);
    EXPECT_TRUE(m.cboRecLineItems.empty());
    // The size before any sound has come; a delivered buffer later sets it to its own count of
    // values.
    EXPECT_EQ(m.SampleBlock().size(), 1024u);
    EXPECT_EQ(m.Effects().samplerate(), 44100);
    EXPECT_EQ(m.Effects().Channels(), 2);
    EXPECT_EQ(chooser->chooser.shown, 0);  // loading opens no format dialog
}

TEST_F(RecorderWindowTest, CaptionsFollowTheLanguageAtLoad) {
    // Must come before Load, which is when the captions are picked.
    gLanguage = 1;
    录音FrmModel& m = Load();
    struct Row {
        const char16_t* control;
        const char16_t* traditional;
    };
    for (const Row r : {Row{u"录音Frm", u"錄音混音"}, Row{u"frmEffects", u"特效/濾鏡"}, Row{u"chkFX_1", u"周相移動"},
                        Row{u"chkFX_0", u"回聲"}, Row{u"cmdFXOpts", u"設置"}, Row{u"frmInp", u"輸入"},
                        Row{u"lblDev", u"設備:"}, Row{u"lblLine", u"線路:"}, Row{u"lblVol", u"聲音:"},
                        Row{u"frmOut", u"輸出"}, Row{u"chkStereo", u"立體聲"}, Row{u"lblSamplerate", u"取樣:"},
                        Row{u"lblVUchR", u"右聲道:"}, Row{u"lblVUchL", u"左聲道:"}})
        EXPECT_EQ(m.captions[r.control], r.traditional);
    EXPECT_EQ(m.cmdDoCaption, u"開始演奏並錄音");
    // This is the text set at load; the display tick later writes its own wording in this panel.
    EXPECT_EQ(m.sbarPanels[0], u"文件大小: 0 字節");
}

// The volume slider and its label tell the same volume, before any line is chosen too.
TEST_F(RecorderWindowTest, VolumeSliderStandsAtTheVolumeItsLabelStates) {
    // Integer division drops the fraction. The largest product here, 65535 * 100 = 6553500, fits
    // easily in int32_t.
    const auto labelOf = [](int32_t value) {
        return FromUtf8(std::to_string(value * 100 / 录音FrmModel::kVolumeSliderMax)) + u"%";
    };
    录音FrmModel& m = Load();
    EXPECT_EQ(m.lblVolPer, labelOf(m.sldVolValue));
    for (int32_t value : {0, 32768, 65535}) {
        m.sldVol_Scroll(value);
        // Compares with the position the model kept, not with the value passed in, so label and
        // slider must agree even if the model adjusts the value.
        EXPECT_EQ(m.lblVolPer, labelOf(m.sldVolValue)) << value;
    }
}

TEST_F(RecorderWindowTest, ChoosingADeviceListsItsLinesAndLoadsTheVolume) {
    capture->lines = {{u"Line In", 65535}, {u"Microphone", 32768}};
    录音FrmModel& m = Load();
    m.cboDev_Click(0);
    EXPECT_EQ(m.cboRecLineItems, (std::vector<std::u16string>{u"Line In", u"Microphone"}));
    // The line the device records is marked, and its volume loaded.
    EXPECT_EQ(m.cboRecLineIndex, 0);
    EXPECT_EQ(m.lblVolPer, u"100%");
    m.cboRecLine_Click(1);
    EXPECT_EQ(m.sldVolValue, 32768);
    EXPECT_EQ(m.lblVolPer, u"50%");
    m.sldVol_Scroll(65535);
    EXPECT_EQ(m.lblVolPer, u"100%");
    // The scroll is written through to the line selected at that moment, here the second one.
    EXPECT_EQ(Capture().lines[1].volume, 65535);
    // A line out of range is refused with the message.
    m.cboRecLine_Click(2);
    EXPECT_EQ(Shown().back(), u"Couldn't select mixer line!");
    // A device that can't be selected must also empty the line list, or the lines of the previous
    // device could still be picked.
    Capture().failSelectDevice = true;
    m.cboDev_Click(1);
    EXPECT_EQ(Shown().back(), u"Couldn't select device!");
    EXPECT_TRUE(m.cboRecLineItems.empty());
}

TEST_F(RecorderWindowTest, StartChecksComeFirstAndPressNoButton) {
    struct Case {
        const char* what;
        std::function<void(录音FrmModel&, ScriptedAudioCapture&)> arrange;
        std::u16string message;
    };
    // Each entry spoils one thing in a model that is otherwise ready to start. The rate 8000
    // passes the rate check, but it is set without the click handler, so the output format stays
    // at 44.1 kHz stereo and the encoder refuses the pair.
    const Case cases[] = {
        {"no file", [](录音FrmModel& m, ScriptedAudioCapture&) { m.txtFile.clear(); }, u"没有指定输出文件!"},
        {"no device", [](录音FrmModel& m, ScriptedAudioCapture&) { m.cboDevIndex = -1; }, u"没有选择硬件设备!"},
        {"empty rate", [](录音FrmModel& m, ScriptedAudioCapture&) { m.cboSamplerateText.clear(); },
         RecorderText(RecorderMessage::BadRate)},
        {"rate too high", [](录音FrmModel& m, ScriptedAudioCapture&) { m.cboSamplerateText = u"99999"; },
         RecorderText(RecorderMessage::BadRate)},
        {"rate zero", [](录音FrmModel& m, ScriptedAudioCapture&) { m.cboSamplerateText = u"0"; },
         RecorderText(RecorderMessage::BadRate)},
        {"format unreachable", [](录音FrmModel& m, ScriptedAudioCapture&) { m.cboSamplerateText = u"8000"; },
         u"无法初始化编码器!"},
        {"capture fails", [](录音FrmModel&, ScriptedAudioCapture& c) { c.failStart = true; }, u"不能启动录音功能!"},
    };
    for (const Case& c : cases) {
        // The message log and the press count belong to the fixture and would carry over from the
        // previous case; the model itself is built anew by Ready.
        boxes.boxes.shown.clear();
        presses = 0;
        录音FrmModel& m = Ready();
        c.arrange(m, Capture());
        m.cmdDo_Click();
        EXPECT_FALSE(m.IsRecording()) << c.what;
        EXPECT_EQ(presses, 0) << c.what;
        // Exactly one message: the first check that fails ends the start.
        ASSERT_EQ(Shown().size(), 1u) << c.what;
        EXPECT_EQ(Shown()[0], c.message) << c.what;
        EXPECT_EQ(boxes.boxes.shown[0].title, u"提示");
        // Matters most for the capture failure, which must not leave an encoder open behind it.
        EXPECT_FALSE(m.Encoder()->IsOpen()) << c.what;
        EXPECT_EQ(m.cmdDoCaption, u"开始演奏并录音");
    }
}

TEST_F(RecorderWindowTest, StartRecordsThenPlaysAndStopStopsThePlayingScore) {
    录音FrmModel& m = Ready();
    m.cmdDo_Click();
    ASSERT_TRUE(m.IsRecording());
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(playing);
    EXPECT_EQ(m.cmdDoCaption, u"停止录音");
    EXPECT_FALSE(m.settingFramesEnabled);
    EXPECT_EQ(Capture().startedRate, 44100);
    EXPECT_EQ(Capture().startedChannels, 2);
    m.cmdDo_Click();
    EXPECT_FALSE(m.IsRecording());
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(playing);
    // After a stop the caption offers recording alone, unlike the one at load, which also names
    // playing.
    EXPECT_EQ(m.cmdDoCaption, u"开始录音");
    EXPECT_TRUE(m.settingFramesEnabled);
    EXPECT_EQ(fs::file_size(dir_ / "take.wav"), 46u);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(RecorderWindowTest, StopLeavesAScoreThatAlreadyEndedAlone) {
    录音FrmModel& m = Ready();
    m.cmdDo_Click();
    // Stop has to ask whether the score is still playing before it presses. A blind press would
    // flip the flag back to true and start the score again.
    playing = false;  // the score reached its end during the recording
    m.cmdDo_Click();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(playing);
}

TEST_F(RecorderWindowTest, AFailedStopIsReportedAndTheWindowIdlesAllTheSame) {
    录音FrmModel& m = Ready();
    m.cmdDo_Click();
    Capture().failStop = true;
    Capture().overruns = 3;
    m.cmdDo_Click();
    EXPECT_FALSE(m.IsRecording());
    EXPECT_EQ(m.cmdDoCaption, u"开始录音");
    EXPECT_FALSE(m.Encoder()->IsOpen());
    // Two separate messages in a fixed order: the failed stop first, then the overrun count of 3.
    // Neither keeps the encoder from being closed.
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[0], u"此时无法停止录音!");
    EXPECT_EQ(Shown()[1], RecorderText(RecorderMessage::Overruns, 3));
}

TEST_F(RecorderWindowTest, ASineThroughTheEchoReachesTheFileAsTheChainMadeIt) {
    录音FrmModel& m = Ready();
    m.chkFX_Click(0, 1);
    EXPECT_EQ(m.Effects().EffectsUsed(), kEffectEcho);
    m.cmdDo_Click();
    ASSERT_TRUE(m.IsRecording());
    // Six full buffers and a partial one, as the capture hands them over.
    const std::vector<int16_t> sine = test::Sine(440, 12000, 44100, 2560 * 7, 2, 660);
    for (int b = 0; b < 7; ++b) {
        std::vector<int16_t> buffer(sine.begin() + b * 5120, sine.begin() + (b + 1) * 5120);
        // The second argument counts bytes, not values: 3000 bytes are the first 1500 values of
        // the last buffer, and -1 stands for a full one.
        Capture().QueueBuffer(buffer, b == 6 ? 3000 : -1);
    }
    ASSERT_EQ(Capture().DeliverAll(), 7);
    EXPECT_EQ(m.SampleBlock().size(), 1500u);  // the partial buffer's new values only
    // One second takes 44100 * 4 = 176400 bytes, so 10240 bytes last 58.05 ms and 3000 bytes 17.01
    // ms; the sum is 365.
    EXPECT_EQ(m.RecordedLength(), 6 * 58 + 17);  // 10240 bytes add 58 ms each, 3000 bytes 17
    m.cmdDo_Click();
    // The chain alone on the same values.
    录音数字信号类 chain;
    chain.Setsamplerate(44100);
    chain.SetChannels(2);
    chain.SetEffectsUsed(kEffectEcho);
    // The chain gets all 32220 values in one call while the recording processed them buffer by
    // buffer. They match only if the echo carries its state across buffer borders.
    std::vector<int16_t> expected(sine.begin(), sine.begin() + 6 * 5120 + 1500);
    chain.ProcessSamples(expected);
    const auto file = test::ReadBytes(dir_ / "take.wav");
    ASSERT_EQ(file.size(), 46 + expected.size() * 2);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Samples start after the 46 header bytes, low byte first; the cast brings the sign back.
        const int16_t s = static_cast<int16_t>(file[46 + 2 * i] | (file[47 + 2 * i] << 8));
        ASSERT_EQ(s, expected[i]) << i;
    }
    // Without this an effect that did nothing would pass too, since both sides would equal the
    // input. Index 8920 lies just past the first 100 ms.
    EXPECT_NE(expected[4410 * 2 + 100], sine[4410 * 2 + 100]);  // the echo is in it
}

TEST_F(RecorderWindowTest, AWriteErrorStopsTheRecordingWithItsMessage) {
    录音FrmModel& m = Ready();
    m.cmdDo_Click();
    // Room for one block of 10240 bytes but not for two, 20480. The second is refused whole, so
    // the file ends after the first.
    m.Encoder()->SetFileLimit(46 + 15000);
    Capture().QueueBuffer(std::vector<int16_t>(5120, 7));
    Capture().QueueBuffer(std::vector<int16_t>(5120, 7));
    Capture().QueueBuffer(std::vector<int16_t>(5120, 7));
    // The block that fails is counted as delivered; the third stays undelivered because the
    // recording has ended by then.
    EXPECT_EQ(Capture().DeliverAll(), 2);  // the second block stopped the recording
    EXPECT_FALSE(m.IsRecording());
    EXPECT_FALSE(playing);
    EXPECT_EQ(Shown().back(), RecorderText(RecorderMessage::FileFull));
    EXPECT_EQ(fs::file_size(dir_ / "take.wav"), 46u + 10240u);
}

TEST_F(RecorderWindowTest, ADiskThatTakesNoMoreStopsTheRecordingWithTheWriteErrorMessage) {
    录音FrmModel& m = Ready();
    m.cmdDo_Click();
    const std::vector<int16_t> block = test::Sine(440, 9000, 44100, 2560, 2);
    {
        // The limit takes two blocks, 20480 bytes, but not three, 30720. It sits in its own scope
        // so that it is gone before the checks and the Python run below.
        test::FileSizeLimit limit(46 + 25000);
        for (int i = 0; i < 4; ++i) Capture().QueueBuffer(block);
        EXPECT_EQ(Capture().DeliverAll(), 3);  // the third block did not fit
    }
    EXPECT_FALSE(m.IsRecording());
    EXPECT_FALSE(playing);
    EXPECT_EQ(m.cmdDoCaption, u"开始录音");
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), u"Write error (no disk space left?)!");
    EXPECT_EQ(boxes.boxes.shown.back().title, gAppTitle);
    // Only the reading by an independent WAV reader depends on the tool; the checks above have
    // already run.
    if (!test::HaveTool("python3 -c 'import wave'")) GTEST_SKIP() << "python3 with its wave module is not installed";
    const auto py = test::ReadWithPython(dir_ / "take.wav");
    ASSERT_TRUE(py.ok);
    // The frame count must cover the two blocks written whole, 5120 frames, and nothing of the
    // third.
    EXPECT_EQ(py.frames, 2 * 2560);
}

TEST_F(RecorderWindowTest, ABlockLongerThanASecondStopsTheRecordingWithAMessage) {
    录音FrmModel& m = Ready();
    m.cmdDo_Click();
    // One stereo frame more than a second at 44100 Hz. The block is rejected as a whole, so the
    // file keeps only its header.
    Capture().QueueBuffer(std::vector<int16_t>(44100 * 2 + 2, 5));
    Capture().DeliverAll();
    EXPECT_FALSE(m.IsRecording());
    EXPECT_EQ(Shown().back(), RecorderText(RecorderMessage::ConvertFailed));
    EXPECT_EQ(fs::file_size(dir_ / "take.wav"), 46u);
}

TEST_F(RecorderWindowTest, UnloadingWhileRecordingStopsAndClosesTheFile) {
    录音FrmModel& m = Ready();
    m.cmdDo_Click();
    Capture().QueueBuffer(std::vector<int16_t>(5120, 9));
    Capture().DeliverAll();
    m.Form_Unload();
    // One press from the start and one from the unload, which has to stop the playing score as
    // well.
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(fs::file_size(dir_ / "take.wav"), 46u + 10240u);
    // The capture is released by now, so the Capture() helper must not be used after this.
    EXPECT_EQ(m.Capture(), nullptr);
}

TEST_F(RecorderWindowTest, RateAndStereoChangesOpenTheFormatChooserOnlyAfterLoad) {
    录音FrmModel& m = Load();
    // Answers are row numbers from 0. The queue holds just this one, so the second opening finds
    // none and counts as cancelled.
    chooser->chooser.answers.push_back(1);  // 22.05 kHz 16 Bit Mono
    m.cboSamplerate_Click(u"22050");
    EXPECT_EQ(chooser->chooser.shown, 1);
    EXPECT_EQ(chooser->chooser.lastTitle, u"选择声音输出格式");
    EXPECT_EQ(m.txtWAVFmt, u"PCM - 22.05 kHz 16 Bit Mono");
    EXPECT_EQ(m.Effects().samplerate(), 22050);
    m.chkStereo_Click(false);  // cancelled: the format stays
    EXPECT_EQ(chooser->chooser.shown, 2);
    EXPECT_EQ(m.txtWAVFmt, u"PCM - 22.05 kHz 16 Bit Mono");
    EXPECT_EQ(m.Effects().Channels(), 1);
}

TEST_F(RecorderWindowTest, TheRateBoxTakesDigitsOnlyUpToFive) {
    录音FrmModel& m = Load();
    m.cboSamplerateText = u"4410";
    // The handler returns the character to let through, or 0 to swallow it.
    EXPECT_EQ(m.cboSamplerate_KeyPress('0'), '0');
    EXPECT_EQ(m.cboSamplerate_KeyPress('x'), 0);
    EXPECT_EQ(m.cboSamplerate_KeyPress(8), 8);
    m.cboSamplerateText = u"44100";
    // Five digits are the limit, so a sixth is swallowed; backspace, code 8, still has to pass or
    // a full box could not be corrected.
    EXPECT_EQ(m.cboSamplerate_KeyPress('1'), 0);
    EXPECT_EQ(m.cboSamplerate_KeyPress(8), 8);
}

TEST_F(RecorderWindowTest, BrowseAddsTheExtensionWhereItIsMissing) {
    ScopedSaveDialogs dialogs;
    录音FrmModel& m = Load();
    struct Case {
        const char16_t* chosen;
        const char16_t* shown;
    };
    // The ending is compared without regard to case, so .WAV stays as it is, while .wave is a
    // different ending and gets .wav added.
    for (const Case c : {Case{u"/tmp/take", u"/tmp/take.wav"}, Case{u"/tmp/take.WAV", u"/tmp/take.WAV"},
                         Case{u"/tmp/take.wave", u"/tmp/take.wave.wav"}, Case{u"/tmp/a.wav", u"/tmp/a.wav"}}) {
        dialogs.dialogs.QueueAnswer(fs::path(std::u16string(c.chosen)));
        m.cmdBrowse_Click();
        EXPECT_EQ(m.txtFile, c.shown);
    }
    EXPECT_EQ(dialogs.dialogs.asked.back().filter, u"Wave ACM Encoder (*.wav)|*.wav");
    // An empty answer is a cancelled dialog and must leave the earlier file name alone.
    dialogs.dialogs.QueueAnswer(std::nullopt);
    m.cmdBrowse_Click();
    EXPECT_EQ(m.txtFile, u"/tmp/a.wav");
}

TEST_F(RecorderWindowTest, TheDisplayTickDrawsMetersAndTexts) {
    录音FrmModel& m = Ready();
    RecordingDevice ampl(15, 15, false, 200, 60), freq(15, 15, false, 100, 60), vuL(15, 15, false, 100, 10),
        vuR(15, 15, false, 100, 10);
    m.tmrVis_Timer(ampl, freq, vuL, vuR);
    EXPECT_EQ(m.sbarPanels[0], u"文件大小: 0 Bytes");
    EXPECT_EQ(m.sbarPanels[1], u"长度: 0:00");
    // With no recording running the tick updates the texts but leaves the amplitude picture
    // untouched.
    EXPECT_TRUE(ampl.calls.empty());
    m.cmdDo_Click();
    // Left loud, right silent: the right meter shows a peak of 1, not 0.
    std::vector<int16_t> block(5120, 0);
    // Even indexes are the left channel. 16384 is half of full scale, so the left meter fills 50
    // of its 100 units, in the middle colour of the gradient.
    for (size_t i = 0; i < block.size(); i += 2) block[i] = 16384;
    Capture().QueueBuffer(block);
    Capture().DeliverAll();
    m.tmrVis_Timer(ampl, freq, vuL, vuR);
    EXPECT_EQ(vuL.calls.back(), "fill 0,0 50,10 c225,168,34");
    EXPECT_EQ(vuR.calls.back(), "fill 0,0 0,10 c0,255,0");
    EXPECT_GT(ampl.Count("line "), 100);
    EXPECT_EQ(freq.Count("fill "), 22);
    EXPECT_EQ(m.sbarPanels[0], u"文件大小: 10 KB");
    // The 58 ms recorded so far round down to zero seconds.
    EXPECT_EQ(m.sbarPanels[1], u"长度: 0:00");
}

TEST(RecorderFormatTest, DurationsAndSizes) {
    struct Duration {
        int64_t ms;
        const char16_t* text;
    };
    // Halves round to the even second: 500 ms gives 0, while 1500 and 2500 ms both give 2.
    for (const Duration d : {Duration{0, u"0:00"}, Duration{499, u"0:00"}, Duration{500, u"0:00"},
                             Duration{1500, u"0:02"}, Duration{2500, u"0:02"}, Duration{75000, u"1:15"},
                             Duration{600000, u"10:00"}})
        EXPECT_EQ(FormatDuration(d.ms), d.text) << d.ms;
    struct Size {
        double bytes;
        const char16_t* text;
    };
    // The unit is chosen before rounding: 1048575 bytes are still below a megabyte and show as
    // 1024 KB. Bytes and KB have no decimals, MB and GB have one, and a negative size gives an
    // empty text.
    for (const Size s : {Size{0, u"0 bytes"}, Size{1023, u"1023 bytes"}, Size{1024, u"1 KB"},
                         Size{1048575, u"1024 KB"}, Size{1048576, u"1.0 MB"}, Size{1572864, u"1.5 MB"},
                         Size{1073741824, u"1.0 GB"}, Size{-1, u""}})
        EXPECT_EQ(FormatByteSize(s.bytes), s.text) << s.bytes;
}

TEST(RecorderFormatTest, PeaksAndColours) {
    const std::vector<int16_t> s{-32768, 5, 7, -9, 100};
    // The arguments after the samples are the start index and the step. The peak of -32768 is
    // 32768, which int16_t can't hold, so the result has to be wider.
    EXPECT_EQ(PeakOfSamples(s, 0, 1), 32768);
    // Looks at indexes 1 and 3 only, the values 5 and -9.
    EXPECT_EQ(PeakOfSamples(s, 1, 2), 9);
    // A start past the end gives 0 and reads nothing.
    EXPECT_EQ(PeakOfSamples(s, 5, 2), 0);
    struct Grad {
        float value;
        int32_t colour;
    };
    // Two straight blends meet at 0.5. At 0.25 the channels are 112.5, 211.5 and 17, and halves go
    // to the even number, which gives 112, 212 and 17.
    for (const Grad g : {Grad{0.0f, Rgb(0, 255, 0)}, Grad{0.25f, Rgb(112, 212, 17)}, Grad{0.5f, Rgb(225, 168, 34)},
                         Grad{0.75f, Rgb(240, 84, 17)}, Grad{1.0f, Rgb(255, 0, 0)}})
        EXPECT_EQ(GradientColour(1.0f, g.value, Rgb(0, 255, 0), Rgb(225, 168, 34), Rgb(255, 0, 0)), g.colour)
            << g.value;
    EXPECT_EQ(SplitColour(Rgb(1, 2, 3)), (std::array<float, 3>{1, 2, 3}));
}

// Needs no capture or hooks of its own, because the dialog's model works directly on an effects
// object.
class EffectsDialogTest : public WorldTest {};

TEST_F(EffectsDialogTest, OpensWithTheEffectsSettingsAndWritesEverySlider) {
    录音数字信号类 fx;
    fx.Setsamplerate(44100);
    fx.SetChannels(2);
    录音Rec2Model dlg;
    dlg.ShowEx(fx);
    struct Row {
        EffectSlider slider;
        int32_t shown, moved;
        std::function<double()> read;
        double written;
    };
    // Amplitudes, feedback and sweep settings are held in tenths on the slider, so 7 writes 0.7;
    // length, frequency and decibels go over unchanged.
    const Row rows[] = {
        {EffectSlider::ReverbAmp, 4, 7, [&] { return fx.EchoAmp(); }, 0.7},
        {EffectSlider::ReverbLen, 100, 250, [&] { return fx.EchoLength(); }, 250},
        {EffectSlider::ShDry, 10, -3, [&] { return fx.PhaseShiftDry(); }, -0.3},
        {EffectSlider::ShWet, 10, 5, [&] { return fx.PhaseShiftWet(); }, 0.5},
        {EffectSlider::ShFb, 5, -9, [&] { return fx.PhaseShiftFeedback(); }, -0.9},
        {EffectSlider::ShSwpRate, 10, 15, [&] { return fx.PhaseShiftSweepRate(); }, 1.5},
        {EffectSlider::ShSwpRange, 40, 30, [&] { return fx.PhaseShiftSweepRange(); }, 3.0},
        {EffectSlider::ShFreq, 100, -10, [&] { return fx.PhaseShiftFrequency(); }, -10},
        {EffectSlider::AmplDB, 3, -12, [&] { return fx.AmplifyDB(); }, -12},
    };
    for (const Row& r : rows) {
        // Checked just before its own move and after the earlier ones, so a slider that wrongly
        // wrote a later row's setting would fail here if the dialog showed it.
        EXPECT_EQ(dlg.SliderValue(r.slider), r.shown) << static_cast<int>(r.slider);
        dlg.Slider_Scroll(r.slider, r.moved);
        EXPECT_NEAR(r.read(), r.written, 1e-6) << static_cast<int>(r.slider);
    }
    EXPECT_EQ(dlg.lblAmplDB, u"-12 dB");
    // Reopened, the dialog reads the values back.
    录音Rec2Model again;
    again.ShowEx(fx);
    // The way back has to land on the same step: 0.7 must show as 7 again, not be cut to 6.
    for (const Row& r : rows) EXPECT_EQ(again.SliderValue(r.slider), r.moved);
}

TEST_F(EffectsDialogTest, BandSlidersLabelsAndTheRightClickReset) {
    录音数字信号类 fx;
    fx.Setsamplerate(44100);
    fx.SetChannels(2);
    录音Rec2Model dlg;
    dlg.ShowEx(fx);
    EXPECT_EQ(dlg.eqLabels, (std::vector<std::u16string>{u"80 Hz", u"191 Hz", u"455 Hz", u"1 kHz", u"2 kHz",
                                                        u"6 kHz", u"14 kHz"}));
    // Exactly 1000 is still given in Hz. Above that whole kilohertz are shown with the fraction
    // cut, so 1500 reads 1 kHz.
    EXPECT_EQ(BandLabel(1000), u"1000 Hz");
    EXPECT_EQ(BandLabel(1500), u"1 kHz");
    dlg.sldEQ_Scroll(2, -12);  // top of the slider: +12 dB
    EXPECT_FLOAT_EQ(fx.EqualizerBandGainDB(2), 12);
    RecordingDevice pic(15, 15, false, 300, 100);
    dlg.DrawEqualizerCurve(pic);
    // The picture is 100 high with 0 dB at 50, so +12 dB reaches the top edge, 0; the neighbouring
    // band stays on the middle line.
    EXPECT_EQ(dlg.bandPoints[2].second, 0.0);   // a boost above the middle
    EXPECT_EQ(dlg.bandPoints[1].second, 50.0);
    dlg.sldEQ_RightMouseUp(2);
    EXPECT_FLOAT_EQ(fx.EqualizerBandGainDB(2), 0);
    // The points are worked out while drawing, so the reset shows in them only after another draw.
    dlg.DrawEqualizerCurve(pic);
    EXPECT_EQ(dlg.bandPoints[2].second, 50.0);  // back on the middle line
    // Tabs choose the pages.
    dlg.strip_Click(2);
    EXPECT_EQ(dlg.visiblePage, u"picEQ");
    // There is no page for this tab index, so the page shown before stays.
    dlg.strip_Click(9);
    EXPECT_EQ(dlg.visiblePage, u"picEQ");
    EXPECT_EQ(dlg.tabCaptions[0], u"回响");
}

}  // namespace
}  // namespace notarion
