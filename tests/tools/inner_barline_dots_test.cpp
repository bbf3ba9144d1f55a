// Dotted notes right before a barline inside a row. Rows of a staff voice and of a numbered voice
// whose first measure ends, in the column before its barline, with a dotted note: a numbered
// dotted quarter, eighth or chord, double dots, a staff dotted note whose dot stands after its
// flag, a dotted chord, before a plain or a double barline, the next measure starting with a
// note (on a numbered row also with a signed one). Each is written by the program's own writer, drawn on the screen at zoom
// 1 and 2 and through the print path, and checked: the barline keeps a pixel of white from the
// dots and every other mark of the notes on both its sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "drawn_scores.h"
#include "ink_boxes.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "pages.h"

namespace notarion::inner_barline_dots {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kQ = kDurationQuarter, kE = kDurationEighth, kS = kDurationSixteenth, kW = kDurationWhole,
                  kH = kDurationHalf;
// Numbered degrees: do, mi, sol.
constexpr int32_t kDo = 1, kMi = 4, kSol = 16;
// The inner barline the rows are checked at, and the row's other barlines.
constexpr int32_t kBarColumn = 20, kSecondBarColumn = 38;

// A note of the row's first measure: its column counted back from the barline's (1: right before
// it), its staff positions (numbered: degrees), value, dots, accidental and stem.
struct Note {
    int32_t back;
    std::vector<int32_t> tones;
    int32_t duration, dots = 0, accidental = 0;
};

struct Row {
    const char* name;
    std::vector<Note> notes;     // the notes before the barline
    int32_t barCode = kCodeBarline;
    int32_t signAfter = 0;       // the accidental of the note right after the barline
};

// The k-th tone from the bottom of a numbered chord stands in this slot.
constexpr int32_t kChordSlot[] = {23, 17, 11};

void WriteNote(int32_t type, int32_t c, int32_t line, size_t k, int32_t tone, const Note& n) {
    const int32_t slot = type == kVoiceStaff ? tone : kChordSlot[k];
    SetItemAttr(c, line, slot, kAttrCode, type == kVoiceStaff ? kCodeStaffNote : kCodeJianpuNote);
    SetItemAttr(c, line, slot, kAttrPitch, type == kVoiceStaff ? 1 : tone);
    SetItemAttr(c, line, slot, kAttrDuration, n.duration);
    if (n.dots != 0) SetItemAttr(c, line, slot, kAttrDots, n.dots);
    if (n.accidental != 0) SetItemAttr(c, line, slot, kAttrAccidental, n.accidental);
    // Stems down above the middle line.
    if (type == kVoiceStaff && slot < kSlotMiddle) SetItemAttr(c, line, slot, kAttrStem, kStemDown);
}

// A score of one voice of `type`, a row for each of `rows`: its first measure ending with the
// row's notes right before the barline at kBarColumn, a note right after it (with the row's sign),
// a whole note in the next measure and the row's last barline.
fs::path WriteRows(int32_t type, const std::vector<Row>& rows, const std::string& name) {
    NewScore({type}, static_cast<int>(rows.size()));
    SetOpeningMeter(4, 4, 96);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int32_t line = static_cast<int32_t>(r);
        if (type == kVoiceStaff) {
            SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
            SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch, 0);
        }
        const int32_t middle = type == kVoiceStaff ? 24 : kDo;
        WriteNote(type, gFirstNoteColumn + 1, line, 0, middle, Note{0, {}, kH});
        for (const Note& n : rows[r].notes)
            for (size_t k = 0; k < n.tones.size(); ++k) WriteNote(type, kBarColumn - n.back, line, k, n.tones[k], n);
        SetItemAttr(kBarColumn, line, kSlotBarline, kAttrCode, rows[r].barCode);
        WriteNote(type, kBarColumn + 1, line, 0, type == kVoiceStaff ? 25 : kMi, Note{0, {}, kQ, 0, rows[r].signAfter});
        WriteNote(type, kBarColumn + 9, line, 0, middle, Note{0, {}, kH});
        SetItemAttr(kSecondBarColumn, line, kSlotBarline, kAttrCode, kCodeBarline);
        WriteNote(type, kSecondBarColumn + 1, line, 0, middle, Note{0, {}, kW});
        SetItemAttr(gEndColumn - 1, line, kSlotBarline, kAttrCode, kCodeBarline);
    }
    const fs::path dir = WrittenFilesFolder("inner_barline_dots");
    EXPECT_TRUE(WriteOpenScore(dir / name));
    return dir / name;
}

bool IsNoteMark(MarkKind k) {
    return k == MarkKind::kHead || k == MarkKind::kStem || k == MarkKind::kDot || k == MarkKind::kAccidental ||
           k == MarkKind::kRest || k == MarkKind::kDigit || k == MarkKind::kStroke;
}

