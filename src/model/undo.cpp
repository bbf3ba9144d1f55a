#include "model/undo.h"

#include "base/numeric.h"
#include "model/edit_state.h"
#include "model/lyrics.h"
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

constexpr int32_t kLastSlot = kUndoRingSize - 1;

int32_t NextSlot(int32_t slot) { return slot >= kLastSlot ? 0 : slot + 1; }
int32_t PreviousSlot(int32_t slot) { return slot <= 0 ? kLastSlot : slot - 1; }

int32_t gUndoStepNesting = 0;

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

}  // namespace

UndoCellSnapshot TakeCellSnapshot(int32_t column, int32_t line) {
    UndoCellSnapshot snapshot;
    const ScoreCell& cell = gCellGrid(column, line);
    snapshot.itemCount = cell.itemCount;
    snapshot.listNumber = cell.listNumber;
    snapshot.column = column;
    snapshot.line = line;
    snapshot.pageFirstLine = gPageFirstLine;
    if (line >= 0) snapshot.lyricText = LyricTextOfLine(line);
    if (cell.listNumber != 0) {
        snapshot.items.reserve(static_cast<size_t>(cell.itemCount));
        for (int32_t i = 1; i <= cell.itemCount; ++i) {
            const ScoreItem* item = CellItem(column, line, i);
            snapshot.items.push_back(item ? *item : ScoreItem{});
        }
    }
    return snapshot;
}

void Ctrlz::Join(int32_t column, int32_t line) {
    if (gSettingsFloats[kSettingUndoRestoring] == 0) gLastUndoAction = 0;
    snapshots_.push_back(TakeCellSnapshot(column, line));
    count += 1;
}

void Ctrlz::JoinOldest(UndoCellSnapshot snapshot) {
    if (gSettingsFloats[kSettingUndoRestoring] == 0) gLastUndoAction = 0;
    snapshots_.insert(snapshots_.begin() + static_cast<std::ptrdiff_t>(earlierCount_),
                      std::move(snapshot));
    count += 1;
}

void Ctrlz::JoinEarlierStep(const Ctrlz& earlier) {
    snapshots_.insert(snapshots_.begin(), earlier.snapshots_.begin(), earlier.snapshots_.end());
    earlierCount_ += earlier.snapshots_.size();
    count += earlier.count;
    lastLine = earlier.lastLine;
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
        if (Ctrlbz == 1) gRedoRing[static_cast<size_t>(gRedoIndex)].state = CurrentStateLike(*state);
        RestoreScoreState(*state);
    }
    for (int32_t n = count; n >= 1; --n) {
        const UndoCellSnapshot& snapshot = snapshots_[static_cast<size_t>(n - 1)];
        gPageFirstLine = snapshot.pageFirstLine;
        if (Ctrlbz == 1) gRedoRing[static_cast<size_t>(gRedoIndex)].Join(snapshot.column, snapshot.line);
        RestoreSnapshot(snapshot);
    }
    if (lastLine >= 0) {
        gSettingsFloats[kSettingLastLine] = lastLine;
        GrowCellGrid(RoundToLong(lastLine) + 32);
    }
    if (!snapshots_.empty()) {
        const UndoCellSnapshot& newest = snapshots_.back();
        const int32_t d = newest.line - gPageFirstLine;
        if (d >= 4 || d <= 0) {
            gPageFirstLine = newest.pageFirstLine;
            CurrentScoreWindow().SetPageScrollValue(PageOfLine(newest.line));
        }
    }
    if (gLyricAutoAlign != 0) {
        const int32_t last = ScoreLastLine();
        for (int32_t line = 0; line <= last; ++line) CollectLyricsFromCells(line);
    }
    // The lines' lyric texts as they were before the step (oldest snapshot last).
    for (int32_t n = count; n >= 1; --n) {
        const UndoCellSnapshot& snapshot = snapshots_[static_cast<size_t>(n - 1)];
        if (snapshot.line >= 0) LyricTextOfLine(snapshot.line) = snapshot.lyricText;
    }
    RedrawCurrentPage(0);
    Ctrlbz = 0;
    gSettingsFloats[kSettingUndoRestoring] = 0;
}

void BeginUndoStep() {
    if (gUndoStepNesting > 0) return;
    // Undo becomes available with the first cell recorded into the new step.
    SetUndoEnabled(false);
    SetRedoEnabled(false);
    gUndoIndex = NextSlot(gUndoIndex);
    gUndoRing[static_cast<size_t>(gUndoIndex)] = Ctrlz{};
    gUndoRing[static_cast<size_t>(gUndoIndex)].lastLine = gSettingsFloats[kSettingLastLine];
    if (UndoFloor() == gUndoIndex)
        gSettingsFloats[kSettingUndoFloor] = static_cast<float>(NextSlot(UndoFloor()));
    gUndoNewest = gUndoIndex;
}

void RecordCellForUndo(int32_t column, int32_t line) {
    gUndoRing[static_cast<size_t>(gUndoIndex)].Join(column, line);
    if (gUndoIndex != UndoFloor()) SetUndoEnabled(true);
}

bool UndoStep() {
    Ctrlz& step = gUndoRing[static_cast<size_t>(gUndoIndex)];
    if (gUndoIndex == UndoFloor() || step.Empty()) return false;
    const bool whole = step.state != nullptr;
    SetRedoEnabled(true);
    gRedoIndex = NextSlot(gRedoIndex);
    gRedoRing[static_cast<size_t>(gRedoIndex)] = Ctrlz{};
    gRedoRing[static_cast<size_t>(gRedoIndex)].lastLine = gSettingsFloats[kSettingLastLine];
    step.Ctrlbz = 1;
    step.Back();
    gUndoIndex = PreviousSlot(gUndoIndex);
    if (gUndoIndex == UndoFloor() || gUndoRing[static_cast<size_t>(gUndoIndex)].Empty())
        SetUndoEnabled(false);
    return whole;
}

