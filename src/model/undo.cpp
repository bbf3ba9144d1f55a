#include "model/undo.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "base/numeric.h"
#include "model/edit_state.h"
#include "model/lyrics.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"

namespace notarion {

std::array<Ctrlz, kUndoRingSize> gUndoRing;
std::array<Ctrlz, kUndoRingSize> gRedoRing;
int32_t gUndoIndex = 0;
int32_t gRedoIndex = 0;
int32_t gUndoNewest = 0;
int32_t gLastUndoAction = 0;

namespace {

// The line's lyric text given back as the snapshot holds it. A text that is the same already is
// not written: a write counts as a change of the lyrics, which every reader of them (the verses
// under each row) takes as a cause to read every line again.
void GiveBackLyricText(const UndoCellSnapshot& snapshot) {
    if (snapshot.line < 0 || std::as_const(gLyricTexts)[snapshot.line] == snapshot.lyricText) return;
    LyricTextOfLine(snapshot.line) = snapshot.lyricText;
}

constexpr int32_t kLastSlot = kUndoRingSize - 1;

int32_t NextSlot(int32_t slot) { return slot >= kLastSlot ? 0 : slot + 1; }
int32_t PreviousSlot(int32_t slot) { return slot <= 0 ? kLastSlot : slot - 1; }

int32_t gUndoStepNesting = 0;
size_t gUndoByteBudget = kUndoByteBudget;

// Counts the times the rings were emptied; a step is open while the generation in which the
// last BeginUndoStep opened it is the current one.
uint64_t gUndoRingsGeneration = 0;
constexpr uint64_t kNoStepOpened = std::numeric_limits<uint64_t>::max();
uint64_t gStepOpenedIn = kNoStepOpened;

// Heap bytes of a text beyond the object itself (none while it fits in the object).
size_t StringHeapBytes(const std::u16string& text) {
    constexpr size_t kInline = (sizeof(std::u16string) - 2 * sizeof(size_t)) / sizeof(char16_t) - 1;
    return text.capacity() > kInline ? (text.capacity() + 1) * sizeof(char16_t) : 0;
}

// The bytes of a score state: cells, items, line records, lyric texts and measure settings.
size_t ScoreStateBytes(const ScoreState& state) {
    const auto columns = static_cast<size_t>(state.cells.LastColumn() - state.cells.FirstColumn() + 1);
    const auto rows = static_cast<size_t>(std::max(0, state.cells.LastLine() + 2));
    size_t bytes = sizeof(ScoreState) + columns * rows * sizeof(ScoreCell);
    for (const ItemList& list : state.itemLists) {
        bytes += sizeof(ItemList) + list.Last() * sizeof(ScoreItem);
        for (size_t n = 1; n <= list.Last(); ++n)
            if (!list[n].text.empty()) bytes += sizeof(std::u16string) + StringHeapBytes(list[n].text.str());
    }
    bytes += static_cast<size_t>(std::max(0, state.lineLayouts.LastIndex() + 2)) * sizeof(LineLayout);
    for (int32_t i = state.lyricTexts.FirstIndex(); i <= state.lyricTexts.LastIndex(); ++i)
        bytes += sizeof(std::u16string) + StringHeapBytes(state.lyricTexts[i]);
    bytes += state.drumMap.capacity() + state.measures.capacity() * sizeof(state.measures[0]) +
             state.settings.capacity() * sizeof(state.settings[0]);
    return bytes;
}

int32_t UndoFloor() { return RoundToLong(gSettingsFloats[kSettingUndoFloor]); }

// The undo command's toolbar button "a69" and menu item "undofh".
void SetUndoEnabled(bool enabled) {
    ScoreWindow& window = CurrentScoreWindow();
    window.SetToolbarButtonEnabled(u"a69", enabled);
    window.SetMenuItemEnabled(u"undofh", enabled);
}

// The redo command's toolbar button "a70" and menu item "redofh".
void SetRedoEnabled(bool enabled) {
    ScoreWindow& window = CurrentScoreWindow();
    window.SetToolbarButtonEnabled(u"a70", enabled);
    window.SetMenuItemEnabled(u"redofh", enabled);
}

size_t RingBytes() {
    size_t total = 0;
    for (const Ctrlz& step : gUndoRing) total += step.Bytes();
    for (const Ctrlz& step : gRedoRing) total += step.Bytes();
    return total;
}

// Ring distance from slot `from` forward to slot `to`.
int32_t SlotsForward(int32_t from, int32_t to) { return (to - from + kUndoRingSize) % kUndoRingSize; }

// Bytes that may still be recorded before the rings need another look: the room the budget had
// left at the last look. A command that moves the indexes or puts a step back sets it to 0, so
// that its first snapshot looks again; recording a snapshot costs no walk over the rings.
size_t gRoomBeforeLook = 0;

void LookAgainAtNextSnapshot() { gRoomBeforeLook = 0; }

// Drops whole steps until both rings hold no more than the budget, in this order: the steps
// neither undo nor redo can reach any more; then the steps undo reaches, the oldest first. A
// step redo reaches is never dropped, nor the step being recorded or restored (the undo ring's
// current one) nor, while it is restored, the redo step that takes in what it overwrites: when
// only such steps are left, the rings stay above the budget by the redo step being made until
// the next edit makes the undone steps unreachable. A dropped undo step is an empty one, where
// undo stops.
void KeepRingsWithinBudget() {
    size_t total = RingBytes();
    if (total <= gUndoByteBudget) {
        gRoomBeforeLook = gUndoByteBudget - total;
        return;
    }
    const bool restoring = gSettingsFloats[kSettingUndoRestoring] != 0;
    const Ctrlz* keepUndo = &gUndoRing[static_cast<size_t>(gUndoIndex)];
    const Ctrlz* keepRedo = restoring ? &gRedoRing[static_cast<size_t>(gRedoIndex)] : nullptr;
    auto drop = [&](Ctrlz& step) {
        if (&step == keepUndo || &step == keepRedo || total <= gUndoByteBudget) return;
        total -= step.Bytes();
        step = Ctrlz{};
    };
    const int32_t floor = UndoFloor();
    // Redo reaches the undone steps after the current one up to the newest; the redo steps of
    // those lie at the redo index and before it (one more while a step is being undone).
    const int32_t future = SlotsForward(gUndoIndex, gUndoNewest);
    const int32_t reachableRedo = future + (restoring ? 1 : 0);
    for (int32_t slot = NextSlot(gUndoNewest), n = 0; n < kUndoRingSize; slot = NextSlot(slot), ++n) {
        drop(gUndoRing[static_cast<size_t>(slot)]);
        if (slot == floor) break;
    }
    for (int32_t back = reachableRedo; back < kUndoRingSize; ++back)
        drop(gRedoRing[static_cast<size_t>((gRedoIndex - back + kUndoRingSize) % kUndoRingSize)]);
    for (int32_t slot = NextSlot(floor); gUndoIndex != floor && slot != gUndoIndex; slot = NextSlot(slot))
        drop(gUndoRing[static_cast<size_t>(slot)]);
    // Above the budget with nothing left to drop: what is recorded next cannot make anything
    // droppable until the indexes move, and every command that moves them looks again.
    gRoomBeforeLook = total <= gUndoByteBudget ? gUndoByteBudget - total : std::numeric_limits<size_t>::max();
}

// Counts a snapshot just recorded against the room left, and looks at the rings when it is
// used up.
void SnapshotRecorded(size_t bytes) {
    if (bytes < gRoomBeforeLook) {
        gRoomBeforeLook -= bytes;
        return;
    }
    KeepRingsWithinBudget();
}

// Writes a snapshot back into its cell: count, list number and every item whole.
void RestoreSnapshot(const UndoCellSnapshot& snapshot) {
    if (!CellInGrid(snapshot.column, snapshot.line)) return;
    ScoreCell& cell = gCellGrid(snapshot.column, snapshot.line);
    cell.itemCount = snapshot.itemCount;
    cell.listNumber = snapshot.listNumber;
    if (snapshot.listNumber <= 0 || snapshot.listNumber >= static_cast<int32_t>(gItemLists.size()))
        return;
    ItemList& list = gItemLists[static_cast<size_t>(snapshot.listNumber)];
    list.Fit(static_cast<size_t>(snapshot.itemCount < 0 ? 0 : snapshot.itemCount));
    for (size_t j = 0; j < snapshot.items.size() && j + 1 <= list.Last(); ++j)
        list[j + 1] = snapshot.items[j];
}

// Grows the grid (never shrinks it) to hold every cell the step recorded. An undo shrinks the
// grid to the spare lines of the score it gives back, so the cells a longer score had beyond
// them are gone until a redo writes them back; and the cells of removed systems may lie beyond
// the spare lines of the shorter score.
void GrowGridToHold(const Ctrlz& step) {
    int32_t reach = gCellGrid.LastLine();
    step.ForEachNewestFirst([&](const UndoCellSnapshot& snapshot) { reach = std::max(reach, snapshot.line); });
    if (reach > gCellGrid.LastLine()) GrowCellGrid(reach);
}

// Puts the values of `older` (recorded by an earlier step) over those of `values` with the
// same key, and adds the keys `values` does not hold.
template <class Value>
void TakeOlderValues(std::vector<std::pair<int32_t, Value>>& values,
                     const std::vector<std::pair<int32_t, Value>>& older) {
    for (const auto& entry : older) {
        const int32_t key = entry.first;
        const auto same = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == key; });
        if (same != values.end()) same->second = entry.second;
        else values.emplace_back(key, entry.second);
    }
}

