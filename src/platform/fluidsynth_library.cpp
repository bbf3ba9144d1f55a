// The synthesizer library (libfluidsynth) is opened when the program first calls into it, not
// linked into the program: linking it made the dynamic loader map and relocate some forty
// libraries it brings along (audio servers, codecs, SDL, Wayland and X clients) before main,
// on every start, though the built-in synthesizer opens only after the main window is shown.
//
// Each function of the library that the program uses is defined here under its own name and
// hands the call to the library's function, which is looked up once. When the library cannot be
// opened, the calls fail the way the library reports failure (no settings, no synthesizer, an
// error code), and the program goes on without the built-in synthesizer.
#include <dlfcn.h>
#include <fluidsynth.h>

#include <mutex>

namespace {

#ifndef NOTARION_FLUIDSYNTH_LIBRARY
#define NOTARION_FLUIDSYNTH_LIBRARY "libfluidsynth.so.3"
#endif

void* Library() {
    static void* const handle = dlopen(NOTARION_FLUIDSYNTH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// The library's own function `name` of type F; nullptr when the library or the name is missing.
template <class F>
F Lookup(const char* name) {
    void* handle = Library();
    return handle == nullptr ? nullptr : reinterpret_cast<F>(dlsym(handle, name));
}

}  // namespace

// One forwarding function: the library's function is looked up on the first call (a function-
// local static, so concurrent first calls from two threads are safe), `fail` is the result when
// it is missing.
#define NOTARION_FORWARD(Result, name, fail, params, args)                          \
    Result name params {                                                           \
        using F = Result(*) params;                                                \
        static const F real = Lookup<F>(#name);                                    \
        if (real == nullptr) return fail;                                          \
        return real args;                                                          \
    }
#define NOTARION_FORWARD_VOID(name, params, args)                                  \
    void name params {                                                             \
        using F = void(*) params;                                                  \
        static const F real = Lookup<F>(#name);                                    \
        if (real != nullptr) real args;                                            \
    }

extern "C" {

NOTARION_FORWARD(fluid_log_function_t, fluid_set_log_function, nullptr,
                 (int level, fluid_log_function_t fun, void* data), (level, fun, data))

NOTARION_FORWARD(fluid_settings_t*, new_fluid_settings, nullptr, (void), ())
NOTARION_FORWARD_VOID(delete_fluid_settings, (fluid_settings_t* settings), (settings))
NOTARION_FORWARD(int, fluid_settings_setstr, FLUID_FAILED,
                 (fluid_settings_t* settings, const char* name, const char* str),
                 (settings, name, str))
NOTARION_FORWARD(int, fluid_settings_setint, FLUID_FAILED,
                 (fluid_settings_t* settings, const char* name, int val), (settings, name, val))
NOTARION_FORWARD(int, fluid_settings_setnum, FLUID_FAILED,
                 (fluid_settings_t* settings, const char* name, double val), (settings, name, val))

NOTARION_FORWARD(fluid_synth_t*, new_fluid_synth, nullptr, (fluid_settings_t* settings), (settings))
NOTARION_FORWARD_VOID(delete_fluid_synth, (fluid_synth_t* synth), (synth))
NOTARION_FORWARD(int, fluid_synth_sfload, FLUID_FAILED,
                 (fluid_synth_t* synth, const char* filename, int reset_presets),
                 (synth, filename, reset_presets))
NOTARION_FORWARD(int, fluid_synth_noteon, FLUID_FAILED,
                 (fluid_synth_t* synth, int chan, int key, int vel), (synth, chan, key, vel))
NOTARION_FORWARD(int, fluid_synth_noteoff, FLUID_FAILED, (fluid_synth_t* synth, int chan, int key),
                 (synth, chan, key))
NOTARION_FORWARD(int, fluid_synth_cc, FLUID_FAILED, (fluid_synth_t* synth, int chan, int ctrl, int val),
                 (synth, chan, ctrl, val))
NOTARION_FORWARD(int, fluid_synth_program_change, FLUID_FAILED,
                 (fluid_synth_t* synth, int chan, int program), (synth, chan, program))
NOTARION_FORWARD(int, fluid_synth_pitch_bend, FLUID_FAILED, (fluid_synth_t* synth, int chan, int val),
                 (synth, chan, val))
NOTARION_FORWARD(int, fluid_synth_key_pressure, FLUID_FAILED,
                 (fluid_synth_t* synth, int chan, int key, int val), (synth, chan, key, val))
NOTARION_FORWARD(int, fluid_synth_channel_pressure, FLUID_FAILED,
                 (fluid_synth_t* synth, int chan, int val), (synth, chan, val))
NOTARION_FORWARD(int, fluid_synth_system_reset, FLUID_FAILED, (fluid_synth_t* synth), (synth))
NOTARION_FORWARD(int, fluid_synth_write_float, FLUID_FAILED,
                 (fluid_synth_t* synth, int len, void* lout, int loff, int lincr, void* rout,
                  int roff, int rincr),
                 (synth, len, lout, loff, lincr, rout, roff, rincr))

NOTARION_FORWARD(fluid_audio_driver_t*, new_fluid_audio_driver, nullptr,
                 (fluid_settings_t* settings, fluid_synth_t* synth), (settings, synth))
NOTARION_FORWARD_VOID(delete_fluid_audio_driver, (fluid_audio_driver_t* driver), (driver))

NOTARION_FORWARD(int, fluid_is_midifile, 0, (const char* filename), (filename))
NOTARION_FORWARD(fluid_player_t*, new_fluid_player, nullptr, (fluid_synth_t* synth), (synth))
NOTARION_FORWARD_VOID(delete_fluid_player, (fluid_player_t* player), (player))
NOTARION_FORWARD(int, fluid_player_add, FLUID_FAILED, (fluid_player_t* player, const char* midifile),
                 (player, midifile))
NOTARION_FORWARD(int, fluid_player_play, FLUID_FAILED, (fluid_player_t* player), (player))
NOTARION_FORWARD(int, fluid_player_stop, FLUID_FAILED, (fluid_player_t* player), (player))
NOTARION_FORWARD(int, fluid_player_join, FLUID_FAILED, (fluid_player_t* player), (player))
NOTARION_FORWARD(int, fluid_player_get_status, FLUID_PLAYER_DONE, (fluid_player_t* player), (player))
NOTARION_FORWARD(int, fluid_player_get_current_tick, FLUID_FAILED, (fluid_player_t* player), (player))
NOTARION_FORWARD(int, fluid_player_get_total_ticks, FLUID_FAILED, (fluid_player_t* player), (player))
NOTARION_FORWARD(int, fluid_player_set_playback_callback, FLUID_FAILED,
                 (fluid_player_t* player, handle_midi_event_func_t handler, void* handler_data),
                 (player, handler, handler_data))

NOTARION_FORWARD(int, fluid_midi_event_get_type, 0, (const fluid_midi_event_t* evt), (evt))
NOTARION_FORWARD(int, fluid_midi_event_get_channel, 0, (const fluid_midi_event_t* evt), (evt))
NOTARION_FORWARD(int, fluid_midi_event_get_key, 0, (const fluid_midi_event_t* evt), (evt))
NOTARION_FORWARD(int, fluid_midi_event_get_velocity, 0, (const fluid_midi_event_t* evt), (evt))
NOTARION_FORWARD(int, fluid_midi_event_get_control, 0, (const fluid_midi_event_t* evt), (evt))
NOTARION_FORWARD(int, fluid_midi_event_get_value, 0, (const fluid_midi_event_t* evt), (evt))
NOTARION_FORWARD(int, fluid_midi_event_get_program, 0, (const fluid_midi_event_t* evt), (evt))
NOTARION_FORWARD(int, fluid_midi_event_get_pitch, 0, (const fluid_midi_event_t* evt), (evt))

}  // extern "C"
