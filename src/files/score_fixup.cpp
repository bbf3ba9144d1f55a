#include <algorithm>

#include "model/arc_marks.h"
#include "base/numeric.h"
#include "files/score_file.h"
#include "model/element_codes.h"
#include "layout/key_change.h"
#include "layout/key_names.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/untouched_rows.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {

// Octave marks of older files (codes 58 to 63), which stood in the slot above their note.
constexpr int32_t kOldOctaveMarkFirst = 58;
constexpr int32_t kOldOctaveMarkLast = 63;
// Duration marks of older files (codes 64 to 69).
constexpr int32_t kOldDurationEighth = 64;
// Tags of ties and tuplets in a note's text.
constexpr char16_t kTieHead[] = u"延音头";
constexpr char16_t kTieTail[] = u"延音尾";
constexpr char16_t kTupletHead[] = u"357头";
constexpr char16_t kTupletTail[] = u"357尾";
// The degree flag (attribute 3) of a numbered rest.
constexpr int32_t kJianpuRestFlag = 128;
// How far (in columns) a tail or a volta end is looked for.
constexpr int32_t kTailSearchColumns = 40;
constexpr int32_t kVoltaSearchColumns = 140;

// The octave code (attribute 7) of an old octave mark: 11 to 13 one to three octaves up, 9 to 7
// one to three down; 0 for any other code.
int32_t OctaveOfMark(int32_t code) {
    switch (code) {
        case 60: return 11;
        case 59: return 12;
        case 58: return 13;
        case 61: return 9;
        case 62: return 8;
        case 63: return 7;
        default: return 0;
    }
}


int32_t Get(int32_t c, int32_t l, int32_t s, int32_t attr) {
    return CellInGrid(c, l) ? GetItemAttr(c, l, s, attr) : 0;
}

void Set(int32_t c, int32_t l, int32_t s, int32_t attr, double value) {
    if (CellInGrid(c, l)) SetItemAttr(c, l, s, attr, value);
}

bool IsFirstLineOfSystem(int32_t line) { return line == FirstLineOfSystem(line); }

// True when the numbered notes after a tie head at (column, line, slot) run on in its slot to a
// tail, as the page and playback chain them: every cell of the voice's lines on the way that
// holds music holds a note (not a rest) in that slot with no mark of a new head, up to a note
// marked as the tail or the tail anchor. A cell of notes without one in the slot, a rest or a
// second head ends the search without a tail.
bool TieChainReachesTail(int32_t column, int32_t line, int32_t slot) {
    const int32_t step = gVoiceCount > 0 ? gVoiceCount : 1;
    const int32_t last = ScoreLastLine();
    for (int32_t l = line; l <= last; l += step) {
        for (int32_t c = l == line ? column + 1 : gFirstNoteColumn; c <= gEndColumn; ++c) {
            if (!CellInGrid(c, l) || !CellItems(c, l)) continue;
            const int32_t code = GetItemAttr(c, l, slot, kAttrCode);
            if (code == kCodeTieEnd) return true;
            if (code == kCodeJianpuNote) {
                if (GetItemAttr(c, l, slot, kAttrPitch) == kJianpuRestFlag) return false;
                const std::u16string text = GetItemText(c, l, slot, kAttrText);
                if (JianpuArcMarkNames(text, kTieTail) == 1) return true;
                if (JianpuArcMarkNames(text, kTieHead) == 1) return false;
                continue;
            }
            for (int32_t other : kChordSlots)
                if (GetItemAttr(c, l, other, kAttrCode) == kCodeJianpuNote) return false;
        }
    }
    return false;
}

// Tie and tuplet heads without a tail before the next head lose their mark. The tail is a note
// marked with it, or the tail anchor (`tailAnchor`) that entry leaves in an empty cell of the
// slot: a tie typed to the cell after its last note ends there, and keeps its head. The tail is
// looked for on the head's voice, so that a tie over the end of a row of a score of several
// voices reaches its tail in the voice's next system. A tail further than the search reaches
// keeps a tie head whose notes run on to it (TieChainReachesTail): a note held many measures,
// written as a head, the notes it is held through and a tail, keeps its ties.
void DropUnpairedHead(int32_t column, int32_t line, int32_t j, std::u16string_view head,
                      std::u16string_view tail, int32_t tailAnchor) {
    const std::u16string text = GetItemText(column, line, j, ByNumber(kAttrText));
    if (JianpuArcMarkNames(text, head) != 1) return;
    const int32_t s = GetItemSlot(column, line, j);
    const int32_t markedTail = FindTaggedNoteOnVoice(column, line, s, kAttrText, tail, true, kTailSearchColumns);
    const int32_t anchorTail =
        FindTaggedNoteOnVoice(column, line, s, kAttrCode, static_cast<double>(tailAnchor), false, kTailSearchColumns);
    const int32_t nextTail = markedTail == 0   ? anchorTail
                             : anchorTail == 0 ? markedTail
                                               : std::min(markedTail, anchorTail);
    const int32_t nextHead = FindTaggedNoteOnVoice(column, line, s, kAttrText, head, true, kTailSearchColumns);
    if (nextTail == 0 && head == kTieHead && TieChainReachesTail(column, line, s)) return;
    if (nextTail == 0 || (nextHead != 0 && nextHead < nextTail))
        SetItemAttr(column, line, j, ByNumber(kAttrText), ClearJianpuArcMark(text, head, 0, 0));
}

}  // namespace