// The measure records and settings floats a step recorded, as they stand now.
std::vector<std::pair<int32_t, MeasureState>> MeasuresNow(const Ctrlz& step) {
    std::vector<std::pair<int32_t, MeasureState>> now;
    for (const auto& [index, record] : step.measuresBefore) now.emplace_back(index, MeasureStateAt(index));
    return now;
}
std::vector<std::pair<int32_t, float>> SettingsNow(const Ctrlz& step) {
    std::vector<std::pair<int32_t, float>> now;
    for (const auto& [number, value] : step.settingsBefore) now.emplace_back(number, gSettingsFloats[number]);
    return now;
}

// Writes back the measure records and settings floats the step recorded.
void RestoreMeasuresAndSettings(const Ctrlz& step) {
    for (const auto& [index, record] : step.measuresBefore) MeasureStateAt(index) = record;
    for (const auto& [number, value] : step.settingsBefore) gSettingsFloats[number] = value;
}

}  // namespace

UndoCellSnapshot TakeCellSnapshot(int32_t column, int32_t line) {
    UndoCellSnapshot snapshot;
    const ScoreCell& cell = gCellGrid(column, line);
    snapshot.itemCount = cell.itemCount;
    snapshot.listNumber = cell.listNumber;
    snapshot.column = column;
    snapshot.line = line;
    snapshot.pageFirstLine = gPageFirstLine;
    // Read, not handed out for writing: what readers keep of the lyrics (the verses under each
    // row) stays while a key only records the cell it changes.
    if (line >= 0) snapshot.lyricText = std::as_const(gLyricTexts)[line];
    snapshot.lyricsInCells = gLyricAutoAlign != 0;
    if (cell.listNumber != 0) {
        snapshot.items.reserve(static_cast<size_t>(cell.itemCount));
        for (int32_t i = 1; i <= cell.itemCount; ++i) {
            const ScoreItem* item = CellItem(column, line, i);
            snapshot.items.push_back(item ? *item : ScoreItem{});
        }
    }
    return snapshot;
}

