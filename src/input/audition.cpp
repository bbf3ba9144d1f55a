/*
 * Plays a note the moment it is entered and keeps at most one note-off waiting for it.
 * SoundEnteredNote first ends the previous note if its note-off is still due, then stores the new
 * note-off with its start time and length, which a timer can compare with the clock. Numbered drum
 * notes bypass that schedule and are cut off by the next drum note.
 */
#include "input/audition.h"

#include "base/numeric.h"
#include "input/input_services.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "platform/clock.h"
#include "platform/midi_out.h"

namespace notarion {

uint32_t gAuditionStart = 0;
int32_t gAuditionLength = 0;
int32_t gAuditionNoteOff = 0;
int32_t gAuditionOffSent = 0;
int32_t gLastDrumKey = 0;

namespace {

// Status goes in the lowest byte, then the two data bytes cut to 7 bits: 0x90, 60, 0x77 gives
// 0x773C90.
uint32_t Pack(int32_t status, int32_t data1, int32_t data2) {
    return static_cast<uint32_t>(status & 0xFF) + 256u * static_cast<uint32_t>(data1 & 0x7F) +
           65536u * static_cast<uint32_t>(data2 & 0x7F);
}

void Send(uint32_t message) { CurrentMidiOut().SendPacked(message); }

}  // namespace

void SendAuditionNoteOff() { Send(static_cast<uint32_t>(gAuditionNoteOff)); }

void SoundEnteredNote(int32_t line, int32_t key, bool jianpuNote) {
    const int32_t voice = VoiceOfLine(line);
    const int32_t channel = CurrentInputServices().SendProgramChanges(voice) & 0x0F;
    const bool drum = voice >= 0 && voice < kPlaybackVoices && gVoicePercussion[voice] == 1;
    if (jianpuNote && drum) {
        // A note-on with velocity 0 acts as a note-off in MIDI.
        Send(Pack(0x90 + channel, gLastDrumKey, 0));
        gLastDrumKey = key;
        Send(Pack(0x90 + channel, key, kAuditionVelocity));
    } else {
        if (gAuditionOffSent == 0) {
            SendAuditionNoteOff();
            gAuditionOffSent = 1;
        }
        gAuditionNoteOff = static_cast<int32_t>(Pack(0x80 + channel, key, kAuditionVelocity));
        Send(Pack(0x90 + channel, key, kAuditionVelocity));
        gAuditionStart = TimeGetTime();
        const double tempo = gSettingsFloats[kSettingTempo];
        // Tempo 120 gives 500 ms; a tempo of zero or less gives 0 instead of a division by it.
        gAuditionLength = tempo > 0 ? RoundToLong(60000.0 / tempo) : 0;
    }
    gAuditionOffSent = 0;
}

void ResetAudition() {
    gAuditionStart = 0;
    gAuditionLength = 0;
    gAuditionNoteOff = 0;
    gAuditionOffSent = 0;
    gLastDrumKey = 0;
}

}  // namespace notarion
