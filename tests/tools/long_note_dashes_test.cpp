// The dashes of long numbered notes stay in their rows on the screen at zoom 1 and 2, in the print
// preview at 200 % and on the printed page. Long notes played on the MIDI keyboard's step entry
// near rows' ends, where their dashes would pass the row's end, go to the start of the voice's
// next row and draw their dashes there. A score saved with long notes in its rows' last columns
// (tests/files/long_note_row_ends/old_row_ends.mjp: a whole note and a half note in a row's last
// column, their barlines at the next row's start, and a half note in the last note column before
// the row's last barline) draws each note's dashes within its row, and the barline after them
// stays at the row's end; in a system of two voices the whole system makes that room, its voices
// in step. No dash stands past the row's end (its centre no further right than the row's last
// column, as a digit's there), nor in the paper's margin, nor on the row's last barline.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "arc_scores.h"
#include "drawn_scores.h"
#include "ink_boxes.h"
#include "layout/page_coords.h"
#include "midi/realtime_entry.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "pages.h"

namespace notarion::long_note_dashes {
namespace {

namespace fs = std::filesystem;

// A row holding a long note near its end: the dashes it draws, and whether a barline closes the
// row at its end.
struct LongNoteRow {
    int32_t line;
    int dashes;
    bool barlineAtEnd;
};

// The dashes of each row of `rows` on one drawn page, against the row's end: the x of the last
// column of `fullRow` (a row of the score with no long note at its end, which every row shares),
// and the paper's margin. `unit` is a screen pixel at the drawing's zoom, in the picture's pixels.
void ExpectDashesInTheirRows(const std::string& where, const std::vector<InkMark>& marks, const QtImageDevice& picture,
                             int32_t fullRow, const std::vector<LongNoteRow>& rows) {
    const double tpp = picture.TwipsPerPixelX();
    const double unit = PixelScaleOf(picture) * std::max(1.0f, gZoom);
    const double rowEnd = ColumnToX(gEndColumn - 1, fullRow) / tpp;
    const double margin = (static_cast<double>(gZoomedPaperWidth) - gZoomedMarginRight) / tpp;
    for (const LongNoteRow& r : rows) {
        const std::string row = where + " line " + std::to_string(r.line);
        const int shown = gLineToShownLine[r.line];
        int dashes = 0;
        double digitHalf = 0, digitsTop = 1e9, digitsBottom = -1e9;
        const InkMark* lastBarline = nullptr;
        for (const InkMark& m : marks) {
            if (m.row != shown) continue;
            if (m.kind == MarkKind::kDigit) {
                digitHalf = std::max(digitHalf, m.box.width() / 2);
                digitsTop = std::min(digitsTop, m.box.top());
                digitsBottom = std::max(digitsBottom, m.box.bottom());
            }
            if (m.kind == MarkKind::kVLine && (lastBarline == nullptr || m.box.right() > lastBarline->box.right()))
                lastBarline = &m;
        }
        if (r.barlineAtEnd) {
            ASSERT_NE(lastBarline, nullptr) << row << ": the row's last barline";
            EXPECT_GE(lastBarline->box.left(), rowEnd - 2 * unit)
                << row << ": the row's last barline stands at x " << lastBarline->box.left()
                << ", before the row's end " << rowEnd;
            EXPECT_LE(lastBarline->box.right(), margin) << row << ": the row's last barline in the margin";
        }
        for (const InkMark& m : marks) {
            // A dash: a short level line at the height of the row's digits.
            const bool dash = m.kind == MarkKind::kHLine && m.box.center().y() > digitsTop &&
                              m.box.center().y() < digitsBottom;
            if (m.row != shown || (!dash && m.kind != MarkKind::kDigit)) continue;
            const std::string what = row + (dash ? ": the dash at x " : ": the digit at x ") +
                                     std::to_string(m.box.left()) + ".." + std::to_string(m.box.right());
            if (dash) {
                ++dashes;
                EXPECT_LE(m.box.center().x(), rowEnd + unit) << what << " stands past the row's end at x " << rowEnd;
            } else {
                EXPECT_LE(m.box.right(), rowEnd + digitHalf + unit)
                    << what << " stands past the row's end at x " << rowEnd;
            }
            EXPECT_LE(m.box.right(), margin - unit) << what << " reaches into the paper's margin at x " << margin;
            if (r.barlineAtEnd && lastBarline != nullptr) {
                EXPECT_LE(m.box.right() + unit, lastBarline->box.left())
                    << what << " meets the row's last barline at x " << lastBarline->box.left();
            }
        }
        EXPECT_EQ(dashes, r.dashes) << row;
    }
}

// Every page of `score` drawn on the screen at zoom 1 and 2, in the print preview at 200 % and
// through the print path, each checked.
void CheckEverywhere(const fs::path& score, int32_t fullRow, const std::vector<LongNoteRow>& rows) {
    const auto check = [&](const std::string& where) {
        return [&, where](int page, QtImageDevice& picture) {
            ExpectDashesInTheirRows(where + " page " + std::to_string(page), dynamic_cast<InkBoxDevice&>(picture).marks,
                                    picture, fullRow, rows);
            return true;
        };
    };
    const std::string name = score.filename().string();
    for (float zoom : {1.0f, 2.0f}) {
        const PagesResult r = DrawScorePages(score.string(), zoom, ScreenPage,
                                             check(name + " zoom " + std::to_string(int(zoom * 100)) + " %"));
        ASSERT_EQ(r.exitCode, 0) << r.message;
    }
    const auto preview = [](int w, int h) { return std::make_unique<InkBoxDevice>(w, h, 15); };
    const PagesResult previewed = DrawScorePreviewPages(score.string(), 2.0f, preview, check(name + " preview 200 %"));
    ASSERT_EQ(previewed.exitCode, 0) << previewed.message;
    const PagesResult printed =
        DrawScorePrintPages(score.string(), kPrinterTwipsPerPixel, PrinterPage, check(name + " printed"));
    ASSERT_EQ(printed.exitCode, 0) << printed.message;
    EXPECT_GE(printed.pages, 1);
}

// A half, a three-beat and a whole note played on the MIDI keyboard's step entry where their
// dashes would pass the row's end go to the start of the next row; a whole note whose dashes end
// in the row's last column stays. Each is drawn within its row everywhere.
TEST(LongNoteDashes, LongNotesPlayedNearARowsEndDrawTheirDashesWithinARow) {
    struct Played {
        int32_t value;   // the step entry's value: 1 a whole, 3 three beats, 2 a half
        int32_t column;  // where the cursor stands in the row, from the row's last column
        int32_t line;    // the row
        int dashes;
        bool moves;  // to the start of the next row
    };
    const Played played[] = {{1, -5, 0, 3, true}, {3, -3, 2, 2, true}, {2, 0, 4, 1, true}, {1, -6, 6, 3, false}};
    constexpr int kRows = 8;
    NewScore({kVoiceJianpu}, kRows);
    SetOpeningMeter(4, 4, 96);
    ResetRealtimeEntry();
    uint32_t time = 0;
    // Every row but the last, each with the dashes it should hold: none but where a note went.
    std::vector<LongNoteRow> rows;
    for (int32_t line = 0; line < kRows - 1; ++line) rows.push_back({line, 0, false});
    for (const Played& p : played) {
        DefaultRealtimeCursor() = EntryCursor{gEndColumn - 1 + p.column, p.line};
        RealtimeEntryHooks hooks;
        const int32_t value = p.value;
        hooks.stepInputValue = [value] { return value; };
        SetRealtimeEntryHooks(hooks);
        JianpuMidiNoteEvent(time, 67, 90, 1);
        JianpuMidiNoteEvent(time + 100, 67, 90, -1);
        time += 1000;
        const int32_t line = p.moves ? p.line + 1 : p.line;
        const int32_t column = p.moves ? gFirstNoteColumn : gEndColumn - 1 + p.column;
        EXPECT_EQ(CellHasNote(gEndColumn - 1 + p.column, p.line), !p.moves) << "line " << p.line;
        EXPECT_TRUE(CellHasNote(column, line)) << "line " << line;
        rows[static_cast<size_t>(line)].dashes = p.dashes;
    }
    SetRealtimeEntryHooks({});
    const fs::path score = WrittenFilesFolder("long_note_dashes") / "played_long_notes.mjp";
    ASSERT_TRUE(WriteOpenScore(score));
    // Line 7 holds nothing: its row is as wide as every row of the score.
    CheckEverywhere(score, 7, rows);
}

// The score saved with long notes in its rows' last columns: a whole note and a half note in a
// row's last column (lines 0 and 2), a half note in the last note column before the row's last
// barline (line 1); line 3 ends with quarters before the final barline.
TEST(LongNoteDashes, AScoreSavedWithLongNotesInItsRowsLastColumnsDrawsTheirDashesWithinTheRows) {
    const fs::path score = fs::path(NOTARION_TEST_DIR) / ".." / "files" / "long_note_row_ends" / "old_row_ends.mjp";
    CheckEverywhere(score, 3, {{0, 3, false}, {1, 1, true}, {2, 1, false}});
}

// Two numbered voices: the upper ends its row with a whole note in the row's last column, the
// lower with quarters before a barline there. The whole system makes the room, so the voices stay
// in step: a quarter of each voice in one column stands at one x, everywhere.
TEST(LongNoteDashes, TheVoicesOfASystemMakingRoomForALongNoteStayInStep) {
    using arc_scores::Barline;
    using arc_scores::Note;
    NewScore({kVoiceJianpu, kVoiceJianpu}, 2);
    SetOpeningMeter(4, 4, 96);
    const int32_t last = gEndColumn - 1, together = last - 9;
    Note(kVoiceJianpu, together, 0, kSlotMiddle);
    Note(kVoiceJianpu, last, 0, kSlotMiddle, kDurationWhole);
    for (int32_t c : {together, last - 6, last - 3}) Note(kVoiceJianpu, c, 1, kSlotMiddle);
    Barline(last, 1);
    // The second system: quarters at the row's start, a row of full width.
    for (int32_t line : {2, 3}) Note(kVoiceJianpu, gFirstNoteColumn, line, kSlotMiddle);
    const fs::path score = WrittenFilesFolder("long_note_dashes") / "two_voices_in_step.mjp";
    ASSERT_TRUE(WriteOpenScore(score));
    CheckEverywhere(score, 2, {{0, 3, false}, {1, 0, true}});
    const auto inStep = [&](const std::string& where, int, const std::vector<InkMark>& marks, bool) {
        // The digits of each row of the first system (the upper's after the heading's numbers),
        // right to left: the upper's second and the lower's third stand in one column.
        std::vector<double> upper, lower;
        for (const InkMark& m : marks) {
            if (m.kind != MarkKind::kDigit || m.row < 0 || m.row > 1) continue;
            (m.row == 0 ? upper : lower).push_back(m.box.center().x());
        }
        std::sort(upper.rbegin(), upper.rend());
        std::sort(lower.rbegin(), lower.rend());
        ASSERT_GE(upper.size(), 2u) << where;
        ASSERT_EQ(lower.size(), 3u) << where;
        EXPECT_NEAR(upper[1], lower[2], 1.0) << where << ": the quarters of one column";
    };
    arc_scores::DrawEverywhere(score, inStep);
}

}  // namespace
}  // namespace notarion::long_note_dashes
