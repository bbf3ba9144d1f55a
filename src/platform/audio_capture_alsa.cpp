// The ALSA backend of the audio capture: PCM capture (S16_LE, interleaved) read on a worker
// thread, and the simple mixer of the device's card for the recording inputs and their volume.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>
#include <thread>

#include "base/numeric.h"
#include "base/text.h"
#include "platform/audio_capture.h"
#include "platform/ui_thread.h"

namespace notarion {

namespace {

// What the reader thread and the user-interface thread share for one capture run. The owner is
// only touched on the user-interface thread, and only while `live` is set.
struct CaptureRun {
    // Cleared by StopRecord. Posted buffers hold the run by shared pointer, so they can still read
    // this flag and leave the owner alone, even when the owner has been destroyed.
    std::atomic<bool> live{true};
    // Buffers posted but not yet handled: the reader adds one, the posted call takes it off, and
    // Read drops a full buffer once the number reaches the run's buffer count.
    std::atomic<int32_t> pending{0};
    std::atomic<int64_t> overruns{0};
};

// Device choice and recording are separate states: SelectDevice opens only the mixer, while the
// PCM is opened by StartRecord and closed by StopRecord. During a run the reader thread alone
// reads the PCM and hands full buffers back through PostToUiThread.
class AlsaAudioCapture : public AudioCapture {
public:
    AlsaAudioCapture(std::string configFile, std::vector<AlsaCaptureDevice> devices);
    ~AlsaAudioCapture() override;

    int32_t DeviceCount() override { return static_cast<int32_t>(devices_.size()); }
    std::u16string DeviceName(int32_t index) override;
    bool SelectDevice(int32_t index) override;
    int32_t SelectedDevice() const override { return selected_; }
    int32_t MixerLineCount() override;
    std::u16string MixerLineName(int32_t line) override;
    bool SelectMixerLine(int32_t line) override;
    int32_t SelectedMixerLine() override;
    int32_t MixerLineVolume() override;
    void SetMixerLineVolume(int32_t value) override;
    bool StartRecord(int32_t rate, int16_t channels) override;
    bool StopRecord() override;
    bool IsRecording() const override { return pcm_ != nullptr; }
    // The shared count exists only during a run; StopRecord saves it in lastOverruns_, so the
    // figure can still be read afterwards.
    int64_t Overruns() const override { return run_ ? run_->overruns.load() : lastOverruns_; }

    void Deliver(const std::shared_ptr<CaptureRun>& run, const std::vector<int16_t>& samples,
                 int32_t bytes);

private:
    void ListCardDevices();
    void CloseMixer();
    snd_mixer_elem_t* VolumeElement();
    void Read(std::stop_token stop, std::shared_ptr<CaptureRun> run, snd_pcm_t* pcm,
              int32_t channels, size_t values, int32_t count, std::promise<int> started);

