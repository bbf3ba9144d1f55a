#include "model/measure_check.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/grouping.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/staff_chord.h"
#include "model/undo.h"
#include "platform/beep.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gMeasureCheckOff = 0;

namespace {

constexpr int32_t kEndMarkSlot = 44;
constexpr int32_t kNarrowestScan = 35;
constexpr int32_t kMaxBeatSubtractions = 9;
constexpr int32_t kStatusPanel = 1;
constexpr int32_t kLayers = 6;  // the layers of staff notes the check weighs, 0 .. 5

// The searches and the checks only read the cells: none is handed out for writing.
bool HasItemList(int32_t column, int32_t line) { return std::as_const(gCellGrid)(column, line).listNumber != 0; }

// How many columns the searches for a measure's bounds look at each way: as many as a row holds,
// so that they reach the measure's barline, or the row's head or end, from any column of it
// (a measure the MIDI import widens for the signs of its short notes may take nearly a whole
// row). At least 35, so that a measure of up to 35 columns is found as it always was.
int32_t ScanWidth() { return std::max(kNarrowestScan, gEndColumn - gFirstColumn + 1); }

int64_t CellKey(int32_t column, int32_t line) {
    return (static_cast<int64_t>(line) << 32) | static_cast<uint32_t>(column);
}


// Value of a note in whole notes: 1 / t with t = 4 / (beats x dot factor).
double NoteValue(int32_t column, int32_t line, int32_t number) {
    const double beats = NoteBeats(column, line, number);
    double factor = 1.0;
    switch (GetItemAttr(column, line, number, ByNumber(kAttrDots))) {
        case 1: factor = 1.5; break;
        case 2: factor = 1.75; break;
        default: break;
    }
    const double t = 4.0 / (beats * factor);
    return 1.0 / t;
}

// The beat unit in whole notes: the denominator's note, or the dotted quarter in 6/8 (and in 3/8
// when `dottedInThreeEight`).
float BeatUnit(const CheckMeter& meter, bool dottedInThreeEight) {
    const float unit = 1.0f / meter.denominator;
    const bool sixEight = meter.numerator == 6 && meter.denominator == 8;
    const bool threeEight = meter.numerator == 3 && meter.denominator == 8;
    if (sixEight || (dottedInThreeEight && threeEight)) return 3.0f * unit;
    return unit;
}

// Takes completed beats off the sum (at most nine); the result is the carry flag.
int32_t TakeCompletedBeats(double& beatSum, float unit) {
    for (int32_t k = 0; k < kMaxBeatSubtractions && beatSum >= unit; ++k) beatSum -= unit;
    return beatSum != 0 ? 1 : 0;
}

void GroupRange(int32_t line, int32_t staffLayer) {
    if (IsStaffVoiceRow(line)) GroupSelectedStaffNotes(staffLayer);
    else GroupSelectedJianpuNotes();
}

// The first item of the cell (in item-number order) with the code, in the layer when >= 0.
int32_t FirstNoteItem(int32_t column, int32_t line, int32_t code, int32_t layer) {
    const int32_t count = ReadItemCount(column, line);
    for (int32_t n = 1; n <= count; ++n) {
        const ScoreItem* item = ReadCellItem(column, line, n);
        if (item && item->code == code && (layer < 0 || item->layer == layer)) return n;
    }
    return 0;
}

void Report(const CheckMeter& meter, float total) {
    if (gMeasureCheckOff != 0) return;
    const float r = meter.numerator / meter.denominator;
    ScoreWindow& window = CurrentScoreWindow();
    if (r > total) {
        window.SetStatusText(kStatusPanel, gMsgMeasureIncomplete);
    } else if (r == total) {
        SystemBeep();
        window.SetStatusText(kStatusPanel, gMsgMeasureComplete);
    } else {
        SystemBeep();
        window.SetStatusText(kStatusPanel, gMsgMeasureOverflow);
    }
}

}  // namespace

int32_t FindMeasureStartColumn(int32_t column, int32_t line, int32_t) {
    const int32_t from = column - ScanWidth();
    for (int32_t i = column; i >= from; --i) {
        if (i < gFirstColumn || i > gEndColumn) return i < gFirstColumn ? gFirstNoteColumn : column;
        if (!HasItemList(i, line) && i != gFirstColumn) continue;
        const int32_t number = LocateItemBySlot(i, line, kSlotBarline);
        if (IsBarlineCode(GetItemAttr(i, line, number, ByNumber(kAttrCode)))) return i;
    }
    return column;
}

