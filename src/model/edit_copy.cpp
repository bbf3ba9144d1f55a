/*
 * Copies blocks of score cells into a buffer, writes them back at an anchor, and shifts the cells
 * after that anchor to open or close space. One family of methods works on whole systems, every
 * voice in step, and the other follows a single voice from system to system, gVoiceCount lines
 * apart, stepping round its barlines. All of them read the anchor, the block's bounds and its cell
 * count from the globals below, so a caller must set these first. The command functions at the end
 * do that for the shifts: they set the anchor, begin an undo step, run one member and restore the
 * cell count.
 */
#include "model/edit_copy.h"

#include <algorithm>

#include "base/numeric.h"
#include "model/cell_ops.h"
#include "model/element_codes.h"
#include "model/edit_state.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voice_walk.h"
#include "texts/language.h"

namespace notarion {

// The anchor of every copy, paste and shift. StartColumn depends on gEditColumn too, so changing
// it also changes where continuation lines begin.
int32_t gEditColumn = 0, gEditLine = 0;
// The end is exclusive: the cell at gBlockEndColumn on the last line is not copied.
int32_t gBlockStartLine = 0, gBlockEndColumn = 0, gBlockEndLine = 0;
// Counts cells, not columns, so a block over all voices has gVoiceCount cells for each column. For
// the all-voice shifts it carries the distance, and a negative count means a deletion.
int32_t gBlockCellCount = 0;
int32_t gBlockCopyKind = 0;
int32_t gBlockMarked = 0;
EditCopy gEditCopy;

namespace {

constexpr int32_t kStatusPanel = 1;

// Tells that the cell has an item list, not that something is drawn there: items cleared to code 0
// keep their list, and such a cell still counts and moves.
bool CopyHasItems(int32_t column, int32_t line) {
    return CellInGrid(column, line) && gCellGrid(column, line).listNumber != 0;
}

// A cell whose slot-45 item has a non-zero code: barlines, repeat and navigation marks.
bool CopyIsBarlinePosition(int32_t column, int32_t line) {
    if (!CopyHasItems(column, line)) return false;
    const int32_t number = LocateItemBySlot(column, line, kSlotBarline);
    // A barline item cleared to code 0 no longer makes a barline position, so notes may land there
    // again.
    return number != 0 && CellItem(column, line, number)->code != 0;
}

// First column of every continuation line: the first note column, or the head column when the
// anchor lies in it.
int32_t StartColumn() { return gEditColumn >= gFirstNoteColumn ? gFirstNoteColumn : gFirstColumn; }

bool IsMarkingTool() { return gCurrentTool == 33 || gCurrentTool == 34; }

// Makes the score reach the system of `line` before anything is written there.
void GrowScoreToSystemOf(int32_t line) {
    // Only ever grows the score, and up to the last line of the system, so that no system is left
    // with some of its voices. The size is passed as the index of the last line.
    const int32_t end = LastLineOfSystem(line);
    if (end > ScoreLastLine()) SetScoreLineCount(end);
}

void MarkCell(int32_t column, int32_t line) { SetItemAttr(column, line, kSlotSelection,
    kAttrCode, kCodeMark); }

// Positions of one voice in reading order from the block editor's start column.
struct VoicePath : VoiceWalk {
    // StartColumn is read once here, so gEditColumn must be set before a path is built.
    explicit VoicePath(int32_t line) : VoiceWalk(VoiceOfLine(line), StartColumn()) {}

