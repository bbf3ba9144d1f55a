#pragma once
// Clef and key items of line heads and the key-change tool (tool 39).
//
// A line's key lives in its clef and key item: element code 19 at slot 5 of the head column
// gFirstColumn. On a staff line attribute 3 is the clef code and attribute 5 the key signature;
// on a numbered-notation line attribute 3 is the key code and attribute 1 the spelling flag.
//
// Clef codes: 0 treble, 1 alto (C clef on the middle line), 2 bass, 3 percussion (open
// rectangle), 4 C clef on the second line as drawn, but pitched and with key-signature
// positions as a clef with F on the middle line (scores rely on this), 5 tenor (C clef on the
// fourth line), 6 percussion (two vertical bars).
#include <cstdint>
#include <optional>

namespace notarion {

inline constexpr int32_t kClefTreble = 0;
inline constexpr int32_t kClefAlto = 1;
inline constexpr int32_t kClefBass = 2;
inline constexpr int32_t kClefPercussionBox = 3;
inline constexpr int32_t kClefSecondLineC = 4;
inline constexpr int32_t kClefTenor = 5;
inline constexpr int32_t kClefPercussionBars = 6;

// The public values of the staff key dialog `五线谱调号`, empty until first set, kept for the
// whole run so that later key-change clicks reuse the last choice.
struct StaffKeyChoice {
    // 0 (or empty): the change reaches the clicked line and every later line of its voice;
    // -1: the clicked line only.
    std::optional<int32_t> followingLinesFlag;
    // 0: a numbered-notation key (the numbered key chooser's choice); 10 to 16: a staff change
    // with clef code value - 10.
    std::optional<int32_t> chosenClefButton;
    // The key signature to write (-7 to 7); empty writes 0.
    std::optional<int32_t> chosenKeySignature;
};
extern StaffKeyChoice gStaffKeyChoice;

// The last accidental-sign code (14, 15, 123, 8 or 9) found in slots 17 to 30 of the line's
// head columns (gFirstColumn to gFirstNoteColumn - 1); 0 when there is none.
int32_t FindLineHeadSymbol(int32_t line);

// Gives every staff line of the score a key item with the clef of its voice from
// gMidiImportTable and the key signature.
void SetStaffLinesKeySignature(int32_t keySignature);

// The key-change tool applied to a clicked cell. A click at the head of line 0 may move
// column and slot to the line head.
void ChangeVoiceKey(int32_t& column, int32_t line, int32_t& slot);

// The main window's menu "简谱转调": 0 "转为新调(缺省旧模式)" (a numbered key change keeps the
// degrees), 1 "用新调记谱音高不变" (it keeps the pitches and respells the notes).
extern int32_t gKeepPitchOnKeyChange;

}  // namespace notarion