int32_t FindMeasureEndColumn(int32_t column, int32_t line, int32_t) {
    const int32_t to = column + ScanWidth();
    for (int32_t i = column; i <= to; ++i) {
        if (i < gFirstColumn || i > gEndColumn) return i > gEndColumn ? gEndColumn : column;
        if (!HasItemList(i, line) && i != gFirstColumn) continue;
        const int32_t count = ReadItemCount(i, line);
        for (int32_t n = 1; n <= count; ++n) {
            const ScoreItem* item = ReadCellItem(i, line, n);
            if (!item) continue;
            if (IsBarlineCode(item->code) || (i == gEndColumn && item->slot == kEndMarkSlot)) return i;
        }
    }
    return column;
}

int32_t FindBarlineColumnLeft(int32_t column, int32_t line, int32_t) {
    const int32_t from = column - ScanWidth();
    for (int32_t i = column - 1; i >= from; --i) {
        if (i < gFirstColumn) return 0;
        if (!HasItemList(i, line)) continue;
        const int32_t count = ReadItemCount(i, line);
        for (int32_t n = 1; n <= count; ++n) {
            const ScoreItem* item = ReadCellItem(i, line, n);
            if (item && IsBarOrJumpCode(item->code) == 1) return i;
        }
    }
    return 0;
}

CheckMeter MeterOfMeasureAt(int32_t column, int32_t line) {
    const TempoMeter measure = TempoMeterOfMeasureAt(column, line);
    return {measure.numerator, measure.denominator};
}

void CheckMeasureJianpu(int32_t column, int32_t line, int32_t slot) {
    CheckMeasureJianpu(column, line, slot, MeterOfMeasureAt(column, line));
}

void CheckMeasureStaff(int32_t column, int32_t line, int32_t slot) {
    CheckMeasureStaff(column, line, slot, MeterOfMeasureAt(column, line));
}

void CheckMeasureJianpu(int32_t column, int32_t line, int32_t slot, const CheckMeter& meter) {
    ClearMeasureGrouping(column, line, slot);
    double beatSum = 0;
    float total = 0;
    int32_t carry = 0;
    const int32_t first = FindMeasureStartColumn(column, line, slot);
    const int32_t last = FindMeasureEndColumn(column, line, slot);
    for (int32_t i = first; i <= last; ++i) {
        if (!HasItemList(i, line)) continue;
        const int32_t number = FirstNoteItem(i, line, -1, -1);
        if (number == 0) continue;
        if (beatSum == 0) {
            gRangeStartColumn = i;
            gRangeStartLine = line;
            gRangeStartSlot = number;
        }
        const double value = NoteValue(i, line, number);
        beatSum += value;
        total = static_cast<float>(total + value);
        const float unit = BeatUnit(meter, false);
        if (beatSum == unit) {
            gRangeEndColumn = i;
            gRangeEndLine = line;
            gRangeEndSlot = number;
            if (carry == 0) GroupRange(line, 2);
        }
        if (beatSum >= unit) carry = TakeCompletedBeats(beatSum, unit);
    }
    Report(meter, total);
}

void RegroupUndoWatch::Watch(int32_t line, int32_t first, int32_t last) {
    if (!UndoStepOpen()) return;
    if (!stepScanned_) {
        // The cells the step recorded already keep their older snapshots.
        OpenUndoStep().ForEachNewestFirst([this](const UndoCellSnapshot& snapshot) {
            recorded_.insert(CellKey(snapshot.column, snapshot.line));
        });
        stepScanned_ = true;
    }
    for (int32_t c = first; c <= last; ++c) {
        if (!CellInGrid(c, line) || !HasItemList(c, line)) continue;
        if (!recorded_.insert(CellKey(c, line)).second) continue;
        before_.push_back(TakeCellSnapshot(c, line));
    }
}

