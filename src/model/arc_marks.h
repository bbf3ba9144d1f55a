#pragma once
// The two texts that keep the ends of slurs, ties and tuplet brackets on the items of the score
// grid, and the operations that build, read and change them.
//
// Staff rows: one ArcMarker per item text, 33 characters with fixed fields separated by "~":
//   kind(4) ~ id(4, "0000") ~ direction(1: U auto, S up, X down) ~ a1(5, signed "0.00") ~
//   r1(4, "0.00") ~ a2(5) ~ r2(4)
// e.g. "~圆滑头~0012~U~+5.95~0.38~+0.33~0.38". A head and its tail carry the same id, the only
// link between them. a1/r1 and a2/r2 are the angle (radians, from the chord) and the handle
// length (fraction of the chord) at the first and second end of the curve.
//
// Numbered rows: the 21-character marks of one note, three 7-character places (slur, tie,
// tuplet bracket), each a 3-character code, "000" and one height digit:
//   "~YT000d" slur head, "~YW000d" tail, "~YY000d" none; "~AT"/"~AW"/"~AA" ties;
//   "~ST"/"~SW"/"~SS" tuplet brackets. The empty text means no marks.
#include <cstdint>
#include <string>
#include <string_view>

namespace notarion {

// Kind texts of staff markers.
inline constexpr std::u16string_view kSlurHeadKind = u"~圆滑头";
inline constexpr std::u16string_view kSlurTailKind = u"~圆滑尾";
inline constexpr std::u16string_view kTieHeadKind = u"~延音头";
inline constexpr std::u16string_view kTieTailKind = u"~延音尾";
inline constexpr std::u16string_view kTupletHeadKind = u"~连音头";
inline constexpr std::u16string_view kTupletTailKind = u"~连音尾";
// Heads first, then tails: the order in which every reader asks for the kinds.
inline constexpr std::u16string_view kArcKindsInReadOrder[6] = {
    kSlurHeadKind, kTieHeadKind, kTupletHeadKind, kSlurTailKind, kTieTailKind, kTupletTailKind};

// Length of a marker whose fields all fit their widths.
inline constexpr size_t kArcMarkerLength = 33;
// Largest id, angle and handle length that keep every field at its place.
inline constexpr int32_t kMaxArcId = 9999;
inline constexpr double kMaxArcAngle = 9.99;
inline constexpr double kMaxArcHandle = 9.99;

// Fixed shape tails (the 24 characters from the direction's separator on).
inline constexpr std::u16string_view kZeroShapeTail = u"~U~-0.00~0.00~-0.00~0.00";
inline constexpr std::u16string_view kZeroShapeTailPlus = u"~U~+0.00~0.00~+0.00~0.00";
inline constexpr std::u16string_view kSlurAboveShapeTail = u"~U~+5.95~0.38~+0.33~0.38";
inline constexpr std::u16string_view kSlurBelowShapeTail = u"~U~-5.95~0.38~-0.33~0.38";

// Marks of numbered notes.
// The names of their slur and tie places, as SetJianpuArcMark and its kin take them: the staff
// kinds without their "~".
inline constexpr std::u16string_view kSlurHeadName = kSlurHeadKind.substr(1);
inline constexpr std::u16string_view kSlurTailName = kSlurTailKind.substr(1);
inline constexpr std::u16string_view kTieHeadName = kTieHeadKind.substr(1);
inline constexpr std::u16string_view kTieTailName = kTieTailKind.substr(1);
inline constexpr std::u16string_view kEmptyJianpuMarks = u"~YY0000~AA0000~SS0000";
inline constexpr size_t kJianpuMarkWidth = 7;  // one place of the marks text

// The fields of one staff marker as ParseArcMarker gives them back.
struct ArcMarkerFields {
    int32_t id = 0;
    std::u16string direction;  // "U", "S" or "X"
    double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
};

// The marker kind & "~" & id ("0000") & "~" & direction & "~" & a1 signed & "~" & r1 & "~" & a2
// signed & "~" & r2 ("0.00"). An empty direction becomes "U" and is written back. Angles are held
// to -9.99 .. 9.99, handle lengths to 0 .. 9.99 and the id to 0 .. 9999, so that every field
// keeps its place. The sign is "+" only for a value above zero: zero is "-0.00".
std::u16string BuildArcMarker(std::u16string_view kind, int32_t id, std::u16string& direction,
                              double a1, double r1, double a2, double r2);

// Whether `kind` occurs in `text`. The fields of the marker that starts where the kind starts
// are read into `out` only when its id field reads as a number other than 0; otherwise `out`
// keeps its values. Without the kind, the id test reads characters 5 to 8 of the text, so a
// caller acts on the result, not on the fields. "+0.00" and "-0.00" both read as zero.
bool ParseArcMarker(std::u16string_view text, std::u16string_view kind, ArcMarkerFields& out);

// The id of the staff marker in the text of the item at the slot (the six kinds asked in read
// order with one set of fields), 0 when none was read.
int32_t ArcIdInItemText(int32_t column, int32_t line, int32_t slot);

// The next free arc id: the counter raised by one while it stays below 10000; past that the
// smallest id that no marker of the score carries (found from a table of the ids in use that
// reads again only the lines changed since it was last asked). 0 when all 9999 are in use.
int32_t FreeArcId();
// FreeArcId for one new arc: when all 9999 are in use, tells the user and returns 0 (no arc may
// be made).
int32_t NextArcId();

// True for the element codes of notes that can end an arc: a staff note (5), a numbered note
// (-1).
bool IsArcEndNoteCode(int32_t code);

// Reverses the staff arc whose end is the item at (column, line, slot): a tie's direction letter
// turns ("X", or "U" on slot 23 or lower, becomes "S"; otherwise "X"); every kind has a1 and a2
// negated, which mirrors the curve about its chord. The kind found last in read order wins; an
// item without a marker is left alone.
void FlipStaffArc(int32_t column, int32_t line, int32_t slot);

// 1 when one of the three places of `marks` holds the head or tail form of `name` ("圆滑头",
// "圆滑尾", "延音头", "延音尾", "357头", "357尾"), else 0.
int32_t JianpuArcMarkNames(std::u16string_view marks, std::u16string_view name);

// The marks text with the place of the kind ("圆滑头", "延音尾", "357头" …) set to its head or
// tail code and the digit; an empty marks text starts as "~YY0000~AA0000~SS0000". An unknown
// name gives the empty text.
std::u16string SetJianpuArcMark(std::u16string marks, std::u16string_view kindName, int32_t a,
                                int32_t digit);
// The same, and the empty marks written back to `marks` when it was empty.
std::u16string SetJianpuArcMarkInPlace(std::u16string& marks, std::u16string_view kindName,
                                       int32_t digit);
// The same with the kind's empty form; the empty text when no mark is left.
std::u16string ClearJianpuArcMark(std::u16string marks, std::u16string_view kindName, int32_t a,
                                  int32_t digit);

// After a numbered voice has been turned into a staff voice: replaces the marks of every note of
// the voice by staff markers (slur ends on anchors beside the notes, ties and tuplets on the
// notes), taking ids from the arc id counter.
void ExpandCompactArcCodes(int32_t voice);
// Forgets the slur head and the per-slot tie table that ExpandCompactArcCodes keeps from one
// call to the next (new score).
void ResetArcConversionState();

}  // namespace notarion
