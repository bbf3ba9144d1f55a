#pragma once
// The two timers of the main window. Timer1 (56 ms) moves the input-cursor marker during
// keyboard entry, counts ticks and autosaves into "temp.mus", runs the title ticker and sends
// the note-off of a note sounded at entry. Timer2 (1 ms) carries out the work that playback
// posts while it runs its loop on the worker thread: a scroll value, a page switch and the
// clean-up when playback ends.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "files/score_file.h"
#include "input/input_cursor.h"
#include "input/audition.h"
#include "input/tool_state.h"
#include "playback/play_commands.h"

namespace notarion {

inline constexpr int kTimer1IntervalMs = 56;
inline constexpr int kTimer2IntervalMs = 1;
inline constexpr int kAutosaveTicks = 2600;
// The tick count of Timer1: a whole number, so that counting goes on however long the program
// runs (a float stops growing after 2^24 ticks, about eleven days).
extern uint64_t gTimer1Ticks;
// The stamp of what this run last wrote into the autosave file (`StampOfScore`: which score, its
// edit count and a fingerprint of the rest); none before its first write (the file may hold an
// earlier run's score). The autosave writes at its tick whenever the open score's stamp differs
// from it, whatever the modified mark says.
extern std::optional<ScoreSaveStamp> gAutosavedStamp;

// Places the input-cursor marker "V" over the cursor's column and row as the page now stands
// (during keyboard entry); Timer1 calls it at each tick, and a zoom at once, so that the marker
// never stands where the old zoom put it.
void MoveCursorMarker();
// Not 0: the last run ended abnormally and its autosave file must not be overwritten: the first
// autosave keeps that file under a dated name before it writes, and says why it was kept.
// kOldAutosaveNotRecovered: it was not recovered (a file named on the command line, a failed
// recovery, autosave off); kOldAutosaveRecoveredInPart: it was damaged and recovered only up to
// its damage.
extern int32_t gKeepOldAutosave;
inline constexpr int32_t kOldAutosaveNotRecovered = 1;
inline constexpr int32_t kOldAutosaveRecoveredInPart = 2;
// 1: another running copy of the program held the data folder when this one started. That copy
// owns the running marker of "deza.ini" and "temp.mus": this one never autosaves, and keeps the
// marker it finds when it writes "deza.ini" at exit.
extern int32_t gAnotherCopyRuns;
inline constexpr int32_t kNoPendingScroll = -1000;

// Title ticker.
extern int32_t gTickerOn;          // 1: the ticker runs
extern int32_t gTickerStep;        // 1 to 45
extern int32_t gTickerRounds;      // steps done after the step reached 45
extern int32_t gTickerRoundLimit;  // rounds after which it stops
extern int32_t gTickerItem;        // entry of gTipTexts shown
extern uint32_t gLastTickerTime;   // clock time of the last ticker step
inline constexpr int kTickerPadLength = 45;

extern int32_t gSavingAutosave;  // 1 while an autosave runs


// Work posted for Timer2 while gFormsReady is 1 (playback running its loop).
extern int32_t gFormsReady;
extern int32_t gPendingScroll3;     // kNoPendingScroll: none
extern int32_t gRequestedPage;
extern int32_t gShownPage;

// Entry modes that move the input-cursor marker and forbid closing: gKeyEntryMode and
// gKeyboardPianoMode belong to the play commands' input-mode toggles. The input cursor
// (gCursorColumn, gCursorLine) and the sound of an entered note (gAudition*) belong to note
// input.


// The autosave file in the per-user data folder.
std::filesystem::path AutosavePath();
// Writes the whole score to the autosave file through a temporary file and a rename. False
// when that fails (the old autosave stays).
bool WriteAutosave();
// The status-bar note of a failed autosave, in the current script.
std::u16string AutosaveFailedNote();
// Moves the autosave file to "temp-<date>-<time>.mus" beside it (never over another file) and
// names it in `kept`; true also when there was no file (`kept` empty).
bool KeepOldAutosave(std::filesystem::path& kept);
// The status-bar note that names the kept file, for a file kept for the reason `why` (a value
// of gKeepOldAutosave): a file recovered in part is called the damaged one recovered in part.
std::u16string KeptAutosaveNote(const std::filesystem::path& kept,
                                int32_t why = kOldAutosaveNotRecovered);
// Moves aside, once, the autosave of a run that ended abnormally and was not recovered whole
// (gKeepOldAutosave not 0); `note` then tells where it went. False when it could not be moved.
bool MoveOldAutosaveAside(std::u16string& note);

void Timer1_Timer();
void Timer2_Timer();
// Mouse-down on the marker hides it.
void 界面光标_MouseDown();

// Puts the timers' state back to how the program starts.
void ResetMainWindowTimers();

}  // namespace notarion
