#pragma once
// The block editor: copies a stretch of the score into the clip buffer and writes it back
// elsewhere, and opens or closes space by moving the later cells of one voice, or of all voices,
// along the lines. One object, gEditCopy, created at start-up; the commands below drive it.
//
// Reading order of a voice: its line in one system column by column (start column h to
// gEndColumn - 1), then the same voice's line in the next system. The cell at gEndColumn is not
// part of that order: the space commands leave it where it is, so it never meets the first cell
// of the next line. One-voice moves count only positions that are not barline positions: a cell
// flows over a barline instead of landing on it, and two cells never get the same destination.
#include <cstdint>
#include <string>

namespace notarion {

// The block and the anchor (see the block tools of note input).
extern int32_t gEditColumn, gEditLine;
extern int32_t gBlockStartLine, gBlockEndColumn, gBlockEndLine;
// After a copy the number of buffer entries of the block; during an all-voice move the distance
// in cells (voice count x columns, negative for a delete).
extern int32_t gBlockCellCount;
// 1 block taken for all voices, 2 for one voice (set by the caller before the copy).
extern int32_t gBlockCopyKind;
// 1 while selection marks (slot 47, code 1) are on the score.
extern int32_t gBlockMarked;

// The block editor. Its procedure names stay as the editor's commands call them: Copy = take
// the block into the buffer, Write = paste the buffer, Yidong = move cells ("移动"), with the
// suffix telling the range (n/na all voices, c/E/d one voice).
class EditCopy {
public:
    int32_t CopyBz = 0;  // 1 after Copyn, 2 after Copyn2

    // Pastes the buffer of a one-voice copy at the anchor, line by line of that voice.
    void Writen2();
    // Pastes the buffer of an all-voice copy at the anchor, system by system.
    void Writen();
    // Have no effect in this program; kept because the commands call them.
    void Kaifz2() {}
    void Kaifz() {}
    // Deletes in the anchor's voice; stops at the barline for tool 67 and the Delete key.
    void Yidongd();
    // Inserts in the anchor's voice inside its measure: cells pushed past the closing barline
    // are dropped and the status bar says so.
    void Yidongc();
    // Inserts in the anchor's voice through the rest of the score.
    void YidongE();
    // Moves every voice's cells left by the block distance (a delete in all voices).
    void Yidongna();
    // Deletes or inserts the lyric text of a line in gLyricTexts.
    void 删除一行文本(int32_t line);
    void 插入一行文本(int32_t line);
    // Moves every voice's cells right by the block distance (an insert in all voices).
    void Yidongn();
    // Takes the block of one voice into the buffer.
    void Copyn2();
    // Takes the block of all voices into the buffer.
    void Copyn();
    std::u16string ClassDebugID() const { return {}; }

    // The one-voice delete; stopAtBarline ends it at the first barline (tool 67 and the keyboard
    // delete). Yidongd decides from the current tool and the key mode.
    void DeleteInVoice(bool stopAtBarline);
    // Number of cells the last one-voice insert dropped behind the measure's closing barline.
    int32_t DroppedCells() const { return dropped_; }

private:
    int32_t dropped_ = 0;
};

extern EditCopy gEditCopy;

// Removes every block-selection mark (the code of the slot-47 items) of the score.
void ClearSelectionMarks();
// Width n of the one-voice moves: gInsertDeleteCount, or gEndColumn - gFirstNoteColumn for the
// whole-row choice with the anchor in a note column.
int32_t OneVoiceMoveWidth();

// The space commands at (column, line): each sets the anchor, opens one undo step, moves the
// cells, clears and redraws the page, and gives gBlockCellCount back its earlier value.
void InsertSpaceInMeasure(int32_t column, int32_t line);
void InsertSpaceAcrossMeasures(int32_t column, int32_t line);
void DeleteSpace(int32_t column, int32_t line);
void InsertSpaceAllVoices(int32_t column, int32_t line);
void DeleteSpaceAllVoices(int32_t column, int32_t line);

// Status text shown when an insert inside a full measure pushed notes past its closing barline.
std::u16string MeasureFullDropText();

}  // namespace notarion
