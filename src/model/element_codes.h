#pragma once
// The shared vocabulary of the score grid: element codes (item attribute 2) and slots (the
// vertical place of an item in its column). Stored as they are in the score files.
#include <cstdint>

namespace notarion {

// Slots.
inline constexpr int32_t kSlotStaffTop = -3;       // staff positions -3 .. 44, growing downwards
inline constexpr int32_t kSlotStaffBottom = 44;
inline constexpr int32_t kSlotMiddle = 23;         // middle line of the five-line staff
inline constexpr int32_t kChordSlots[5] = {23, 17, 11, 5, -1};  // numbered-notation chord notes
// True for the slots of kChordSlots (a numbered cell's other note slots hold grace notes).
constexpr bool IsChordSlot(int32_t slot) {
    for (int32_t s : kChordSlots)
        if (s == slot) return true;
    return false;
}
inline constexpr int32_t kGraceSlots[4] = {21, 22, 24, 25};     // grace notes of a numbered note
inline constexpr int32_t kSlotGraceAnchor = 20;
inline constexpr int32_t kSlotMarkAbove = 16;      // octave lines above, voltas
inline constexpr int32_t kSlotMarkBelow = 30;      // octave lines below
inline constexpr int32_t kSlotClefKey = 5;         // clef and key item of the line-head column
inline constexpr int32_t kSlotBarline = 45;        // barline or navigation mark of the column
inline constexpr int32_t kSlotConversionMark = 46;
inline constexpr int32_t kSlotSelection = 47;      // block-selection mark
inline constexpr int32_t kSlotFirstLyric = 48;     // lyric verses 1 .. 10 in slots 48 .. 57
inline constexpr int32_t kSlotLastLyric = 57;
inline constexpr int32_t kLyricVerses = kSlotLastLyric - kSlotFirstLyric + 1;

// Element codes.
inline constexpr int32_t kCodeNone = 0;
inline constexpr int32_t kCodeJianpuNote = -1;
inline constexpr int32_t kCodeStaffNote = 5;
inline constexpr int32_t kCodeMark = 1;            // block selection (slot 47), conversion mark (46)
inline constexpr int32_t kCodeBarline = 4;
inline constexpr int32_t kCodeDot = 7;            // augmentation dot of the note in the column before
inline constexpr int32_t kCodeSharp = 8;
inline constexpr int32_t kCodeFlat = 9;
inline constexpr int32_t kCodeDoubleFlat = 10;
inline constexpr int32_t kCodeNatural = 12;
inline constexpr int32_t kCodeDoubleSharp = 13;
inline constexpr int32_t kCodeTupletStart = 16;
inline constexpr int32_t kCodeTupletEnd = 17;
inline constexpr int32_t kCodeClefKey = 19;
inline constexpr int32_t kCodeOldArcStart = 28;
inline constexpr int32_t kCodeOldArcEnd = 29;
inline constexpr int32_t kCodeSlurStart = 30;
inline constexpr int32_t kCodeSlurEnd = 31;
inline constexpr int32_t kCodeTieStart = 32;
inline constexpr int32_t kCodeTieEnd = 33;
inline constexpr int32_t kCodeVoltaStart = 34;
inline constexpr int32_t kCodeVoltaEnd = 35;
inline constexpr int32_t kCodeHairpinLeftStart = 36;   // crescendo/decrescendo entered from the left
inline constexpr int32_t kCodeHairpinLeftEnd = 37;
inline constexpr int32_t kCodeHairpinRightStart = 38;  // the same entered from the right end
inline constexpr int32_t kCodeHairpinRightEnd = 39;
inline constexpr int32_t kCodeLyric = 89;
inline constexpr int32_t kCodeText = 90;
inline constexpr int32_t kCodeGraceAfter = 92;
inline constexpr int32_t kCodeGraceBefore = 93;
inline constexpr int32_t kCodeRepeatMeasure = 96;
inline constexpr int32_t kCodeAccent = 100;
inline constexpr int32_t kCodeStaccato = 103;
inline constexpr int32_t kCodeTenuto = 105;
inline constexpr int32_t kCodeOctaveDownLine = 127;
inline constexpr int32_t kCodeOctaveUpLine = 129;
inline constexpr int32_t kCodeOctaveUpOne = 135;
inline constexpr int32_t kCodeOctaveDownOne = 137;
inline constexpr int32_t kCodeFermata = 141;
inline constexpr int32_t kCodeRepeatStart = 241;
inline constexpr int32_t kCodeRepeatEnd = 242;
inline constexpr int32_t kCodeJumpMark243 = 243;
inline constexpr int32_t kCodeFine = 244;
inline constexpr int32_t kCodeDalSegno = 245;
inline constexpr int32_t kCodeDaCapo = 246;
inline constexpr int32_t kCodeSegno = 247;
inline constexpr int32_t kCodeDoubleBarline = 248;
inline constexpr int32_t kCodeRepeatEndStart = 249;
inline constexpr int32_t kCodePlainRepeatLines = 250;
inline constexpr int32_t kCodeFinalBarline = 251;
inline constexpr int32_t kCodeLineStartBarline = 252;
inline constexpr int32_t kCodeVoiceStart = 253;
inline constexpr int32_t kCodeFirstUserSymbol = 1000;

// Item attributes as GetItemAttr and SetItemAttr number them for an item addressed by its slot;
// ByNumber gives the code that addresses the same attribute of an item by its number in the
// cell's list (101 to 109, 1010 to 1016).
inline constexpr int32_t kAttrWork = 1;         // enharmonic flag of a key, pass counts
inline constexpr int32_t kAttrCode = 2;         // element code
inline constexpr int32_t kAttrPitch = 3;        // degree flags, staff-note kind, clef or key code
inline constexpr int32_t kAttrText = 4;
inline constexpr int32_t kAttrAccidental = 5;   // accidental, key signature of a line head
inline constexpr int32_t kAttrDuration = 6;
inline constexpr int32_t kAttrOctave = 7;
inline constexpr int32_t kAttrGroup = 8;        // grouping mark, see kGroupMarkFirst ..
inline constexpr int32_t kAttrStem = 9;
inline constexpr int32_t kAttrDots = 10;
inline constexpr int32_t kAttrLayer = 11;
inline constexpr int32_t kAttrCrossRow = 12;
inline constexpr int32_t kAttrBeamOffset = 13;
inline constexpr int32_t kAttrFlags = 14;
inline constexpr int32_t kAttrColour = 15;
inline constexpr int32_t kAttrFineOffset = 16;
// Semitones by which a numbered note's octave code (attribute 7) moves it: 11 to 13 one to three
// octaves up, 9 to 7 one to three down, anything else (10, the middle, or unset) none.
constexpr int32_t OctaveCodeSemitones(int32_t code) {
    switch (code) {
        case 11: return 12;
        case 12: return 24;
        case 13: return 36;
        case 9: return -12;
        case 8: return -24;
        case 7: return -36;
        default: return 0;
    }
}
constexpr int32_t ByNumber(int32_t attribute) {
    return attribute < 10 ? 100 + attribute : 1000 + attribute;
}

// Grouping marks (attribute 8): not grouped, first, middle and last note of a group.
inline constexpr int32_t kGroupMarkNone = 0;
inline constexpr int32_t kGroupMarkFirst = 1;
inline constexpr int32_t kGroupMarkMiddle = 2;
inline constexpr int32_t kGroupMarkLast = 3;

// Staff-note kinds (attribute 3 of element code 5): 3 to 7 are other head shapes.
inline constexpr int32_t kStaffKindHead = 1;
inline constexpr int32_t kStaffKindRest = 2;

// Stem directions (attribute 9).
inline constexpr int32_t kStemUp = 0;
inline constexpr int32_t kStemDown = 1;

// Layers (attribute 11).
inline constexpr int32_t kLayerOrdinary = 0;
inline constexpr int32_t kLayerLower = 1;   // lower part: stems down
inline constexpr int32_t kLayerUpper = 2;   // upper part: stems up
inline constexpr int32_t kLayerSmall = 3;   // small notes at 0.65 size, stems up
inline constexpr int32_t kLayerShared = 5;  // a note of both parts: both stems

// Cross-row display (attribute 12).
inline constexpr int32_t kCrossRowOwn = 0;
inline constexpr int32_t kCrossRowPrevious = 99;
inline constexpr int32_t kCrossRowNext = 101;

// Duration codes (attribute 6).
inline constexpr int32_t kDurationWhole = 3;
inline constexpr int32_t kDurationDottedHalf = 4;
inline constexpr int32_t kDurationHalf = 6;
inline constexpr int32_t kDurationQuarter = 12;
inline constexpr int32_t kDurationEighth = 24;
inline constexpr int32_t kDurationSixteenth = 48;
inline constexpr int32_t kDurationThirtySecond = 96;
inline constexpr int32_t kDurationSixtyFourth = 192;
// GetItemCode and GetItemText: a mode of 100 or more addresses the item by its number in the
// cell's list, a smaller one by its slot.
inline constexpr int32_t kItemByNumber = 100;

// Staff positions of the five staff lines (slots 19 to 27, odd).
inline constexpr int32_t kStaffTopLine = 19;
inline constexpr int32_t kStaffBottomLine = 27;
// Slot of the line-start item that opens a beam group or a group of numbered grouping lines
// carried over from the row before.
inline constexpr int32_t kSlotGroupCarry = 44;

}  // namespace notarion