size_t SnapshotBytes(const UndoCellSnapshot& snapshot) {
    size_t bytes = sizeof(UndoCellSnapshot) + snapshot.items.capacity() * sizeof(ScoreItem) +
                   StringHeapBytes(snapshot.lyricText);
    for (const ScoreItem& item : snapshot.items)
        if (!item.text.empty()) bytes += sizeof(std::u16string) + StringHeapBytes(item.text.str());
    return bytes;
}

size_t Ctrlz::Bytes() const {
    const size_t titleBytes = (titleBefore ? StringHeapBytes(*titleBefore) : 0) +
                              measuresBefore.capacity() * sizeof(measuresBefore[0]) +
                              settingsBefore.capacity() * sizeof(settingsBefore[0]);
    if (!state) return bytes_ + titleBytes;
    const bool measured = !measuredState_.owner_before(state) && !state.owner_before(measuredState_) &&
                          !measuredState_.expired();
    if (!measured) {
        stateBytes_ = ScoreStateBytes(*state);
        measuredState_ = state;
    }
    return bytes_ + stateBytes_ + titleBytes;
}

const UndoCellSnapshot* Ctrlz::Newest() const {
    if (!joined_.empty()) return &joined_.back();
    if (!oldest_.empty()) return &oldest_.front();
    if (!earlier_.empty()) return &earlier_.back();
    return nullptr;
}

void Ctrlz::Join(int32_t column, int32_t line) {
    if (gSettingsFloats[kSettingUndoRestoring] == 0) gLastUndoAction = 0;
    joined_.push_back(TakeCellSnapshot(column, line));
    const size_t bytes = SnapshotBytes(joined_.back());
    bytes_ += bytes;
    count += 1;
    SnapshotRecorded(bytes);
}

void Ctrlz::JoinOldest(UndoCellSnapshot snapshot) {
    if (gSettingsFloats[kSettingUndoRestoring] == 0) gLastUndoAction = 0;
    const size_t bytes = SnapshotBytes(snapshot);
    bytes_ += bytes;
    oldest_.push_back(std::move(snapshot));
    count += 1;
    SnapshotRecorded(bytes);
}

