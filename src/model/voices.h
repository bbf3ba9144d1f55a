#pragma once
// Notation types of the voices: numbered notation and its percussion kinds, five-line staff,
// staff percussion and six-line tablature; the family rule; the operations that change a
// voice's type and rewrite its line heads and playback settings.
#include <cstdint>
#include <string>

namespace notarion {

enum VoiceNotationType : int32_t {
    kVoiceJianpu = 1,
    kVoiceJianpuDrum = 11,
    kVoiceJianpuRhythm = 12,
    kVoiceJianpuOldDrum = 13,
    kVoiceStaff = 5,
    kVoiceStaffDrum = 51,
    kVoiceTab = 6,
};

struct VoiceInfo {
    int32_t notationType = 0;    // 0 in a table nobody has filled
    int16_t staffLineCount = 0;  // 1 to 8; -1 no staff lines; 0 not set
};

inline constexpr int kVoiceInfoCount = 33;  // voices 0 to 32
extern VoiceInfo gVoiceInfo[kVoiceInfoCount];

// Staff family: the first digit of the type's decimal text is greater than 3 (5, 51, 6).
bool IsStaffFamilyType(int32_t type);

void SetVoiceType(int32_t type, int32_t voice);
void SetAllVoiceTypes(int32_t type);
void ResetVoiceLineHeads(int32_t voice);
void ApplyWizardVoiceTypes(int32_t type, int32_t voice);
void ToggleVoiceDrumDisplay(int32_t voice);
std::u16string VoiceTypeCaption(int32_t type);
void RefreshVoiceInstrumentPanels();
// 1 all voices numbered, 5 all staff, 10 both.
int32_t ScoreNotationKind();
inline constexpr int32_t kScoreMixedNotations = 10;

// The line-head item: element code 19 at slot 5 of column gFirstColumn.
inline constexpr int32_t kLineHeadSlot = 5;
inline constexpr int32_t kLineHeadCode = 19;

// Every staff-family voice whose staff line count is 0 gets 5.
void DefaultStaffClefCodes();

}  // namespace notarion
