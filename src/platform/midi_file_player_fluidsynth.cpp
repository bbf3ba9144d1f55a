// The jukebox's file player on FluidSynth: the library's own player reads and times the file;
// its playback callback hands every channel message to the player's MIDI output.
#include <fluidsynth.h>

#include <array>
#include <system_error>

#include "platform/midi_file_player.h"
#include "platform/midi_out.h"

namespace notarion {

namespace {

// The log functions belong to the whole library, so they are set once per process; the static's
// initializer runs on the first call only.
void QuietFluidLog() {
    static const bool done = [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)done;
}

// The output the default players share: the built-in synthesizer with an audio driver.
MidiOut& SharedPlayerOutput(int32_t& result) {
    static MidiOut* out = [] {
        auto* o = new MidiOut;  // kept to the end of the process, like the players using it
        o->AddBackend(std::make_shared<FluidSynthBackend>());
        return o;
    }();
    // Opening is tried again on each call while the output is closed, so a failed start does not
    // rule out a later one.
    result = out->IsOpen() ? kMidiOutOk : out->Open(kFluidSynthOutputName);
    return *out;
}

// Sends controller 123, all notes off, on each of the 16 channels (status 0xB0 to 0xBF). Notes
// already passed to the output would otherwise sound on, since their note-offs no longer come once
// the player has stopped.
void Silence(MidiOut* out) {
    if (!out || !out->IsOpen()) return;
    for (uint8_t ch = 0; ch < 16; ++ch) {
        const std::array<uint8_t, 3> allNotesOff{static_cast<uint8_t>(0xB0 | ch), 123, 0};
        out->Send(allNotesOff);
    }
}

}  // namespace

// Owns the settings, synthesizer and player, which Release frees; `given` and `out` are borrowed
// and are not deleted here. The library keeps a raw pointer to this object for its callback, so it
// must stay at one address while a player exists.
struct FluidSynthFilePlayer::Impl {
    MidiOut* given = nullptr;
    MidiOut* out = nullptr;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;

    // Rebuilds the raw message from the event's fields: the high nibble of the status is the type,
    // the low one the channel, so a note-on (0x90) on channel 2 gives 0x92. Data bytes are masked
    // to seven bits.
    static int Forward(void* data, fluid_midi_event_t* event) {
        auto* self = static_cast<Impl*>(data);
        const int type = fluid_midi_event_get_type(event);
        const auto status = static_cast<uint8_t>((type & 0xF0) | (fluid_midi_event_get_channel(event) & 0x0F));
        std::array<uint8_t, 3> bytes{status, 0, 0};
        size_t size = 3;
        switch (type & 0xF0) {
            case 0x80:
            case 0x90:
                bytes[1] = static_cast<uint8_t>(fluid_midi_event_get_key(event) & 0x7F);
                bytes[2] = static_cast<uint8_t>(fluid_midi_event_get_velocity(event) & 0x7F);
                break;
            case 0xA0:
                bytes[1] = static_cast<uint8_t>(fluid_midi_event_get_key(event) & 0x7F);
                bytes[2] = static_cast<uint8_t>(fluid_midi_event_get_value(event) & 0x7F);
                break;
            case 0xB0:
                bytes[1] = static_cast<uint8_t>(fluid_midi_event_get_control(event) & 0x7F);
                bytes[2] = static_cast<uint8_t>(fluid_midi_event_get_value(event) & 0x7F);
                break;
            case 0xC0:
                bytes[1] = static_cast<uint8_t>(fluid_midi_event_get_program(event) & 0x7F);
                // A program change carries a single data byte, so the third byte of the array is
                // not sent.
                size = 2;
                break;
            case 0xD0:
                bytes[1] = static_cast<uint8_t>(fluid_midi_event_get_value(event) & 0x7F);
                size = 2;
                break;
            case 0xE0: {
                // The 14-bit bend goes out low seven bits first: the centre, 8192, becomes the
                // bytes 0 and 64.
                const int bend = fluid_midi_event_get_pitch(event);
                bytes[1] = static_cast<uint8_t>(bend & 0x7F);
                bytes[2] = static_cast<uint8_t>((bend >> 7) & 0x7F);
                break;
            }
            default:
                return FLUID_OK;  // system and meta events stay with the player
        }
        if (self->out) self->out->Send(std::span<const uint8_t>(bytes.data(), size));
        return FLUID_OK;
    }