void Ctrlz::JoinEarlierStep(const Ctrlz& earlier) {
    // The earlier step's snapshots, oldest first, go in front of those already taken in.
    std::vector<UndoCellSnapshot> taken;
    taken.reserve(static_cast<size_t>(earlier.count) + earlier_.size());
    earlier.ForEachNewestFirst([&](const UndoCellSnapshot& snapshot) { taken.push_back(snapshot); });
    std::reverse(taken.begin(), taken.end());
    std::move(earlier_.begin(), earlier_.end(), std::back_inserter(taken));
    earlier_ = std::move(taken);
    bytes_ += earlier.bytes_;
    count += earlier.count;
    lastLine = earlier.lastLine;
    // The title as the earlier step found it is the one from before both; so are the measure
    // records and settings it recorded.
    if (earlier.titleBefore) titleBefore = earlier.titleBefore;
    TakeOlderValues(measuresBefore, earlier.measuresBefore);
    TakeOlderValues(settingsBefore, earlier.settingsBefore);
}

namespace {

// The score's tables now, with the current values of the settings floats that `like` lists.
std::shared_ptr<const ScoreState> CurrentStateLike(const ScoreState& like) {
    auto now = std::make_shared<ScoreState>();
    for (const auto& [number, value] : like.settings) now->settings.emplace_back(number, gSettingsFloats[number]);
    return now;
}

}  // namespace

void Ctrlz::Back() {
    if (Empty()) return;
    switch (Ctrlbz) {
        case 1:
            if (gLastUndoAction != 1 && gLastUndoAction != 2) gUndoNewest = gUndoIndex;
            gLastUndoAction = 1;
            break;
        case 2: gLastUndoAction = 2; break;
        default: gLastUndoAction = 0; break;
    }
    gSettingsFloats[kSettingUndoRestoring] = 1;
    if (state) {
        if (Ctrlbz == 1) {
            gRedoRing[static_cast<size_t>(gRedoIndex)].state = CurrentStateLike(*state);
            KeepRingsWithinBudget();
        }
        RestoreScoreState(*state);
    }
    GrowGridToHold(*this);
    ForEachNewestFirst([this](const UndoCellSnapshot& snapshot) {
        gPageFirstLine = snapshot.pageFirstLine;
        if (Ctrlbz == 1) gRedoRing[static_cast<size_t>(gRedoIndex)].Join(snapshot.column, snapshot.line);
        RestoreSnapshot(snapshot);
    });
    if (titleBefore) {
        if (Ctrlbz == 1) gRedoRing[static_cast<size_t>(gRedoIndex)].titleBefore = gScoreTitle;
        gScoreTitle = *titleBefore;
    }
    if (!measuresBefore.empty() || !settingsBefore.empty()) {
        if (Ctrlbz == 1) {
            Ctrlz& redo = gRedoRing[static_cast<size_t>(gRedoIndex)];
            redo.measuresBefore = MeasuresNow(*this);
            redo.settingsBefore = SettingsNow(*this);
        }
        RestoreMeasuresAndSettings(*this);
    }
    if (lastLine >= 0) {
        gSettingsFloats[kSettingLastLine] = lastLine;
        GrowCellGrid(RoundToLong(lastLine) + 32);
    }
    if (const UndoCellSnapshot* newestSnapshot = Newest()) {
        const UndoCellSnapshot& newest = *newestSnapshot;
        const int32_t d = newest.line - gPageFirstLine;
        if (d >= 4 || d <= 0) {
            gPageFirstLine = newest.pageFirstLine;
            CurrentScoreWindow().SetPageScrollValue(PageOfLine(newest.line));
        }
    }
    if (gLyricAutoAlign != 0) {
        // Lines given back as they were while lyrics lived in the texts alone get their texts
        // spread into their cells, where the lyrics live now.
        if (state && !state->lyricsInCells) DistributeAllLyrics();
        std::vector<int32_t> textOnly;
        ForEachNewestFirst([&textOnly](const UndoCellSnapshot& snapshot) {
            if (snapshot.line < 0 || snapshot.lyricsInCells) return;
            GiveBackLyricText(snapshot);
            textOnly.push_back(snapshot.line);
        });
        std::sort(textOnly.begin(), textOnly.end());
        textOnly.erase(std::unique(textOnly.begin(), textOnly.end()), textOnly.end());
        for (int32_t line : textOnly) DistributeLyrics(line);
    }
    // The lines' lyric texts as they were before the step: those of a score state taken whole,
    // then those of the snapshots (oldest snapshot last). Lines the step did not touch keep
    // their texts as the user typed them.
    if (state) PutLyricTexts(*state);
    ForEachNewestFirst([](const UndoCellSnapshot& snapshot) {
        GiveBackLyricText(snapshot);
    });
    RedrawCurrentPage(0);
    Ctrlbz = 0;
    gSettingsFloats[kSettingUndoRestoring] = 0;
}

