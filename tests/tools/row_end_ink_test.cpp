// The last notes of typed rows against the rows' last barline. Rows of a staff voice and of a
// numbered voice whose last measure ends, in the row's last note column, with a flagged
// sixteenth or thirty-second (stem up and down), a dotted sixteenth, an accidental on the last
// note, a dotted chord, or a chord with a flag, before a plain barline at the row's end (as the
// guide barlines of a new score stand) or the final barline. Each is written by the program's own
// writer, drawn on the screen at zoom 1 and 2, in the print preview at 200 % and through the
// print path, and checked: every head, stem, flag, dot, accidental, rest and digit of the row,
// with the numbered notation's lines, keeps a pixel of white from the row's last barline, and a
// staff row's lines reach that barline where it stands. Runs
// typed on the MIDI keyboard's step entry up to a row's end are checked the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drawn_scores.h"
#include "ink_boxes.h"
#include "midi/realtime_entry.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "pages.h"

namespace notarion::row_end_ink {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kQ = kDurationQuarter, kH = kDurationHalf, kE = kDurationEighth, kS = kDurationSixteenth,
                  kT = kDurationThirtySecond, kW = kDurationWhole;
// Numbered degrees: do, mi, sol, la.
constexpr int32_t kDo = 1, kMi = 4, kSol = 16, kLa = 32;

// A note of the row's last measure: its column from the measure's first, its staff positions
// (numbered: degrees), its value, dots and accidental.
struct EndNote {
    int32_t at;
    std::vector<int32_t> tones;
    int32_t duration, dots = 0, accidental = 0;
};

struct Row {
    const char* name;
    std::vector<EndNote> notes;  // the last measure, its last note in the row's last note column
    int32_t endCode = kCodeBarline;
};

// The k-th tone from the bottom of a numbered chord stands in this slot.
constexpr int32_t kChordSlot[] = {23, 17, 11};

void WriteStaffNote(int32_t c, int32_t line, int32_t position, const EndNote& n) {
    SetItemAttr(c, line, position, kAttrCode, kCodeStaffNote);
    SetItemAttr(c, line, position, kAttrPitch, 1);
    SetItemAttr(c, line, position, kAttrDuration, n.duration);
    if (n.dots != 0) SetItemAttr(c, line, position, kAttrDots, n.dots);
    if (n.accidental != 0) SetItemAttr(c, line, position, kAttrAccidental, n.accidental);
    // Stems down above the middle line.
    if (position < kSlotMiddle) SetItemAttr(c, line, position, kAttrStem, 1);
}

void WriteJianpuNote(int32_t c, int32_t line, int32_t slot, int32_t degree, const EndNote& n) {
    SetItemAttr(c, line, slot, kAttrCode, kCodeJianpuNote);
    SetItemAttr(c, line, slot, kAttrPitch, degree);
    SetItemAttr(c, line, slot, kAttrDuration, n.duration);
    if (n.dots != 0) SetItemAttr(c, line, slot, kAttrDots, n.dots);
    if (n.accidental != 0) SetItemAttr(c, line, slot, kAttrAccidental, n.accidental);
}

// A score of one voice of `type`, a row for each of `rows`: three measures of 4/4 between the
// barlines at 20 and 38 (a whole note each) and the row's last measure, closed by its last
// barline in the row's last column.
fs::path WriteRows(int32_t type, const std::vector<Row>& rows, const std::string& name) {
    NewScore({type}, static_cast<int>(rows.size()));
    SetOpeningMeter(4, 4, 96);
    const int32_t last = gEndColumn - 1, measure = 39;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int32_t line = static_cast<int32_t>(r);
        if (type == kVoiceStaff) {
            SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
            SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch, 0);
        }
        for (int32_t c : {gFirstNoteColumn + 1, 21}) {
            const EndNote whole{0, {}, kW};
            if (type == kVoiceStaff) WriteStaffNote(c, line, 24, whole);
            else WriteJianpuNote(c, line, kSlotMiddle, kDo, whole);
        }
        for (int32_t c : {20, 38}) SetItemAttr(c, line, kSlotBarline, kAttrCode, kCodeBarline);
        for (const EndNote& n : rows[r].notes) {
            const int32_t c = measure + n.at;
            for (size_t k = 0; k < n.tones.size(); ++k) {
                if (type == kVoiceStaff) WriteStaffNote(c, line, n.tones[k], n);
                else WriteJianpuNote(c, line, kChordSlot[k], n.tones[k], n);
            }
        }
        EXPECT_EQ(measure + rows[r].notes.back().at, last - 1) << rows[r].name << ": the last note column";
        SetItemAttr(last, line, kSlotBarline, kAttrCode, rows[r].endCode);
    }
    const fs::path dir = WrittenFilesFolder("row_end_ink");
    EXPECT_TRUE(WriteOpenScore(dir / name));
    return dir / name;
}

