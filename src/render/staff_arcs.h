#pragma once
// Slurs, ties and tuplet brackets of staff rows. While the page is drawn, every head end is
// remembered in a list of pending arcs and every tail draws its arc from the head with the same
// id. An arc whose tail lies on a later row is drawn in two parts: from the head to the row end
// when the row is finished, and from the row start to the tail on the tail's row. A tie is drawn
// piece by piece between the notes on its slot that it holds (the notes a long tone is written
// as), each piece rising no more than a staff space however long; a slur rises no more than two
// staff spaces over the line between its ends (layout/staff_tie_shape.h). Every slur and tie
// keeps clear of the heads, stems, signs and beams of the notes between its ends, rising (falling,
// under its notes) further where it must, within its row's band; a slur's ends stand on its side
// of their notes, over a note's stem (or beams) where the stem points to the slur's side, else past
// the heads. A slur between two voices of one system is one curve from voice to voice, clear of
// the notes of both (the other voice's note in an end's column too), from staff to staff between
// them where its own course would cross them; a tie between two voices is one tie-shaped curve. A
// tie leaving a dotted note starts past the dots that stand in its way.
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/arc_marks.h"

namespace notarion {

// One remembered head.
struct PendingArc {
    int32_t column = 0;
    int32_t slot = 0;
    int32_t line = 0;
    int32_t open = 0;  // 1 while the arc still waits for its row end
    int32_t id = 0;
    int32_t tie = kNoTie;  // a tie's head: whether it goes up or down; kNoTie for other arcs
    bool below = false;    // a slur's head: the slur is drawn under its notes
    static constexpr int32_t kNoTie = 0, kTieUp = -1, kTieDown = 1;
};

// The heads of one page, newest first. It grows as needed: no head is pushed out by others.
struct StaffArcState {
    std::vector<PendingArc> pending;
    void Clear() { pending.clear(); }  // before every page
    void Push(int32_t column, int32_t slot, int32_t line, int32_t id, int32_t tie = PendingArc::kNoTie,
              bool below = false);
    // Index of the oldest pending head with the id, -1 when none.
    int32_t Find(int32_t id) const;
    void Remove(int32_t index);  // nothing for -1
};

// Fixed shapes of the two parts of an arc split at a row end.
inline constexpr double kRowEndPartA1 = 5.95, kRowEndPartR1 = 0.38, kRowEndPartA2 = 0.33,
                        kRowEndPartR2 = 0.38;
inline constexpr double kRowStartPartA1 = 6.06, kRowStartPartR1 = 0.37, kRowStartPartA2 = 0.5,
                        kRowStartPartR2 = 0.35;

// The arc ends of one item of a staff row (a staff note with a text, or an anchor of code 30 or
// 31): heads are remembered, tails draw their arcs. Hints (t12 / w12) are drawn on the screen
// when ArcHintsShown().
void DrawStaffArcMarks(StaffArcState& state, int32_t column, int32_t itemNumber, int32_t line);
// `tie` tells a tie's head (PendingArc::kTieUp or kTieDown) from other heads; `below`, a slur's
// head drawn under its notes.
void DrawStaffArcHint(StaffArcState& state, int32_t column, int32_t slot, int32_t line, int32_t id,
                      int32_t shownRow, int32_t tie = PendingArc::kNoTie, bool below = false);
void DrawStaffArcToTail(StaffArcState& state, int32_t column, int32_t slot, int32_t line,
                        int32_t id, int32_t shownRow, std::u16string_view kind,
                        const ArcMarkerFields& marker);
// After the last column of a row: every head of the row still open is drawn to the row end (a
// tie over the notes it holds on its slot, piece by piece, and on to the row end at its height).
void DrawOpenArcsToRowEnd(StaffArcState& state, int32_t shownRow);
// Calls DrawOpenArcsToRowEnd when `column` is the row's last note column.
void DrawOpenArcsAfterLastColumn(StaffArcState& state, int32_t column, int32_t shownRow);
// Number of columns from first to last (inclusive) holding a note or rest of either notation.
int32_t CountNotesInSpan(int32_t firstColumn, int32_t lastColumn, int32_t line);

}  // namespace notarion