void BeginUndoStep() {
    // What waits for the score's next change sees it before the command of this step.
    BeforeScoreChange();
    if (gUndoStepNesting > 0) return;
    // Undo becomes available with the first cell recorded into the new step.
    SetUndoEnabled(false);
    SetRedoEnabled(false);
    gUndoIndex = NextSlot(gUndoIndex);
    gUndoRing[static_cast<size_t>(gUndoIndex)] = Ctrlz{};
    gUndoRing[static_cast<size_t>(gUndoIndex)].lastLine = gSettingsFloats[kSettingLastLine];
    if (UndoFloor() == gUndoIndex) {
        gSettingsFloats[kSettingUndoFloor] = static_cast<float>(NextSlot(UndoFloor()));
        gUndoRing[static_cast<size_t>(gUndoIndex)].movedFloor = true;
    }
    gUndoNewest = gUndoIndex;
    gStepOpenedIn = gUndoRingsGeneration;
    // The undone steps are out of reach now: the room they held is the new step's.
    KeepRingsWithinBudget();
}

bool UndoStepOpen() { return gStepOpenedIn == gUndoRingsGeneration; }

void RecordCellForUndo(int32_t column, int32_t line) {
    // A cell is recorded because it is about to change.
    CountScoreChange();
    gUndoRing[static_cast<size_t>(gUndoIndex)].Join(column, line);
    if (gUndoIndex != UndoFloor()) SetUndoEnabled(true);
}

void RecordTitleForUndo() {
    Ctrlz& step = gUndoRing[static_cast<size_t>(gUndoIndex)];
    if (step.titleBefore) return;
    CountScoreChange();
    if (gSettingsFloats[kSettingUndoRestoring] == 0) gLastUndoAction = 0;
    step.titleBefore = gScoreTitle;
    LookAgainAtNextSnapshot();
    if (gUndoIndex != UndoFloor()) SetUndoEnabled(true);
}

void RecordMeasureStateForUndo(int32_t index) {
    Ctrlz& step = gUndoRing[static_cast<size_t>(gUndoIndex)];
    index = std::max(index, 0);
    for (const auto& recorded : step.measuresBefore)
        if (recorded.first == index) return;
    CountScoreChange();
    if (gSettingsFloats[kSettingUndoRestoring] == 0) gLastUndoAction = 0;
    step.measuresBefore.emplace_back(index, MeasureStateAt(index));
    LookAgainAtNextSnapshot();
    if (gUndoIndex != UndoFloor()) SetUndoEnabled(true);
}

void RecordSettingForUndo(int32_t number) {
    Ctrlz& step = gUndoRing[static_cast<size_t>(gUndoIndex)];
    for (const auto& recorded : step.settingsBefore)
        if (recorded.first == number) return;
    CountScoreChange();
    if (gSettingsFloats[kSettingUndoRestoring] == 0) gLastUndoAction = 0;
    step.settingsBefore.emplace_back(number, gSettingsFloats[number]);
    LookAgainAtNextSnapshot();
    if (gUndoIndex != UndoFloor()) SetUndoEnabled(true);
}

bool UndoStep() {
    Ctrlz& step = gUndoRing[static_cast<size_t>(gUndoIndex)];
    if (gUndoIndex == UndoFloor() || step.Empty()) return false;
    const bool whole = step.state != nullptr;
    const float lastLineBefore = gSettingsFloats[kSettingLastLine];
    LookAgainAtNextSnapshot();
    SetRedoEnabled(true);
    gRedoIndex = NextSlot(gRedoIndex);
    gRedoRing[static_cast<size_t>(gRedoIndex)] = Ctrlz{};
    gRedoRing[static_cast<size_t>(gRedoIndex)].lastLine = gSettingsFloats[kSettingLastLine];
    step.Ctrlbz = 1;
    CountScoreChange();
    step.Back();
    gUndoIndex = PreviousSlot(gUndoIndex);
    if (gUndoIndex == UndoFloor() || gUndoRing[static_cast<size_t>(gUndoIndex)].Empty())
        SetUndoEnabled(false);
    return whole || gSettingsFloats[kSettingLastLine] != lastLineBefore;
}

