#pragma once
// The program's MIDI output as playback, auditioning, the keyboard and entry use it: open,
// close and the one routine that sends short messages.
#include <cstdint>

namespace notarion {

// 1 after OpenMidiOut succeeded, 0 after CloseMidiOut or a failed open.
extern int32_t gMidiOutOpen;

// Opens the remembered output (the built-in synthesizer when none is chosen; it also stands in,
// with a status note, for a chosen port that has vanished). Returns 0 on success, else the
// output layer's result code: the start-up asks whether to go on without sound.
int32_t OpenMidiOut();
void CloseMidiOut();

// Opens the built-in synthesizer on a thread of its own, once the window is shown: loading its
// soundfont takes a while. Meanwhile the status bar says that the soundfont is loading, and a
// note to be sent waits for it. Once the open has finished (handed back to the user-interface
// thread), the status bar says what came of it: nothing more when all is well; that nothing can
// be heard when the synthesizer found no audio device (playback then runs silently); that the
// output could not be opened; or, with `fellBack`, that it stands in for a chosen port that is
// gone.
void OpenMidiOutInBackground(bool fellBack);

// Opens the remembered output again (when the jukebox gives it back) without keeping the
// user-interface thread waiting: a chosen outside port opens at once (the status bar says when
// it could not be opened), the built-in synthesizer, also standing in for a chosen port that is
// gone, opens as OpenMidiOutInBackground does. Nothing is asked.
void OpenRememberedMidiOutInBackground();

// Kinds of SendMidiMessage.
inline constexpr int32_t kMidiKindNoteOff = 8;
inline constexpr int32_t kMidiKindNoteOn = 9;

// Sends one short message and returns it packed as status + 256 x key + 65536 x velocity.
// A non-zero `raw` is sent as it stands; otherwise kind 8 composes a note-off (velocity 0x77)
// and any other kind a note-on of the velocity (0 releases the note). Channel and data are kept
// to their ranges (0-15, 0-127) so that a bad value never turns into another message.
int32_t SendMidiMessage(int32_t velocity, int32_t key, int32_t channel, int32_t kind,
                        int32_t raw);

// Packs a message from its parts, with the same masking.
int32_t PackMidiMessage(int32_t status, int32_t data1, int32_t data2);

}  // namespace notarion
