/*
 * Lays a two-voice drum pattern over the score. One walk over the measure starts turns each
 * pattern column into a grid cell, and the width check and the writer both hand it a visitor, so
 * they agree on where the notes land. The writer sets up the two drum voices, records their cells
 * for undo, clears them and then writes. It does not run the check itself, so the caller has to do
 * that first.
 */
#include "keyboard/style_apply.h"
#include "model/line_tables.h"

#include <string>

#include "base/text.h"
#include "layout/line_dialog.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

// False outside the grid, which matters because a pattern's continuation can fall below the last
// line.
bool BarOrJumpAt(int32_t column, int32_t line) {
    if (!CellInGrid(column, line) || gCellGrid(column, line).listNumber == 0) return false;
    return IsBarOrJumpCode(GetItemAttr(column, line, kSlotBarline, kAttrCode)) == 1;
}

bool HasItems(int32_t column, int32_t line) {
    return CellInGrid(column, line) && gCellGrid(column, line).listNumber != 0 && gCellGrid(column, line).itemCount > 0;
}

// Records every cell of the voice's lines that holds items, for one undo step.
void RecordVoiceCells(int32_t voice) {
    const int32_t last = ScoreLastLine();
    for (int32_t line = voice; line <= last; line += gVoiceCount)
        for (int32_t column = gFirstColumn; column <= gEndColumn; ++column)
            if (HasItems(column, line)) RecordCellForUndo(column, line);
}

void WriteCell(const StyleCell& cell, int32_t column, int32_t line, int32_t slot) {
    // RecordVoiceCells passes over empty cells, so a cell without items is recorded here before a
    // note goes in.
    if (!HasItems(column, line)) RecordCellForUndo(column, line);
    SetItemAttr(column, line, slot, kAttrCode, kCodeJianpuNote);
    SetItemAttr(column, line, slot, kAttrPitch, cell.pitchFlags);
    SetItemAttr(column, line, slot, kAttrDuration, cell.duration);
    SetItemAttr(column, line, slot, kAttrOctave, cell.octave);
    SetItemAttr(column, line, slot, kAttrAccidental, cell.accidental);
    SetItemAttr(column, line, slot, kAttrDots, cell.dots);
    SetItemAttr(column, line, slot, kAttrGroup, cell.group);
}

}  // namespace

std::u16string ScoreMetreText() {
    const MeasureState& first = MeasureStateAt(0);
    return NumberText(first.meterNumerator) + u"/" + NumberText(first.meterDenominator);
}

bool ForEachPatternTarget(int32_t v, int32_t n, const std::function<bool(const PatternTarget&)>& visit) {
    const int32_t V = gVoiceCount;
    const int32_t last = ScoreLastLine();
    if (V <= 0 || v < 1) return true;
    for (int32_t line = v - 1; line <= last; line += V)
        for (int32_t col = gFirstNoteColumn; col <= gEndColumn; ++col) {
            // The first note column of the top system counts as a start even without a barline.
            // The pattern begins one column to the right of the start.
            const bool start = BarOrJumpAt(col, line) || (col == gFirstNoteColumn && line / V == 0);
            if (!start) continue;
            for (int32_t k = 0; k < n; ++k) {
                PatternTarget t{k, col + 1 + k, line};
                // With gEndColumn 30 and gFirstNoteColumn 2, column 30 becomes 30 - 30 + 2 + 1 = 3
                // in the next system, and 31 becomes 4. That line may lie past the last one, so
                // visitors have to allow for it.
                if (t.column > gEndColumn - 1) {
                    t.column = t.column - gEndColumn + gFirstNoteColumn + 1;
                    t.line = line + V;
                }
                if (!visit(t)) return false;
            }
        }
    return true;
}