    // Owned here; null means that PCM names are resolved in the system's ALSA configuration.
    snd_config_t* config_ = nullptr;
    std::vector<AlsaCaptureDevice> devices_;
    bool ownConfiguration_ = false;  // devices come from a file: never the system's default
    int32_t selected_ = -1;
    snd_mixer_t* mixer_ = nullptr;
    snd_mixer_elem_t* enumElem_ = nullptr;   // a capture source chooser, when the card has one
    std::vector<snd_mixer_elem_t*> lineElems_;  // else the elements with a capture switch
    // One value for the whole object, not one per device, so it outlives SelectDevice.
    int32_t plainVolume_ = kVolumeMax;          // the volume of a device without a mixer
    snd_pcm_t* pcm_ = nullptr;
    std::shared_ptr<CaptureRun> run_;
    int64_t lastOverruns_ = 0;
    // Declared last and so destroyed first: a jthread requests a stop and joins before the members
    // above it go away.
    std::jthread reader_;
};

// A configuration file is loaded into a private tree, which is deleted again if the file cannot be
// opened or parsed. Without a file, a given device list is used as it is, and only an empty one
// makes the cards be searched.
AlsaAudioCapture::AlsaAudioCapture(std::string configFile, std::vector<AlsaCaptureDevice> devices)
    : devices_(std::move(devices)), ownConfiguration_(!configFile.empty()) {
    if (!configFile.empty()) {
        snd_input_t* in = nullptr;
        if (snd_config_top(&config_) == 0 &&
            snd_input_stdio_open(&in, configFile.c_str(), "r") == 0) {
            if (snd_config_load(config_, in) != 0) {
                snd_config_delete(config_);
                config_ = nullptr;
            }
            snd_input_close(in);
        } else if (config_) {
            snd_config_delete(config_);
            config_ = nullptr;
        }
        // With an empty list no device can be selected, and ownConfiguration_ then makes
        // StartRecord refuse rather than record from the system's default.
        if (!config_) devices_.clear();  // the devices given cannot be resolved
    } else if (devices_.empty()) {
        ListCardDevices();
    }
}

AlsaAudioCapture::~AlsaAudioCapture() {
    // Recording ends first, because the reader uses this object and the PCM; the configuration the
    // PCM was opened with is freed last.
    StopRecord();
    CloseMixer();
    if (config_) snd_config_delete(config_);
}

// Both loops begin at -1, which ALSA takes as "before the first", and end when it hands back -1.
// Device 0 of card 0 is listed as "plughw:0,0" with mixer "hw:0"; the plug layer converts, so
// formats and rates the hardware lacks can still be opened.
void AlsaAudioCapture::ListCardDevices() {
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
        const std::string hw = "hw:" + std::to_string(card);
        snd_ctl_t* ctl = nullptr;
        if (snd_ctl_open(&ctl, hw.c_str(), 0) < 0) continue;
        snd_ctl_card_info_t* info = nullptr;
        snd_ctl_card_info_alloca(&info);
        std::string cardName = hw;
        if (snd_ctl_card_info(ctl, info) == 0) cardName = snd_ctl_card_info_get_name(info);
        int dev = -1;
        while (snd_ctl_pcm_next_device(ctl, &dev) == 0 && dev >= 0) {
            snd_pcm_info_t* pcmInfo = nullptr;
            snd_pcm_info_alloca(&pcmInfo);
            snd_pcm_info_set_device(pcmInfo, static_cast<unsigned>(dev));
            snd_pcm_info_set_subdevice(pcmInfo, 0);
            snd_pcm_info_set_stream(pcmInfo, SND_PCM_STREAM_CAPTURE);
            if (snd_ctl_pcm_info(ctl, pcmInfo) < 0) continue;  // no capture on this device
            std::string name = cardName + ": " + snd_pcm_info_get_name(pcmInfo);
            devices_.push_back({FromUtf8(name),
                                "plughw:" + std::to_string(card) + "," + std::to_string(dev), hw});
        }
        snd_ctl_close(ctl);
    }
    // With a sound card present, the system's default device (a sound server, a chosen card)
    // is offered too; it has no mixer of its own here.
    if (!devices_.empty()) devices_.push_back({u"Default", "default", ""});
}

std::u16string AlsaAudioCapture::DeviceName(int32_t index) {
    if (index < 0 || index >= DeviceCount()) return {};
    return devices_[static_cast<size_t>(index)].name;
}

// The elements belong to the mixer handle, so the pointers to them must be dropped together with
// it.
void AlsaAudioCapture::CloseMixer() {
    if (mixer_) snd_mixer_close(mixer_);
    mixer_ = nullptr;
    enumElem_ = nullptr;
    lineElems_.clear();
}

bool AlsaAudioCapture::SelectDevice(int32_t index) {
    if (index < 0 || index >= DeviceCount()) return false;
    // Cleared first, so that each failure return below leaves no device selected and no mixer
    // open.
    selected_ = -1;
    CloseMixer();
    const AlsaCaptureDevice& d = devices_[static_cast<size_t>(index)];
    if (!d.mixerCard.empty()) {
        snd_mixer_t* m = nullptr;
        if (snd_mixer_open(&m, 0) < 0) return false;
        if (snd_mixer_attach(m, d.mixerCard.c_str()) < 0 ||
            snd_mixer_selem_register(m, nullptr, nullptr) < 0 || snd_mixer_load(m) < 0) {
            snd_mixer_close(m);
            return false;
        }
        mixer_ = m;
        // The elements exist only after snd_mixer_load. The first active source chooser wins;
        // while there is one, the switch elements gathered in lineElems_ are not used as lines.
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(m); e; e = snd_mixer_elem_next(e)) {
            if (!snd_mixer_selem_is_active(e)) continue;
            if (!enumElem_ && snd_mixer_selem_is_enum_capture(e)) enumElem_ = e;
            else if (snd_mixer_selem_has_capture_switch(e)) lineElems_.push_back(e);
        }
    }
    selected_ = index;
    return true;
}