int32_t DurationOfMark(int32_t code) {
    switch (code - kOldDurationEighth) {
        case 0: return kDurationEighth;
        case 1: return kDurationSixteenth;
        case 2: return kDurationThirtySecond;
        case 3: return kDurationHalf;
        case 4: return kDurationDottedHalf;
        case 5: return kDurationWhole;
        default: return kDurationQuarter;
    }
}

void UpgradeOldGraceGroup(int32_t c, int32_t j, int32_t line) {
    const int32_t s = GetItemSlot(c, line, j);
    struct Row {
        int32_t target, octColumn, octSlot, srcColumn, srcSlot;
    };
    const Row rows[] = {
        {s + 1, c - 1, s, c - 1, s + 1},
        {s + 2, c + 1, s, c + 1, s + 1},
        {s + 4, c - 1, s - 2, c - 1, s - 1},
        {s + 5, c + 1, s - 2, c + 1, s - 1},
    };
    for (const Row& r : rows) {
        Set(c, line, r.target, kAttrDuration, DurationOfMark(Get(c, line, s + 1, kAttrCode)));
        Set(c, line, r.target, kAttrOctave, OctaveOfMark(Get(r.octColumn, line, r.octSlot, kAttrCode)));
        Set(c, line, r.target, kAttrCode, Get(r.srcColumn, line, r.srcSlot, kAttrCode));
        Set(c, line, r.target, kAttrPitch, Get(r.srcColumn, line, r.srcSlot, kAttrPitch));
    }
    const int32_t clear[8][2] = {{c - 1, s},     {c - 1, s + 1}, {c + 1, s},     {c + 1, s + 1},
                                 {c - 1, s - 2}, {c - 1, s - 1}, {c + 1, s - 2}, {c + 1, s - 1}};
    for (const auto& p : clear)
        if (CellInGrid(p[0], line) && CellItems(p[0], line)) ResetSlotItem(p[0], line, p[1]);
}