bool IsNoteInk(MarkKind k) {
    return k == MarkKind::kHead || k == MarkKind::kStem || k == MarkKind::kDot || k == MarkKind::kAccidental ||
           k == MarkKind::kRest || k == MarkKind::kDigit || k == MarkKind::kStroke;
}

// On each row of a drawn page: the row's last barline (its leftmost stroke, the thin one of a
// final barline) and the white between it and the note ink of the row that reaches furthest
// right, in pixels of the picture; `unit` is a screen pixel at zoom 1 on that picture.
void ExpectRowsClearOfTheirLastBarline(const std::string& where, const std::vector<InkMark>& drawn, double unit,
                                       const std::vector<Row>& rows) {
    const std::vector<InkMark> marks = WithStems(drawn);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        double barRight = -1e9;
        for (const InkMark& m : marks)
            if (m.row == row && m.kind == MarkKind::kVLine) barRight = std::max(barRight, m.box.right());
        double barLeft = barRight;
        // The strokes of the row's last barline: the vertical lines within a few pixels of the last.
        for (const InkMark& m : marks)
            if (m.row == row && m.kind == MarkKind::kVLine && m.box.left() >= barRight - 8 * unit)
                barLeft = std::min(barLeft, m.box.left());
        // A staff row's lines reach the barline where it stands, moved off the notes or not.
        double staffRight = -1;
        for (const InkMark& m : marks)
            if (m.row == row && m.kind == MarkKind::kStaffLine) staffRight = std::max(staffRight, m.box.right());
        if (staffRight >= 0) {
            EXPECT_GE(staffRight, barLeft) << where << " " << rows[r].name << ": the staff lines end at x " << staffRight
                                           << ", short of the last barline at x " << barLeft;
        }
        const InkMark* furthest = nullptr;
        for (const InkMark& m : marks)
            if (m.row == row && IsNoteInk(m.kind) && (furthest == nullptr || m.box.right() > furthest->box.right()))
                furthest = &m;
        ASSERT_NE(furthest, nullptr) << where << " " << rows[r].name;
        EXPECT_GE(barLeft - furthest->box.right(), unit)
            << where << " " << rows[r].name << ": the " << MarkKindName(furthest->kind) << " " << furthest->what
            << " at x " << furthest->box.left() << ".." << furthest->box.right() << " against the last barline at x "
            << barLeft;
    }
}