bool RedoStep() {
    Ctrlz& step = gRedoRing[static_cast<size_t>(gRedoIndex)];
    if (step.Empty() || gUndoIndex == gUndoNewest) return false;
    const bool whole = step.state != nullptr;
    const float lastLineBefore = gSettingsFloats[kSettingLastLine];
    LookAgainAtNextSnapshot();
    SetUndoEnabled(true);
    step.Ctrlbz = 2;
    CountScoreChange();
    step.Back();
    gRedoRing[static_cast<size_t>(gRedoIndex)] = Ctrlz{};
    gRedoIndex = PreviousSlot(gRedoIndex);
    gUndoIndex = NextSlot(gUndoIndex);
    if (gRedoRing[static_cast<size_t>(gRedoIndex)].Empty() || gUndoIndex == gUndoNewest)
        SetRedoEnabled(false);
    return whole || gSettingsFloats[kSettingLastLine] != lastLineBefore;
}

ScopedUndoStep::ScopedUndoStep() {
    if (gUndoStepNesting == 0) {
        checkpoint_.emplace();
        lastLineBefore_ = gSettingsFloats[kSettingLastLine];
        BeginUndoStep();
        slot_ = gUndoIndex;
        ringsGeneration_ = gUndoRingsGeneration;
    }
    ++gUndoStepNesting;
}

ScopedUndoStep::~ScopedUndoStep() {
    --gUndoStepNesting;
    // A command that joined its step to the one before, withdrew it or emptied the rings has
    // already settled what undo reaches.
    if (!checkpoint_ || gUndoRingsGeneration != ringsGeneration_ || gUndoIndex != slot_) return;
    if (OpenUndoStepKept() || OpenUndoStepChangedScore(lastLineBefore_)) return;
    checkpoint_->Discard();
}

size_t SetUndoByteBudget(size_t bytes) {
    const size_t before = gUndoByteBudget;
    gUndoByteBudget = bytes;
    LookAgainAtNextSnapshot();
    return before;
}

size_t UndoRingBytes() { return RingBytes(); }

uint64_t UndoRingsGeneration() { return gUndoRingsGeneration; }

void CreateUndoRings() {
    ++gUndoRingsGeneration;
    for (int32_t slot = 0; slot < kUndoRingSize; ++slot) {
        gUndoRing[static_cast<size_t>(slot)] = Ctrlz{};
        gRedoRing[static_cast<size_t>(slot)] = Ctrlz{};
    }
    SetUndoEnabled(false);
    SetRedoEnabled(false);
    LookAgainAtNextSnapshot();
}

void ResetUndoRings() {
    CreateUndoRings();
    gUndoIndex = 0;
    gRedoIndex = 0;
}


bool CellMatchesSnapshot(const UndoCellSnapshot& snapshot) {
    if (!CellInGrid(snapshot.column, snapshot.line)) return true;
    const ScoreCell& cell = gCellGrid(snapshot.column, snapshot.line);
    const int32_t count = cell.listNumber != 0 ? cell.itemCount : 0;
    const int32_t before = snapshot.listNumber != 0 ? snapshot.itemCount : 0;
    if (count != before) return false;
    for (int32_t i = 1; i <= count; ++i) {
        const ScoreItem* item = CellItem(snapshot.column, snapshot.line, i);
        const ScoreItem now = item ? *item : ScoreItem{};
        if (static_cast<size_t>(i) > snapshot.items.size() || !(now == snapshot.items[i - 1]))
            return false;
    }
    return snapshot.line < 0 || std::as_const(gLyricTexts)[snapshot.line] == snapshot.lyricText;
}

void RestoreCellSnapshot(const UndoCellSnapshot& snapshot) {
    CountScoreChange();
    RestoreSnapshot(snapshot);
    GiveBackLyricText(snapshot);
}

namespace {
struct HeldBackCells {
    int32_t column = 0;
    int32_t firstLine = 0;
    int32_t lastLine = 0;
    CellWithoutHalfEdit without = nullptr;
    // The step that wrote the half-done edit.
    uint64_t rings = 0;
    int32_t step = 0;
    bool Holds(int32_t c, int32_t l) const { return c == column && l >= firstLine && l <= lastLine; }
};
std::optional<HeldBackCells> gHeldBackCells;
}  // namespace

void HoldCellsBackFromSaves(int32_t column, int32_t firstLine, int32_t lastLine, CellWithoutHalfEdit without) {
    gHeldBackCells = HeldBackCells{column, firstLine, lastLine, without, gUndoRingsGeneration, gUndoIndex};
}

void ReleaseCellHeldBack(CellWithoutHalfEdit without) {
    if (gHeldBackCells && gHeldBackCells->without == without) gHeldBackCells.reset();
}