    // The order matters: join waits until playback has ended, so the callback no longer runs when
    // the player is deleted, and no note can follow the silencing. The player goes before the
    // synthesizer it was made on, and that before its settings. Clearing the pointers lets this be
    // called again, or on a half-built set.
    void Release() {
        if (player) {
            fluid_player_stop(player);
            fluid_player_join(player);
            delete_fluid_player(player);
            Silence(out);
        }
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
        player = nullptr;
        synth = nullptr;
        settings = nullptr;
    }
};

FluidSynthFilePlayer::FluidSynthFilePlayer(MidiOut* out) : impl_(std::make_unique<Impl>()) { impl_->given = out; }

// The player has to be gone before impl_ is freed, because its callback uses that object.
FluidSynthFilePlayer::~FluidSynthFilePlayer() { impl_->Release(); }

int32_t FluidSynthFilePlayer::Open(const std::filesystem::path& path) {
    QuietFluidLog();
    impl_->Release();
    std::error_code ec;
    // The error code overload reports a missing path as false instead of throwing. The previous
    // file is already closed by now, so a bad path leaves nothing open.
    if (!std::filesystem::is_regular_file(path, ec) || !fluid_is_midifile(path.c_str())) return kMidiPlayerBadFile;
    if (impl_->given) {
        impl_->out = impl_->given;
    } else {
        int32_t result = kMidiOutOk;
        impl_->out = &SharedPlayerOutput(result);
        if (result != kMidiOutOk) return kMidiPlayerNoDriver;
    }
    impl_->settings = new_fluid_settings();
    if (!impl_->settings) return kMidiPlayerBadDevice;
    // The player keeps time by the system clock: its synthesizer renders nothing.
    fluid_settings_setstr(impl_->settings, "player.timing-source", "system");
    fluid_settings_setint(impl_->settings, "player.reset-synth", 0);
    impl_->synth = new_fluid_synth(impl_->settings);
    if (impl_->synth) impl_->player = new_fluid_player(impl_->synth);
    // A null player also covers a synthesizer that could not be made; Release frees whatever part
    // was.
    if (!impl_->player) {
        impl_->Release();
        return kMidiPlayerBadDevice;
    }
    // Set before playback can start, so that the events go to Forward instead of the player's own
    // synthesizer.
    fluid_player_set_playback_callback(impl_->player, &Impl::Forward, impl_.get());
    if (fluid_player_add(impl_->player, path.c_str()) != FLUID_OK) {
        impl_->Release();
        return kMidiPlayerBadFile;
    }
    return kMidiPlayerOk;
}

int32_t FluidSynthFilePlayer::Play() {
    if (!impl_->player) return kMidiPlayerNotOpen;
    // Returns without waiting for the song, which plays on in the background; Mode tells how far
    // it has come.
    return fluid_player_play(impl_->player) == FLUID_OK ? kMidiPlayerOk : kMidiPlayerNoAction;
}

// Unlike Close, this keeps the player, so Mode still sees an open file and Play can be called
// again.
void FluidSynthFilePlayer::Stop() {
    if (!impl_->player) return;
    fluid_player_stop(impl_->player);
    Silence(impl_->out);
}

void FluidSynthFilePlayer::Close() { impl_->Release(); }

MidiPlayerMode FluidSynthFilePlayer::Mode() {
    if (!impl_->player) return MidiPlayerMode::NotOpen;
    switch (fluid_player_get_status(impl_->player)) {
        case FLUID_PLAYER_PLAYING:
        // A stop that the player has not yet carried out still counts as Playing.
        case FLUID_PLAYER_STOPPING: {
            // The library's player keeps its clock running after the last event of the file:
            // past the file's last tick the song has ended.
            const int total = fluid_player_get_total_ticks(impl_->player);
            // The end of a song is noticed only when Mode is called, so the caller has to poll.
            // With 1920 ticks in all, tick 1920 still reports Playing and tick 1921 stops the
            // player. A total of zero gives no end to compare with.
            if (total > 0 && fluid_player_get_current_tick(impl_->player) > total) {
                fluid_player_stop(impl_->player);
                return MidiPlayerMode::Stopped;
            }
            return MidiPlayerMode::Playing;
        }
        // A file opened but not yet played and one that has finished both read as Stopped.
        default: return MidiPlayerMode::Stopped;
    }
}

}  // namespace notarion