// Draws every page of `score` on the screen at zoom 1 and 2, in the print preview at 200 % and in
// print, and checks each row's end.
void CheckRowEnds(const fs::path& score, const std::vector<Row>& rows) {
    const auto makeDevice = [](int w, int h) { return std::make_unique<InkBoxDevice>(w, h, 15); };
    for (float zoom : {1.0f, 2.0f}) {
        const std::string where = score.filename().string() + " screen zoom " + std::to_string(int(zoom));
        const PagesResult r = DrawScorePages(score.string(), zoom, makeDevice, [&](int, QtImageDevice& picture) {
            ExpectRowsClearOfTheirLastBarline(where, dynamic_cast<InkBoxDevice&>(picture).marks, zoom, rows);
            return true;
        });
        ASSERT_EQ(r.exitCode, 0) << r.message;
    }
    const std::string preview = score.filename().string() + " preview 200 %";
    const PagesResult previewed = DrawScorePreviewPages(score.string(), 2.0f, makeDevice, [&](int, QtImageDevice& picture) {
        ExpectRowsClearOfTheirLastBarline(preview, dynamic_cast<InkBoxDevice&>(picture).marks, 2.0, rows);
        return true;
    });
    ASSERT_EQ(previewed.exitCode, 0) << previewed.message;
    const std::string printed = score.filename().string() + " printed";
    const PagesResult r = DrawScorePrintPages(score.string(), kPrinterTwipsPerPixel, PrinterPage,
                                              [&](int, QtImageDevice& picture) {
                                                  ExpectRowsClearOfTheirLastBarline(
                                                      printed, dynamic_cast<InkBoxDevice&>(picture).marks,
                                                      PixelScaleOf(picture), rows);
                                                  return true;
                                              });
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// Staff rows: positions 26 and 27 stand below the middle line (stems up, the flag on the barline
// side), 20 above it (stems down).
TEST(RowEndInk, TypedStaffRowsKeepTheirLastNotesClearOfTheRowsLastBarline) {
    const std::vector<Row> rows = {
        {"a flagged sixteenth, stem up", {{0, {24}, kH}, {8, {25}, kQ}, {12, {26}, kE}, {14, {25}, kS}, {16, {26}, kS}}},
        {"a flagged sixteenth, stem down", {{0, {24}, kH}, {8, {25}, kQ}, {12, {20}, kE}, {14, {21}, kS}, {16, {20}, kS}}},
        {"a flagged thirty-second", {{0, {24}, kH}, {8, {25}, kQ}, {12, {26}, kE}, {14, {25}, kS}, {15, {26}, kT}, {16, {27}, kT}}},
        {"a dotted sixteenth, stem up", {{0, {24}, kH}, {8, {25}, kQ}, {12, {26}, kE}, {14, {25}, kT}, {16, {26}, kS, 1}}},
        {"a dotted sixteenth, stem down", {{0, {24}, kH}, {8, {25}, kQ}, {12, {20}, kE}, {14, {21}, kT}, {16, {20}, kS, 1}}},
        {"a sharp on the last note", {{0, {24}, kH}, {8, {25}, kQ}, {12, {26}, kE}, {14, {25}, kS}, {16, {26}, kS, 0, 1}}},
        {"a dotted chord", {{0, {24}, kH}, {8, {25}, kQ}, {12, {26}, kS}, {16, {25, 27}, kE, 1}}},
        {"a chord of sixteenths", {{0, {24}, kH}, {8, {25}, kQ}, {12, {26}, kE}, {14, {25}, kS}, {16, {26, 28}, kS}}},
        {"a flagged sixteenth before the final barline", {{0, {24}, kH}, {8, {25}, kQ}, {12, {26}, kE}, {14, {25}, kS}, {16, {26}, kS}},
         kCodeFinalBarline},
    };
    CheckRowEnds(WriteRows(kVoiceStaff, rows, "staff_row_ends.mjp"), rows);
}

TEST(RowEndInk, TypedNumberedRowsKeepTheirLastNotesClearOfTheRowsLastBarline) {
    const std::vector<Row> rows = {
        {"a sixteenth", {{0, {kDo}, kH}, {8, {kMi}, kQ}, {12, {kSol}, kE}, {14, {kMi}, kS}, {16, {kSol}, kS}}},
        {"a thirty-second", {{0, {kDo}, kH}, {8, {kMi}, kQ}, {12, {kSol}, kE}, {14, {kMi}, kS}, {15, {kSol}, kT}, {16, {kLa}, kT}}},
        {"a dotted sixteenth", {{0, {kDo}, kH}, {8, {kMi}, kQ}, {12, {kSol}, kE}, {14, {kMi}, kT}, {16, {kSol}, kS, 1}}},
        {"a sharp on the last note", {{0, {kDo}, kH}, {8, {kMi}, kQ}, {12, {kSol}, kE}, {14, {kMi}, kS}, {16, {kSol}, kS, 0, 1}}},
        {"a dotted chord", {{0, {kDo}, kH}, {8, {kMi}, kQ}, {12, {kSol}, kS}, {16, {kDo, kMi, kSol}, kE, 1}}},
        {"a dotted sixteenth before the final barline", {{0, {kDo}, kH}, {8, {kMi}, kQ}, {12, {kSol}, kE}, {14, {kMi}, kT}, {16, {kSol}, kS, 1}},
         kCodeFinalBarline},
    };
    CheckRowEnds(WriteRows(kVoiceJianpu, rows, "numbered_row_ends.mjp"), rows);
}

// Sixteenths and thirty-seconds typed on the MIDI keyboard (a value chosen for the step entry)
// into the last measure of staff and numbered rows, up to the row's last note column, before the
// barline at the row's end, as a new score's guide barlines stand: the flags and lines of the
// last notes keep a pixel of white from that barline at every scale.
TEST(RowEndInk, NotesTypedOnTheKeyboardUpToTheRowsEndKeepClearOfItsLastBarline) {
    struct Run {
        int32_t value;     // the step entry's value: 16 a sixteenth, 32 a thirty-second
        int32_t from;      // the column the cursor starts at
        std::vector<int> keys;
    };
    // Four sixteenths (beamed by the entry), four low thirty-seconds (stems up, flagged) and a
    // lone sixteenth (flagged) in the row's last note column.
    const Run runs[] = {{16, 52, {60, 67, 65, 71}}, {32, 52, {60, 62, 64, 65}}, {16, 55, {62}}};
    constexpr int32_t kRows = 3;
    for (const int32_t type : {kVoiceStaff, kVoiceJianpu}) {
        SCOPED_TRACE(type == kVoiceStaff ? "staff" : "numbered");
        NewScore({type}, kRows);
        SetOpeningMeter(4, 4, 96);
        std::vector<Row> rows;
        ResetRealtimeEntry();
        uint32_t time = 0;
        for (int32_t line = 0; line < kRows; ++line) {
            const Run& run = runs[line];
            if (type == kVoiceStaff) {
                SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
                SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch, 0);
            }
            for (int32_t c : {20, 38, gEndColumn - 1}) SetItemAttr(c, line, kSlotBarline, kAttrCode, kCodeBarline);
            DefaultRealtimeCursor() = EntryCursor{run.from, line};
            RealtimeEntryHooks hooks;
            const int32_t value = run.value;
            hooks.stepInputValue = [value] { return value; };
            SetRealtimeEntryHooks(hooks);
            for (int key : run.keys) {
                if (type == kVoiceStaff) {
                    StaffMidiNoteEvent(time, key, 90, 1);
                    StaffMidiNoteEvent(time + 100, key, 90, -1);
                } else {
                    JianpuMidiNoteEvent(time, key, 90, 1);
                    JianpuMidiNoteEvent(time + 100, key, 90, -1);
                }
                time += 1000;
            }
            EXPECT_TRUE(CellHasNote(gEndColumn - 2, line)) << "the last key typed in the row's last note column";
            EXPECT_EQ(ItemCodeAtSlot(gEndColumn - 1, line, kSlotBarline), kCodeBarline);
            rows.push_back(Row{line == 0 ? "typed sixteenths" : line == 1 ? "typed thirty-seconds" : "a typed sixteenth", {}});
        }
        SetRealtimeEntryHooks({});
        const fs::path dir = WrittenFilesFolder("row_end_ink");
        const fs::path score = dir / (type == kVoiceStaff ? "staff_typed_row_ends.mjp" : "numbered_typed_row_ends.mjp");
        ASSERT_TRUE(WriteOpenScore(score));
        CheckRowEnds(score, rows);
    }
}

}  // namespace
}  // namespace notarion::row_end_ink
