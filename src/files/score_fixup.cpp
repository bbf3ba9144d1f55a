#include "model/arc_marks.h"
#include "base/numeric.h"
#include "files/score_file.h"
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
#include "model/voices.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {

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

// Tie and tuplet heads without a tail before the next head lose their mark.
void DropUnpairedHead(int32_t column, int32_t line, int32_t j, std::u16string_view head,
                      std::u16string_view tail) {
    const std::u16string text = GetItemText(column, line, j, 104);
    if (JianpuArcMarkNames(text, head) != 1) return;
    const int32_t s = GetItemSlot(column, line, j);
    const int32_t nextTail = FindTaggedNoteForward(column, line, s, 4, tail, true, true, 40);
    const int32_t nextHead = FindTaggedNoteForward(column, line, s, 4, head, true, true, 40);
    if (nextTail == 0 || (nextHead != 0 && nextHead < nextTail))
        SetItemAttr(column, line, j, 104, ClearJianpuArcMark(text, head, 0, 0));
}

}  // namespace

int32_t DurationOfMark(int32_t code) {
    switch (code) {
        case 64: return 24;
        case 65: return 48;
        case 66: return 96;
        case 67: return 6;
        case 68: return 4;
        case 69: return 3;
        default: return 12;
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
        Set(c, line, r.target, 6, DurationOfMark(Get(c, line, s + 1, 2)));
        Set(c, line, r.target, 7, OctaveOfMark(Get(r.octColumn, line, r.octSlot, 2)));
        Set(c, line, r.target, 2, Get(r.srcColumn, line, r.srcSlot, 2));
        Set(c, line, r.target, 3, Get(r.srcColumn, line, r.srcSlot, 3));
    }
    const int32_t clear[8][2] = {{c - 1, s},     {c - 1, s + 1}, {c + 1, s},     {c + 1, s + 1},
                                 {c - 1, s - 2}, {c - 1, s - 1}, {c + 1, s - 2}, {c + 1, s - 1}};
    for (const auto& p : clear)
        if (CellInGrid(p[0], line) && CellItems(p[0], line)) ResetSlotItem(p[0], line, p[1]);
}

void FixUpLoadedScore(const std::u16string&) {
    int32_t lastLine = RoundToLong(gSettingsFloats[kSettingLastLine]);
    // Pass 1: octave marks, chord dots and ties, grace groups, barlines and voltas.
    for (int32_t line = 0; line <= lastLine; ++line) {
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line) || !CellItems(column, line)) continue;
            const int32_t count = gCellGrid(column, line).itemCount;
            for (int32_t j = 1; j <= count; ++j) {
                const int32_t code = GetItemAttr(column, line, j, 102);
                if (code == -1) {
                    const int32_t s = GetItemSlot(column, line, j);
                    const int32_t mark = GetItemAttr(column, line, s - 1, 2);
                    if (IsNoteSlot(s) && mark >= 58 && mark <= 63) {
                        SetItemAttr(column, line, j, 107, OctaveOfMark(mark));
                        SetItemAttr(column, line, s - 1, 2, 0.0);
                    }
                }
                if (IsNoteCode(GetItemAttr(column, line, j, 102))) {
                    const int32_t dots = GetItemAttr(column, line, j, 1010);
                    if (dots == 1 || dots == 2)
                        for (int32_t k = 1; k <= count; ++k) SetItemAttr(column, line, k, 1010, dots);
                    const std::u16string text = GetItemText(column, line, j, 104);
                    if (text == u"延音尾" || text == u"延音头")
                        for (int32_t k = 1; k <= count; ++k)
                            if (IsNoteCode(GetItemAttr(column, line, k, 102)))
                                SetItemAttr(column, line, k, 104, text);
                }
            }
            for (int32_t j = 1; j <= gCellGrid(column, line).itemCount; ++j) {
                const int32_t code = GetItemAttr(column, line, j, 102);
                if ((code == 92 || code == 93) && gLoadedFormatNumber < 7.1 - 1e-6)
                    UpgradeOldGraceGroup(column, j, line);
            }
            TidyCellItems(column, line);
            const bool first = IsFirstLineOfSystem(line);
            const int32_t bar = GetItemAttr(column, line, 45, 2);
            if (first && IsBarOrJumpCode(bar) == 1) WriteCodeThroughSystem(bar, column, line, 45);
            if (first && GetItemAttr(column, line, 16, 2) == 34) {
                const int32_t next34 = FindTaggedNoteForward(column, line, 16, 2, 34.0, true, false, 140);
                const int32_t next35 = FindTaggedNoteForward(column, line, 16, 2, 35.0, true, false, 140);
                int32_t endColumn = -1;
                if (next34 == 0 && next35 == 0) {
                    endColumn = gEndColumn - 2;
                } else if (next34 != 0 && (next35 == 0 || next35 > next34)) {
                    endColumn = gEndColumn - column - 2 > next34 ? column + next34 - 2 : gEndColumn - 2;
                }
                if (endColumn >= 0 && AskYesNoCancel(ComposeMsgVoltaUnpaired(line), u"") == kAnswerYes)
                    WriteCodeThroughSystem(35, endColumn, line, 16);
            }
            const int32_t volta = GetItemAttr(column, line, 16, 2);
            if (volta == 35 || (volta == 34 && first)) {
                VoltaNumberText = GetItemText(column, line, 16, 4);
                WriteCodeThroughSystem(volta, column, line, 16);
            }
        }
    }
    // Pass 2: tie and tuplet heads need a tail.
    for (int32_t line = 0; line <= lastLine; ++line) {
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line) || !CellItems(column, line)) continue;
            for (int32_t j = 1; j <= gCellGrid(column, line).itemCount; ++j) {
                if (GetItemAttr(column, line, j, 102) != -1) continue;
                DropUnpairedHead(column, line, j, u"延音头", u"延音尾");
                DropUnpairedHead(column, line, j, u"357头", u"357尾");
            }
        }
    }
    // Empty systems at the end.
    const int32_t vc = gVoiceCount;
    if (vc >= 1) {
        if ((lastLine + 1) % vc != 0) lastLine -= (lastLine + 1) % vc;
        gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
        int answer = 0;
        for (int32_t L = lastLine; L >= vc; L -= vc) {
            if (RangeHasNotes(L - vc - 1, L)) continue;
            if (answer == 0) answer = AskYesNoCancel(gMsgClearYesNoChoice + gMsgClearNoChoice, gMsgExtraEmptyRows);
            if (answer != kAnswerYes || RangeHasNotes(lastLine - vc + 1, lastLine)) continue;
            int32_t column = 0;
            const bool hadFinal = FindFinalBarline(column) >= 0;
            if (lastLine >= vc) lastLine -= vc;
            gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
            GrowCellGrid(lastLine + 32);
            if (hadFinal) PutFinalBarlineOnSystem(lastLine - vc + 1);
            const int32_t finalLine = FindFinalBarline(column);
            if (finalLine >= 0) {
                gRowEditFirst = finalLine;
                gRowEditLast = column;
            }
        }
    }
    // The shown-line list still describes the score before it was read: rebuild it first, so
    // that heights and pages are computed for the lines the score shows.
    BuildShownLineList();
    ComputeLineHeights(0);
    RedrawCurrentPage(0);
}

}  // namespace notarion
