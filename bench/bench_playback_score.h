/*
 * Writes a synthetic score straight into the program's global cell grid, voice table and first
 * measure state, so playback code can be timed without loading a file. BuildScore goes system by
 * system and voice by voice, placing notes through Note and then adding marks and barlines to the
 * same cells. It does not number the measures; a caller that needs this runs RenumberMeasures
 * afterwards.
 */
#pragma once
// The score the playback and MIDI-file benchmarks share: 100 pages of 10 systems of 4 voices
// (two numbered, two staff), each row four measures of 4/4 with quarters, a tied pair, an
// eighth-note triplet, a chord and repeat barlines every eighth system.
#include "bench_score.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/voices.h"

namespace notarion::bench_playback {

constexpr int kPages = 100;
constexpr int kSystemsPerPage = 10;
constexpr int kVoices = 4;
constexpr int kSystems = kPages * kSystemsPerPage;

// A staff note takes its pitch from its slot and leaves attribute 3 at 0; a numbered note carries
// one of seven bits there, chosen by column, so column 10 gives 1 << 3 = 8.
inline void Note(int col, int line, bool staff, int duration, int slot = kSlotMiddle) {
    SetItemAttr(col, line, slot, 2, staff ? kCodeStaffNote : kCodeJianpuNote);
    SetItemAttr(col, line, slot, 3, staff ? 0 : 1 << (col % 7));
    // Larger values are shorter notes: 3 is a whole, 6 a half, 12 a quarter, 24 an eighth.
    SetItemAttr(col, line, slot, 6, duration);
}

// Four measures of 4/4 a row: quarters, a tied pair, an eighth-note triplet and a chord.
inline void BuildScore() {
    MakeBenchScore(kVoices, kSystems);
    for (int v = 0; v < kVoices; ++v) gVoiceInfo[v].notationType = v < 2 ? kVoiceJianpu : kVoiceStaff;
    MeasureState& start = MeasureStateAt(0);
    start.changeFlag = 1;
    start.meterNumerator = 4;
    start.meterDenominator = 4;
    start.tempo = 96;
    // One index fills both arrays, by voice in the first and by beat in the second.
    for (size_t v = 0; v < 32; ++v) start.voiceVolume[v] = start.beatVelocity[v] = 100;
    for (int system = 0; system < kSystems; ++system) {
        for (int v = 0; v < kVoices; ++v) {
            const int line = system * kVoices + v;
            const bool staff = v >= 2;
            if (staff && system == 0) {
                SetItemAttr(gFirstColumn, line, kSlotClefKey, 2, kCodeClefKey);
                SetItemAttr(gFirstColumn, line, kSlotClefKey, 5, 1);
            }
            // Staff notes move through slots 20 to 27 from system to system, so the pitches vary.
            const int slot = staff ? 20 + (system + v) % 8 : kSlotMiddle;
            for (int m = 0; m < 4; ++m) {
                // Measures are 13 columns apart: notes start at c and the barline stands at c +
                // 12.
                const int c = gFirstNoteColumn + m * 13;
                switch (m) {
                    case 0:
                        for (int q = 0; q < 4; ++q) Note(c + 3 * q, line, staff, 12, slot);
                        break;
                    case 1:
                        Note(c, line, staff, 6, slot);
                        Note(c + 6, line, staff, 6, slot);
                        // The staff marks of head and tail share the number 0001, and the
                        // triplet's share 0002; each row reuses both numbers.
                        SetItemAttr(c, line, slot, 4, staff ? u"~延音头~0001~U~-0.00~0.00~-0.00~0.00"
                                                            : u"~YY0000~AT0000~SS0000");
                        SetItemAttr(c + 6, line, slot, 4, staff ? u"~延音尾~0001~U~-0.00~0.00~-0.00~0.00"
                                                                : u"~YY0000~AW0000~SS0000");
                        break;
                    case 2:
                        for (int t = 0; t < 3; ++t) Note(c + 2 * t, line, staff, 24, slot);
                        SetItemAttr(c, line, slot, 4, staff ? u"~连音头~0002~U~-0.00~0.00~-0.00~0.00"
                                                            : u"~YY0000~AA0000~ST0000");
                        SetItemAttr(c + 4, line, slot, 4, staff ? u"~连音尾~0002~U~-0.00~0.00~-0.00~0.00"
                                                                : u"~YY0000~AA0000~SW0000");
                        Note(c + 6, line, staff, 6, slot);
                        break;
                    default:
                        Note(c, line, staff, 3, slot);
                        // Same column as the note before, another slot: that makes the chord.
                        Note(c, line, staff, 3, staff ? slot + 4 : 17);
                        break;
                }
                int bar = kCodeBarline;
                if (m == 3 && system % 8 == 3) bar = kCodeRepeatEnd;
                // The start replaces the barline after the first measure, so systems 0 to 3 repeat
                // 15 measures, and systems 4 to 7 have plain barlines. With 1000 systems, each of
                // the 125 starts has its end.
                if (m == 0 && system % 8 == 0) bar = kCodeRepeatStart;
                SetItemAttr(c + 12, line, kSlotBarline, 2, bar);
            }
        }
    }
}

}  // namespace notarion::bench_playback