// On each row of a drawn page: the strokes of the row's barline at kBarColumn (of the barlines
// left of the row's last three: the system's line at the head of a staff row, none on a numbered
// row), and the white between them and the nearest note ink on either side that stands level
// with them, in pixels of the picture; `unit` is a screen pixel at zoom 1 on that picture.
void ExpectBarlinesClearOfTheirNotes(const std::string& where, const std::vector<InkMark>& drawn, double unit,
                                     const std::vector<Row>& rows) {
    const std::vector<InkMark> marks = WithStems(drawn);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        const std::string what = where + " " + rows[r].name;
        // The strokes of the row's barlines (the screen fills a numbered row's as narrow
        // rectangles), left to right, those within a few pixels of each other as one barline.
        std::vector<const InkMark*> strokes;
        for (const InkMark& m : marks) {
            const bool stroke = m.kind == MarkKind::kVLine ||
                                (m.kind == MarkKind::kSlopedLine && m.what == "fill" && m.box.width() <= 3 * unit);
            if (m.row == row && stroke) strokes.push_back(&m);
        }
        std::sort(strokes.begin(), strokes.end(),
                  [](const InkMark* a, const InkMark* b) { return a->box.left() < b->box.left(); });
        std::vector<QRectF> barlines;
        for (const InkMark* m : strokes) {
            if (!barlines.empty() && m->box.left() <= barlines.back().right() + 8 * unit) barlines.back() |= m->box;
            else barlines.push_back(m->box);
        }
        ASSERT_GE(barlines.size(), 3u) << what << ": the row's barlines";
        const QRectF bar = barlines[barlines.size() - 3];
        const InkMark *before = nullptr, *after = nullptr;
        for (const InkMark& m : marks) {
            if (m.row != row || !IsNoteMark(m.kind) || m.box.bottom() < bar.top() || m.box.top() > bar.bottom()) continue;
            if (m.box.center().x() < bar.center().x()) {
                if (before == nullptr || m.box.right() > before->box.right()) before = &m;
            } else if (after == nullptr || m.box.left() < after->box.left()) {
                after = &m;
            }
        }
        ASSERT_NE(before, nullptr) << what;
        ASSERT_NE(after, nullptr) << what;
        const auto at = [&](const InkMark* m) {
            return std::string("the ") + MarkKindName(m->kind) + " " + m->what + " at x " +
                   std::to_string(m->box.left()) + ".." + std::to_string(m->box.right()) + " against the barline at x " +
                   std::to_string(bar.left()) + ".." + std::to_string(bar.right());
        };
        EXPECT_GE(bar.left() - before->box.right(), unit) << what << ": " << at(before);
        EXPECT_GE(after->box.left() - bar.right(), unit) << what << ": " << at(after);
    }
}

// Draws every page of `score` on the screen at zoom 1 and 2 and in print and checks the rows'
// barlines.
void CheckBarlines(const fs::path& score, const std::vector<Row>& rows) {
    for (float zoom : {1.0f, 2.0f}) {
        const std::string where = score.filename().string() + " screen zoom " + std::to_string(int(zoom));
        const PagesResult r = DrawScorePages(score.string(), zoom, ScreenPage, [&](int, QtImageDevice& picture) {
            ExpectBarlinesClearOfTheirNotes(where, dynamic_cast<InkBoxDevice&>(picture).marks, zoom, rows);
            return true;
        });
        ASSERT_EQ(r.exitCode, 0) << r.message;
    }
    const std::string printed = score.filename().string() + " printed";
    const PagesResult r = DrawScorePrintPages(score.string(), kPrinterTwipsPerPixel, PrinterPage,
                                              [&](int, QtImageDevice& picture) {
                                                  ExpectBarlinesClearOfTheirNotes(
                                                      printed, dynamic_cast<InkBoxDevice&>(picture).marks,
                                                      PixelScaleOf(picture), rows);
                                                  return true;
                                              });
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST(InnerBarlineDots, NumberedDottedNotesKeepTheirDotsClearOfTheBarlineAfterThem) {
    const std::vector<Row> rows = {
        {"a dotted quarter", {{3, {kMi}, kE}, {1, {kSol}, kQ, 1}}},
        {"a dotted eighth", {{3, {kMi}, kQ}, {1, {kSol}, kE, 1}}},
        {"a dotted sixteenth", {{3, {kMi}, kQ}, {1, {kSol}, kS, 1}}},
        {"a double-dotted quarter", {{3, {kMi}, kE}, {1, {kSol}, kQ, 2}}},
        {"a dotted chord", {{3, {kMi}, kE}, {1, {kDo, kMi, kSol}, kQ, 1}}},
        {"a dotted quarter before a double barline", {{3, {kMi}, kE}, {1, {kSol}, kQ, 1}}, kCodeDoubleBarline},
        {"a dotted quarter before a sharp", {{3, {kMi}, kE}, {1, {kSol}, kQ, 1}}, kCodeBarline, 1},
    };
    CheckBarlines(WriteRows(kVoiceJianpu, rows, "numbered_dots.mjp"), rows);
}

// Staff positions 25 to 27 stand below the middle line (stems up, a flag on the barline's side).
// (A flag that points up or a dot right before the barline and a sign right after it leave it no
// room a column away on each side, nor does a flag beside a double barline: it stands midway
// between them, as the guide tells.)
TEST(InnerBarlineDots, StaffDottedNotesKeepTheirDotsClearOfTheBarlineAfterThem) {
    const std::vector<Row> rows = {
        {"a dotted quarter", {{3, {26}, kE}, {1, {25}, kQ, 1}}},
        {"a dotted eighth, stem up", {{3, {26}, kQ}, {1, {26}, kE, 1}}},
        {"a dotted sixteenth, its dot after the flag", {{3, {26}, kQ}, {1, {27}, kS, 1}}},
        {"a double-dotted quarter", {{3, {26}, kE}, {1, {25}, kQ, 2}}},
        {"a dotted chord", {{3, {26}, kE}, {1, {25, 27}, kQ, 1}}},
        {"a dotted quarter before a double barline", {{3, {26}, kE}, {1, {25}, kQ, 1}}, kCodeDoubleBarline},
    };
    CheckBarlines(WriteRows(kVoiceStaff, rows, "staff_dots.mjp"), rows);
}

}  // namespace
}  // namespace notarion::inner_barline_dots
