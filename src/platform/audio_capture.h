#pragma once
// Audio capture and the capture mixer: the wave-in devices, the recording inputs (mixer lines)
// of the chosen device with their volume, and recording 16-bit PCM into a ring of buffers.
// Filled buffers reach the listener on the user-interface thread, in order, as copies; only the
// first `bytes` / 2 values of a buffer are new. The real backend is ALSA (audio_capture_alsa);
// tests use the scripted double below.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace notarion {

class AudioCapture {
public:
    using DataHandler = std::function<void(std::span<const int16_t> samples, int32_t bytes)>;

    static constexpr int32_t kDefaultBufferSize = 10240;  // bytes per buffer
    static constexpr int32_t kDefaultBufferCount = 5;
    // Mixer volumes are exchanged on this scale on every channel.
    static constexpr int32_t kVolumeMax = 65535;

    virtual ~AudioCapture() = default;

    virtual int32_t DeviceCount() = 0;
    virtual std::u16string DeviceName(int32_t index) = 0;  // empty for an unknown index
    // Chooses the device and opens its mixer; false (the selection unchanged) for an index out
    // of range, false (no device selected) when the mixer does not open.
    virtual bool SelectDevice(int32_t index) = 0;
    virtual int32_t SelectedDevice() const = 0;  // -1 until a device was chosen
    virtual int32_t MixerLineCount() = 0;        // 0 while no device is selected
    virtual std::u16string MixerLineName(int32_t line) = 0;
    // Makes the line the one recorded; false for an index out of range or when nothing changed.
    virtual bool SelectMixerLine(int32_t line) = 0;
    virtual int32_t SelectedMixerLine() = 0;
    // The volume of the selected line, 0 to 65535 (the first channel when read).
    virtual int32_t MixerLineVolume() = 0;
    virtual void SetMixerLineVolume(int32_t value) = 0;

    // Opens the selected device for rate and channels (S16_LE interleaved), makes it ready and
    // starts it; false leaves the object idle with nothing open.
    virtual bool StartRecord(int32_t rate, int16_t channels) = 0;
    // Ends the run; false when the device did not close cleanly (the object is idle all the
    // same). Buffers not yet delivered are dropped. True when idle.
    virtual bool StopRecord() = 0;
    virtual bool IsRecording() const = 0;
    // Buffers dropped because the listener fell behind or the device overran, this run.
    virtual int64_t Overruns() const = 0;

    int32_t BufferSize() const { return bufferSize_; }
    void SetBufferSize(int32_t bytes) { if (!IsRecording() && bytes >= 4) bufferSize_ = bytes & ~3; }
    int32_t BufferCount() const { return bufferCount_; }
    void SetBufferCount(int32_t count) { if (!IsRecording() && count >= 1) bufferCount_ = count; }

    void SetGotData(DataHandler handler) { gotData_ = std::move(handler); }

protected:
    void RaiseGotData(std::span<const int16_t> samples, int32_t bytes) {
        if (gotData_) gotData_(samples, bytes);
    }
    int32_t bufferSize_ = kDefaultBufferSize;
    int32_t bufferCount_ = kDefaultBufferCount;
    DataHandler gotData_;
};

// Where the recorder gets its capture object: the ALSA backend by default, a double in tests.
using AudioCaptureFactory = std::function<std::unique_ptr<AudioCapture>()>;
std::unique_ptr<AudioCapture> MakeAudioCapture();
void SetAudioCaptureFactory(AudioCaptureFactory factory);  // empty restores the ALSA backend

// One ALSA capture device: the name shown and the PCM opened.
struct AlsaCaptureDevice {
    std::u16string name;
    std::string pcm;       // e.g. "plughw:0,0" or a PCM of the configuration file
    std::string mixerCard; // e.g. "hw:0"; empty: no mixer (one line, "PCM", volume not kept)
};

// The ALSA backend. Without a configuration file it lists the capture devices of the sound
// cards (and "default") from the system's configuration; with one it opens the devices given,
// resolved in that file alone (tests capture from a file this way).
std::unique_ptr<AudioCapture> MakeAlsaAudioCapture(std::string configFile = {},
                                                   std::vector<AlsaCaptureDevice> devices = {});

// Test double: devices and lines from lists, buffers from a script. Deliver() hands the next
// scripted buffer to the listener as the UI thread would receive it.
class ScriptedAudioCapture : public AudioCapture {
public:
    struct Line {
        std::u16string name;
        int32_t volume = kVolumeMax;
    };
    struct Buffer {
        std::vector<int16_t> samples;  // the whole buffer (BufferSize / 2 values)
        int32_t bytes = 0;             // bytes filled; fewer than the buffer for a partial one
    };

    int32_t DeviceCount() override { return static_cast<int32_t>(devices.size()); }
    std::u16string DeviceName(int32_t index) override;
    bool SelectDevice(int32_t index) override;
    int32_t SelectedDevice() const override { return selected_; }
    int32_t MixerLineCount() override;
    std::u16string MixerLineName(int32_t line) override;
    bool SelectMixerLine(int32_t line) override;
    int32_t SelectedMixerLine() override { return selectedLine_; }
    int32_t MixerLineVolume() override;
    void SetMixerLineVolume(int32_t value) override;
    bool StartRecord(int32_t rate, int16_t channels) override;
    bool StopRecord() override;
    bool IsRecording() const override { return recording_; }
    int64_t Overruns() const override { return overruns; }

    // Queues a buffer of `values` samples filled from the start by `fill`; bytes default to
    // the whole buffer.
    void QueueBuffer(std::vector<int16_t> samples, int32_t bytes = -1);
    // Delivers the next queued buffer while recording; false when none is left or idle.
    bool Deliver();
    int DeliverAll();

    std::vector<std::u16string> devices;
    std::vector<Line> lines;
    bool failSelectDevice = false;
    bool failStart = false;
    bool failStop = false;
    int64_t overruns = 0;
    int32_t startedRate = 0;
    int16_t startedChannels = 0;
    int starts = 0;
    int stops = 0;
    std::deque<Buffer> script;

private:
    int32_t selected_ = -1;
    int32_t selectedLine_ = 0;
    bool recording_ = false;
};

// Installs a factory handing out one scripted double (owned here) for the lifetime of the
// object; `capture` points at the double the last MakeAudioCapture made.
class ScopedAudioCapture {
public:
    ScopedAudioCapture();
    ~ScopedAudioCapture();
    ScriptedAudioCapture* capture = nullptr;
    // Filled into every double made.
    std::vector<std::u16string> devices{u"Scripted capture"};
    std::vector<ScriptedAudioCapture::Line> lines{{u"Line In"}, {u"Microphone"}};
};

}  // namespace notarion
