#include "layout/line_width.h"

#include <algorithm>

#include "base/numeric.h"
#include "model/cell_ops.h"
#include "model/edit_copy.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voice_playback.h"

namespace notarion {

std::vector<LineHeadRecord> gLineHeadTable;

namespace {

// Head attributes: element code, clef, key signature.
constexpr int32_t kAttrClef = 3;
constexpr int32_t kAttrKey = 5;
// Row width of the oldest file version, in columns.
constexpr int32_t kOldFormatEndColumn = 81;

LineHeadRecord ReadHead(int32_t line) {
    LineHeadRecord r;
    r.code = static_cast<int16_t>(GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode));
    r.clef = static_cast<int16_t>(GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrClef));
    r.key = static_cast<int16_t>(GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrKey));
    return r;
}

// Writes a record into a line's head; a 0 written into an empty cell creates nothing.
void WriteHead(int32_t line, const LineHeadRecord& r, bool keyBeforeClef) {
    SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, r.code);
    if (keyBeforeClef) {
        SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrKey, r.key);
        SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrClef, r.clef);
    } else {
        SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrClef, r.clef);
        SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrKey, r.key);
    }
}

LineHeadRecord SavedHead(int32_t line) {
    if (line < 0 || line >= static_cast<int32_t>(gLineHeadTable.size())) return {};
    return gLineHeadTable[static_cast<size_t>(line)];
}

// The record of the voice's line in the first system stands in for a line without a head.
void WriteHeadOrVoiceDefault(int32_t line, const LineHeadRecord& r) {
    WriteHead(line, r, false);
    if (GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode) == 0)
        WriteHead(line, SavedHead(line % gVoiceCount), true);
}

// The whole score as the block: note columns of every system, all voices.
void MarkWholeScoreBlock(int32_t lastLine) {
    gEditColumn = gFirstNoteColumn;
    gBlockStartLine = 0;
    gBlockEndColumn = gEndColumn;
    gBlockEndLine = lastLine;
    gBlockMarked = 1;
    gBlockCopyKind = 1;
}

// Last line of a score whose voices each hold `positions` reading-order positions in rows of
// `width` note columns.
int32_t LastLineForPositions(int64_t positions, int32_t width) {
    const int64_t systems = std::max<int64_t>(1, (positions + width - 1) / width);
    return static_cast<int32_t>(systems * gVoiceCount - 1);
}

}  // namespace

void SaveLineHeadAttributes() {
    const int32_t last = ScoreLastLine();
    gLineHeadTable.assign(static_cast<size_t>(std::max(0, last + 1)), LineHeadRecord{});
    for (int32_t line = 0; line <= last; ++line) gLineHeadTable[static_cast<size_t>(line)] = ReadHead(line);
}

void BeginLineWidthChange() {
    MarkWholeScoreBlock(ScoreLastLine());
    InitClipBuffer();
    SaveLineHeadAttributes();
    gEditCopy.Copyn();
}

void ApplyLineWidthChange(int32_t oldEndColumn) {
    const int32_t vc = gVoiceCount;
    const int32_t oldLast = ScoreLastLine();
    const int32_t oldWidth = oldEndColumn - gFirstNoteColumn;
    const int32_t newWidth = gEndColumn - gFirstNoteColumn;
    if (oldWidth <= 0 || newWidth <= 0 || vc <= 0) return;
    // The line count scales with the end columns; the content decides when it needs more.
    const int32_t scaled = LastLineOfSystem(RoundToLong(static_cast<double>(oldLast) * oldEndColumn / gEndColumn));
    const int64_t positions = (gBlockCellCount + vc - 1) / vc;
    const int32_t newLast = std::max(scaled, LastLineForPositions(positions, newWidth));

    for (int32_t v = 0; v < vc && v < kMidiImportVoices; ++v) gMidiImportTable[v] = ReadHead(v).clef;

    AllocateCellGridKeepItems(newLast + 32);
    SetScoreLineCount(newLast);
    CurrentScoreWindow().SetPageScrollMax(gLastPageIndex);
    PasteWholeScoreBlock();

    // Each new line takes the head of the old line its first note column came from.
    for (int32_t line = 0; line <= newLast; ++line) {
        const int64_t firstPosition = static_cast<int64_t>(line / vc) * newWidth;
        const int32_t oldLine = static_cast<int32_t>(firstPosition / oldWidth) * vc + line % vc;
        WriteHeadOrVoiceDefault(line, SavedHead(oldLine));
    }
}

void PasteWholeScoreBlock() {
    gEditColumn = gFirstNoteColumn;
    gEditLine = 0;
    WriteBlock(1);
}

void WriteBlock(int32_t mode) {
    if (mode == 0) {
        BeginUndoStep();
        gEditCopy.Yidongn();
        gEditCopy.Writen();
    } else {
        gEditCopy.Writen();
        CreateUndoRings();
    }
    CurrentScoreWindow().ClearPagePicture();
    RedrawCurrentPage(0);
}

void WriteBlockAlt() {
    BeginUndoStep();
    gEditCopy.Writen2();
    CurrentScoreWindow().ClearPagePicture();
    RedrawCurrentPage(0);
}

void CopyOldScoreBlock() {
    // Every system of the score, not only the first sixteen lines, so nothing read is lost.
    MarkWholeScoreBlock(std::max(15, ScoreLastLine()));
    InitClipBuffer();
    gEditCopy.Copyn();
}

void ConvertOldLineWidth() {
    const int32_t last = ScoreLastLine();
    CopyOldScoreBlock();
    gFirstNoteColumn = 3;
    gSavedFirstNoteColumn = 3;
    gFirstNoteColumnReal = 3.0f;
    gEndColumn = 57;
    gFirstColumn = 2;
    const int32_t grown = RoundToLong(static_cast<double>(last) * kOldFormatEndColumn / gEndColumn);
    AllocateCellGrid(grown + 32);
    PasteWholeScoreBlock();
}

void DeleteSelectedBlock() {
    if (gBlockMarked != 1) return;
    // A block whose cells lost their marks deletes nothing, and leaves no step.
    ScopedUndoStep step;
    const int32_t last = ScoreLastLine();
    const int32_t lastSystem = last / gVoiceCount;
    for (int32_t system = 0; system <= lastSystem; ++system)
        for (int32_t line = system * gVoiceCount; line < (system + 1) * gVoiceCount; ++line)
            for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
                if (!CellInGrid(column, line) || gCellGrid(column, line).listNumber == 0) continue;
                if (GetItemAttr(column, line, kSlotSelection, 2) != 1) continue;
                RecordCellForUndo(column, line);
                const int32_t count = gCellGrid(column, line).itemCount;
                for (int32_t n = count; n >= 1; --n) {
                    const ScoreItem* item = CellItem(column, line, n);
                    const bool barline = item != nullptr && item->slot == kSlotBarline && item->code != 0;
                    if (!barline) RemoveCellItem(column, line, n);
                }
            }
    RedrawCurrentPage(0);
}

}  // namespace notarion
