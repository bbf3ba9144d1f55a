#pragma once
// Undo and redo by cell snapshots. Every command that changes cells opens a step with
// BeginUndoStep and records each cell before its first change with RecordCellForUndo. Undoing a
// step writes the recorded cells back (recording what it overwrites into a redo step). Steps live
// in two rings of 31, so 30 steps can be undone, and the two rings together hold about
// kUndoByteBudget bytes at most: a step that passes it drops the oldest steps first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/score_state.h"
#include "model/score_store.h"

namespace notarion {

// One recorded cell: its whole items (all attributes and the slot), count and list number.
struct UndoCellSnapshot {
    std::vector<ScoreItem> items;  // items 1..itemCount at indexes 0..itemCount-1
    int32_t itemCount = 0;
    int32_t listNumber = 0;
    int32_t column = 0;
    int32_t line = 0;
    int32_t pageFirstLine = 0;
    std::u16string lyricText;  // the lyric text of the cell's line
    bool lyricsInCells = false;  // lyrics followed the notes: the cells held them, not only the text
};

// One undo or redo step (`Ctrlz`: what Ctrl+Z takes back).
class Ctrlz {
public:
    int32_t count = 0;   // number of snapshots
    // Direction flag of the step ("Ctrl-Z state"): 0 idle, 1 being undone, 2 being redone.
    int32_t Ctrlbz = 0;
    // The last line of the score (settings value 62) when the step was opened; below 0: none.
    float lastLine = -1.0f;
    // A step of a command whose changes reach beyond single cells holds the score's tables as
    // they were instead of cell snapshots; undoing it puts them back whole.
    std::shared_ptr<const ScoreState> state;
    // True when the command of the step told the user to press undo to cancel it: the step
    // stays even when it changes nothing, so that undo takes back that command alone.
    bool kept = false;
    // True when opening the step moved the floor on, putting the oldest step out of reach to
    // make room for it: a step joined to the one before it or withdrawn gives that step back.
    bool movedFloor = false;
    // The score's title before a command of the step changed it; none when the step leaves the
    // title alone.
    std::optional<std::u16string> titleBefore;
    // Measure-settings records (by index) and settings floats (by number) as they were before
    // the step's first change of each; empty when the step leaves them alone.
    std::vector<std::pair<int32_t, MeasureState>> measuresBefore;
    std::vector<std::pair<int32_t, float>> settingsBefore;
    // True when the step holds nothing to restore.
    bool Empty() const {
        return count == 0 && !state && !titleBefore && measuresBefore.empty() && settingsBefore.empty();
    }
    // Restores the step, newest snapshot first.
    void Back();
    // Appends a snapshot of the cell.
    void Join(int32_t column, int32_t line);
    // Puts a snapshot taken earlier in front of the step's snapshots: restored last, it wins
    // over every later snapshot of the same cell.
    void JoinOldest(UndoCellSnapshot snapshot);
    // Puts the snapshots of an earlier step in front of all of this step's, where later
    // JoinOldest calls do not pass them: the step then gives back the cells as they were before
    // the earlier step.
    void JoinEarlierStep(const Ctrlz& earlier);
    // Calls `visit` on every snapshot in the order Back restores them: the newest first.
    template <class Visit>
    void ForEachNewestFirst(Visit&& visit) const {
        for (auto it = joined_.rbegin(); it != joined_.rend(); ++it) visit(*it);
        for (const UndoCellSnapshot& snapshot : oldest_) visit(snapshot);
        for (auto it = earlier_.rbegin(); it != earlier_.rend(); ++it) visit(*it);
    }
    // The memory the step holds, in bytes: its snapshots and its score state.
    size_t Bytes() const;

private:
    // Snapshots from first restored to last restored are: joined_ from its end, oldest_ from
    // its start, earlier_ from its end. Each list only grows at its end, so recording a cell
    // never moves the snapshots already kept.
    std::vector<UndoCellSnapshot> joined_;   // Join, in the order joined
    std::vector<UndoCellSnapshot> oldest_;   // JoinOldest, in the order joined
    std::vector<UndoCellSnapshot> earlier_;  // from earlier steps, oldest first
    size_t bytes_ = 0;  // of the snapshots
    // The size of `state`, measured once for the state it was measured for.
    mutable std::weak_ptr<const ScoreState> measuredState_;
    mutable size_t stateBytes_ = 0;
    const UndoCellSnapshot* Newest() const;
};

// The bytes the undo and redo rings may hold together. A step that would pass it drops whole
// steps, the oldest first: those nothing reaches any more, then the oldest that undo reaches.
// A step redo reaches is never dropped, so redo always goes back to the newest edit; nor is the
// step being recorded or restored, so one step larger than the budget is kept alone. Undoing
// makes a redo step as large as the step it takes back, so the budget limits how many undos are
// left: with steps of S bytes it holds K = budget / S of them (at least one), and ceil(K / 2)
// of those can be undone; the last undo may take the rings past the budget by its redo step,
// until the next edit. Small edits never come near the budget: all 30 steps stay.
inline constexpr size_t kUndoByteBudget = size_t{128} * 1024 * 1024;
// The budget in force (kUndoByteBudget unless changed); returns the one it replaces.
size_t SetUndoByteBudget(size_t bytes);
// The bytes both rings hold now.
size_t UndoRingBytes();
// The bytes one snapshot holds.
size_t SnapshotBytes(const UndoCellSnapshot& snapshot);

inline constexpr int kUndoRingSize = 31;
extern std::array<Ctrlz, kUndoRingSize> gUndoRing;
extern std::array<Ctrlz, kUndoRingSize> gRedoRing;
extern int32_t gUndoIndex;
extern int32_t gRedoIndex;
extern int32_t gUndoNewest;
extern int32_t gLastUndoAction;  // 0 edit, 1 undo, 2 redo

// Settings floats of the rings: the slot that is never undone, and 1 while a step is restored.
inline constexpr int kSettingUndoFloor = 660;
inline constexpr int kSettingUndoRestoring = 665;

// Opens a new step, unless a ScopedUndoStep is open: then the cells join that step.
void BeginUndoStep();
// True from BeginUndoStep until the rings are emptied (CreateUndoRings, ResetUndoRings). A
// routine that records what it changes into whatever step its caller opened (the grouping of
// the measure check) records nothing while no step is open: a whole-score command that empties
// the rings and then regroups (a MIDI import, a notation conversion) would otherwise leave
// part of itself to undo.
bool UndoStepOpen();
void RecordCellForUndo(int32_t column, int32_t line);
// Records the score's title before the open step's first change of it, so that undoing the step
// gives the title back (and redo the changed one).
void RecordTitleForUndo();
// Records measure-settings record `index`, or the settings float `number`, before the open
// step's first change of it, so that undoing the step gives it back (and redo the changed one).
void RecordMeasureStateForUndo(int32_t index);
void RecordSettingForUndo(int32_t number);
// Undo and redo; true when the step put the score's tables back whole (line records and voices
// included) or changed the score's last line (an insert, paste or import that added systems),
// so that the caller lays the lines and pages out again.
bool UndoStep();
bool RedoStep();
void CreateUndoRings();
// Counts the times the rings were emptied (CreateUndoRings, ResetUndoRings): a command that drops
// the undo history inside a larger command leaves the outer command nothing to record.
uint64_t UndoRingsGeneration();

// The cell as it stands now, as a step would record it.
UndoCellSnapshot TakeCellSnapshot(int32_t column, int32_t line);
// True when the cell's items (and its line's lyric text) are those of the snapshot.
bool CellMatchesSnapshot(const UndoCellSnapshot& snapshot);
// Writes a snapshot back into its cell, outside the rings.
void RestoreCellSnapshot(const UndoCellSnapshot& snapshot);
// Records a snapshot taken before the open step's first change of its cell.
void RecordCellSnapshotForUndo(UndoCellSnapshot snapshot);

// An edit left half done: the cells an arc's first end was written into (by the first click of
// the arc tools, the volta's start through the lines of its system, or by the key that types a
// head), while the arc's other end has not come. A save, the autosave, a part written out and
// the save question write those cells without the first end, as `without` gives each of them
// (nothing: the cell as it stands, the first end gone meanwhile), so that no file holds an arc's
// or volta's start without its end; the score keeps the start for the other end. One edit at a
// time: a new one replaces it; a release by another `without` than the one held is ignored.
// The newest step, when the cells are held, is the one that wrote the half-done edit.
using CellWithoutHalfEdit = std::optional<UndoCellSnapshot> (*)(int32_t column, int32_t line);
void HoldCellsBackFromSaves(int32_t column, int32_t firstLine, int32_t lastLine, CellWithoutHalfEdit without);
void ReleaseCellHeldBack(CellWithoutHalfEdit without);
// The cell (column, line) as a save writes it, when it is a held-back cell and still holds the
// half-done edit; nothing otherwise (the cell as it stands).
std::optional<UndoCellSnapshot> CellHeldBackFromSaves(int32_t column, int32_t line);
// True when the newest step is the one after the slot `step` of the rings' generation `rings`,
// and that step wrote nothing a save writes: only the half-done edit held back from saves (its
// cells still holding it), no other cell, title, measure or setting left changed. A save then
// writes what it wrote with the history at `step`.
bool OnlyHeldBackEditSince(uint64_t rings, int32_t step);
// The open (newest) step.
const Ctrlz& OpenUndoStep();
// True when the open step changed the score: a cell it recorded no longer matches what it
// recorded, or the score's last line is no longer `lastLineBefore`.
bool OpenUndoStepChangedScore(float lastLineBefore);

// For a command that tells the user to press undo to cancel it: the open step is kept even when
// the command changed nothing, with the cell (column, line) recorded in it, so that it holds
// something to restore; undo then takes back that command and nothing before it.
void KeepOpenUndoStep(int32_t column, int32_t line);
// True when the open step is kept although it may change nothing.
bool OpenUndoStepKept();

// Remembers the rings as they are, so that a step opened afterwards can be taken back whole
// when it turns out to change nothing: Discard() puts the rings, their indexes and the undo and
// redo commands' states back as they were.
class UndoCheckpoint {
public:
    UndoCheckpoint();
    void Discard();

private:
    int32_t undoIndex_, redoIndex_, undoNewest_, lastUndoAction_;
    uint64_t stepOpenedIn_;
    float floor_;
    // The step in the slot a new step takes, kept only while redo reaches it: otherwise the slot
    // lies past the newest edit (or is the floor), where neither undo nor redo goes.
    std::optional<Ctrlz> nextSlot_;
};

// One step for a command of its own, or for a command made of several commands that each open
// their own step: the outermost scope opens the step, and the steps the others open join it.
// When the outermost scope closes on a step that changed nothing (it recorded nothing, or every
// cell it recorded is as it was and the last line is where it was), the step is taken back with
// the rings as they were before it opened, so that undo and redo reach what they reached before;
// a step the command kept for a message that tells the user to press undo stays, and so does
// everything when the command emptied the rings.
class ScopedUndoStep {
public:
    ScopedUndoStep();
    ~ScopedUndoStep();
    ScopedUndoStep(const ScopedUndoStep&) = delete;
    ScopedUndoStep& operator=(const ScopedUndoStep&) = delete;

private:
    std::optional<UndoCheckpoint> checkpoint_;  // only in the scope that opened the step
    int32_t slot_ = 0;                          // the slot of the step it opened
    uint64_t ringsGeneration_ = 0;
    float lastLineBefore_ = 0;
};
void ResetUndoRings();

// One undo step for a dialog whose changes reach beyond single cells (line records, voices and
// their count): made when the dialog opens, committed when it closes. When the score then
// differs, the steps recorded meanwhile (by commands the dialog ran) give way to one step that
// gives the whole score back as it was at the opening; the voice commands' ring reset is undone
// with them. Nothing changed: no step, and the rings stay as they are.
class ScoreStateUndoStep {
public:
    ScoreStateUndoStep();
    // True when a step was made.
    bool Commit();

private:
    UndoCheckpoint checkpoint_;
    std::shared_ptr<ScoreState> before_;
    std::vector<float> settingsBefore_;
};

// The open step takes in the step at `previousIndex`, the one just before it: two commands
// become one undo step, which gives back the cells as they were before the earlier one. False,
// and nothing changes, when that step is not the one just before the open step or is empty.
bool JoinPreviousUndoStep(int32_t previousIndex);
// Takes back the newest step at `index` without offering it for redo (a command abandoned
// half-way): its cells and the score's last line go back to how the step found them. False,
// and nothing changes, when `index` is not the newest step or the step holds nothing to take
// back. A command that opened the step itself also puts the rings back as they were with an
// UndoCheckpoint taken before it opened the step (opening a step takes an undo slot and puts
// the undone steps out of redo's reach).
bool WithdrawUndoStep(int32_t index);

}  // namespace notarion