std::optional<UndoCellSnapshot> CellHeldBackFromSaves(int32_t column, int32_t line) {
    // Cells held back in a score replaced or rebuilt whole since are no longer there.
    if (!gHeldBackCells || gHeldBackCells->rings != gUndoRingsGeneration || !gHeldBackCells->Holds(column, line))
        return std::nullopt;
    std::optional<UndoCellSnapshot> cell = gHeldBackCells->without(column, line);
    if (cell && (cell->column != column || cell->line != line)) return std::nullopt;
    return cell;
}

namespace {
// True when the step's title, a measure record or a setting it recorded is changed since, or a
// cell it recorded no longer matches it, the cells `unchanged` names aside.
template <class Unchanged>
bool StepLeftChanges(const Ctrlz& step, Unchanged unchanged) {
    if (step.titleBefore && *step.titleBefore != gScoreTitle) return true;
    for (const auto& [index, record] : step.measuresBefore)
        if (!(MeasureStateAt(index) == record)) return true;
    for (const auto& [number, value] : step.settingsBefore)
        if (gSettingsFloats[number] != value) return true;
    bool changed = false;
    step.ForEachNewestFirst([&](const UndoCellSnapshot& snapshot) {
        changed = changed || (!unchanged(snapshot) && !CellMatchesSnapshot(snapshot));
    });
    return changed;
}
}  // namespace

bool OnlyHeldBackEditSince(uint64_t rings, int32_t step) {
    if (!gHeldBackCells || rings != gUndoRingsGeneration || gHeldBackCells->rings != rings) return false;
    if (gHeldBackCells->step != gUndoIndex || NextSlot(step) != gUndoIndex) return false;
    if (OpenUndoStep().state) return false;
    // A held-back cell that still holds the half-done edit is saved as the step recorded it.
    return !StepLeftChanges(OpenUndoStep(), [](const UndoCellSnapshot& snapshot) {
        return CellHeldBackFromSaves(snapshot.column, snapshot.line).has_value();
    });
}

void RecordCellSnapshotForUndo(UndoCellSnapshot snapshot) {
    CountScoreChange();
    gUndoRing[static_cast<size_t>(gUndoIndex)].JoinOldest(std::move(snapshot));
    if (gUndoIndex != UndoFloor()) SetUndoEnabled(true);
}

const Ctrlz& OpenUndoStep() { return gUndoRing[static_cast<size_t>(gUndoIndex)]; }

bool OpenUndoStepChangedScore(float lastLineBefore) {
    if (gSettingsFloats[kSettingLastLine] != lastLineBefore) return true;
    return StepLeftChanges(OpenUndoStep(), [](const UndoCellSnapshot&) { return false; });
}

void KeepOpenUndoStep(int32_t column, int32_t line) {
    if (CellInGrid(column, line)) RecordCellForUndo(column, line);
    gUndoRing[static_cast<size_t>(gUndoIndex)].kept = true;
}

bool OpenUndoStepKept() { return OpenUndoStep().kept; }

UndoCheckpoint::UndoCheckpoint()
    : undoIndex_(gUndoIndex),
      redoIndex_(gRedoIndex),
      undoNewest_(gUndoNewest),
      lastUndoAction_(gLastUndoAction),
      stepOpenedIn_(gStepOpenedIn),
      floor_(gSettingsFloats[kSettingUndoFloor]) {
    // A checkpoint is taken before a command or a dialog changes the score (a dialog's whole-score
    // step takes its copy of the score after it).
    BeforeScoreChange();
    // Copying a step costs as much as the step holds: only one redo reaches is worth it.
    if (gUndoIndex != gUndoNewest) nextSlot_ = gUndoRing[static_cast<size_t>(NextSlot(gUndoIndex))];
}

void UndoCheckpoint::Discard() {
    gUndoRing[static_cast<size_t>(NextSlot(undoIndex_))] = nextSlot_ ? *nextSlot_ : Ctrlz{};
    gUndoIndex = undoIndex_;
    gRedoIndex = redoIndex_;
    gUndoNewest = undoNewest_;
    gLastUndoAction = lastUndoAction_;
    // The step open before is open again, unless the rings were emptied since.
    gStepOpenedIn = stepOpenedIn_;
    gSettingsFloats[kSettingUndoFloor] = floor_;
    LookAgainAtNextSnapshot();
    // While the step was open it made the undone steps unreachable, and the budget may have
    // dropped some of them: redo goes only as far as the undone steps held whole, each with its
    // redo step. The redo steps past the first one missing go, so that redo stops there.
    const int32_t future = SlotsForward(gUndoIndex, gUndoNewest);
    bool whole = true;
    for (int32_t f = 0; f < future; ++f) {
        Ctrlz& redo = gRedoRing[static_cast<size_t>((gRedoIndex - f + kUndoRingSize) % kUndoRingSize)];
        whole = whole && !redo.Empty() &&
                !gUndoRing[static_cast<size_t>((gUndoIndex + f + 1) % kUndoRingSize)].Empty();
        if (!whole) redo = Ctrlz{};
    }
    SetUndoEnabled(gUndoIndex != UndoFloor() && !gUndoRing[static_cast<size_t>(gUndoIndex)].Empty());
    SetRedoEnabled(!gRedoRing[static_cast<size_t>(gRedoIndex)].Empty() && gUndoIndex != gUndoNewest);
}

