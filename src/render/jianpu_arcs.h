#pragma once
// Slurs, ties, tuplet arcs, older arcs, voltas and wedges of numbered rows. Their ends are marks
// of notes or anchor items without ids: a head end is remembered when the page reaches it, and
// the next tail of its kind (for ties: in the same slot) draws the arc from it. Arcs that leave
// their row are drawn in two halves, up to the row end and from the next row's start.
#include <array>
#include <cstdint>
#include <string_view>

#include "model/element_codes.h"

namespace notarion {

// One remembered end.
struct ArcEndRecord {
    int32_t column = 0;  // 0: nothing remembered
    int32_t slot = 0;    // -3: a head carried to the start of a row
    int32_t line = 0;
    int32_t state = 0;   // 1 set by a head; 2 a tie head without a tie-head mark (an anchor)
    uint8_t digit = 0;   // height digit of a tie head
};

// The remembered ends of the numbered rows of one page; cleared before every page.
struct JianpuArcState {
    ArcEndRecord tupletHead, tupletTail;
    // A tuplet bracket over chords that runs on to the next row: its number is drawn over the
    // longer of its two pieces, above the piece's ink.
    bool tupletSplitOverChords = false;
    bool tupletNumberDrawn = false;  // over the piece on the row before
    ArcEndRecord slurHead, slurTail;
    ArcEndRecord oldHead, oldTail;
    ArcEndRecord voltaHead, voltaTail;
    ArcEndRecord wedgeAHead, wedgeATail;  // opening towards the tail (codes 36, 37)
    ArcEndRecord wedgeBHead, wedgeBTail;  // closing towards the tail (codes 38, 39)
    static constexpr int32_t kFirstTieSlot = -3, kLastTieSlot = 46;
    std::array<ArcEndRecord, kLastTieSlot - kFirstTieSlot + 1> tieHeads{}, tieTails{};
    ArcEndRecord& TieHead(int32_t slot);
    ArcEndRecord& TieTail(int32_t slot);
    void Clear() { *this = JianpuArcState{}; }
};

// A point of an arc end, in twips, kept within half the range of an int: a place far off the page
// (a first-line indent stored as any Long) stays far off, and the offsets of the marks and hint
// letters drawn at it never overflow.
int32_t ArcEndTwips(int32_t twips);

// Where an end lies: its point on the page (twips), its cell and row, and its height digit.
struct JianpuArcEnd {
    int32_t x = 0, y = 0;
    int32_t column = 0, slot = 0, line = 0, shownLine = 0;
    int32_t digit = 0;
};

void DrawTupletHeadMark(JianpuArcState& s, const JianpuArcEnd& e);
void DrawTupletTail(JianpuArcState& s, const JianpuArcEnd& e);
void DrawSlurHeadMark(JianpuArcState& s, const JianpuArcEnd& e);
void DrawSlurTail(JianpuArcState& s, const JianpuArcEnd& e);
void DrawOldArcHeadMark(JianpuArcState& s, const JianpuArcEnd& e);
void DrawOldArcTail(JianpuArcState& s, const JianpuArcEnd& e);
void DrawTieHeadMark(JianpuArcState& s, const JianpuArcEnd& e);
void DrawTieTail(JianpuArcState& s, const JianpuArcEnd& e);
void DrawVoltaHead(JianpuArcState& s, const JianpuArcEnd& e);
void DrawVoltaTail(JianpuArcState& s, const JianpuArcEnd& e);
void DrawSpanArcHeadA(JianpuArcState& s, const JianpuArcEnd& e);
void DrawSpanArcTailA(JianpuArcState& s, const JianpuArcEnd& e);
void DrawSpanArcHeadB(JianpuArcState& s, const JianpuArcEnd& e);
void DrawSpanArcTailB(JianpuArcState& s, const JianpuArcEnd& e);

// The anchor item `itemNumber` of a numbered row (codes 16/17, 28 to 39): calls its head or
// tail operation with digit 0. Other codes do nothing.
void DrawJianpuAnchor(JianpuArcState& s, int32_t column, int32_t itemNumber, int32_t line,
                      int32_t shownLine);
// The marks of a note's text: for each of its three places the first matching code calls its
// operation with the place's digit.
void DispatchJianpuMarks(JianpuArcState& s, std::u16string_view marks, const JianpuArcEnd& note);
// Tie chaining before a note's marks: a tie head still open in the note's slot ties this note to
// it, and the note becomes the head.
void ChainJianpuTie(JianpuArcState& s, const JianpuArcEnd& note);

// After the items of every column of a numbered row. At the row's first column the slur, tie and
// volta heads are carried to the row start; at its last column ties, voltas and slurs still open
// are drawn to the row end.
void CarryOpenArcsToRowStart(JianpuArcState& s, int32_t column, int32_t shownLine);
void DrawOpenJianpuArcsToRowEnd(JianpuArcState& s, int32_t column, int32_t shownLine);

// Hint letters of the ends.
inline constexpr std::u16string_view kTupletHeadHint = u"t", kTupletTailHint = u"w";
inline constexpr std::u16string_view kTieHeadHint = u"t1", kTieTailHint = u"w1";
inline constexpr std::u16string_view kSlurHeadHint = u"t2", kSlurTailHint = u"w2";
inline constexpr std::u16string_view kVoltaHeadHint = u"t4", kVoltaTailHint = u"w4";
inline constexpr std::u16string_view kOtherHeadHint = u"t5", kOtherTailHint = u"w5";
// Drawn in place of the number of a tuplet that does not span 2 to 7 notes.
inline constexpr std::u16string_view kInvalidTupletMark = u"?";

}  // namespace notarion