void FixUpLoadedScore(const std::u16string&, bool cutShort) {
    // The rows of a score read from a file are its own, not a new score's rows to write into.
    ForgetNewScoreRows();
    int32_t lastLine = RoundToLong(gSettingsFloats[kSettingLastLine]);
    // Pass 1: octave marks, chord dots and ties, grace groups, barlines and voltas.
    for (int32_t line = 0; line <= lastLine; ++line) {
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line) || !CellItems(column, line)) continue;
            const int32_t count = gCellGrid(column, line).itemCount;
            for (int32_t j = 1; j <= count; ++j) {
                const int32_t code = GetItemAttr(column, line, j, ByNumber(kAttrCode));
                if (code == kCodeJianpuNote) {
                    const int32_t s = GetItemSlot(column, line, j);
                    const int32_t mark = GetItemAttr(column, line, s - 1, kAttrCode);
                    if (IsNoteSlot(s) && mark >= kOldOctaveMarkFirst && mark <= kOldOctaveMarkLast) {
                        SetItemAttr(column, line, j, ByNumber(kAttrOctave), OctaveOfMark(mark));
                        SetItemAttr(column, line, s - 1, kAttrCode, 0.0);
                    }
                }
                if (IsNoteCode(GetItemAttr(column, line, j, ByNumber(kAttrCode)))) {
                    // Dots and ties of one note of a chord go to every item of its cell.
                    const int32_t dots = GetItemAttr(column, line, j, ByNumber(kAttrDots));
                    if (dots == 1 || dots == 2)
                        for (int32_t k = 1; k <= count; ++k)
                            SetItemAttr(column, line, k, ByNumber(kAttrDots), dots);
                    const std::u16string text = GetItemText(column, line, j, ByNumber(kAttrText));
                    if (text == kTieTail || text == kTieHead)
                        for (int32_t k = 1; k <= count; ++k)
                            if (IsNoteCode(GetItemAttr(column, line, k, ByNumber(kAttrCode))))
                                SetItemAttr(column, line, k, ByNumber(kAttrText), text);
                }
            }
            for (int32_t j = 1; j <= gCellGrid(column, line).itemCount; ++j) {
                const int32_t code = GetItemAttr(column, line, j, ByNumber(kAttrCode));
                // Grace groups of files before format 7.1 kept their notes in other cells.
                if ((code == kCodeGraceAfter || code == kCodeGraceBefore) &&
                    gLoadedFormatNumber < 7.1 - 1e-6)
                    UpgradeOldGraceGroup(column, j, line);
            }
            TidyCellItems(column, line);
            const bool first = IsFirstLineOfSystem(line);
            const int32_t bar = GetItemAttr(column, line, kSlotBarline, kAttrCode);
            if (first && IsBarOrJumpCode(bar) == 1)
                WriteCodeThroughSystem(bar, column, line, kSlotBarline);
            // A volta start on the first line of a system needs its end before the next start.
            if (first && GetItemAttr(column, line, kSlotMarkAbove, kAttrCode) == kCodeVoltaStart) {
                // Searched on this voice's lines only: a volta drawn through a system stands on
                // every line of it, and the other voices' copies are not this voice's next mark.
                const int32_t next34 = FindTaggedNoteOnVoice(column, line, kSlotMarkAbove, kAttrCode,
                                                             kCodeVoltaStart, false, kVoltaSearchColumns);
                const int32_t next35 = FindTaggedNoteOnVoice(column, line, kSlotMarkAbove, kAttrCode,
                                                             kCodeVoltaEnd, false, kVoltaSearchColumns);
                int32_t endColumn = -1;
                if (next34 == 0 && next35 == 0) {
                    endColumn = gEndColumn - 2;
                } else if (next34 != 0 && (next35 == 0 || next35 > next34)) {
                    endColumn = gEndColumn - column - 2 > next34 ? column + next34 - 2 : gEndColumn - 2;
                }
                // The end the repair writes stands after its start and never on a start: a start
                // in the row's last cells keeps its mark and gets its end in the first cell after
                // it that holds no start.
                if (endColumn >= 0 && endColumn <= column) {
                    endColumn = -1;
                    for (int32_t c = column + 1; c <= gEndColumn - 1 && endColumn < 0; ++c)
                        if (GetItemAttr(c, line, kSlotMarkAbove, kAttrCode) != kCodeVoltaStart) endColumn = c;
                }
                if (endColumn >= 0 && AskYesNoCancel(ComposeMsgVoltaUnpaired(line), u"") == kAnswerYes)
                    WriteCodeThroughSystem(kCodeVoltaEnd, endColumn, line, kSlotMarkAbove);
            }
            const int32_t volta = GetItemAttr(column, line, kSlotMarkAbove, kAttrCode);
            if (volta == kCodeVoltaEnd || (volta == kCodeVoltaStart && first)) {
                VoltaNumberText = GetItemText(column, line, kSlotMarkAbove, kAttrText);
                WriteCodeThroughSystem(volta, column, line, kSlotMarkAbove);
            }
        }
    }
    // Pass 2: tie and tuplet heads need a tail.
    for (int32_t line = 0; line <= lastLine; ++line) {
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line) || !CellItems(column, line)) continue;
            for (int32_t j = 1; j <= gCellGrid(column, line).itemCount; ++j) {
                if (GetItemAttr(column, line, j, ByNumber(kAttrCode)) != kCodeJianpuNote) continue;
                DropUnpairedHead(column, line, j, kTieHead, kTieTail, kCodeTieEnd);
                DropUnpairedHead(column, line, j, kTupletHead, kTupletTail, kCodeTupletEnd);
            }
        }
    }
    // Empty systems at the end.
    const int32_t vc = gVoiceCount;
    if (vc >= 1) {
        if ((lastLine + 1) % vc != 0) lastLine -= (lastLine + 1) % vc;
        // A file whose last line falls inside its first system keeps that whole system: a score
        // has at least one, and a last line before it could not be saved and read again.
        if (lastLine < vc - 1) {
            lastLine = vc - 1;
            if (gCellGridLines < lastLine + 32) GrowCellGrid(lastLine + 32);
        }
        gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
        // The empty systems are counted first and cut in one step: a file that ends in thousands
        // of empty systems reads in time linear in its length.
        int answer = 0;
        bool removed = false, hadFinal = false;
        // A file cut short keeps them unasked: they stand for the part of the score it lost.
        for (int32_t L = lastLine; L >= vc && !cutShort; L -= vc) {
            if (RangeHasNotes(L - vc - 1, L)) continue;
            if (answer == 0) answer = AskYesNoCancel(gMsgClearYesNoChoice + gMsgClearNoChoice, gMsgExtraEmptyRows);
            if (answer != kAnswerYes || RangeHasNotes(lastLine - vc + 1, lastLine)) continue;
            if (!removed) {
                int32_t column = 0;
                hadFinal = FindFinalBarline(column) >= 0;
                removed = true;
            }
            if (lastLine >= vc) lastLine -= vc;
        }
        if (removed) {
            gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
            GrowCellGrid(lastLine + 32);
            // The final barline of a cut score moves to its new last system.
            if (hadFinal) PutFinalBarlineOnSystem(lastLine - vc + 1);
            FollowFinalBarline();
        }
    }
    // The shown-line list still describes the score before it was read: rebuild it first, so
    // that heights and pages are computed for the lines the score shows.
    BuildShownLineList();
    ComputeLineHeights(0);
    RedrawCurrentPage(0);
}

}  // namespace notarion