bool 模拟添加一声部的打击乐器(const PercussionStyle& style, int32_t v) {
    bool result = true;
    const bool completed = ForEachPatternTarget(v, style.lastColumn + 1, [&](const PatternTarget& t) {
        // A barline under a pattern column means the measure ends too early: lastColumn 7 needs
        // eight columns free after the start.
        if (!BarOrJumpAt(t.column, t.line)) return true;
        result = false;
        // The question names the row as the page counts it, from 1 for the first row.
        const int32_t shown = t.line <= gLineToShownLine.LastIndex() ? gLineToShownLine[t.line] : -1;
        return AskYesNoCancel(ComposeMsgRhythmWidthShort(shown >= 0 ? shown : t.line), gTitlePercussionTips) ==
               kAnswerYes;
    });
    return completed && result;
}

void 设定一声部为打击乐器(int32_t voice, int32_t type) {
    // The index counts from 0 here, while v in the pattern functions counts from 1. One outside
    // the table changes nothing.
    if (voice < 0 || voice >= kVoiceInfoCount) return;
    gVoiceInfo[voice].notationType = static_cast<uint8_t>(type);
    MeasureState& first = MeasureStateAt(0);
    first.voiceDrumFlag[static_cast<size_t>(voice)] = 1;
    first.voiceDrumKind[static_cast<size_t>(voice)] = 0;
    first.voiceProgram[static_cast<size_t>(voice)] = kDrumVoiceProgram;
    gSettingsFloats[kSettingVoiceDrumFlagFirst + voice] = 1.0f;
    gSettingsFloats[kSettingVoiceDrumKindFirst + voice] = 0.0f;
    gSettingsFloats[kSettingVoiceProgramFirst + voice] = static_cast<float>(kDrumVoiceProgram);
}

void 自动添加一声部的打击乐器(const PercussionStyle& style, int32_t v) {
    ScopedUndoStep step;
    设定一声部为打击乐器(v - 1, kVoiceJianpuDrum);
    设定一声部为打击乐器(v, kVoiceJianpuDrum);
    // Recording has to come before the clearing, or undo would bring back emptied cells.
    RecordVoiceCells(v - 1);
    RecordVoiceCells(v);
    ClearVoiceKeepBarlines(v - 1);
    ClearVoiceKeepBarlines(v);
    const int32_t last = ScoreLastLine();
    ForEachPatternTarget(v, style.lastColumn + 1, [&](const PatternTarget& t) {
        for (int32_t slot = kStyleFirstUsedSlot; slot <= kStyleLastUsedSlot; ++slot) {
            const StyleCell& upper = style.Cell(t.k, slot, 0);
            // Zero pitchFlags means no note, so the slot stays as the clearing left it. The lower
            // voice is on the next line of the same system.
            if (upper.pitchFlags != 0 && t.line <= last) WriteCell(upper, t.column, t.line, slot);
            const StyleCell& lower = style.Cell(t.k, slot, 1);
            if (lower.pitchFlags != 0 && t.line + 1 <= last) WriteCell(lower, t.column, t.line + 1, slot);
        }
        return true;
    });
    MarkScoreModified();
}

void 清除声部音符(int32_t firstLine) {
    if (gVoiceCount <= 0 || firstLine < 0) return;
    ScopedUndoStep step;
    const int32_t last = ScoreLastLine();
    for (int32_t line = firstLine; line <= last; line += gVoiceCount)
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!HasItems(column, line)) continue;
            bool recorded = false;
            for (int32_t slot = kStyleFirstUsedSlot; slot <= kStyleLastUsedSlot; ++slot) {
                const int32_t number = LocateItemBySlot(column, line, slot);
                // Items already at pitch 0 are passed over, so a cell that would not change is not
                // recorded for undo.
                if (number == 0 || GetItemAttr(column, line, number, ByNumber(kAttrPitch)) == 0) continue;
                if (!recorded) RecordCellForUndo(column, line);
                recorded = true;
                SetItemAttr(column, line, number, ByNumber(kAttrPitch), 0);
            }
        }
    MarkScoreModified();
}

}  // namespace notarion
