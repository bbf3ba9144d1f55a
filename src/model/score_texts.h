#pragma once
// The texts and drawing options a score file stores with the score, and the state of the open
// score as a file. A new score resets them; none of them is a program option.
#include <cstdint>
#include <string>

namespace notarion {

extern int32_t gScoreModified;         // 1 = unsaved changes since the last save
// Grows with every change of the score's notes and items: the edits marked by MarkScoreModified
// and the changes counted by CountScoreChange. The autosave compares it with the count it last
// wrote.
extern uint64_t gScoreEditCount;
// Marks an edit of the score: gScoreModified := 1, and gScoreEditCount counts it.
void MarkScoreModified();
// Counts a change of the score that leaves the modified mark as it is (undo and redo, cells
// recorded for undo, a new score's wizard): the autosave file must follow it all the same.
// Recording for undo and undo and redo count before they change the score; the work waiting for
// the next change (SetBeforeScoreChange) runs first.
void CountScoreChange();
// One piece of work that must see the score as it stands before its next change: it runs once,
// at the first of the places every edit passes before it changes the score (CountScoreChange, the
// opening of an undo step, of a dialog's whole-score step, undo and redo). The score files leave
// here the digest of a score just opened or saved that is taken when the program is idle, so that
// it is never taken of an edited score. Replaces the work waiting; null: none.
void SetBeforeScoreChange(void (*work)());
// Runs the waiting work, if any, and forgets it.
void BeforeScoreChange();
// Told of every change counted in gScoreEditCount, after it is counted (a paused playback run
// learns that the score it was built from changed). Null: nobody.
void SetScoreChangeWatcher(void (*watcher)());
extern std::u16string gScoreFilePath;  // the file the score was read from or saved to
extern std::u16string gScoreTitle;
extern std::u16string gComposerText;
extern std::u16string gLyricistText;
extern std::u16string gHeaderLong;     // a fourth score text kept with the score
extern int32_t gInfoWindowOff;         // 0 = the information window shows hints
extern std::u16string gBackgroundPicture;
// Entries of the score's value table: 25 the program folder, 30 to 32 the MIDI export texts.
extern std::u16string gVariantTable[40];

// The three texts of the MIDI export form, carried by the score file.
extern std::u16string gMidiWriteValue;     // title text
extern std::u16string gMidiCopyrightText;  // copyright text
extern std::u16string gMidiWriteBuffer;    // extra text

// Font zoom of the score style (1.0, 0.9 or 0.8); every text and glyph size is multiplied by it.
extern float gFontZoom;
extern int32_t gRepeatDrawStep;
extern int32_t gArcStyle;  // 2 Bezier arcs, 0 circle segments
extern std::u16string gTimbreMarkTexts[40];
extern int32_t gScoreHeaderFlag;
extern int32_t gLyricsOff;
extern int32_t gShowTimbre;

// Measure-number display options of the measure-number style dialog.
extern int16_t gBarNumberStyle;     // 1: measure numbers are shown
extern int32_t gBarNumberInterval;  // 0 every measure .. 6 every seventh, 7 first of each row
extern int32_t gBarNumberBoxOff;    // 0: the number is framed

extern int32_t gArcIdCounter;  // last arc id handed out

}  // namespace notarion