int32_t AlsaAudioCapture::MixerLineCount() {
    if (selected_ < 0) return 0;
    // ALSA reports an error as a negative number, which counts here as no lines.
    if (enumElem_) return std::max(0, snd_mixer_selem_get_enum_items(enumElem_));
    if (mixer_) return static_cast<int32_t>(lineElems_.size());
    return 1;  // a device without a mixer records its one input
}

std::u16string AlsaAudioCapture::MixerLineName(int32_t line) {
    if (line < 0 || line >= MixerLineCount()) return {};
    if (enumElem_) {
        // Zeroed and passed one byte short, so the name stays terminated even if it fills the
        // space.
        char name[64] = {};
        if (snd_mixer_selem_get_enum_item_name(enumElem_, static_cast<unsigned>(line), sizeof name - 1, name) < 0)
            return {};
        return FromUtf8(name);
    }
    if (mixer_) return FromUtf8(snd_mixer_selem_get_name(lineElems_[static_cast<size_t>(line)]));
    return u"PCM";
}

// A chooser is set to the item; without one, the switch of the chosen line is turned on and all
// others off. The calls' results are ignored, since reading the state back decides the answer.
bool AlsaAudioCapture::SelectMixerLine(int32_t line) {
    if (line < 0 || line >= MixerLineCount()) return false;
    if (enumElem_) {
        snd_mixer_selem_set_enum_item(enumElem_, SND_MIXER_SCHN_MONO, static_cast<unsigned>(line));
    } else if (mixer_) {
        for (size_t i = 0; i < lineElems_.size(); ++i)
            snd_mixer_selem_set_capture_switch_all(lineElems_[i], static_cast<int>(i) == line ? 1 : 0);
    }
    // True only when the line is now the one recorded.
    return SelectedMixerLine() == line;
}

int32_t AlsaAudioCapture::SelectedMixerLine() {
    if (enumElem_) {
        unsigned item = 0;
        if (snd_mixer_selem_get_enum_item(enumElem_, SND_MIXER_SCHN_MONO, &item) < 0) return 0;
        return static_cast<int32_t>(item);
    }
    if (mixer_) {
        for (size_t i = 0; i < lineElems_.size(); ++i) {
            int on = 0;
            if (snd_mixer_selem_get_capture_switch(lineElems_[i], SND_MIXER_SCHN_FRONT_LEFT, &on) == 0 && on)
                return static_cast<int32_t>(i);
        }
    }
    return 0;
}

// Prefers the gain of the selected line. If that line has only a switch, the first active element
// with a capture volume serves instead; null means no mixer or no such element.
snd_mixer_elem_t* AlsaAudioCapture::VolumeElement() {
    if (!mixer_) return nullptr;
    if (!enumElem_) {
        const int32_t line = SelectedMixerLine();
        if (line >= 0 && line < static_cast<int32_t>(lineElems_.size()) &&
            snd_mixer_selem_has_capture_volume(lineElems_[static_cast<size_t>(line)]))
            return lineElems_[static_cast<size_t>(line)];
    }
    // With a source chooser the card has one capture gain for all its inputs.
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e))
        if (snd_mixer_selem_is_active(e) && snd_mixer_selem_has_capture_volume(e)) return e;
    return nullptr;
}

