/*
 * Drives a scripted capture and the ALSA capture through the same interface: select a device, set
 * the data callback, start, take buffers, stop. The scripted one hands over queued buffers on
 * request. The ALSA one posts its buffers to the user-interface thread, which the test plays by
 * running the poster itself, so it can either collect the data or hold it back to force overruns.
 * The recording tests read from a file device instead of a sound card and skip if ALSA cannot open
 * it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

#include "platform/audio_capture.h"
#include "platform/ui_thread.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

TEST(ScriptedCaptureTest, DeliversScriptedBuffersAPartialOneIncluded) {
    ScriptedAudioCapture c;
    c.devices = {u"Card"};
    c.lines = {{u"Line In", 1000}, {u"Mic", 2000}};
    std::vector<std::pair<size_t, int32_t>> got;
    c.SetGotData([&](std::span<const int16_t> s, int32_t bytes) { got.emplace_back(s.size(), bytes); });
    c.QueueBuffer(std::vector<int16_t>(5120, 1));
    // The second argument is the count of valid bytes. The callback still sees all 5120 values,
    // but only the first 600 / 2 = 300 count; without the argument the count is 5120 * 2 = 10240.
    c.QueueBuffer(std::vector<int16_t>(5120, 2), 600);
    EXPECT_FALSE(c.Deliver());  // nothing while idle
    // Mixer lines belong to the selected device, so there are none before a selection.
    EXPECT_EQ(c.MixerLineCount(), 0);
    EXPECT_FALSE(c.SelectDevice(1));
    ASSERT_TRUE(c.SelectDevice(0));
    EXPECT_EQ(c.MixerLineCount(), 2);
    EXPECT_FALSE(c.SelectMixerLine(2));  // one past the end
    ASSERT_TRUE(c.SelectMixerLine(1));
    EXPECT_EQ(c.MixerLineVolume(), 2000);
    // Volumes are capped at 65535, the largest 16-bit value.
    c.SetMixerLineVolume(70000);
    EXPECT_EQ(c.MixerLineVolume(), 65535);
    ASSERT_TRUE(c.StartRecord(44100, 2));
    // Both buffers are still queued, since the refused Deliver before the start consumed nothing.
    EXPECT_EQ(c.DeliverAll(), 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair<size_t, int32_t>{5120, 10240}));
    EXPECT_EQ(got[1], (std::pair<size_t, int32_t>{5120, 600}));
    EXPECT_TRUE(c.StopRecord());
    EXPECT_TRUE(c.StopRecord());  // idle: true, nothing changes
    EXPECT_EQ(c.stops, 1);
}

TEST(AlsaCaptureTest, ListsNoDevicesFromAnUnreadableConfiguration) {
    // A device entry is passed in, yet the list stays empty because its configuration cannot be
    // read.
    auto c = MakeAlsaAudioCapture("/nonexistent/alsa.conf", {{u"x", "notarion_file_capture", ""}});
    EXPECT_EQ(c->DeviceCount(), 0);
    EXPECT_FALSE(c->SelectDevice(0));
    EXPECT_FALSE(c->StartRecord(44100, 2));
    EXPECT_FALSE(c->IsRecording());
    EXPECT_TRUE(c->StopRecord());
}

// Captures through the ALSA file plugin: the frames of a sine written to a file arrive sample
// for sample, in order, on the user-interface thread.
TEST(AlsaCaptureTest, AKnownSineArrivesSampleForSampleFromAFileDevice) {
    const fs::path conf = fs::path(NOTARION_TEST_DIR) / "alsa_file_capture.conf";
    // The process id keeps test runs at the same time from sharing one file.
    const fs::path raw = fs::temp_directory_path() / ("notarion_capture_" + std::to_string(::getpid()) + ".raw");
    const int buffers = 6;
    const size_t values = 5120;
    // Six buffers of 5120 values make 30720 values, or 15360 stereo frames, about 0.35 seconds at
    // 44100 Hz.
    std::vector<int16_t> sine(values * buffers);
    for (size_t i = 0; i < sine.size() / 2; ++i) {
        const double t = double(i) / 44100;
        // The two channels differ in frequency, amplitude and sign, so swapped channels or a shift
        // by one value cannot pass unnoticed.
        sine[2 * i] = static_cast<int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * 440 * t)));
        sine[2 * i + 1] = static_cast<int16_t>(std::lround(-8000 * std::sin(2 * std::numbers::pi * 660 * t)));
    }
    // The temporary stream closes at the end of the statement, so the whole file is on hand before
    // the capture opens it.
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(sine.data()),
                                                static_cast<std::streamsize>(sine.size() * 2));
    ::setenv("NOTARION_CAPTURE_FILE", raw.c_str(), 1);

    // Declared before the capture, the poster is destroyed after it and outlives whatever the
    // capture posts.
    ScopedUiPoster ui;
    auto c = MakeAlsaAudioCapture(conf.string(), {{u"File", "notarion_file_capture", ""}});
    ASSERT_EQ(c->DeviceCount(), 1);
    EXPECT_EQ(c->DeviceName(0), u"File");
    ASSERT_TRUE(c->SelectDevice(0));
    EXPECT_EQ(c->MixerLineCount(), 1);
    EXPECT_EQ(c->MixerLineName(0), u"PCM");
    c->SetBufferCount(64);  // room for every buffer until the test's thread takes them
    std::vector<int16_t> got;
    bool onTestThread = true;
    const auto testThread = std::this_thread::get_id();
    c->SetGotData([&](std::span<const int16_t> s, int32_t bytes) {
        // One call on a wrong thread leaves this false for good.
        onTestThread = onTestThread && std::this_thread::get_id() == testThread;
        got.insert(got.end(), s.begin(), s.begin() + bytes / 2);
    });
    if (!c->StartRecord(44100, 2)) {
        ::unsetenv("NOTARION_CAPTURE_FILE");
        fs::remove(raw);
        GTEST_SKIP() << "ALSA cannot open the file capture device of " << conf;
    }
    // The deadline turns a stalled capture into a failed size check below instead of an endless
    // wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < sine.size() && std::chrono::steady_clock::now() < until) {
        ui.poster.RunPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(c->StopRecord());
    EXPECT_FALSE(c->IsRecording());
    // Nothing arrives after the stop.
    const size_t atStop = got.size();
    // Work posted before the stop may still be waiting; running it must not reach the callback.
    ui.poster.RunPosted();
    EXPECT_EQ(got.size(), atStop);
    ::unsetenv("NOTARION_CAPTURE_FILE");
    // Cleaning up comes before the ASSERT checks, which leave the test at once on failure.
    fs::remove(raw);
    // More values than the sine may arrive; only the sine's own length is compared.
    ASSERT_GE(got.size(), sine.size());
    EXPECT_TRUE(onTestThread);
    for (size_t i = 0; i < sine.size(); ++i) ASSERT_EQ(got[i], sine[i]) << "value " << i;
}

// Buffers that the user-interface thread does not take fill the ring; the capture then drops
// what arrives and counts it, and a stop leaves nothing behind to deliver.
TEST(AlsaCaptureTest, BuffersTheUiThreadCannotTakeAreCountedAsOverruns) {
    const fs::path conf = fs::path(NOTARION_TEST_DIR) / "alsa_file_capture.conf";
    ::unsetenv("NOTARION_CAPTURE_FILE");  // silence from /dev/null's end
    ScopedUiPoster ui;
    auto c = MakeAlsaAudioCapture(conf.string(), {{u"File", "notarion_file_capture", ""}});
    ASSERT_TRUE(c->SelectDevice(0));
    // A ring of two small buffers fills quickly.
    c->SetBufferCount(2);
    c->SetBufferSize(1024);
    int delivered = 0;
    c->SetGotData([&](std::span<const int16_t>, int32_t) { ++delivered; });
    if (!c->StartRecord(8000, 1)) GTEST_SKIP() << "ALSA cannot open the file capture device of " << conf;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop deliberately runs no posted work, so no buffer is taken and the ring stays full
    // until an overrun is counted.
    while (c->Overruns() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(c->Overruns(), 0);
    EXPECT_TRUE(c->StopRecord());
    EXPECT_GT(c->Overruns(), 0);  // still told after the stop
    // Buffers that filled the ring before the stop are discarded, so even running the posted work
    // now delivers none.
    ui.poster.RunPosted();
    EXPECT_EQ(delivered, 0);
}

}  // namespace
}  // namespace notarion
