// The built-in synthesizer backend of the MIDI output.
#include <fluidsynth.h>

#include <system_error>

#include "platform/midi_out.h"

namespace notarion {

namespace {

// FluidSynth prints warnings about the soundfont and the drivers on its own; the program reports
// failures through its result codes instead.
void QuietFluidLog() {
    static const bool done = [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)done;
}

}  // namespace

struct FluidSynthBackend::Impl {
    std::filesystem::path soundfont;
    bool withAudioDriver = true;
    double sampleRate = 44100.0;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    std::vector<std::pair<std::string, std::string>> driverSettings;

    void Release() {
        if (driver) delete_fluid_audio_driver(driver);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
        driver = nullptr;
        synth = nullptr;
        settings = nullptr;
    }
};

FluidSynthBackend::FluidSynthBackend(std::filesystem::path soundfont, bool withAudioDriver,
                                     double sampleRate)
    : impl_(std::make_unique<Impl>()) {
    impl_->soundfont = std::move(soundfont);
    impl_->withAudioDriver = withAudioDriver;
    impl_->sampleRate = sampleRate;
}

FluidSynthBackend::~FluidSynthBackend() { impl_->Release(); }

std::vector<std::u16string> FluidSynthBackend::ListOutputs() {
    return {std::u16string(kFluidSynthOutputName)};
}

int32_t FluidSynthBackend::Open(std::u16string_view) {
    QuietFluidLog();
    impl_->Release();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(impl_->soundfont, ec)) return kMidiOutNoSoundfont;
    impl_->settings = new_fluid_settings();
    if (!impl_->settings) return kMidiOutNoSynth;
    fluid_settings_setnum(impl_->settings, "synth.sample-rate", impl_->sampleRate);
    // Load a preset's samples when a channel selects it, not the whole General MIDI bank at
    // open: the window comes up without reading the full soundfont first.
    fluid_settings_setint(impl_->settings, "synth.dynamic-sample-loading", 1);
    impl_->synth = new_fluid_synth(impl_->settings);
    if (!impl_->synth) {
        impl_->Release();
        return kMidiOutNoSynth;
    }
    if (fluid_synth_sfload(impl_->synth, impl_->soundfont.string().c_str(), 1) == FLUID_FAILED) {
        impl_->Release();
        return kMidiOutNoSoundfont;
    }
    if (impl_->withAudioDriver) {
        for (const auto& [name, value] : impl_->driverSettings)
            fluid_settings_setstr(impl_->settings, name.c_str(), value.c_str());
        // Without an audio device the synth stays open without a driver: it takes every
        // message and playback runs silently, its markers following the music.
        impl_->driver = new_fluid_audio_driver(impl_->settings, impl_->synth);
    }
    return kMidiOutOk;
}

bool FluidSynthBackend::Silent() const {
    return impl_->synth != nullptr && impl_->withAudioDriver && impl_->driver == nullptr;
}

void FluidSynthBackend::SetDriverSettings(std::vector<std::pair<std::string, std::string>> settings) {
    impl_->driverSettings = std::move(settings);
}

void FluidSynthBackend::Close() { impl_->Release(); }

bool FluidSynthBackend::IsOpen() const { return impl_->synth != nullptr; }

bool FluidSynthBackend::Send(std::span<const uint8_t> bytes) {
    fluid_synth_t* synth = impl_->synth;
    if (!synth) return false;
    if (bytes.empty()) return true;
    const uint8_t status = bytes[0];
    const int channel = status & 0x0F;
    const int d1 = bytes.size() > 1 ? bytes[1] & 0x7F : 0;
    const int d2 = bytes.size() > 2 ? bytes[2] & 0x7F : 0;
    switch (status & 0xF0) {
        case 0x80: fluid_synth_noteoff(synth, channel, d1); break;
        case 0x90:
            if (d2 == 0) fluid_synth_noteoff(synth, channel, d1);
            else fluid_synth_noteon(synth, channel, d1, d2);
            break;
        case 0xA0: fluid_synth_key_pressure(synth, channel, d1, d2); break;
        case 0xB0: fluid_synth_cc(synth, channel, d1, d2); break;
        case 0xC0: fluid_synth_program_change(synth, channel, d1); break;
        case 0xD0: fluid_synth_channel_pressure(synth, channel, d1); break;
        case 0xE0: fluid_synth_pitch_bend(synth, channel, d1 + 128 * d2); break;
        default:
            if (status == 0xFF) fluid_synth_system_reset(synth);
            break;
    }
    // The synth's own results are not failures of the output (a release of a key that is not
    // sounding answers FLUID_FAILED): only a missing synth refuses messages.
    return true;
}

bool FluidSynthBackend::Render(std::vector<float>& out, int frames) {
    if (!impl_->synth || impl_->driver || frames <= 0) return false;
    out.assign(static_cast<size_t>(frames) * 2, 0.0f);
    return fluid_synth_write_float(impl_->synth, frames, out.data(), 0, 2, out.data(), 1, 2) ==
           FLUID_OK;
}

}  // namespace notarion