bool RedoStep() {
    Ctrlz& step = gRedoRing[static_cast<size_t>(gRedoIndex)];
    if (step.Empty() || gUndoIndex == gUndoNewest) return false;
    const bool whole = step.state != nullptr;
    SetUndoEnabled(true);
    step.Ctrlbz = 2;
    step.Back();
    gRedoRing[static_cast<size_t>(gRedoIndex)] = Ctrlz{};
    gRedoIndex = PreviousSlot(gRedoIndex);
    gUndoIndex = NextSlot(gUndoIndex);
    if (gRedoRing[static_cast<size_t>(gRedoIndex)].Empty() || gUndoIndex == gUndoNewest)
        SetRedoEnabled(false);
    return whole;
}

ScopedUndoStep::ScopedUndoStep() {
    BeginUndoStep();
    ++gUndoStepNesting;
}

ScopedUndoStep::~ScopedUndoStep() { --gUndoStepNesting; }

void CreateUndoRings() {
    for (int32_t slot = 0; slot < kUndoRingSize; ++slot) {
        gUndoRing[static_cast<size_t>(slot)] = Ctrlz{};
        gRedoRing[static_cast<size_t>(slot)] = Ctrlz{};
    }
    SetUndoEnabled(false);
    SetRedoEnabled(false);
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
    return snapshot.line < 0 || LyricTextOfLine(snapshot.line) == snapshot.lyricText;
}

void RestoreCellSnapshot(const UndoCellSnapshot& snapshot) {
    RestoreSnapshot(snapshot);
    if (snapshot.line >= 0) LyricTextOfLine(snapshot.line) = snapshot.lyricText;
}

void RecordCellSnapshotForUndo(UndoCellSnapshot snapshot) {
    gUndoRing[static_cast<size_t>(gUndoIndex)].JoinOldest(std::move(snapshot));
    if (gUndoIndex != UndoFloor()) SetUndoEnabled(true);
}

const Ctrlz& OpenUndoStep() { return gUndoRing[static_cast<size_t>(gUndoIndex)]; }

bool OpenUndoStepChangedScore(float lastLineBefore) {
    if (gSettingsFloats[kSettingLastLine] != lastLineBefore) return true;
    for (const UndoCellSnapshot& snapshot : OpenUndoStep().Snapshots())
        if (!CellMatchesSnapshot(snapshot)) return true;
    return false;
}

UndoCheckpoint::UndoCheckpoint()
    : undoIndex_(gUndoIndex),
      redoIndex_(gRedoIndex),
      undoNewest_(gUndoNewest),
      lastUndoAction_(gLastUndoAction),
      floor_(gSettingsFloats[kSettingUndoFloor]),
      nextSlot_(gUndoRing[static_cast<size_t>(NextSlot(gUndoIndex))]) {}

void UndoCheckpoint::Discard() {
    gUndoRing[static_cast<size_t>(NextSlot(undoIndex_))] = nextSlot_;
    gUndoIndex = undoIndex_;
    gRedoIndex = redoIndex_;
    gUndoNewest = undoNewest_;
    gLastUndoAction = lastUndoAction_;
    gSettingsFloats[kSettingUndoFloor] = floor_;
    SetUndoEnabled(gUndoIndex != UndoFloor() && !gUndoRing[static_cast<size_t>(gUndoIndex)].Empty());
    SetRedoEnabled(!gRedoRing[static_cast<size_t>(gRedoIndex)].Empty() && gUndoIndex != gUndoNewest);
}

bool JoinPreviousUndoStep(int32_t previousIndex) {
    if (PreviousSlot(gUndoIndex) != previousIndex || previousIndex == UndoFloor()) return false;
    Ctrlz& previous = gUndoRing[static_cast<size_t>(previousIndex)];
    if (previous.count == 0 || previous.state) return false;
    Ctrlz open = std::move(gUndoRing[static_cast<size_t>(gUndoIndex)]);
    // The earlier step's cells go in front, so that they are restored last and win.
    open.JoinEarlierStep(previous);
    gUndoRing[static_cast<size_t>(gUndoIndex)] = Ctrlz{};
    previous = std::move(open);
    gUndoIndex = previousIndex;
    gUndoNewest = gUndoIndex;
    return true;
}

bool WithdrawUndoStep(int32_t index) {
    if (index != gUndoIndex || index == UndoFloor()) return false;
    Ctrlz& step = gUndoRing[static_cast<size_t>(index)];
    if (step.count == 0) return false;
    const std::vector<UndoCellSnapshot>& snapshots = step.Snapshots();
    for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it) RestoreCellSnapshot(*it);
    step = Ctrlz{};
    gUndoIndex = PreviousSlot(index);
    gUndoNewest = gUndoIndex;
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
    before_->settings = std::move(changed);
    checkpoint_.Discard();
    BeginUndoStep();
    Ctrlz& step = gUndoRing[static_cast<size_t>(gUndoIndex)];
    step.state = std::move(before_);
    step.lastLine = -1.0f;  // the last line is among the settings the state gives back
    gLastUndoAction = 0;
    if (gUndoIndex != UndoFloor()) SetUndoEnabled(true);
    before_ = std::make_shared<ScoreState>();
    return true;
}

}  // namespace notarion
