/*
 * Adds the semitones of a note's degree, octave marks and octave shift to a fixed base, then lets
 * the notation type of the line's voice decide whether the tonic offset or the voice's program
 * enters the MIDI key.
 */
#include "playback/pitch_tables.h"

#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/staff_pitch.h"
#include "model/voices.h"
#include "model/voice_playback.h"

namespace notarion {

int32_t gOttavaShift = 0;

namespace {

// Counts from 1, so degree 1 on the base of 59 gives 60, middle C. A rest's 0 still yields a key,
// so callers must tell rests apart themselves.
int32_t DegreeSemitone(int32_t degree) {
    switch (degree) {
        case 1: return 1;
        case 2: return 3;
        case 4: return 5;
        case 8: return 6;
        case 16: return 8;
        case 32: return 10;
        case 64: return 12;
        default: return 0;  // rests and values that are no degree flag
    }
}

}  // namespace

int32_t JianpuDegreeToMidiKey(int32_t degree, int32_t octaveCode, int32_t octaveOffset,
                              int32_t line, int32_t keyOffset) {
    const int32_t semitone = DegreeSemitone(degree);
    const int32_t shift = OctaveCodeSemitones(octaveCode);
    const int32_t base = 59 + OctaveSemitones(octaveOffset);
    const int32_t voice = VoiceOfLine(line);
    const int32_t type = (voice >= 0 && voice < kVoiceInfoCount) ? gVoiceInfo[voice].notationType : 0;
    const int32_t program = (voice >= 0 && voice < kPlaybackVoices) ? gVoiceProgram[voice] : 0;
    int32_t key;
    switch (type) {
        case kVoiceJianpuDrum: key = semitone + shift + base; break;
        case kVoiceJianpuRhythm: key = program; break;
        // The distance from 60 moves the program: unshifted, degree 2 gives 62, hence program + 2.
        // The tonic offset stays out.
        case kVoiceJianpuOldDrum: key = program + (semitone + shift + base) - 60; break;
        default: key = semitone + shift + base + keyOffset; break;
    }
    key += 12 * gOttavaShift;
    return key < 0 ? 0 : key;
}

}  // namespace notarion