int32_t AlsaAudioCapture::MixerLineVolume() {
    if (selected_ < 0) return 0;
    snd_mixer_elem_t* e = VolumeElement();
    if (!e) return mixer_ ? 0 : plainVolume_;
    long lo = 0, hi = 0, v = 0;
    // An empty range is refused because its width is the divisor below.
    if (snd_mixer_selem_get_capture_volume_range(e, &lo, &hi) < 0 || hi <= lo) return 0;
    if (snd_mixer_selem_get_capture_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &v) < 0) return 0;
    // Maps the card's own range onto the common scale: with a range of 0 to 31, a raw 15 gives 15
    // * 65535 / 31, rounded to 31710.
    return RoundToLong(static_cast<double>(v - lo) * kVolumeMax / static_cast<double>(hi - lo));
}

void AlsaAudioCapture::SetMixerLineVolume(int32_t value) {
    if (selected_ < 0) return;
    value = std::clamp(value, 0, kVolumeMax);
    snd_mixer_elem_t* e = VolumeElement();
    if (!e) {
        if (!mixer_) plainVolume_ = value;
        return;
    }
    long lo = 0, hi = 0;
    if (snd_mixer_selem_get_capture_volume_range(e, &lo, &hi) < 0 || hi <= lo) return;
    // The inverse of the reading: 31710 on a range of 0 to 31 gives 14.9998, rounded back to 15,
    // so a value read and written again keeps its step.
    const long raw = lo + static_cast<long>(RoundHalfEven(static_cast<double>(value) * (hi - lo) / kVolumeMax));
    snd_mixer_selem_set_capture_volume_all(e, raw);
}

bool AlsaAudioCapture::StartRecord(int32_t rate, int16_t channels) {
    if (IsRecording() || rate < 1 || channels < 1 || channels > 2) return false;
    // With no device chosen the system's default device records.
    if (selected_ < 0 && ownConfiguration_) return false;
    const std::string pcmName =
        selected_ >= 0 ? devices_[static_cast<size_t>(selected_)].pcm : std::string("default");
    snd_pcm_t* pcm = nullptr;
    // A busy device makes the open fail at once instead of waiting, and reads return -EAGAIN
    // rather than block, which Read relies on.
    const int mode = SND_PCM_NONBLOCK;
    const int opened = config_ ? snd_pcm_open_lconf(&pcm, pcmName.c_str(), SND_PCM_STREAM_CAPTURE, mode, config_)
                               : snd_pcm_open(&pcm, pcmName.c_str(), SND_PCM_STREAM_CAPTURE, mode);
    if (opened < 0) return false;
    // The device's latency is set to the length of the whole ring. The default 10240 bytes at
    // 44100 Hz stereo last about 58 ms, so five buffers ask for about 290 ms; the clamp keeps
    // extreme settings between 10 ms and 4 s.
    const double bufferSeconds =
        static_cast<double>(bufferSize_) / (2.0 * channels * rate);
    const unsigned latencyUs = static_cast<unsigned>(
        std::clamp(bufferSeconds * bufferCount_ * 1e6, 10000.0, 4e6));
    // Ready before it starts: parameters set and the device prepared, then the reader starts
    // it, so the first audio is read.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(channels), static_cast<unsigned>(rate), 1,
                           latencyUs) < 0 ||
        snd_pcm_prepare(pcm) < 0) {
        snd_pcm_close(pcm);
        return false;
    }
    // Each run gets its own state, so calls left over from an earlier run see their own cleared
    // flag and not this run's.
    auto run = std::make_shared<CaptureRun>();
    std::promise<int> started;
    std::future<int> result = started.get_future();
    // The reader gets the sizes of this run: the buffer settings may change for the next one.
    const size_t values = static_cast<size_t>(bufferSize_ / 2);
    const int32_t count = bufferCount_;
    reader_ = std::jthread([this, run, pcm, channels, values, count, p = std::move(started)](std::stop_token st) mutable {
        Read(st, run, pcm, channels, values, count, std::move(p));
    });
    // Waits until the reader has tried to start the device, so a failed start is reported here.
    // The thread is joined before the PCM is closed.
    if (result.get() < 0) {
        reader_.request_stop();
        reader_.join();
        snd_pcm_close(pcm);
        return false;
    }
    // Set only after a successful start, because IsRecording is judged by this pointer.
    pcm_ = pcm;
    run_ = run;
    return true;
}

