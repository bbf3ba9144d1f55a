// The capture the recorder gets when no test installs its own: the ALSA backend over the
// system's sound cards. On a machine without a capture device it lists none and refuses every
// step cleanly, with nothing left open; a device that is named but cannot be opened is chosen
// and then refused at the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/audio_capture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

bool HasSoundCard() { return fs::exists("/dev/snd"); }

TEST(SystemCaptureTest, WithoutADeviceTheProgramsCaptureRefusesEveryStepCleanly) {
    if (HasSoundCard()) GTEST_SKIP() << "this machine has sound cards";
    SetAudioCaptureFactory({});  // the program's own capture
    std::unique_ptr<AudioCapture> c = MakeAudioCapture();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->DeviceCount(), 0);
    EXPECT_EQ(c->DeviceName(0), u"");
    EXPECT_FALSE(c->SelectDevice(0));
    EXPECT_EQ(c->SelectedDevice(), -1);
    EXPECT_EQ(c->MixerLineCount(), 0);
    EXPECT_EQ(c->MixerLineName(0), u"");
    EXPECT_FALSE(c->SelectMixerLine(0));
    EXPECT_EQ(c->MixerLineVolume(), 0);
    c->SetMixerLineVolume(1000);
    EXPECT_EQ(c->MixerLineVolume(), 0);
    int delivered = 0;
    c->SetGotData([&](std::span<const int16_t>, int32_t) { ++delivered; });
    // With nothing chosen the system's default device would record: there is none.
    EXPECT_FALSE(c->StartRecord(44100, 2));
    EXPECT_FALSE(c->IsRecording());
    EXPECT_EQ(c->Overruns(), 0);
    EXPECT_TRUE(c->StopRecord());
    EXPECT_EQ(delivered, 0);
    c.reset();  // closes nothing that was not opened
}

TEST(SystemCaptureTest, ANamedDeviceThatCannotOpenIsChosenAndThenRefusedAtTheStart) {
    const fs::path conf = fs::path(NOTARION_TEST_DIR) / "alsa_file_capture.conf";
    std::unique_ptr<AudioCapture> c = MakeAlsaAudioCapture(conf.string(), {{u"Gone", "notarion_no_such_pcm", ""}});
    ASSERT_EQ(c->DeviceCount(), 1);
    EXPECT_EQ(c->DeviceName(0), u"Gone");
    ASSERT_TRUE(c->SelectDevice(0));
    EXPECT_EQ(c->SelectedDevice(), 0);
    EXPECT_EQ(c->MixerLineCount(), 1);  // a device without a mixer records its one input
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(c->StartRecord(44100, 1));
        EXPECT_FALSE(c->IsRecording());
        EXPECT_TRUE(c->StopRecord());
    }
}

}  // namespace
}  // namespace notarion
