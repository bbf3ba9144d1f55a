/*
 * Chooses which capture object the recorder gets and implements the scripted double for tests.
 * MakeAudioCapture asks the installed factory first and falls back to ALSA when none is set. In
 * the double, QueueBuffer fills a script, and Deliver passes one entry at a time to the listener,
 * but only between StartRecord and StopRecord.
 */
#include "platform/audio_capture.h"

#include <algorithm>

namespace notarion {

namespace {
// A local static is constructed on first use, so the factory can be installed even while other
// globals are still being initialised.
AudioCaptureFactory& Factory() {
    static AudioCaptureFactory factory;
    return factory;
}
}  // namespace

std::unique_ptr<AudioCapture> MakeAudioCapture() {
    if (Factory()) return Factory()();
    return MakeAlsaAudioCapture();
}

void SetAudioCaptureFactory(AudioCaptureFactory factory) { Factory() = std::move(factory); }

std::u16string ScriptedAudioCapture::DeviceName(int32_t index) {
    if (index < 0 || index >= DeviceCount()) return {};
    return devices[static_cast<size_t>(index)];
}

bool ScriptedAudioCapture::SelectDevice(int32_t index) {
    if (index < 0 || index >= DeviceCount()) return false;
    // Cleared before the scripted failure, so a failed choice leaves no device selected, whereas a
    // bad index above keeps the old one.
    selected_ = -1;
    if (failSelectDevice) return false;
    selected_ = index;
    return true;
}

int32_t ScriptedAudioCapture::MixerLineCount() {
    return selected_ < 0 ? 0 : static_cast<int32_t>(lines.size());
}

std::u16string ScriptedAudioCapture::MixerLineName(int32_t line) {
    if (line < 0 || line >= MixerLineCount()) return {};
    return lines[static_cast<size_t>(line)].name;
}

bool ScriptedAudioCapture::SelectMixerLine(int32_t line) {
    if (line < 0 || line >= MixerLineCount()) return false;
    selectedLine_ = line;
    return true;
}

int32_t ScriptedAudioCapture::MixerLineVolume() {
    if (selectedLine_ < 0 || selectedLine_ >= MixerLineCount()) return 0;
    return lines[static_cast<size_t>(selectedLine_)].volume;
}

void ScriptedAudioCapture::SetMixerLineVolume(int32_t value) {
    if (selectedLine_ < 0 || selectedLine_ >= MixerLineCount()) return;
    lines[static_cast<size_t>(selectedLine_)].volume = std::clamp(value, 0, kVolumeMax);
}

bool ScriptedAudioCapture::StartRecord(int32_t rate, int16_t channels) {
    if (recording_ || failStart || rate < 1 || channels < 1 || channels > 2) return false;
    recording_ = true;
    startedRate = rate;
    startedChannels = channels;
    ++starts;
    return true;
}

bool ScriptedAudioCapture::StopRecord() {
    if (!recording_) return true;
    recording_ = false;
    ++stops;
    return !failStop;
}

void ScriptedAudioCapture::QueueBuffer(std::vector<int16_t> samples, int32_t bytes) {
    const int32_t whole = static_cast<int32_t>(samples.size() * 2);
    // Four samples make 8 bytes: -1 gives 8, 3 stays 3, and 20 is cut to 8.
    script.push_back({std::move(samples), bytes < 0 ? whole : std::min(bytes, whole)});
}

bool ScriptedAudioCapture::Deliver() {
    if (!recording_ || script.empty()) return false;
    // Taken out of the script before the listener runs, so the listener may itself queue or
    // deliver buffers.
    Buffer b = std::move(script.front());
    script.pop_front();
    RaiseGotData(b.samples, b.bytes);
    return true;
}

int ScriptedAudioCapture::DeliverAll() {
    int n = 0;
    while (Deliver()) ++n;
    return n;
}

ScopedAudioCapture::ScopedAudioCapture() {
    SetAudioCaptureFactory([this]() -> std::unique_ptr<AudioCapture> {
        auto c = std::make_unique<ScriptedAudioCapture>();
        c->devices = devices;
        c->lines = lines;
        // The caller owns the double; this bare pointer is valid only as long as the caller keeps
        // it.
        capture = c.get();
        return c;
    });
}

ScopedAudioCapture::~ScopedAudioCapture() { SetAudioCaptureFactory({}); }

}  // namespace notarion