void AlsaAudioCapture::Read(std::stop_token stop, std::shared_ptr<CaptureRun> run, snd_pcm_t* pcm,
                            int32_t channels, size_t values, int32_t count, std::promise<int> started) {
    const int first = snd_pcm_start(pcm);
    started.set_value(first);
    if (first < 0) return;
    // 5120 values are 2560 stereo frames. SetBufferSize keeps the bytes a multiple of 4, so the
    // division leaves no remainder.
    const snd_pcm_uframes_t frames = values / static_cast<size_t>(channels);
    std::vector<int16_t> buffer(values, 0);
    snd_pcm_uframes_t filled = 0;
    while (!stop.stop_requested()) {
        // The 50 ms limit lets the loop look at the stop request even when no audio arrives, which
        // keeps the join in StopRecord short.
        const int ready = snd_pcm_wait(pcm, 50);
        if (ready == 0) continue;
        // A failed wait takes the same recovery path as a failed read. A read asks only for the
        // frames still missing: after 1000 of 2560, the next one asks for 1560.
        snd_pcm_sframes_t n = ready < 0 ? ready
                                        : snd_pcm_readi(pcm, buffer.data() + filled * channels, frames - filled);
        if (n == -EAGAIN) continue;
        if (n < 0) {
            // An overrun loses audio: count it, then start again.
            if (n == -EPIPE) run->overruns.fetch_add(1);
            if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) break;
            // Recovery from an overrun only prepares the stream, so capture has to be started
            // again. The frames already in the buffer are kept, and the audio after the gap is
            // appended to them.
            if (snd_pcm_state(pcm) != SND_PCM_STATE_RUNNING && snd_pcm_start(pcm) < 0) break;
            continue;
        }
        filled += static_cast<snd_pcm_uframes_t>(n);
        if (filled < frames) continue;
        filled = 0;
        // The ring holds `count` buffers: with that many waiting for the user-interface thread
        // this one has nowhere to go.
        if (run->pending.load() >= count) {
            run->overruns.fetch_add(1);
            continue;
        }
        // Only this thread adds to the number, so the check above cannot be overtaken and the
        // limit holds.
        run->pending.fetch_add(1);
        // The samples are copied because the next read overwrites the buffer. Only full buffers
        // are posted; a part filled when the run stops is lost.
        PostToUiThread([this, run, copy = buffer, bytes = static_cast<int32_t>(values * 2)] {
            // Taken off even when the run has ended, and before the listener runs, so its slot is
            // free while the listener works.
            run->pending.fetch_sub(1);
            if (run->live.load()) Deliver(run, copy, bytes);
        });
    }
}

void AlsaAudioCapture::Deliver(const std::shared_ptr<CaptureRun>& run,
                               const std::vector<int16_t>& samples, int32_t bytes) {
    if (run != run_) return;
    RaiseGotData(samples, bytes);
}

// The reader is joined first, since it must not touch the PCM once that is dropped and closed.
// Then the flag is cleared, which turns buffers still waiting for the user-interface thread into
// no-ops.
bool AlsaAudioCapture::StopRecord() {
    if (!pcm_) return true;
    reader_.request_stop();
    if (reader_.joinable()) reader_.join();
    run_->live.store(false);
    lastOverruns_ = run_->overruns.load();
    run_.reset();
    // Both calls are made before the results are combined, so a failed drop does not keep the
    // device open.
    const bool dropped = snd_pcm_drop(pcm_) >= 0;
    const bool closed = snd_pcm_close(pcm_) >= 0;
    pcm_ = nullptr;
    return dropped && closed;
}

}  // namespace

std::unique_ptr<AudioCapture> MakeAlsaAudioCapture(std::string configFile,
                                                   std::vector<AlsaCaptureDevice> devices) {
    return std::make_unique<AlsaAudioCapture>(std::move(configFile), std::move(devices));
}

}  // namespace notarion