void RegroupUndoWatch::Record() {
    if (before_.empty()) return;
    // The grouping records the notes it marks, but only after the check has cleared the
    // measure's marks: such a snapshot holds the cleared marks, and undo would write them back
    // even where the check gave the notes their old marks again. The watched cell as it was
    // goes in front of it, so that undo gives back that.
    std::unordered_set<int64_t> recordedDuring;
    OpenUndoStep().ForEachNewestFirst([&](const UndoCellSnapshot& snapshot) {
        recordedDuring.insert(CellKey(snapshot.column, snapshot.line));
    });
    for (UndoCellSnapshot& snapshot : before_)
        if (!CellMatchesSnapshot(snapshot) || recordedDuring.count(CellKey(snapshot.column, snapshot.line)) != 0)
            RecordCellSnapshotForUndo(std::move(snapshot));
    before_.clear();
}

void CheckMeasureJianpuForUndo(int32_t column, int32_t line, int32_t slot) {
    RegroupUndoWatch watch;
    watch.Watch(line, FindMeasureStartColumn(column, line, slot), FindMeasureEndColumn(column, line, slot));
    CheckMeasureJianpu(column, line, slot);
    watch.Record();
}

void CheckMeasureStaffForUndo(int32_t column, int32_t line, int32_t slot) {
    RegroupUndoWatch watch;
    // The check also sets the stems of the changed note's chord.
    watch.Watch(line, column, column);
    watch.Watch(line, FindMeasureStartColumn(column, line, slot), FindMeasureEndColumn(column, line, slot));
    CheckMeasureStaff(column, line, slot);
    watch.Record();
}

void CheckMeasureStaff(int32_t column, int32_t line, int32_t slot, const CheckMeter& meter) {
    const int32_t changed = LocateItemBySlot(column, line, slot);
    SetChordStemDirections(column, line, GetItemAttr(column, line, changed, ByNumber(kAttrLayer)));
    ClearMeasureGrouping(column, line, slot);
    const int32_t first = FindMeasureStartColumn(column, line, slot);
    const int32_t last = FindMeasureEndColumn(column, line, slot);
    // The first staff note of each layer in each column of the measure, found in one reading of
    // every cell: the grouping below sets stems and group marks, never which notes a cell holds.
    std::vector<std::array<int32_t, kLayers>> firstNotes(static_cast<size_t>(std::max(last - first + 1, 0)));
    for (int32_t i = first; i <= last; ++i) {
        if (!HasItemList(i, line)) continue;
        std::array<int32_t, kLayers>& numbers = firstNotes[static_cast<size_t>(i - first)];
        const int32_t count = ReadItemCount(i, line);
        for (int32_t n = count; n >= 1; --n) {
            const ScoreItem* item = ReadCellItem(i, line, n);
            if (item && item->code == kCodeStaffNote && item->layer < kLayers)
                numbers[static_cast<size_t>(item->layer)] = n;
        }
    }
    float layerZeroTotal = 0;
    for (int32_t layer = 0; layer < kLayers; ++layer) {
        double beatSum = 0;
        float total = 0;
        int32_t restCount = 0;
        double longest = 0;
        int32_t carry = 0;
        for (int32_t i = first; i <= last; ++i) {
            const int32_t number = firstNotes[static_cast<size_t>(i - first)][static_cast<size_t>(layer)];
            if (number == 0) continue;
            if (GetItemAttr(i, line, number, ByNumber(kAttrPitch)) == 2) ++restCount;
            if (beatSum == 0) {
                gRangeStartColumn = i;
                gRangeStartLine = line;
                gRangeStartSlot = number;
            }
            const double beats = NoteBeats(i, line, number);
            if (beats > longest) longest = beats;
            const double value = NoteValue(i, line, number);
            beatSum += value;
            total = static_cast<float>(total + value);
            const float unit = BeatUnit(meter, true);
            if (beatSum == unit && longest < 1) {
                gRangeEndColumn = i;
                gRangeEndLine = line;
                gRangeEndSlot = number;
                if (restCount == 0 && carry == 0) GroupRange(line, layer);
            }
            if (beatSum >= unit) {
                longest = 0;
                carry = TakeCompletedBeats(beatSum, unit);
                restCount = 0;
            }
        }
        if (layer == 0) layerZeroTotal = total;
    }
    Report(meter, layerZeroTotal);
}

}  // namespace notarion