namespace {

// The slot of a step that goes (joined to the one before it, or withdrawn) is free again: when
// opening that step moved the floor on, the floor comes back to the slot, and the oldest step
// is in reach again, as it was before the step was opened.
void GiveBackFloor(int32_t slot, bool movedFloor) {
    if (movedFloor && UndoFloor() == NextSlot(slot)) gSettingsFloats[kSettingUndoFloor] = static_cast<float>(slot);
}

}  // namespace

bool JoinPreviousUndoStep(int32_t previousIndex) {
    if (PreviousSlot(gUndoIndex) != previousIndex || previousIndex == UndoFloor()) return false;
    Ctrlz& previous = gUndoRing[static_cast<size_t>(previousIndex)];
    if (previous.count == 0 || previous.state) return false;
    Ctrlz open = std::move(gUndoRing[static_cast<size_t>(gUndoIndex)]);
    // The earlier step's cells go in front, so that they are restored last and win.
    open.JoinEarlierStep(previous);
    gUndoRing[static_cast<size_t>(gUndoIndex)] = Ctrlz{};
    GiveBackFloor(gUndoIndex, open.movedFloor);
    open.movedFloor = previous.movedFloor;
    previous = std::move(open);
    gUndoIndex = previousIndex;
    gUndoNewest = gUndoIndex;
    LookAgainAtNextSnapshot();
    return true;
}

bool WithdrawUndoStep(int32_t index) {
    if (index != gUndoIndex || index == UndoFloor()) return false;
    Ctrlz& step = gUndoRing[static_cast<size_t>(index)];
    const bool lineMoved = step.lastLine >= 0 && step.lastLine != gSettingsFloats[kSettingLastLine];
    if (step.count == 0 && !lineMoved && !step.titleBefore && step.measuresBefore.empty() &&
        step.settingsBefore.empty())
        return false;
    GrowGridToHold(step);
    step.ForEachNewestFirst([](const UndoCellSnapshot& snapshot) { RestoreCellSnapshot(snapshot); });
    if (step.titleBefore) gScoreTitle = *step.titleBefore;
    RestoreMeasuresAndSettings(step);
    // A command that grew the score before it gave up leaves it as long as it was.
    if (lineMoved) gSettingsFloats[kSettingLastLine] = step.lastLine;
    GiveBackFloor(index, step.movedFloor);
    step = Ctrlz{};
    gUndoIndex = PreviousSlot(index);
    gUndoNewest = gUndoIndex;
    LookAgainAtNextSnapshot();
    SetUndoEnabled(gUndoIndex != UndoFloor() &&
                   !gUndoRing[static_cast<size_t>(gUndoIndex)].Empty());
    return true;
}

ScoreStateUndoStep::ScoreStateUndoStep()
    : before_(std::make_shared<ScoreState>()),
      settingsBefore_(std::begin(gSettingsFloats), std::end(gSettingsFloats)) {}

bool ScoreStateUndoStep::Commit() {
    const ScoreState now;
    std::vector<std::pair<int32_t, float>> changed;
    for (int32_t n = 0; n < kSettingsFloatCount; ++n) {
        if (n == kSettingUndoFloor || n == kSettingUndoRestoring) continue;
        if (gSettingsFloats[n] != settingsBefore_[static_cast<size_t>(n)])
            changed.emplace_back(n, settingsBefore_[static_cast<size_t>(n)]);
    }
    if (changed.empty() && SameScore(*before_, now)) return false;
    CountScoreChange();
    before_->settings = std::move(changed);
    checkpoint_.Discard();
    BeginUndoStep();
    Ctrlz& step = gUndoRing[static_cast<size_t>(gUndoIndex)];
    step.state = std::move(before_);
    step.lastLine = -1.0f;  // the last line is among the settings the state gives back
    gLastUndoAction = 0;
    KeepRingsWithinBudget();
    if (gUndoIndex != UndoFloor()) SetUndoEnabled(true);
    before_ = std::make_shared<ScoreState>();
    return true;
}

}  // namespace notarion
