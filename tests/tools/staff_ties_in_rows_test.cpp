// Ties and slurs of staff rows stay in their rows however far apart their notes stand: drawn on
// the screen at zoom 1 and 2 and on the printed page, every arc keeps clear of the marks of every
// other row (the other hand's low notes with their ledger lines and signs over it), crosses no
// head of its own row but those of the notes it joins, and stays inside the band the layout gives
// its row. Checked over a two-hand piano piece of tied half-note chords and the played pieces of
// one to four voices imported by "调入MIDI", over a typed score of long ties, ties held over
// several notes and ties that run on to the next row, and over a typed score of long slurs.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../support/played_pieces.h"
#include "drawn_scores.h"
#include "ink_boxes.h"
#include "layout/row_ink.h"
#include "midi/midi_import.h"
#include "model/arc_marks.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "pages.h"

namespace notarion::staff_ties_in_rows {
namespace {

namespace fs = std::filesystem;

bool Overlap(const QRectF& a, const QRectF& b, double slack) {
    return a.left() < b.right() - slack && b.left() < a.right() - slack && a.top() < b.bottom() - slack &&
           b.top() < a.bottom() - slack;
}

// Kinds whose marks join rows on purpose: the barlines and braces of a system, screen aids.
bool JoinsRows(MarkKind k) { return k == MarkKind::kVLine || k == MarkKind::kGuide; }

struct PageFaults {
    std::vector<std::string> faults;
    int arcs = 0;  // arcs seen on rows
};

// Every arc of a row that meets a mark of another row, or a head of its own row that stands at
// neither of its ends; on the screen (`inkBands`) also every arc that reaches out of its row's
// ink band as the layout reckons it (twips at 15 a pixel).
PageFaults ArcFaults(const std::vector<InkMark>& marks, double pixel, bool inkBands) {
    PageFaults out;
    for (const InkMark& arc : marks) {
        if (arc.kind != MarkKind::kArc || arc.row < 0) continue;
        ++out.arcs;
        const std::string where = "row " + std::to_string(arc.row) + " arc at " + std::to_string(int(arc.box.left())) +
                                  "," + std::to_string(int(arc.box.top())) + " " +
                                  std::to_string(int(arc.box.width())) + "x" + std::to_string(int(arc.box.height()));
        for (const InkMark& m : marks) {
            if (m.row < 0 || JoinsRows(m.kind) || !Overlap(arc.box, m.box, 0.5 * pixel)) continue;
            if (m.row != arc.row) {
                out.faults.push_back(where + " meets row " + std::to_string(m.row) + " " + MarkKindName(m.kind) +
                                     " " + m.what);
                continue;
            }
            if (m.kind != MarkKind::kHead) continue;
            // A head the arc ends on stands at one of the arc's ends, within a head's width (a
            // chord's second stands beside its neighbour).
            const double slack = 2 * pixel + m.box.width();
            const bool atEnd = (m.box.left() - slack <= arc.box.left() && arc.box.left() <= m.box.right() + slack) ||
                               (m.box.left() - slack <= arc.box.right() && arc.box.right() <= m.box.right() + slack);
            if (!atEnd)
                out.faults.push_back(where + " crosses a head at " + std::to_string(int(m.box.left())) + "," +
                                     std::to_string(int(m.box.top())));
        }
        if (inkBands) {
            const double top = ShownInkTop(arc.row) / 15.0, bottom = ShownInkBottom(arc.row) / 15.0;
            if (arc.box.top() < top - 1 || arc.box.bottom() > bottom + 1)
                out.faults.push_back(where + " leaves its row's band " + std::to_string(int(top)) + ".." +
                                     std::to_string(int(bottom)));
        }
    }
    return out;
}

// Draws every page of the score on the screen at zoom 1 and 2 and in print and fails on every
// arc fault; at least `minimumArcs` arcs are drawn each time.
void CheckArcs(const fs::path& score, const std::string& name, int minimumArcs) {
    const auto run = [&](const std::string& where, bool screen, int& arcs) {
        return [&, where, screen](int page, QtImageDevice& picture) {
            const PageFaults f = ArcFaults(dynamic_cast<InkBoxDevice&>(picture).marks, PixelScaleOf(picture), screen);
            arcs += f.arcs;
            std::string text;
            for (size_t k = 0; k < f.faults.size() && k < 8; ++k) text += "\n  " + f.faults[k];
            EXPECT_TRUE(f.faults.empty()) << name << " " << where << " page " << page << ": " << f.faults.size()
                                          << " faults" << text;
            return true;
        };
    };
    for (float zoom : {1.0f, 2.0f}) {
        int arcs = 0;
        const std::string where = "zoom " + std::to_string(int(zoom));
        const PagesResult r = DrawScorePages(score.string(), zoom, ScreenPage, run(where, true, arcs));
        ASSERT_EQ(r.exitCode, 0) << r.message;
        EXPECT_GE(arcs, minimumArcs) << name << " " << where << ": every tie is drawn";
    }
    int arcs = 0;
    const PagesResult printed = DrawScorePrintPages(score.string(), kPrinterTwipsPerPixel, PrinterPage,
                                                    run("printed", false, arcs));
    ASSERT_EQ(printed.exitCode, 0) << printed.message;
    EXPECT_GE(arcs, minimumArcs) << name << " printed: every tie is drawn";
}

fs::path OutDir() {
    return WrittenFilesFolder("staff_ties_in_rows");
}

// ---- an imported piece ----

// Two hands in 4/4: the right hand's chords, half notes mostly, each held into the next measure
// as often as not; the left hand's chords and quarters down to the low E, its signs many.
const std::vector<std::vector<int>> kRightHand = {{8, 8}, {8, 4, 4}, {16}, {4, 4, 8}, {2, 2, 4, 8}};
const std::vector<std::vector<int>> kLeftHand = {{4, 4, 4, 4}, {8, 8}, {2, 2, 2, 2, 8}, {4, 4, 8}};
const played::PlayedPiece kTiedHalfChords = {"TiedHalfChordsOfTwoHands", 4, 40,
                                             {{55, 76, kRightHand, 30, 70, false, 50},
                                              {40, 60, kLeftHand, 50, 40, false, 20}},
                                             0, 106};

// Imports the piece as staff rows with "调入MIDI", saves it and checks the arcs of its pages;
// the import ties at least `minimumTies` notes.
void ImportAndCheck(const played::PlayedPiece& piece, int minimumTies) {
    const fs::path out = OutDir();
    const fs::path midi = out / (std::string(piece.name) + ".mid");
    {
        std::ofstream file(midi, std::ios::binary);
        file << played::PlayedPieceFile(piece);
    }
    NewScore({kVoiceStaff}, 1);
    {
        ScopedMessageBoxes boxes;
        ASSERT_TRUE(ImportMidiFile(U16(midi)));
    }
    ASSERT_EQ(gVoiceCount, static_cast<int32_t>(piece.voices.size()));
    // The ties the import wrote: one head marker each.
    int ties = 0;
    for (int32_t line = 0; line <= static_cast<int32_t>(gSettingsFloats[kSettingLastLine]); ++line)
        for (int32_t c = gFirstNoteColumn; c < gEndColumn; ++c)
            for (int32_t s = kSlotStaffTop; s <= kSlotStaffBottom; ++s)
                if (GetItemCode(c, line, s, 2) == kCodeStaffNote &&
                    GetItemText(c, line, s, 0).find(kTieHeadKind) != std::u16string::npos)
                    ++ties;
    ASSERT_GE(ties, minimumTies) << "the piece ties its notes";
    const fs::path score = out / (std::string(piece.name) + ".mus");
    ASSERT_TRUE(WriteOpenScore(score));
    CheckArcs(score, piece.name, ties);
}

TEST(StaffTiesInRows, TiesOfAnImportedPianoPieceStayInTheirRowsClearOfHeadsTheyDoNotEndOn) {
    ImportAndCheck(kTiedHalfChords, 20);
}

// The played pieces of two to four voices in 2/4, 3/4 and 4/4 (runs, rolled chords, a pickup,
// notes held over barlines), imported as staff rows (the one-voice piece holds no tie).
class StaffTiesOfPlayedPieces : public ::testing::TestWithParam<played::PlayedPiece> {};

TEST_P(StaffTiesOfPlayedPieces, StayInTheirRowsClearOfHeadsTheyDoNotEndOn) { ImportAndCheck(GetParam(), 1); }

INSTANTIATE_TEST_SUITE_P(Pieces, StaffTiesOfPlayedPieces,
                         ::testing::Values(played::kTwoPianoStaves, played::kFourStaves, played::kFugueWithAPickup,
                                           played::kWaltzOfRolledChords, played::kQuartersBesideSixteenthRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a typed score ----

void StaffChord(int32_t c, int32_t line, const std::vector<int32_t>& positions, int32_t duration,
                std::u16string_view tie = {}, int32_t id = 0, int32_t accidental = 0) {
    for (size_t k = 0; k < positions.size(); ++k) {
        const int32_t s = positions[k];
        SetItemAttr(c, line, s, kAttrCode, kCodeStaffNote);
        SetItemAttr(c, line, s, kAttrPitch, kStaffKindHead);
        SetItemAttr(c, line, s, kAttrDuration, duration);
        if (accidental != 0) SetItemAttr(c, line, s, kAttrAccidental, accidental);
        if (!tie.empty()) {
            std::u16string direction = u"U";
            SetItemAttr(c, line, s, kAttrText, BuildArcMarker(tie, id + static_cast<int32_t>(k), direction, 0, 0, 0, 0));
        }
    }
}

void Barline(int32_t c, int32_t line, int32_t code = kCodeBarline) { SetItemAttr(c, line, kSlotBarline, kAttrCode, code); }

// Two systems of a right hand whose low notes hang under its staff on three ledger lines, with
// sharps, over a left hand whose chords a third above its staff are tied: half notes tied far
// across a measure, a chord held over two notes within the row (one tie over both), and a chord
// held from the end of the first system over the second system's first note to its second.
TEST(StaffTiesInRows, LongTiesOfATypedScoreStayInTheirRowsClearOfHeadsTheyDoNotEndOn) {
    NewScore({kVoiceStaff, kVoiceStaff}, 2);
    SetOpeningMeter(4, 4, 96);
    const std::vector<int32_t> chord = {17, 21};
    const std::vector<int32_t> low = {35};
    for (int32_t line : {0, 2}) {
        for (int32_t c = gFirstNoteColumn; c + 1 < gEndColumn; c += 2) {
            if ((c - gFirstNoteColumn) % 18 == 16) {
                Barline(c, line);
                --c;
                continue;
            }
            StaffChord(c, line, (c / 2) % 2 == 0 ? low : std::vector<int32_t>{33}, kDurationQuarter, {}, 0,
                       (c / 2) % 3 == 0 ? 1 : 0);
        }
    }
    const int32_t first = gFirstNoteColumn;
    int32_t ties = 0;
    // Half notes tied across a barline, far apart (ties counted by the arcs drawn for them).
    StaffChord(first, 1, chord, kDurationHalf, kTieHeadKind, 10);
    Barline(first + 16, 1);
    StaffChord(first + 30, 1, chord, kDurationHalf, kTieTailKind, 10);
    ties += 2;
    // Held over two notes within the row: one tie over both pieces.
    StaffChord(first + 33, 1, chord, kDurationQuarter, kTieHeadKind, 20);
    StaffChord(first + 37, 1, chord, kDurationQuarter);
    StaffChord(first + 41, 1, chord, kDurationQuarter, kTieTailKind, 20);
    ties += 4;
    // Held from the row's end over the next system's first note to its second.
    StaffChord(gEndColumn - 9, 1, chord, kDurationQuarter, kTieHeadKind, 30);
    StaffChord(gEndColumn - 4, 1, chord, kDurationQuarter);
    Barline(gEndColumn - 1, 1);
    StaffChord(first, 3, chord, kDurationQuarter);
    StaffChord(first + 8, 3, chord, kDurationQuarter, kTieTailKind, 30);
    ties += 4;  // a piece of each on either row at least
    Barline(gEndColumn - 1, 3, kCodeFinalBarline);
    Barline(gEndColumn - 1, 2, kCodeFinalBarline);
    const fs::path score = OutDir() / "long_ties.mjp";
    ASSERT_TRUE(WriteOpenScore(score));
    CheckArcs(score, "long_ties", ties);
}

// A slur's end on the note at the slot, the note's stem turned away from the slur: the slur is
// the note's furthest ink on its side.
void Slurred(int32_t c, int32_t line, int32_t slot, std::u16string_view kind, int32_t id, bool below) {
    SetItemAttr(c, line, slot, kAttrStem, below ? kStemUp : kStemDown);
    std::u16string direction = u"U";
    const double a1 = below ? -5.95 : 5.95, a2 = below ? -0.33 : 0.33;
    SetItemAttr(c, line, slot, kAttrText, BuildArcMarker(kind, id, direction, a1, 0.38, a2, 0.38));
}

// Two systems of two staves. The upper staff's notes hang under it on three ledger lines; the
// lower staff's stand high over it on five ledger lines and fewer, under slurs far across the row (from a note
// over the staff to another, lower notes between), and low under it, over slurs below them; one
// slur runs from near the first system's end on to the second system.
TEST(StaffTiesInRows, LongSlursOfATypedScoreStayInTheirRowsClearOfHeadsTheyDoNotEndOn) {
    NewScore({kVoiceStaff, kVoiceStaff}, 2);
    SetOpeningMeter(4, 4, 96);
    const int32_t first = gFirstNoteColumn;
    for (int32_t line : {0, 2}) {
        for (int32_t c = first; c + 1 < gEndColumn; c += 2) {
            if ((c - first) % 18 == 16) {
                Barline(c, line);
                --c;
                continue;
            }
            StaffChord(c, line, {(c / 2) % 2 == 0 ? 35 : 33}, kDurationQuarter);
        }
    }
    ASSERT_GT(gEndColumn - 8, first + 44);
    ASSERT_LT(first + 3 + 44, gEndColumn - 1);
    int32_t slurs = 0;
    // Over the staff: a slur from a note near the row's start to a note 28 columns on, the notes
    // under it lower; under the staff: one below its notes, the notes over it higher.
    for (int32_t line : {1, 3}) {
        const int32_t id = 40 + line * 10, start = line == 1 ? first : first + 3;
        StaffChord(start, line, {8}, kDurationQuarter);
        Slurred(start, line, 8, kSlurHeadKind, id, false);
        for (int32_t c = start + 4; c < start + 28; c += 4) StaffChord(c, line, {14}, kDurationQuarter);
        StaffChord(start + 28, line, {8}, kDurationQuarter);
        Slurred(start + 28, line, 8, kSlurTailKind, id, false);
        StaffChord(start + 30, line, {33}, kDurationQuarter);
        Slurred(start + 30, line, 33, kSlurHeadKind, id + 1, true);
        StaffChord(start + 36, line, {27}, kDurationQuarter);
        StaffChord(start + 44, line, {33}, kDurationQuarter);
        Slurred(start + 44, line, 33, kSlurTailKind, id + 1, true);
        slurs += 2;
    }
    // From near the first system's end over the staff on to the second system's first note.
    StaffChord(gEndColumn - 8, 1, {12}, kDurationQuarter);
    Slurred(gEndColumn - 8, 1, 12, kSlurHeadKind, 90, false);
    StaffChord(first, 3, {12}, kDurationQuarter);
    Slurred(first, 3, 12, kSlurTailKind, 90, false);
    slurs += 2;  // a piece on either row
    for (int32_t line = 0; line < 4; ++line) Barline(gEndColumn - 1, line, line < 2 ? kCodeBarline : kCodeFinalBarline);
    const fs::path score = OutDir() / "long_slurs.mjp";
    ASSERT_TRUE(WriteOpenScore(score));
    CheckArcs(score, "long_slurs", slurs);
}

}  // namespace
}  // namespace notarion::staff_ties_in_rows
