#pragma once
// Score-model services that the score files, the new-score reset and the lyrics call: the
// measure-state table, the voice notation types, a few cell and item routines, measure
// numbering and the undo rings.
#include <array>
#include <cstdint>
#include <vector>

namespace notarion {

// ---- Measure states --------------------------------------------------------------------------
inline constexpr int kMeasureVoiceCount = 33;   // voices 0 to 32
inline constexpr int kDrumPositionCount = 48;   // staff positions -3 to 44
inline constexpr int kMeasureStateLast = 5000;  // records 0 to 5000

struct MeasureState {
    int32_t changeFlag = 0;
    int32_t recordInForce = 0;
    int32_t meterNumerator = 0;
    int32_t meterDenominator = 0;
    int32_t tempo = 0;
    int32_t octaveShift = 0;
    int32_t beatVelocity[kMeasureVoiceCount] = {};
    int32_t voiceProgram[kMeasureVoiceCount] = {};
    int32_t voiceDrumKind[kMeasureVoiceCount] = {};
    int32_t voiceDrumFlag[kMeasureVoiceCount] = {};
    int32_t voiceVolume[kMeasureVoiceCount] = {};
    int32_t voiceSettingCopy[kMeasureVoiceCount] = {};
    // Byte 99 + 33 x position + voice is the key of (position, voice).
    uint8_t drumMap[kDrumPositionCount * kMeasureVoiceCount] = {};

    uint8_t& DrumKey(int position, int voice) {
        return drumMap[99 + kMeasureVoiceCount * position + voice];
    }
    uint8_t DrumKey(int position, int voice) const {
        return drumMap[99 + kMeasureVoiceCount * position + voice];
    }
};

// Records 0 to 5000.
extern std::vector<MeasureState> gMeasureStates;
// Every field of every record to 0.
void ClearMeasureStates();

// ---- Voice notation types --------------------------------------------------------------------
struct VoiceInfo {
    uint8_t notationType = 0;    // 1, 11, 12, 13 numbered kinds; 5, 51, 6 staff kinds
    int16_t staffLineCount = 0;  // 0 not set, -1 no lines
};
extern VoiceInfo gVoiceInfo[kMeasureVoiceCount];

// True when the first decimal digit of the type is greater than 3.
bool IsStaffVoiceType(int32_t type);
bool IsStaffVoiceRow(int32_t line);
// 1 all numbered, 5 all staff, 10 mixed.
int32_t ScoreNotationKind();
// Voices 0 to 31 get the type; their percussion flag, program and record-0 drum flag become 0.
void SetAllVoiceTypes(int32_t type);

// ---- Codes, slots, cells ---------------------------------------------------------------------
// 1 for 4, 241 to 251 and 253, else 0.
int32_t IsBarOrJumpCode(int32_t code);
int32_t IsBarOrJumpCodeForLoad(int32_t code);
bool IsNoteSlot(int32_t slot);
// Attributes of the item in the slot to 0 and its text empty.
void ResetSlotItem(int32_t column, int32_t slot, int32_t line);
// Drops duplicate items, moves a barline item to slot 45 and keeps only one barline item.
void TidyCellItems(int32_t column, int32_t line);

// Note columns per measure for 3 to 6 measures a row (entries 3 to 6).
extern int32_t gMeasureWidthByBars[7];
// Clef offset or key code in force per line, lines -1 to 1200 (index line + 1).
extern std::array<int32_t, 1202> gLineClefOffset;

// ---- Measures and undo -----------------------------------------------------------------------
void RenumberMeasures();
void CreateUndoRings();

}  // namespace notarion