    bool IsBarline(int64_t position) const {
        // Backward can step in front of the voice's first position, where there is no cell to look
        // up.
        if (position < 0) return false;
        int32_t column = 0, line = 0;
        Cell(position, column, line);
        return CopyIsBarlinePosition(column, line);
    }
    // n positions forwards, not counting barline positions.
    int64_t Forward(int64_t position, int32_t n) const {
        // Each step goes on until it leaves the barlines, so the result is never a barline
        // position. From 4 with n = 2 and a barline at 5, the first step ends at 6 and the second
        // at 7. Past the end of the grid nothing counts as a barline, so the search ends there.
        for (int32_t k = 0; k < n; ++k) {
            do ++position;
            while (IsBarline(position));
        }
        return position;
    }
    // n positions backwards, not counting barline positions.
    int64_t Backward(int64_t position, int32_t n) const {
        // Stops as soon as the position turns negative and returns that value; the caller sees
        // from it that the cell would land before its anchor.
        for (int32_t k = 0; k < n && position >= 0; ++k) {
            do --position;
            while (position >= 0 && IsBarline(position));
        }
        return position;
    }
};

// Moves (or copies and detaches) a cell to its destination, recording the destination first.
void MoveRecorded(int32_t toColumn, int32_t toLine, int32_t fromColumn, int32_t fromLine) {
    // Both cells change in the move, so both are recorded before it; recording either one
    // afterwards would keep the moved state for undo.
    RecordCellForUndo(toColumn, toLine);
    RecordCellForUndo(fromColumn, fromLine);
    MoveCell(toColumn, toLine, fromColumn, fromLine);
}

void CopyThenDetach(int32_t toColumn, int32_t toLine, int32_t fromColumn, int32_t fromLine) {
    RecordCellForUndo(toColumn, toLine);
    CopyCell(toColumn, toLine, fromColumn, fromLine);
    // The source is still whole at this point, as it is detached only after the copy and after
    // being recorded.
    RecordCellForUndo(fromColumn, fromLine);
    DetachCellItems(fromColumn, fromLine);
}

void DropRecorded(int32_t column, int32_t line) {
    RecordCellForUndo(column, line);
    DetachCellItems(column, line);
}

// Empties the buffer for a block of `entries` cells.
void PrepareBuffer(int32_t entries) {
    DimensionClipBuffer(entries);
    // List 0 is kept as an empty placeholder, because a cell's listNumber of 0 means that it has
    // no items.
    gBufferItemLists.assign(1, ItemList{});
    gBufferListCount = 0;
    SetBufferHeader(gVoiceCount, gBlockCopyKind);
}

// Entries are numbered from 1 by both copy methods and both paste methods. The measure index is
// stored next to the items so that LoadEntry can set it again.
void SaveEntry(int32_t column, int32_t line, int32_t entry) {
    SaveCellToBuffer(column, line, entry);
    gBufferCells[static_cast<size_t>(entry)].measureIndex = gCellGrid(column, line).measureIndex;
}

void LoadEntry(int32_t column, int32_t line, int32_t entry) {
    RecordCellForUndo(column, line);
    LoadCellFromBuffer(column, line, entry);
    // The block's cell count is kept apart from the buffer, so an entry number is checked before
    // the buffer is indexed.
    if (entry >= 0 && entry < static_cast<int32_t>(gBufferCells.size()))
        gCellGrid(column, line).measureIndex = gBufferCells[static_cast<size_t>(entry)].measureIndex;
}

bool EntryHasItems(int32_t entry) {
    return entry >= 0 && entry < static_cast<int32_t>(gBufferCells.size()) &&
           gBufferCells[static_cast<size_t>(entry)].listNumber != 0;
}

// Number of positions from (column, system) up to, not including, (endColumn, endSystem).
int64_t PositionsBetween(int32_t column, int32_t system, int32_t endColumn, int32_t endSystem, int32_t h) {
    const VoiceWalk walk(0, h);
    // An end before the start gives 0, so that the buffer is not dimensioned with a negative size.
    return std::max<int64_t>(0, walk.Position(endColumn, endSystem) - walk.Position(column, system));
}

// The chosen count equals a full row, head columns included. The all-voice shifts then offer the
// line texts for moving too.
bool IsWholeRowChoice() { return gInsertDeleteCount == gEndColumn - gFirstColumn; }

}  // namespace

std::u16string MeasureFullDropText() {
    return gLanguage == 0 ? u"本小节已满,超出小节线的音符已删除,UNDO恢复"
                          : u"本小節已滿,超出小節線的音符已刪除,UNDO恢復";
}

// A voice that starts in the note columns has only those columns on each line, so a whole-row
// choice is cut down to them. With first column 0, first note column 4 and end column 40, a choice
// of 40 moves 36 positions, exactly one line on with the column unchanged.
int32_t OneVoiceMoveWidth() {
    if (IsWholeRowChoice() && gEditColumn >= gFirstNoteColumn) return gEndColumn - gFirstNoteColumn;
    return gInsertDeleteCount;
}

void ClearSelectionMarks() {
    const int32_t last = ScoreLastLine();
    for (int32_t line = 0; line <= last; ++line)
        for (int32_t column = gFirstColumn; column <= gEndColumn; ++column) {
            if (!CopyHasItems(column, line)) continue;
            const int32_t number = LocateItemBySlot(column, line, kSlotSelection);
            // Clearing the code leaves the item in its list, so the cell still has items
            // afterwards.
            if (number != 0) CellItem(column, line, number)->code = 0;
        }
}

// Numbers the cells column by column and, within a column, voice by voice: with two voices,
// entries 1 and 2 are the first column and 3 and 4 the next. Writen counts in the same order, so
// the two loops must change together.
void EditCopy::Copyn() {
    // Old marks go before any cell is saved, so that they do not enter the buffer as active marks.
    ClearSelectionMarks();
    const int32_t h = StartColumn();
    const int32_t vc = gVoiceCount;
    int32_t system = FirstLineOfSystem(gBlockStartLine);
    const int32_t endSystem = FirstLineOfSystem(gBlockEndLine);
    PrepareBuffer(static_cast<int32_t>(PositionsBetween(gEditColumn, system, gBlockEndColumn, endSystem, h) * vc));
    CopyBz = 1;
    gBlockMarked = 1;
    int32_t k = 0;
    int32_t column = gEditColumn;
    while (system < endSystem || (system == endSystem && column < gBlockEndColumn)) {
        for (int32_t line = system; line < system + vc; ++line) {
            ++k;
            SaveEntry(column, line, k);
            // Marked after the save, so that the entry is taken before the new mark is set.
            if (IsMarkingTool()) MarkCell(column, line);
        }
        // The cell at gEndColumn is not part of the block; the walk goes on at the start column of
        // the next system.
        if (++column >= gEndColumn) {
            column = h;
            system += vc;
        }
    }
    gBlockCellCount = k;
    RedrawCurrentPage(0);
}

// Follows one voice, one entry for each position. Barline positions are counted too, so the
// distances between the copied notes stay as they were.
void EditCopy::Copyn2() {
    ClearSelectionMarks();
    const int32_t h = StartColumn();
    int32_t line = gBlockStartLine;
    PrepareBuffer(static_cast<int32_t>(PositionsBetween(gEditColumn, line, gBlockEndColumn, gBlockEndLine, h)));
    CopyBz = 2;
    gBlockMarked = 1;
    int32_t k = 0;
    int32_t column = gEditColumn;
    while (line < gBlockEndLine || (line == gBlockEndLine && column < gBlockEndColumn)) {
        ++k;
        if (CopyIsBarlinePosition(column, line)) {
            // A barline position leaves its entry empty.
            if (k >= static_cast<int32_t>(gBufferCells.size())) gBufferCells.resize(static_cast<size_t>(k) + 1);
            // SaveEntry is skipped for a barline, so the entry is blanked here; Writen2 recognises
            // it by its missing items.
            gBufferCells[static_cast<size_t>(k)] = ScoreCell{};
        } else {
            SaveEntry(column, line, k);
        }
        if (IsMarkingTool()) MarkCell(column, line);
        if (++column >= gEndColumn) {
            column = h;
            line += gVoiceCount;
        }
    }
    gBlockCellCount = k;
    RedrawCurrentPage(0);
}

void EditCopy::Writen() {
    gGridRebuildPending = 1;
    const int32_t count = gBlockCellCount;
    if (count <= 0) return;
    const int32_t vc = gVoiceCount;
    const int32_t h = StartColumn();
    const int32_t width = gEndColumn - h;
    int32_t system = FirstLineOfSystem(gEditLine);
    int32_t column = gEditColumn;
    // Grow the score first, so that the whole block is written.
    const int64_t positions = (count + vc - 1) / vc;
    // Offset of the block's last column from the start column, with a partly filled column counted
    // whole. Ten cells in two voices are 5 columns; from offset 6 the last offset is 10, which at
    // width 8 lies one system further on.
    const int64_t lastOffset = (column - h) + positions - 1;
    GrowScoreToSystemOf(static_cast<int32_t>(system + vc * (lastOffset / width)));
    int32_t k = 0;
    while (true) {
        for (int32_t line = system; line < system + vc; ++line) {
            ++k;
            LoadEntry(column, line, k);
            // Checked after each cell, not each column, as the count need not be a multiple of the
            // voice count.
            if (k >= count) return;
        }
        if (++column >= gEndColumn) {
            column = h;
            system += vc;
        }
    }
}

// Writes one voice and leaves the barlines already in the score alone.
void EditCopy::Writen2() {
    gGridRebuildPending = 1;
    const int32_t count = gBlockCellCount;
    if (count <= 0) return;
    const int32_t h = StartColumn();
    int32_t line = gEditLine;
    int32_t column = gEditColumn;
    int32_t k = 0;
    while (true) {
        // Grown line by line, since the barlines met on the way can make the block reach further
        // than its entry count tells.
        GrowScoreToSystemOf(line);
        ++k;
        if (CopyIsBarlinePosition(column, line)) {
            // Only an entry with items waits. An empty one is used up by the barline, so a copied
            // barline position that meets a barline keeps the following notes in step.
            if (EntryHasItems(k)) --k;  // the entry waits for the next position
        } else {
            LoadEntry(column, line, k);
        }
        if (k >= count) return;
        if (++column >= gEndColumn) {
            column = h;
            line += gVoiceCount;
        }
    }
}

// Moves every voice s columns to the right from the anchor on. It works from the last system back
// and from right to left, so each destination has already been vacated; the other direction would
// overwrite cells not yet moved.
void EditCopy::Yidongn() {
    const int32_t vc = gVoiceCount;
    const int32_t s = gBlockCellCount / vc;
    if (s <= 0) return;
    gGridRebuildPending = 1;
    DistributeAllLyrics();
    const int32_t h = StartColumn();
    const int32_t width = gEndColumn - h;
    const int32_t anchorSystem = FirstLineOfSystem(gEditLine);
    for (int32_t system = FirstLineOfSystem(ScoreLastLine()); system >= anchorSystem; system -= vc) {
        const int32_t lowest = system == anchorSystem ? gEditColumn : h;
        // The cell at gEndColumn stays where it is (see the header).
        for (int32_t column = gEndColumn - 1; column >= lowest; --column)
            for (int32_t line = system + vc - 1; line >= system; --line) {
                if (!CopyHasItems(column, line)) continue;
                // Columns past the row's end carry over into later systems. With h = 4, width 8
                // and s = 3, column 10 gives b = 9, so the cell goes to column 5 one system down.
                const int32_t b = s + column - h;
                const int32_t toColumn = h + b % width;
                const int32_t toLine = line + vc * (b / width);
                GrowScoreToSystemOf(toLine);
                MoveRecorded(toColumn, toLine, column, line);
            }
    }
    // In a whole-row move s equals the width, so each cell keeps its column and goes down one
    // system; the line texts can then follow unchanged.
    if (IsWholeRowChoice()) 插入一行文本(anchorSystem);
}

// Takes a negative cell count and moves every voice left. Going from left to right, each
// destination has been vacated or dropped before a later cell arrives.
void EditCopy::Yidongna() {
    const int32_t vc = gVoiceCount;
    const int32_t s = -gBlockCellCount / vc;
    if (s <= 0) return;
    gGridRebuildPending = 1;
    const int32_t anchorSystem = FirstLineOfSystem(gEditLine);
    // The syllables are spread before any line text moves, so that they stay with their notes.
    DistributeAllLyrics();
    const int32_t h = StartColumn();
    const int32_t width = gEndColumn - h;
    for (int32_t system = anchorSystem; system <= ScoreLastLine(); system += vc) {
        const int32_t first = system == anchorSystem ? gEditColumn : h;
        for (int32_t column = first; column < gEndColumn; ++column)
            for (int32_t line = system; line < system + vc; ++line) {
                if (!CopyHasItems(column, line)) continue;
                int32_t toColumn = column - s;
                int32_t toLine = line;
                // Wraps back into earlier systems: with h = 4, width 8 and s = 3, column 5 becomes
                // 2 and then 10, one system up.
                while (toColumn < h) {
                    toColumn += width;
                    toLine -= vc;
                }
                // Cells that would land before the anchor are the deleted ones. A negative line is
                // tested first, before its system is looked up.
                const bool beforeAnchor =
                    toLine < 0 || FirstLineOfSystem(toLine) < anchorSystem ||
                    (FirstLineOfSystem(toLine) == anchorSystem && toColumn < gEditColumn);
                if (beforeAnchor) DropRecorded(column, line);
                else MoveRecorded(toColumn, toLine, column, line);
            }
    }
    if (IsWholeRowChoice()) 删除一行文本(anchorSystem);
}

// Opens n positions for one voice inside its measure, without touching anything from the closing
// barline on. Where no barline follows the anchor, nothing moves.
void EditCopy::Yidongc() {
    dropped_ = 0;
    const int32_t n = OneVoiceMoveWidth();
    const int32_t anchorLine = gEditLine;
    const int32_t last = ScoreLastLine();
    // The closing barline of the measure.
    int32_t barColumn = -1, barLine = -1;
    for (int32_t line = anchorLine; line <= last && barLine < 0; line += gVoiceCount) {
        const int32_t first = line == anchorLine ? gEditColumn : gFirstNoteColumn;
        // Includes gEndColumn, since a barline may stand at the row's end.
        for (int32_t column = first; column <= gEndColumn; ++column)
            if (CopyIsBarlinePosition(column, line)) {
                barColumn = column;
                barLine = line;
                break;
            }
    }
    if (barLine < 0 || n <= 0) return;
    gGridRebuildPending = 1;
    DistributeAllLyrics();
    const VoicePath path(anchorLine);
    const int64_t anchor = path.Position(gEditColumn, anchorLine);
    const int64_t limit = path.Position(barColumn, barLine);  // nothing may land at or past it
    // Runs backwards so that each note moves into a place already left by the one after it.
    for (int64_t p = limit - 1; p >= anchor; --p) {
        int32_t column = 0, line = 0;
        path.Cell(p, column, line);
        if (!CopyHasItems(column, line) || CopyIsBarlinePosition(column, line)) continue;
        const int64_t to = path.Forward(p, n);
        // With the barline at 20 and n = 3, a note at 16 goes to 19 and stays, while one at 17
        // steps over the barline to 21 and is dropped and counted for the message.
        if (to >= limit) {
            ++dropped_;
            DropRecorded(column, line);
            continue;
        }
        int32_t toColumn = 0, toLine = 0;
        path.Cell(to, toColumn, toLine);
        CopyThenDetach(toColumn, toLine, column, line);
    }
    if (dropped_ > 0) CurrentScoreWindow().SetStatusText(kStatusPanel, MeasureFullDropText());
}

// Shifts the voice up to the end of the score, with no limit at a barline. Barlines keep their
// places and the notes jump over them, so notes can pass into later measures and the score grows
// where needed.
void EditCopy::YidongE() {
    const int32_t n = OneVoiceMoveWidth();
    if (n <= 0) return;
    gGridRebuildPending = 1;
    DistributeAllLyrics();
    const int32_t anchorLine = gEditLine;
    const int32_t lastVoiceLine = anchorLine + gVoiceCount * ((ScoreLastLine() - anchorLine) / gVoiceCount);
    const VoicePath path(anchorLine);
    const int64_t anchor = path.Position(gEditColumn, anchorLine);
    const int64_t end = path.Position(gEndColumn - 1, lastVoiceLine);
    for (int64_t p = end; p >= anchor; --p) {
        int32_t column = 0, line = 0;
        path.Cell(p, column, line);
        if (!CopyHasItems(column, line) || CopyIsBarlinePosition(column, line)) continue;
        int32_t toColumn = 0, toLine = 0;
        path.Cell(path.Forward(p, n), toColumn, toLine);
        GrowScoreToSystemOf(toLine);
        MoveRecorded(toColumn, toLine, column, line);
    }
}

void EditCopy::Yidongd() { DeleteInVoice(gCurrentTool == 67 || gMoveMode == 2); }

// Closes n positions of one voice, reading from left to right so that the destinations are already
// vacated. With stopAtBarline the shift ends at the first barline; otherwise later notes jump back
// over the barlines, which stay.
void EditCopy::DeleteInVoice(bool stopAtBarline) {
    const int32_t n = OneVoiceMoveWidth();
    if (n <= 0) return;
    gGridRebuildPending = 1;
    DistributeAllLyrics();
    const int32_t anchorLine = gEditLine;
    const VoicePath path(anchorLine);
    const int64_t anchor = path.Position(gEditColumn, anchorLine);
    for (int32_t line = anchorLine; line <= ScoreLastLine(); line += gVoiceCount) {
        const int32_t first = line == anchorLine ? gEditColumn : path.first;
        for (int32_t column = first; column <= gEndColumn; ++column) {
            if (!CopyHasItems(column, line)) continue;
            if (CopyIsBarlinePosition(column, line)) {
                if (stopAtBarline) return;
                continue;
            }
            if (column == gEndColumn) continue;  // stays at the line end
            const int64_t to = path.Backward(path.Position(column, line), n);
            // With anchor 10, n = 2 and no barline near, the cells at 10 and 11 fall before the
            // anchor and are dropped, and the one at 12 moves to 10.
            if (to >= anchor) {
                int32_t toColumn = 0, toLine = 0;
                path.Cell(to, toColumn, toLine);
                CopyThenDetach(toColumn, toLine, column, line);
            } else {
                DropRecorded(column, line);
            }
        }
    }
}

namespace {

// A step keeps the lyric text of every line it records a cell of: recording the line's first
// cell lets the undo give a moved line text back.
void RecordLyricLineForUndo(int32_t line) { RecordCellForUndo(gFirstColumn, line); }

}  // namespace

void EditCopy::删除一行文本(int32_t line) {
    if (gToolSubState != 9 || gLyricDeleteArmed != 1) return;
    const int32_t last = ScoreLastLine();
    // Goes upwards through the lines, each taking the text of the same voice one system down
    // before that line is itself refilled.
    for (int32_t i = line; i <= last; ++i) {
        RecordLyricLineForUndo(i);
        RecordLyricLineForUndo(i + gVoiceCount);
        LyricTextOfLine(i) = LyricTextOfLine(i + gVoiceCount);
        LyricTextOfLine(i + gVoiceCount).clear();
    }
}

void EditCopy::插入一行文本(int32_t line) {
    if (gToolSubState != 9 || gLyricInsertArmed != 1) return;
    int32_t last = ScoreLastLine();
    // The texts of the last system would pass the end of the score: grow it by one system.
    for (int32_t i = std::max(line, last - gVoiceCount + 1); i <= last; ++i)
        if (!LyricTextOfLine(i).empty()) {
            SetScoreLineCount(last + gVoiceCount);
            last += gVoiceCount;
            break;
        }
    for (int32_t i = last; i >= line + gVoiceCount; --i) {
        RecordLyricLineForUndo(i);
        RecordLyricLineForUndo(i - gVoiceCount);
        LyricTextOfLine(i) = LyricTextOfLine(i - gVoiceCount);
        LyricTextOfLine(i - gVoiceCount).clear();
    }
}

namespace {

void RunOneVoiceCommand(int32_t column, int32_t line, void (EditCopy::*member)()) {
    gEditColumn = column;
    gEditLine = line;
    // The step must begin before the member runs, as the member records its cells while it moves
    // them.
    BeginUndoStep();
    const int32_t saved = gBlockCellCount;
    (gEditCopy.*member)();
    gBlockCellCount = saved;
    CurrentScoreWindow().ClearPagePicture();
    RedrawCurrentPage(0);
}

void RunAllVoiceCommand(int32_t column, int32_t line, int32_t sign, void (EditCopy::*member)()) {
    gEditColumn = column;
    gEditLine = line;
    const int32_t saved = gBlockCellCount;
    // Needs gEditColumn already set, since the width depends on it. Two voices, width 4 and sign
    // -1 give -8, from which Yidongna gets s = 4. The copied block's own count is put back
    // afterwards, so that it can still be pasted.
    gBlockCellCount = sign * gVoiceCount * OneVoiceMoveWidth();
    BeginUndoStep();
    (gEditCopy.*member)();
    CurrentScoreWindow().ClearPagePicture();
    gBlockCellCount = saved;
    RedrawCurrentPage(0);
}

}  // namespace

void InsertSpaceInMeasure(int32_t column, int32_t line) {
    RunOneVoiceCommand(column, line, &EditCopy::Yidongc);
}
void InsertSpaceAcrossMeasures(int32_t column, int32_t line) {
    RunOneVoiceCommand(column, line, &EditCopy::YidongE);
}
// Whether the shift stops at the first barline is decided in Yidongd from the current tool and
// move mode, not by the caller.
void DeleteSpace(int32_t column, int32_t line) { RunOneVoiceCommand(column, line, &EditCopy::Yidongd); }
void InsertSpaceAllVoices(int32_t column, int32_t line) {
    RunAllVoiceCommand(column, line, 1, &EditCopy::Yidongn);
}
void DeleteSpaceAllVoices(int32_t column, int32_t line) {
    // The sign must be negative here: Yidongna returns at once for a positive count.
    RunAllVoiceCommand(column, line, -1, &EditCopy::Yidongna);
}

}  // namespace notarion
