/*
 * Turns each voice's notation type and program into a MIDI channel, and loads measure records into
 * the global playback settings. Both routines that take a record copy the voice tables before any
 * program change goes out, because SendProgramChanges reads the programs just copied. The voice
 * tables count from 0 but gVoiceChannel counts from 1, so voice index i has its channel in entry i
 * + 1.
 */
#include "playback/channels.h"

#include <array>

#include "model/page_layout.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/measure_check.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/midi_out.h"
#include "playback/midi_messages.h"
#include "model/voice_playback.h"

namespace notarion {

int16_t gVoiceChannel[33] = {};

namespace {

constexpr int32_t kMaxVoices = 32;
constexpr int32_t kMelodicChannels[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};

// Keeps the count within 1 to 32, so that loops over the voices stay inside the channel table.
int32_t VoicesInScore() {
    if (gVoiceCount < 1) return 1;
    return gVoiceCount > kMaxVoices ? kMaxVoices : gVoiceCount;
}

bool IsDrumType(int32_t type) { return type > 10; }

}  // namespace

void AssignMidiChannels() {
    const int32_t voices = VoicesInScore();
    int32_t nextMelodic = 0;  // index into kMelodicChannels of the next unused channel
    int32_t nextShared = 0;   // turn of the shared channels once every one is used
    // The program last given to each channel during this pass; -1 marks a channel not handed out
    // yet.
    std::array<int32_t, 16> channelProgram{};
    channelProgram.fill(-1);
    for (int32_t voice = 1; voice <= kMaxVoices; ++voice) {
        if (voice > voices) {
            gVoiceChannel[voice] = 0;
            continue;
        }
        const int32_t type = gVoiceInfo[voice - 1].notationType;
        if (type == 10) continue;  // no notation type of its own: keeps its channel
        if (IsDrumType(type)) {
            gVoiceChannel[voice] = kDrumChannel;
            continue;
        }
        const int32_t program = gVoiceProgram[voice - 1];
        int32_t channel = -1;
        // With melodic voices only, voice 10 gets channel 10, because the table skips the drum
        // channel 9, and voice 15 takes the last free one. Voice 16 then joins the first channel
        // already holding its program; without a match it takes channel 0, and the next unmatched
        // voice channel 1.
        if (nextMelodic < 15) {
            channel = kMelodicChannels[nextMelodic++];
        } else {
            for (int32_t c : kMelodicChannels)
                if (channelProgram[static_cast<size_t>(c)] == program) {
                    channel = c;
                    break;
                }
            if (channel < 0) channel = kMelodicChannels[nextShared++ % 15];
        }
        // On a shared channel the newcomer's program replaces the earlier one, and later voices
        // are matched against it.
        channelProgram[static_cast<size_t>(channel)] = program;
        gVoiceChannel[voice] = static_cast<int16_t>(channel);
    }
}

int32_t GetVoiceChannel(int32_t voiceIndex) {
    // Assigning comes before the range check, so the whole table is refreshed even when the index
    // is bad and 0 is returned.
    AssignMidiChannels();
    if (voiceIndex < 0 || voiceIndex >= kMaxVoices) return 0;
    return gVoiceChannel[voiceIndex + 1];
}

int32_t SendProgramChanges(int32_t voiceIndex) {
    AssignMidiChannels();
    const int32_t voices = VoicesInScore();
    for (int32_t voice = 1; voice <= voices; ++voice) {
        const int32_t channel = gVoiceChannel[voice];
        const bool drum = IsDrumType(gVoiceInfo[voice - 1].notationType);
        const int32_t program = drum ? 0 : gVoiceProgram[voice - 1];
        // The status byte makes the packed value non-zero, so SendMidiMessage sends it raw and
        // ignores the four zeros. Channel 3 with program 5 gives 0xC3 + 256 x 5 = 1475.
        SendMidiMessage(0, 0, 0, 0, PackMidiMessage(0xC0 + channel, program, 0));
    }
    if (voiceIndex < 0 || voiceIndex >= kMaxVoices) return 0;
    return gVoiceChannel[voiceIndex + 1];
}

namespace {

// The last index is inclusive, and a negative one copies nothing.
void TakeVoiceTables(const MeasureState& m, int32_t lastVoiceIndex, bool programs) {
    for (int32_t i = 0; i <= lastVoiceIndex && i < kPlaybackVoices; ++i) {
        const auto k = static_cast<size_t>(i);
        if (programs) gVoiceProgram[i] = m.voiceProgram[k];
        gBeatVelocity[i] = m.beatVelocity[k];
        gVoicePercussion[i] = m.voiceDrumFlag[k];
        gVoiceDrumKind[i] = m.voiceDrumKind[k];
        gVoiceVolume[i] = m.voiceVolume[k];
    }
}

void TakeMeterTempoOctave(const MeasureState& m) {
    gSettingsFloats[kSettingMeterNumerator] = static_cast<float>(m.meterNumerator);
    gSettingsFloats[kSettingMeterDenominator] = static_cast<float>(m.meterDenominator);
    gSettingsFloats[kSettingTempo] = static_cast<float>(m.tempo);
    gOctaveShift = m.octaveShift;
}

}  // namespace

int32_t ApplyMeasureState(int32_t column, int32_t slot, int32_t line, int32_t mode) {
    if (column == gFirstColumn && slot == kSlotBarline && line == 0 &&
        gCellDataIndex.Contains(column, line)) {
        const int32_t record = gCellDataIndex(column, line).record;
        if (record > 0 && record < static_cast<int32_t>(gCellData.size()))
            gCellData[static_cast<size_t>(record)].barlineMark.Length = 0;
    }
    if (!gCellGrid.Contains(column, line)) return 0;
    const int32_t m = MeasureIndexAt(column, line);
    if (m < 0) return 0;
    const MeasureState& state = ReadMeasureState(m);
    if (state.changeFlag != 1) return 0;
    TakeMeterTempoOctave(state);
    gRecordTakenIntoSettings = m;
    const int32_t voice = VoiceOfLine(line);
    // Modes 3 and 5 stop after the line's own voice: voice index 2 copies entries 0 to 2 and
    // leaves the later voices as they were.
    const int32_t last = (mode == 5 || mode == 3) ? voice : kPlaybackVoices - 1;
    TakeVoiceTables(state, last, true);
    // Other modes, 3 among them, copy the tables without sending anything or assigning channels.
    if (mode == 0) SendProgramChanges(voice);
    else if (mode == 5) GetVoiceChannel(voice);
    return 1;
}

void ApplyInitialMeasureState(int32_t skipPrograms) {
    const MeasureState& state = ReadMeasureState(0);
    if (state.changeFlag != 1) return;
    TakeMeterTempoOctave(state);
    gRecordTakenIntoSettings = 0;
    TakeVoiceTables(state, kPlaybackVoices - 1, skipPrograms == 0);
    // ApplyMeasureState does not load drum maps; they come from record 0 here, 48 positions a
    // voice from -3 to 44, even when programs are skipped.
    for (int32_t v = 0; v < kPlaybackVoices; ++v)
        for (int32_t p = -3; p <= 44; ++p) DrumMapKey(v, p) = state.DrumMap(p, v);
    if (skipPrograms == 0) SendProgramChanges(1);
}

void ResetMidiOut() {
    CurrentMidiOut().Panic();
    SendProgramChanges(1);
}

}  // namespace notarion
