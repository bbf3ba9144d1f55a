// Marks that stand close to the notes they do not belong to: repeat signs a column from the notes
// on both sides, octave dots between the stacked digits of numbered chords, and tuplet brackets
// over chords. Each shape is written by
// the program's own writer (or imported from ABC as "调入guitar" imports it), drawn through the
// screen drawing at zoom 1 and 2 and through the print path on a picture that keeps the ink box of
// every mark, and checked: no two marks meet (ink_boxes.cpp keeps a pixel of white between a
// repeat sign and the notes beside it), and each dot is seen to belong to its own digit.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "../app/abc_midi_notes.h"
#include "files/abc_reader.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "drawn_scores.h"
#include "ink_boxes.h"
#include "midi/midi_import.h"
#include "midi/realtime_entry.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/arc_marks.h"
#include "model/barline_commands.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "pages.h"
#include "platform/msgbox.h"
#include "texts/language.h"

namespace notarion::close_marks {
namespace {

namespace fs = std::filesystem;

// A printer of 600 dots per inch, and a picture standing for its page.
void StartState(int32_t numerator, int32_t denominator) { SetOpeningMeter(numerator, denominator, 96); }

void JianpuNote(int32_t c, int32_t line, int32_t slot, int32_t degree, int32_t duration, int32_t octave = 0,
                int32_t accidental = 0, int32_t group = 0) {
    SetItemAttr(c, line, slot, kAttrCode, kCodeJianpuNote);
    SetItemAttr(c, line, slot, kAttrPitch, degree);
    SetItemAttr(c, line, slot, kAttrDuration, duration);
    if (octave != 0) SetItemAttr(c, line, slot, kAttrOctave, octave);
    if (accidental != 0) SetItemAttr(c, line, slot, kAttrAccidental, accidental);
    if (group != 0) SetItemAttr(c, line, slot, kAttrGroup, group);
}

void StaffNote(int32_t c, int32_t line, int32_t position, int32_t duration, int32_t accidental = 0,
               int32_t group = 0) {
    SetItemAttr(c, line, position, kAttrCode, kCodeStaffNote);
    SetItemAttr(c, line, position, kAttrPitch, 1);
    SetItemAttr(c, line, position, kAttrDuration, duration);
    if (accidental != 0) SetItemAttr(c, line, position, kAttrAccidental, accidental);
    if (group != 0) SetItemAttr(c, line, position, kAttrGroup, group);
    // Stems down above the middle line, as the import writes them.
    if (position < kSlotMiddle) SetItemAttr(c, line, position, kAttrStem, 1);
}

// Treble clef and the key signature at the head of a staff row.
void StaffHead(int32_t line, int32_t key = 0) {
    SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
    SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch, 0);
    SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrAccidental, key);
}

using PageCheck = std::function<void(const std::string& where, const std::vector<InkMark>& marks, double pixel)>;

// The zoom a page was drawn at, from the name CheckScreenAndPrint gives it.
constexpr const char* kPreview200 = " preview 200 %";
double ZoomOf(const std::string& where) {
    return where.find(" zoom 2") != std::string::npos || where.find(kPreview200) != std::string::npos ? 2.0 : 1.0;
}

// Draws every page of the score on the screen at zoom 1 and 2 and through the print path (and,
// with `preview`, as the print preview shows it at 200 %), fails on every pair of marks that meet
// (those `counts` keeps, all when it is empty), and hands each page's marks to `check` with the
// size of a screen pixel at zoom 1 on that picture (a pixel of the picture on the screen and in
// the preview, whatever the zoom).
void CheckScreenAndPrint(const fs::path& score, const std::string& name, const PageCheck& check,
                         const std::function<bool(const Collision&)>& counts = nullptr, bool preview = false) {
    const auto makeDevice = [](int w, int h) { return std::make_unique<InkBoxDevice>(w, h, 15); };
    // A page drawn at screen pixels: its collisions, then the caller's check.
    const auto screenPage = [&](const std::string& where) {
        return [&, where](int page, QtImageDevice& picture) {
            const auto& marks = dynamic_cast<InkBoxDevice&>(picture).marks;
            for (const Collision& c : FindCollisions(marks))
                if (!counts || counts(c)) ADD_FAILURE() << where << " page " << page << ": " << c.Describe();
            if (check) check(where + " page " + std::to_string(page), marks, 1.0);
            return true;
        };
    };
    if (preview) {
        const PagesResult r = DrawScorePreviewPages(score.string(), 2.0f, makeDevice, screenPage(name + kPreview200));
        ASSERT_EQ(r.exitCode, 0) << r.message;
    }
    for (float zoom : {1.0f, 2.0f}) {
        const std::string where = name + " screen zoom " + std::to_string(int(zoom));
        const PagesResult r = DrawScorePages(score.string(), zoom, makeDevice, screenPage(where));
        ASSERT_EQ(r.exitCode, 0) << r.message;
    }
    const std::string where = name + " printed";
    const PagesResult printed = DrawScorePrintPages(
        score.string(), kPrinterTwipsPerPixel, PrinterPage, [&](int page, QtImageDevice& picture) {
            const auto& marks = dynamic_cast<InkBoxDevice&>(picture).marks;
            const double pixel = PixelScaleOf(picture);
            for (const Collision& c : FindCollisions(marks, 0.5, pixel))
                if (!counts || counts(c)) ADD_FAILURE() << where << " page " << page << ": " << c.Describe();
            if (check) check(where + " page " + std::to_string(page), marks, pixel);
            return true;
        });
    ASSERT_EQ(printed.exitCode, 0) << printed.message;
}

std::vector<InkMark> MarksOf(const std::vector<InkMark>& marks, MarkKind kind) {
    std::vector<InkMark> out;
    for (const InkMark& m : marks)
        if (m.kind == kind) out.push_back(m);
    return out;
}

int RepeatDots(const std::vector<InkMark>& marks) {
    return static_cast<int>(std::count_if(marks.begin(), marks.end(), IsRepeatDotMark));
}

class CloseMarks : public ::testing::Test {
protected:
    void SetUp() override {
        out = WrittenFilesFolder("close_marks");
    }

    fs::path Write(const std::string& name) {
        EXPECT_TRUE(WriteOpenScore(out / name));
        return out / name;
    }

    // The open score, whose one row holds a repeat sign `sign`, written and drawn on the screen and
    // in print: every dot of the sign drawn, and the sign's marks and the notes' keeping white from
    // each other (the tempo's digits stand over the first notes).
    void CheckRepeatSign(const std::string& name, int32_t sign) {
        const int expectedDots = 2 + (sign == kCodeRepeatEndStart ? 4 : 2);
        CheckScreenAndPrint(
            Write(name), name,
            [&](const std::string& where, const std::vector<InkMark>& marks, double) {
                EXPECT_EQ(RepeatDots(marks), expectedDots) << where;
            },
            [](const Collision& c) { return c.a.kind != MarkKind::kDigit && c.b.kind != MarkKind::kDigit; }, true);
    }

    // Imports an ABC tune into a new score of one voice of `type` and writes it.
    // `firstLine`: the row the import starts at (a row left empty above leaves tall chords
    // room of their own).
    fs::path Imported(const std::string& text, int32_t type, const std::string& name, int32_t numerator = 4,
                      int32_t firstLine = 0) {
        NewScore({type}, 4);
        StartState(numerator, 4);
        if (type == kVoiceStaff) StaffHead(0);
        EntryCursor cursor{gFirstNoteColumn, firstLine};
        {
            ScopedMessageBoxes boxes;
            EXPECT_TRUE(ImportAbcText(text, cursor)) << name;
        }
        return Write(name);
    }

    fs::path out;
};

// ---- repeat signs a column from the notes beside them ----

// Three 4/4 measures with a repeat sign after the first and after the second: the notes next to
// each sign stand a column from its barline. The
// staff heads beside the signs stand at the height of the sign's dots (stems down above the middle
// line, up below it, so that a stem passes beside a dot), some with a sharp or a flat; the
// numbered rows have wide digits and signs on both sides. Every sign keeps a pixel of white from
// every head, stem, digit and accidental, on the screen at zoom 1 and 2 and in print, and all its
// dots are drawn.
TEST_F(CloseMarks, RepeatSignsKeepWhiteFromTheNotesAColumnAway) {
    struct Case {
        const char* name;
        int32_t voice;
        int32_t first, second;       // the signs after the first and the second measure
        int32_t before, after;       // staff positions (numbered: degrees) of the notes beside them
        int32_t signBefore, signAfter;  // accidentals of those notes
    };
    const Case cases[] = {
        {"staff_both_up_high.mjp", kVoiceStaff, kCodeRepeatStart, kCodeRepeatEndStart, 22, 21, 0, 0},
        {"staff_both_low.mjp", kVoiceStaff, kCodeRepeatStart, kCodeRepeatEndStart, 25, 24, 0, 0},
        {"staff_both_mixed.mjp", kVoiceStaff, kCodeRepeatEndStart, kCodeRepeatEnd, 25, 21, 0, 0},
        {"staff_both_mixed2.mjp", kVoiceStaff, kCodeRepeatEndStart, kCodeRepeatEnd, 21, 25, 0, 0},
        {"staff_signs.mjp", kVoiceStaff, kCodeRepeatStart, kCodeRepeatEndStart, 24, 22, 1, -1},
        {"staff_signs_low.mjp", kVoiceStaff, kCodeRepeatEndStart, kCodeRepeatEnd, 21, 25, -1, 1},
        {"numbered_flats.mjp", kVoiceJianpu, kCodeRepeatStart, kCodeRepeatEndStart, 32, 4, 0, -1},
        {"numbered_sharps.mjp", kVoiceJianpu, kCodeRepeatEndStart, kCodeRepeatEnd, 8, 8, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NewScore({k.voice}, 1);
        StartState(4, 4);
        const bool staff = k.voice == kVoiceStaff;
        if (staff) StaffHead(0);
        // Each measure: a quarter right after its barline and one right before the next barline;
        // between them a staff half note two columns from each, or two numbered quarters.
        const int32_t c0 = gFirstNoteColumn;
        // A staff accidental after a sign needs a column more: its note stands two columns from
        // the barline.
        const int32_t first = staff && k.signAfter != 0 ? 1 : 0;
        for (int32_t m = 0; m < 3; ++m) {
            for (int32_t i = first; i < 5; ++i) {
                if (i == 1 - first || (staff && i == 3)) continue;
                const int32_t c = c0 + 6 * m + i;
                int32_t note = staff ? 20 + i / 2 : 1 << ((m + i) % 7);
                int32_t sign = 0;
                if (i == 4 && m < 2) note = k.before, sign = k.signBefore;
                if (i == first && m > 0) note = k.after, sign = k.signAfter;
                const int32_t duration = staff && i == 2 ? kDurationHalf : kDurationQuarter;
                if (staff) StaffNote(c, 0, note, duration, sign);
                else JianpuNote(c, 0, kSlotMiddle, note, duration, 0, sign);
            }
        }
        SetItemAttr(c0 + 5, 0, kSlotBarline, kAttrCode, k.first);
        SetItemAttr(c0 + 11, 0, kSlotBarline, kAttrCode, k.second);
        SetItemAttr(c0 + 17, 0, kSlotBarline, kAttrCode, kCodeFinalBarline);
        const auto dotsOf = [](int32_t code) { return code == kCodeRepeatEndStart ? 4 : 2; };
        const int expectedDots = dotsOf(k.first) + dotsOf(k.second);
        CheckScreenAndPrint(Write(k.name), k.name,
                            [&](const std::string& where, const std::vector<InkMark>& marks, double) {
                                EXPECT_EQ(RepeatDots(marks), expectedDots) << where;
                            });
    }
}

// A repeat sign with dots on its right given on a plain barline between a beamed sixteenth and a
// signed staff note a column after it: the sign's writer moves the note into the empty column
// after it, and the sign's dots on both sides keep a pixel of white from the sixteenth's head and
// stem before it and from the accidental after it (heads and signs at the dots' heights, stems up
// and down), on the screen at zoom 1 and 2, in the preview and in print, with all its dots drawn.
TEST_F(CloseMarks, ARepeatSignAfterASixteenthMovesTheSignedNoteAfterItClearOfItsDots) {
    struct Case {
        const char* name;
        int32_t sign;
        int32_t before;              // staff position of the sixteenth before the barline
        int32_t after, accidental;   // the signed quarter after it
    };
    const Case cases[] = {
        {"end_start_sharp.mjp", kCodeRepeatEndStart, 22, 24, 1},
        {"end_start_flat.mjp", kCodeRepeatEndStart, 24, 22, -1},
        {"end_start_natural_low.mjp", kCodeRepeatEndStart, 24, 24, 3},
        {"start_sharp.mjp", kCodeRepeatStart, 24, 22, 1},
        {"start_flat.mjp", kCodeRepeatStart, 22, 24, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NewScore({kVoiceStaff}, 1);
        StartState(2, 4);
        StaffHead(0);
        // 2/4: a quarter, an eighth and two sixteenths under one beam | the signed quarter, an
        // empty column and a quarter | a half, each measure closed by its barline.
        const int32_t c0 = gFirstNoteColumn;
        StaffNote(c0, 0, 20, kDurationQuarter);
        StaffNote(c0 + 1, 0, 21, kDurationEighth, 0, 1);
        StaffNote(c0 + 2, 0, 20, kDurationSixteenth, 0, 2);
        StaffNote(c0 + 3, 0, k.before, kDurationSixteenth, 0, 3);
        SetItemAttr(c0 + 4, 0, kSlotBarline, kAttrCode, kCodeBarline);
        StaffNote(c0 + 5, 0, k.after, kDurationQuarter, k.accidental);
        StaffNote(c0 + 7, 0, 21, kDurationQuarter);
        SetItemAttr(c0 + 8, 0, kSlotBarline, kAttrCode, kCodeRepeatEnd);
        StaffNote(c0 + 9, 0, 20, kDurationHalf);
        SetItemAttr(c0 + 11, 0, kSlotBarline, kAttrCode, kCodeFinalBarline);
        SetItemAttr(c0 + 4, 0, kSlotBarline, kAttrCode, k.sign);
        MakeRoomAfterRepeatSign(c0 + 4, 0);
        ASSERT_EQ(ItemCodeAtSlot(c0 + 6, 0, k.after), kCodeStaffNote) << "the signed note moved";
        ASSERT_FALSE(CellHasNote(c0 + 5, 0));
        CheckRepeatSign(k.name, k.sign);
    }
}

// A repeat sign with dots on its right given on a plain barline right after an unbeamed note whose
// flag points up, a note a column after the barline (with and without an accidental): the
// sign's writer moves that note into the empty column after it (a signed note two columns, into
// the empty columns after it), and the sign moves off the flag into the room it left, its dots and strokes keeping a pixel of white from the flag, the heads
// and the accidental, on the screen at zoom 1 and 2, in the preview and in print, with all its
// dots drawn.
TEST_F(CloseMarks, ARepeatSignAfterAFlagPointingUpMovesTheNoteAfterItClearOfItsDots) {
    struct Case {
        const char* name;
        int32_t sign;
        int32_t flagged, before;     // value and staff position of the flagged note (stem up)
        int32_t after, accidental;   // the quarter after the barline
    };
    const Case cases[] = {
        {"flag_end_start.mjp", kCodeRepeatEndStart, kDurationSixteenth, 24, 22, 0},
        {"flag_end_start_sharp.mjp", kCodeRepeatEndStart, kDurationSixteenth, 26, 24, 1},
        {"flag_end_start_thirty_second.mjp", kCodeRepeatEndStart, kDurationThirtySecond, 25, 21, 0},
        {"flag_start.mjp", kCodeRepeatStart, kDurationSixteenth, 24, 22, 0},
        {"flag_start_flat.mjp", kCodeRepeatStart, kDurationEighth, 26, 24, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NewScore({kVoiceStaff}, 1);
        StartState(2, 4);
        StaffHead(0);
        // 2/4: a quarter, an eighth and the flagged note, each unbeamed | the quarter, two empty
        // columns and a quarter | a half, each measure closed by its barline.
        const int32_t c0 = gFirstNoteColumn;
        StaffNote(c0, 0, 20, kDurationQuarter);
        StaffNote(c0 + 1, 0, 25, kDurationEighth);
        StaffNote(c0 + 3, 0, k.before, k.flagged);
        SetItemAttr(c0 + 4, 0, kSlotBarline, kAttrCode, kCodeBarline);
        StaffNote(c0 + 5, 0, k.after, kDurationQuarter, k.accidental);
        StaffNote(c0 + 8, 0, 21, kDurationQuarter);
        SetItemAttr(c0 + 9, 0, kSlotBarline, kAttrCode, kCodeRepeatEnd);
        StaffNote(c0 + 10, 0, 20, kDurationHalf);
        SetItemAttr(c0 + 12, 0, kSlotBarline, kAttrCode, kCodeFinalBarline);
        SetItemAttr(c0 + 4, 0, kSlotBarline, kAttrCode, k.sign);
        MakeRoomAfterRepeatSign(c0 + 4, 0);
        const int32_t moved = c0 + (k.accidental != 0 ? 7 : 6);
        EXPECT_EQ(ItemCodeAtSlot(moved, 0, k.after), kCodeStaffNote) << "the note after the sign moved";
        for (int32_t c = c0 + 5; c < moved; ++c) EXPECT_FALSE(CellHasNote(c, 0)) << c;
        CheckRepeatSign(k.name, k.sign);
    }
}

// A numbered tune with a flat on the first note after a repeat start and after each repeat end
// that starts the next repeat, imported from ABC: each flat keeps a pixel of white from the
// sign's dots and strokes before it, on the screen and in print.
TEST_F(CloseMarks, FlatsAfterRepeatSignsOfAnImportedTuneKeepWhiteFromTheDots) {
    const std::string tune =
        "X:1\nT:Flats after repeats\nM:4/4\nL:1/4\nK:C\n"
        "C D E F |: _E F G A :| _B A G F :: _A G F E :| _D C D E | _E D C2 |]\n";
    const std::string name = "flats_after_repeats.mjp";
    const fs::path score = Imported(tune, kVoiceJianpu, name);
    CheckScreenAndPrint(score, name, [&](const std::string& where, const std::vector<InkMark>& marks, double) {
        EXPECT_GE(MarksOf(marks, MarkKind::kAccidental).size(), 5u) << where;
        EXPECT_GE(RepeatDots(marks), 10) << where;
    });
}

// ---- octave dots between the stacked digits of a numbered chord ----

// The k-th tone from the bottom of a numbered chord stands in this slot.
constexpr int32_t kChordSlot[] = {23, 17, 11, 5, -1};

// A chord of five tones: degrees and octaves bottom to top (7..9 low, three to one dot; 11..13
// high, one to three dots).
struct DottedChord {
    int32_t degrees[5];
    int32_t octaves[5];
};

int32_t HighDotsOf(int32_t octave) { return octave > 10 ? octave - 10 : 0; }
int32_t LowDotsOf(int32_t octave) { return octave != 0 && octave < 10 ? 10 - octave : 0; }

// Octave dots that stand in gap g of a chord: between tone g - 1 (under it) and tone g (over
// it); gap 0 is under the chord and gap 5 over it.
int32_t DotsInGap(const DottedChord& chord, int g) {
    return (g < 5 ? LowDotsOf(chord.octaves[g]) : 0) + (g > 0 ? HighDotsOf(chord.octaves[g - 1]) : 0);
}

// A mark's box on the pixel rows it inks: a text's outline box is fractional, and a row it
// covers less than half of stays white.
QRectF InkRows(const InkMark& m) {
    if (m.kind != MarkKind::kDigit) return m.box;
    return QRectF(QPointF(m.box.left(), std::round(m.box.top())), QPointF(m.box.right(), std::round(m.box.bottom())));
}

// Writes half chords into the first system's numbered rows (`rows[v]` into voice v's row), draws
// them on the screen at zoom 1 and 2, in print and in the print preview at 200 %, and checks, per
// chord: every octave dot is drawn; each gap between two stacked digits holds the dots of one
// tone only, two pixels (of the screen at zoom 1, as large on the other pictures) nearer its own
// digit than the digit on their other side; every dot keeps a pixel of white from every digit
// and every other dot; and the digits stand a standard tone step apart (as in a chord without
// dots) except over a gap that holds two dots, which is a pixel wider, or three, wider still.
void CheckChordOctaveDots(const std::string& name, const std::vector<std::vector<DottedChord>>& rows,
                          const std::function<fs::path(const std::string&)>& write) {
    NewScore(std::vector<int32_t>(rows.size(), kVoiceJianpu), 2);
    StartState(4, 4);
    int32_t end = gFirstNoteColumn;
    for (size_t v = 0; v < rows.size(); ++v) {
        const int32_t line = static_cast<int32_t>(v);
        int32_t c = gFirstNoteColumn;
        for (const DottedChord& chord : rows[v]) {
            for (int32_t k = 0; k < 5; ++k)
                JianpuNote(c, line, kChordSlot[k], chord.degrees[k], kDurationHalf, chord.octaves[k]);
            c += 4;
            SetItemAttr(c, line, kSlotBarline, kAttrCode, kCodeBarline);
            ++c;
        }
        end = std::max(end, c);
    }
    ASSERT_LT(end, gEndColumn) << name << ": the chords fit on one row";
    for (size_t v = 0; v < rows.size(); ++v)
        SetItemAttr(gEndColumn - 1, static_cast<int32_t>(v), kSlotBarline, kAttrCode, kCodeFinalBarline);
    CheckScreenAndPrint(write(name), name, [&](const std::string& where, const std::vector<InkMark>& marks, double pixel) {
        if (where.find("page 1") == std::string::npos) return;
        // White is asked of a pixel of the picture: on the printed page a printer's pixel.
        constexpr double device = 1.0;
        // A screen pixel at zoom 1 on this picture, grown with the zoom.
        const double zoomPixel = pixel * ZoomOf(where);
        std::vector<InkMark> dots;
        for (const InkMark& m : marks)
            if (m.kind == MarkKind::kDot && m.what == "glyph 93") dots.push_back(m);
        int expected = 0;
        for (const auto& row : rows)
            for (const DottedChord& chord : row)
                for (int32_t o : chord.octaves) expected += HighDotsOf(o) + LowDotsOf(o);
        EXPECT_EQ(static_cast<int>(dots.size()), expected) << where << ": every octave dot is drawn";
        // The digits of every chord by their row and column, left to right.
        std::vector<InkMark> digits = MarksOf(marks, MarkKind::kDigit);
        std::sort(digits.begin(), digits.end(), [](const InkMark& a, const InkMark& b) { return a.box.left() < b.box.left(); });
        for (size_t v = 0; v < rows.size(); ++v) {
            const std::string at = where + " row " + std::to_string(v);
            std::vector<std::vector<InkMark>> stacks;
            for (const InkMark& d : digits) {
                if (d.row != static_cast<int>(v)) continue;
                if (!stacks.empty() && std::abs(stacks.back().front().box.center().x() - d.box.center().x()) < d.box.width())
                    stacks.back().push_back(d);
                else
                    stacks.push_back({d});
            }
            // The chords: the five lowest digits of each column that holds five or more (the
            // meter and tempo of the head stand in columns of their own, or over the first chord).
            std::erase_if(stacks, [](const std::vector<InkMark>& st) { return st.size() < 5; });
            ASSERT_EQ(stacks.size(), rows[v].size()) << at;
            for (auto& st : stacks) {
                std::sort(st.begin(), st.end(), [](const InkMark& a, const InkMark& b) { return a.box.top() > b.box.top(); });
                st.resize(5);  // st[k]: the k-th tone from the bottom
            }
            // The step from one digit to the next, measured on the line the digits stand on (their
            // bottoms, a round one's a little lower), in the row's chord without dots.
            const auto dotless = std::find_if(rows[v].begin(), rows[v].end(), [](const DottedChord& c) {
                return std::all_of(std::begin(c.octaves), std::end(c.octaves), [](int32_t o) { return o == 0; });
            });
            ASSERT_NE(dotless, rows[v].end()) << at << ": the table holds a chord without dots";
            const auto& plain = stacks[static_cast<size_t>(dotless - rows[v].begin())];
            const double standard = plain[0].box.bottom() - plain[1].box.bottom();
            for (size_t s = 0; s < stacks.size(); ++s) {
                const std::vector<InkMark>& stack = stacks[s];
                const DottedChord& chord = rows[v][s];
                const std::string on = at + " chord " + std::to_string(s);
                std::vector<InkMark> own;
                for (const InkMark& dot : dots)
                    if (dot.row == static_cast<int>(v) &&
                        std::abs(dot.box.center().x() - stack[0].box.center().x()) <= stack[0].box.width())
                        own.push_back(dot);
                // Every dot keeps a pixel of white from the digits and from the other dots.
                for (size_t i = 0; i < own.size(); ++i) {
                    const QRectF dot = own[i].box;
                    auto white = [&](const QRectF& other) {
                        return std::max(other.top() - dot.bottom(), dot.top() - other.bottom());
                    };
                    for (const InkMark& d : stack)
                        EXPECT_GE(white(InkRows(d)), device) << on << ": a dot at y " << dot.top() << " and digit \""
                                                             << d.what << "\" at y " << d.box.top();
                    for (size_t j = i + 1; j < own.size(); ++j)
                        EXPECT_GE(white(own[j].box), device) << on << ": dots at y " << dot.top() << " and " << own[j].box.top();
                }
                for (int g = 0; g <= 5; ++g) {
                    const double top = g < 5 ? InkRows(stack[static_cast<size_t>(g)]).bottom() : -1e9;
                    const double bottom = g > 0 ? InkRows(stack[static_cast<size_t>(g - 1)]).top() : 1e9;
                    double whiteAbove = 1e9, whiteBelow = 1e9;
                    int count = 0;
                    for (const InkMark& dot : own) {
                        const double y = dot.box.center().y();
                        if (y <= top || y >= bottom) continue;
                        ++count;
                        whiteAbove = std::min(whiteAbove, dot.box.top() - top);
                        whiteBelow = std::min(whiteBelow, bottom - dot.box.bottom());
                    }
                    const std::string gap = on + " gap " + std::to_string(g);
                    EXPECT_EQ(count, DotsInGap(chord, g)) << gap;
                    if (g == 0 || g == 5) continue;
                    // Two stacked digits stand a standard step apart unless two or three dots
                    // stand between them.
                    const double step = stack[static_cast<size_t>(g - 1)].box.bottom() - stack[static_cast<size_t>(g)].box.bottom();
                    if (DotsInGap(chord, g) <= 1)
                        EXPECT_NEAR(step, standard, pixel) << gap << ": a gap that holds up to one dot keeps its place";
                    else if (DotsInGap(chord, g) == 2)
                        EXPECT_NEAR(step, standard + zoomPixel, pixel) << gap << ": a gap that holds two dots is a pixel wider";
                    else
                        EXPECT_GT(step, standard + 3 * zoomPixel) << gap << ": a gap that holds three dots is wider";
                    if (count == 0) continue;
                    // A low tone's dots hang under its digit, a high tone's stand over it.
                    const bool ownAbove = LowDotsOf(chord.octaves[g]) > 0;
                    const bool ownBelow = HighDotsOf(chord.octaves[g - 1]) > 0;
                    ASSERT_NE(ownAbove, ownBelow) << gap << ": one tone's dots";
                    const double near = ownAbove ? whiteAbove : whiteBelow, far = ownAbove ? whiteBelow : whiteAbove;
                    EXPECT_LE(near + 2 * zoomPixel, far) << gap << ": the dots stand nearer their own digit (" << near
                                                         << " px of white) than the other (" << far << " px)";
                }
            }
        }
    }, nullptr, true);
}

// Half chords of five tones, low, high and mixed, with one to three dots a tone, the three-dot
// tones at the bottom, in the middle and at the top: in every gap between two stacked digits
// the octave dots of one tone stand next to their own digit (a low tone's under it, a high
// tone's over it), two pixels nearer to it than to the digit on their other side, and a pixel
// clear of everything, also in the print preview at 200 %, where they stood as one blob on the
// digits; a gap that holds two dots is a pixel wider, one of three wider still, every other
// stays where it was.
TEST_F(CloseMarks, OctaveDotsOfChordTonesStandNextToTheirOwnDigit) {
    const std::vector<DottedChord> chords = {
        {{16, 64, 2, 16, 64}, {8, 8, 8, 9, 9}},        // 5̣̣ 7̣̣ 2̣̣ 5̣ 7̣, as C2 E2 G2 C3 E3 in 1=F
        {{1, 4, 16, 1, 4}, {11, 11, 11, 12, 12}},      // high, one and two dots
        {{1, 4, 16, 1, 4}, {7, 8, 8, 9, 9}},           // low, three dots under the chord
        {{1, 4, 16, 1, 4}, {11, 12, 12, 12, 13}},      // high, three dots over the chord
        {{16, 1, 4, 16, 1}, {9, 0, 0, 0, 11}},         // mixed
        {{16, 1, 4, 16, 1}, {8, 9, 0, 11, 12}},        // mixed, both sides of the middle
        {{1, 4, 16, 1, 4}, {0, 0, 0, 0, 0}},           // no dots
        {{1, 4, 16, 1, 4}, {0, 7, 0, 0, 0}},           // three low dots under a middle tone
        {{1, 4, 16, 1, 4}, {0, 0, 13, 0, 0}},          // three high dots over a middle tone
        {{1, 4, 16, 1, 4}, {7, 7, 7, 7, 7}},           // low, three dots each: C1 E1 G1 in 1=C
    };
    CheckChordOctaveDots("chord_octave_dots.mjp", {chords}, [this](const std::string& n) { return Write(n); });
}

// The same in a system of two numbered voices: high chords of three-dot tones in the lower
// voice grow up towards the upper voice, whose chords hang three-dot tones down towards them;
// mixed chords hold a three-dot tone under the top tone and over the bottom tone.
TEST_F(CloseMarks, ThreeDotChordTonesOfTwoVoicesKeepToTheirOwnDigits) {
    const std::vector<DottedChord> upper = {
        {{1, 4, 16, 1, 4}, {7, 7, 8, 9, 0}},           // low, three dots under two tones
        {{16, 1, 4, 16, 1}, {8, 7, 9, 11, 13}},        // mixed: three low dots over the bottom tone
        {{1, 4, 16, 1, 4}, {0, 0, 0, 0, 0}},           // no dots
        {{16, 1, 4, 16, 1}, {7, 0, 0, 13, 12}},        // mixed: three high dots under the top tone
    };
    const std::vector<DottedChord> lower = {
        {{1, 4, 16, 1, 4}, {13, 13, 13, 13, 13}},      // high, three dots each
        {{1, 4, 16, 1, 4}, {0, 0, 0, 0, 0}},           // no dots
        {{1, 4, 16, 1, 4}, {12, 13, 11, 12, 13}},      // high, one to three dots
        {{16, 1, 4, 16, 1}, {9, 0, 13, 0, 0}},         // mixed
    };
    CheckChordOctaveDots("chord_octave_dots_two_voices.mjp", {upper, lower},
                         [this](const std::string& n) { return Write(n); });
}

// ---- octave dots of single notes ----

// Single numbered notes with two and three high and low octave dots, quarters and sixteenths
// (whose low dots clear two underlines): the dots of each note grow with the zoom and their steps
// with them, so that at 200 % on the screen and in the print preview, where they stood as one
// blob, they keep a pixel of white from each other, as in print (on the screen at 100 % the
// dots' grey edges meet, their cores four pixels apart); every dot is drawn.
TEST_F(CloseMarks, OctaveDotsOfSingleNotesStandApartAtTwoHundredPercent) {
    NewScore({kVoiceJianpu}, 1);
    StartState(2, 4);
    const int32_t octaves[] = {12, 13, 8, 7};
    int32_t c = gFirstNoteColumn;
    int expected = 0;
    for (int32_t duration : {kDurationQuarter, kDurationSixteenth}) {
        for (int32_t octave : octaves) {
            JianpuNote(c, 0, kSlotMiddle, 4, duration, octave);
            expected += HighDotsOf(octave) + LowDotsOf(octave);
            c += duration == kDurationQuarter ? 2 : 1;
        }
        SetItemAttr(c++, 0, kSlotBarline, kAttrCode, kCodeBarline);
    }
    SetItemAttr(gEndColumn - 1, 0, kSlotBarline, kAttrCode, kCodeFinalBarline);
    const std::string name = "single_note_octave_dots.mjp";
    CheckScreenAndPrint(
        Write(name), name,
        [&](const std::string& where, const std::vector<InkMark>& marks, double) {
            std::vector<InkMark> dots;
            for (const InkMark& m : marks)
                if (m.kind == MarkKind::kDot && m.what == "glyph 93") dots.push_back(m);
            EXPECT_EQ(static_cast<int>(dots.size()), expected) << where << ": every octave dot is drawn";
            if (where.find("screen zoom 1") != std::string::npos) return;
            for (size_t i = 0; i < dots.size(); ++i)
                for (size_t j = i + 1; j < dots.size(); ++j) {
                    const QRectF &a = dots[i].box, &b = dots[j].box;
                    if (std::abs(a.center().x() - b.center().x()) >= a.width()) continue;
                    EXPECT_GE(std::max(a.top() - b.bottom(), b.top() - a.bottom()), 1.0)
                        << where << ": dots at y " << a.top() << " and " << b.top();
                }
        },
        nullptr, true);
}

// ---- tuplets over numbered chords ----

// Triplets of chords of two to five tones, high and low, and of single notes, imported from ABC
// (a second tune: chords of tones three octaves from the middle, whose gaps between the digits
// grow): the bracket's arc and its number stand above the top tone of every chord under them and
// its dots, on the screen and in print.
TEST_F(CloseMarks, TupletsOverNumberedChordsStandAboveTheirTopTone) {
    struct Tune {
        const char* name;
        std::string text;
        size_t brackets;
    };
    const Tune tunes[] = {
        {"tuplets_over_chords.mjp",
         "X:1\nT:Tuplets over chords\nM:2/4\nL:1/8\nK:C\n"
         "(3[cegc'e'][cegc'e'][cegc'e'] (3[c'e'g'c''e''][c'e'g'c''e''][c'e'g'c''e''] |"
         " (3[CEGc][CEGc][CEGc] (3[ceg][eg][ceg] | (3[c'e'g'][c'e'g'][c'e'g'] (3CDE |"
         " (3[ce][eg][ce] c2 |]\n",
         7},
        {"tuplets_over_three_dot_chords.mjp",
         "X:1\nT:Tuplets over chords three octaves from the middle\nM:2/4\nL:1/8\nK:C\n"
         "(3[c''e''g''][c''e''g''][c''e''g''] (3[C,,,E,,,G,,,][C,,,E,,,G,,,][C,,,E,,,G,,,] |"
         " (3[g'c''e''][g'c''e''][g'c''e''] c2 |]\n",
         3},
    };
    for (const Tune& tune : tunes) {
        // The tall chords reach above their row's band, into the empty row over it.
        const fs::path score = Imported(tune.text, kVoiceJianpu, tune.name, 2, 1);
        CheckScreenAndPrint(
            score, tune.name,
            [&](const std::string& where, const std::vector<InkMark>& marks, double) {
                if (where.find("page 1") == std::string::npos) return;
                EXPECT_GE(MarksOf(marks, MarkKind::kArc).size(), tune.brackets) << where << ": every bracket is drawn";
            },
            // The bracket's number stands in the middle of its arc, on its top, by design.
            [](const Collision& c) {
                const bool arcA = c.a.kind == MarkKind::kArc, arcB = c.b.kind == MarkKind::kArc;
                if (arcA == arcB) return true;
                const InkMark& arc = arcA ? c.a : c.b;
                const InkMark& other = arcA ? c.b : c.a;
                const bool number = other.kind == MarkKind::kDigit &&
                                    std::abs(other.box.center().x() - arc.box.center().x()) <= other.box.width() / 2 &&
                                    std::abs(other.box.center().y() - arc.box.top()) <= other.box.height() / 2;
                return !number;
            });
    }
}

// ---- imported runs of sixteenths and thirty-seconds ----

namespace imported_runs {

constexpr int kDivision = 480;  // ticks a beat of the files
constexpr int kSixteenth = kDivision / 4, kThirtySecond = kDivision / 8;

std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}
std::string VarLen(uint32_t v) {
    std::string out(1, static_cast<char>(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    return out;
}
std::string Chunk(const std::string& id, const std::string& body) {
    const auto size = static_cast<uint32_t>(body.size());
    return id + Bytes({static_cast<int>(size >> 24), static_cast<int>((size >> 16) & 0xFF),
                       static_cast<int>((size >> 8) & 0xFF), static_cast<int>(size & 0xFF)}) + body;
}

// A note of a file: its key (0 a silence) and length in ticks.
struct FileNote {
    int key, ticks;
};

// A format 1 file at kDivision ticks a beat: a conductor track with 4/4, the key signature of
// `sharps` and a tempo, and one track of the notes one after the other.
std::string RunFile(const std::vector<FileNote>& notes, int sharps) {
    const std::string end = Bytes({0x00, 0xFF, 0x2F, 0x00});
    const std::string conductor = Bytes({0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8}) +
                                  Bytes({0x00, 0xFF, 0x59, 0x02, sharps < 0 ? sharps + 256 : sharps, 0}) +
                                  Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) + end;
    std::string track;
    int wait = 0;
    for (const FileNote& n : notes) {
        if (n.key == 0) {
            wait += n.ticks;
            continue;
        }
        track += VarLen(static_cast<uint32_t>(wait)) + Bytes({0x90, n.key, 80}) +
                 VarLen(static_cast<uint32_t>(n.ticks)) + Bytes({0x80, n.key, 0});
        wait = 0;
    }
    return Chunk("MThd", Bytes({0, 1, 0, 2, kDivision >> 8, kDivision & 0xFF})) + Chunk("MTrk", conductor) +
           Chunk("MTrk", track + end);
}

// A sounding note: key, start and end in ticks of kDivision a beat.
using Sounding = std::tuple<int, int64_t, int64_t>;

// The notes the score's playback strikes, compiled as the play button compiles it.
std::vector<Sounding> Played() {
    std::vector<Sounding> out;
    for (const auto& [key, on, length] : abc_notes::PlayedNotes(0))
        out.emplace_back(key, on * kDivision / abc_notes::kNoteTicks, (on + length) * kDivision / abc_notes::kNoteTicks);
    return out;
}
std::vector<Sounding> Expected(const std::vector<FileNote>& notes) {
    std::vector<Sounding> out;
    int64_t at = 0;
    for (const FileNote& n : notes) {
        if (n.key != 0) out.emplace_back(n.key, at, at + n.ticks);
        at += n.ticks;
    }
    return out;
}
std::string Text(const std::vector<Sounding>& notes) {
    std::string s;
    for (const auto& [key, on, off] : notes)
        s += std::to_string(key) + " " + std::to_string(on) + "-" + std::to_string(off) + "\n";
    return s;
}

// Marks that stand side by side on one row: the vertical overlap of their boxes.
bool Level(const InkMark& a, const InkMark& b) {
    return a.row == b.row && a.box.top() < b.box.bottom() && b.box.top() < a.box.bottom();
}

// A stem drawn with its flags: a glyph of the music face (plain stems are drawn as lines).
bool IsFlag(const InkMark& m) { return m.kind == MarkKind::kStem && m.what.rfind("glyph ", 0) == 0; }

// Every accidental keeps at least a pixel of white from the heads, stems and barlines level with
// it on its row, its own head included, and every flag from the barlines level with it; and no
// head is reached by a stem or flag other than its own (a stem stands at an edge of its head:
// up at the right, down at the left), so that heads never stand over flags.
void ExpectClear(const std::string& where, const std::vector<InkMark>& drawn, double pixel) {
    const std::vector<InkMark> marks = WithStems(drawn);
    const std::vector<InkMark> heads = MarksOf(marks, MarkKind::kHead), stems = MarksOf(marks, MarkKind::kStem);
    const std::vector<InkMark> bars = MarksOf(marks, MarkKind::kVLine);
    const auto white = [](const InkMark& a, const InkMark& b) {
        return std::max(a.box.left() - b.box.right(), b.box.left() - a.box.right());
    };
    for (const InkMark& sign : MarksOf(marks, MarkKind::kAccidental)) {
        for (const std::vector<InkMark>* kind : {&heads, &stems, &bars})
            for (const InkMark& m : *kind) {
                if (!Level(sign, m)) continue;
                EXPECT_GE(white(sign, m), pixel)
                    << where << ": the " << MarkKindName(m.kind) << " at x " << m.box.left() << ".." << m.box.right()
                    << " beside the accidental at x " << sign.box.left() << ".." << sign.box.right() << " (row "
                    << sign.row << ")";
            }
    }
    for (const InkMark& flag : stems) {
        if (!IsFlag(flag)) continue;
        for (const InkMark& bar : bars) {
            if (Level(flag, bar)) {
                EXPECT_GE(white(flag, bar), pixel) << where << ": the flag at x " << flag.box.left() << ".."
                                                   << flag.box.right() << " beside the barline at x " << bar.box.left()
                                                   << " (row " << flag.row << ")";
            }
        }
    }
    for (const InkMark& head : heads)
        for (const InkMark& stem : stems) {
            const QRectF r = head.box.intersected(stem.box);
            if (head.row != stem.row || r.width() <= 0.5 * pixel || r.height() <= 0.5 * pixel) continue;
            const bool own = std::abs(stem.box.left() - head.box.right()) <= 1.5 * pixel ||
                             std::abs(stem.box.left() - head.box.left()) <= 1.5 * pixel ||
                             std::abs(stem.box.right() - head.box.right()) <= 1.5 * pixel;
            EXPECT_TRUE(own) << where << ": a stem or flag at x " << stem.box.left() << ".." << stem.box.right()
                             << " over the head at x " << head.box.left() << ".." << head.box.right() << " (row "
                             << head.row << ")";
        }
}

// Checks the pages of `score` as ExpectClear does on the screen, in print and in the print
// preview at 200 %, each page's marks handed to `more` besides; then opens the score again after
// a reset and checks that it plays `expected`. False where it did not open.
bool ClearAndReopened(const fs::path& score, const std::string& name, const std::vector<Sounding>& expected,
                      const std::function<void(const std::string& where, const std::vector<InkMark>& marks)>& more) {
    CheckScreenAndPrint(
        score, name,
        [&](const std::string& where, const std::vector<InkMark>& marks, double pixel) {
            more(where, marks);
            ExpectClear(where, marks, pixel);
        },
        nullptr, true);
    ResetDocument();
    {
        ScopedMessageBoxes boxes;
        const bool opened = OpenScoreFile(U16(score));
        EXPECT_TRUE(opened);
        if (!opened) return false;
    }
    EXPECT_EQ(Text(Played()), Text(expected)) << "after save and reopen";
    return true;
}

}  // namespace imported_runs

// Runs of sixteenths and thirty-seconds as a played fugue has them, imported by "调入MIDI" into a
// staff score: a sharp, flat or natural on notes a step from the note before (D C sharp D, A G
// A B natural C B natural), stems up and down, a pickup of short notes after rests, whose notes
// have flags, whole measures of thirty-seconds full of signs, and measures that open with a sign
// right after a sixteenth. Every sign is drawn whole and keeps a pixel of white from the heads,
// stems and barlines beside it (its own head too), no flag stands over the head after it nor
// touches a barline, on the screen at zoom 1 and 2, in print and in the print preview at 200 %;
// the score plays the file's notes, note for note, also saved and opened again, and saves again
// as it was read.
TEST_F(CloseMarks, ImportedRunsOfSixteenthsKeepTheirSignsAndFlagsClearOfTheNextNote) {
    using namespace imported_runs;
    const auto run = [](std::initializer_list<int> keys, int ticks) {
        std::vector<FileNote> out;
        for (int key : keys) out.push_back({key, ticks});
        return out;
    };
    const auto repeat = [](const std::vector<FileNote>& notes, int times) {
        std::vector<FileNote> out;
        for (int i = 0; i < times; ++i) out.insert(out.end(), notes.begin(), notes.end());
        return out;
    };
    const auto twice = [&](const std::vector<FileNote>& notes) { return repeat(notes, 2); };
    const auto eightTimes = [&](const std::vector<FileNote>& notes) { return repeat(notes, 8); };
    struct Case {
        const char* name;
        int sharps;
        std::vector<std::vector<FileNote>> measures;
        size_t signs;  // at least this many accidentals drawn
    };
    const std::vector<FileNote> half = {{74, 2 * kDivision}};
    const Case cases[] = {
        {"imported_fugue.mus",
         -1,
         {run({74, 73, 74, 76, 77, 76, 74, 73, 69, 67, 69, 71, 72, 71, 69, 67}, kSixteenth),
          run({81, 79, 81, 83, 84, 83, 81, 79, 75, 74, 75, 77, 78, 77, 75, 74}, kSixteenth),
          run({67, 66, 67, 69, 70, 69, 67, 66, 64, 63, 64, 66, 67, 66, 64, 63}, kSixteenth),
          run({74, 73, 74, 76, 77, 76, 74, 73, 69, 68, 69, 71, 72, 71, 69, 68}, kThirtySecond)},
         24},
        {"imported_pickup.mus",
         0,
         {{{0, 3 * kDivision + kDivision / 2}, {67, kThirtySecond}, {69, kThirtySecond}, {71, kThirtySecond},
           {73, kThirtySecond}},
          {{0, 3 * kDivision + kSixteenth}, {66, kSixteenth}, {68, kSixteenth}, {70, kSixteenth}},
          run({72, 74, 76, 77}, kDivision)},
         4},
        // Whole 4/4 measures of thirty-seconds: the run above twice over, and D C sharp D C
        // natural eight times, a sign on every other note, which take their room up to 48 of a
        // 4/4 row's 52 columns.
        {"imported_thirty_seconds.mus",
         -1,
         {twice(run({74, 73, 74, 76, 77, 76, 74, 73, 69, 68, 69, 71, 72, 71, 69, 68}, kThirtySecond)),
          eightTimes(run({74, 73, 74, 72}, kThirtySecond)), run({74, 76, 77, 76}, kDivision)},
         20},
        // Measures that open with a sign right after a sixteenth: after a beamed run whose stems
        // go down and after one whose stems go up.
        {"imported_sign_after_high_run.mus",
         0,
         {run({72, 74, 76, 77, 79, 77, 76, 74, 72, 74, 76, 77, 79, 77, 76, 74}, kSixteenth),
          run({73, 74}, 2 * kDivision)},
         1},
        {"imported_sign_after_low_run.mus",
         0,
         {run({62, 64, 65, 67, 69, 67, 65, 64, 62, 64, 65, 67, 69, 67, 65, 64}, kSixteenth),
          run({66, 67}, 2 * kDivision)},
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<FileNote> notes;
        for (const auto& m : k.measures) notes.insert(notes.end(), m.begin(), m.end());
        if (k.measures.back().size() == 16) notes.insert(notes.end(), half.begin(), half.end());
        const std::string bytes = RunFile(notes, k.sharps);
        const fs::path midi = out / (std::string(k.name) + ".mid");
        {
            std::ofstream file(midi, std::ios::binary);
            file << bytes;
        }
        NewScore({kVoiceStaff}, 2);
        {
            ScopedMessageBoxes boxes;
            ASSERT_TRUE(ImportMidiFile(U16(midi)));
        }
        ASSERT_TRUE(IsStaffVoiceRow(0));
        std::vector<Sounding> expected = Expected(notes);
        EXPECT_EQ(Text(Played()), Text(expected)) << "played";
        const fs::path score = Write(k.name);
        // Saved and opened again, the score keeps its columns and its notes.
        if (!ClearAndReopened(score, k.name, expected, [&](const std::string& where, const std::vector<InkMark>& marks) {
                EXPECT_GE(MarksOf(marks, MarkKind::kAccidental).size(), k.signs) << where;
            }))
            return;
        const fs::path again = Write(std::string("reopened_") + k.name);
        std::ifstream a(score, std::ios::binary), b(again, std::ios::binary);
        EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {}))
            << "saved again as it was read";
    }
}

// ---- staff accidentals and flags beside barlines ----

// A note of a typed staff row: its column from the row's first note column, its staff position,
// value, accidental and beam mark.
struct TypedNote {
    int32_t at, position, duration, accidental = 0, group = 0;
};
struct TypedBar {
    int32_t at, code;
};

// Typed staff rows of one measure and the start of the next, each sign a column from its
// barline: after beamed sixteenths whose stems go up (the stem at the barline side) and down,
// after a half note, after a double barline, after a barline at the row's first note column,
// with the stems of the signed notes up and down; a flag right before a barline; and a system
// of a staff row over a numbered row whose barline stands through both, a flat after it on the
// numbered row too. Every accidental keeps a pixel of white from the barlines, heads and stems
// beside it, its own head included, and every flag from the barline after it, on the screen at
// zoom 1 and 2, in print and in the print preview at 200 %; nothing meets; every sign is drawn.
TEST_F(CloseMarks, TypedStaffSignsAndFlagsKeepWhiteFromTheBarlinesBesideThem) {
    constexpr int32_t kQ = kDurationQuarter, kH = kDurationHalf, kS = kDurationSixteenth;
    struct Case {
        const char* name;
        std::vector<TypedNote> notes;
        std::vector<TypedBar> bars;
        bool numbered = false;  // a numbered row under the staff row, in the same system
    };
    // A rest of the middle line stands for the position.
    constexpr int32_t kRestAt = -100;
    // Four sixteenths at columns 4 to 7 of the first measure, beamed, at `positions`.
    const auto run = [](std::initializer_list<int32_t> positions) {
        std::vector<TypedNote> out = {{0, 24, kQ}, {2, 25, kQ}};
        int32_t i = 0;
        for (int32_t p : positions) {
            out.push_back({4 + i, p, kS, 0, i == 0 ? 1 : i == 3 ? 3 : 2});
            ++i;
        }
        return out;
    };
    const auto with = [](std::vector<TypedNote> notes, std::initializer_list<TypedNote> more) {
        notes.insert(notes.end(), more);
        return notes;
    };
    const std::vector<TypedNote> upRun = run({26, 25, 24, 25}), downRun = run({19, 20, 21, 20});
    const Case cases[] = {
        {"typed_sign_after_stems_up.mjp", with(upRun, {{9, 25, kQ, 1}, {11, 20, kQ, -1}, {13, 22, kH, 3}}),
         {{8, kCodeBarline}}},
        {"typed_sign_after_stems_down.mjp", with(downRun, {{9, 20, kQ, -1}, {11, 26, kQ, 1}, {13, 24, kH, 2}}),
         {{8, kCodeBarline}}},
        {"typed_sign_after_half.mjp", {{0, 24, kH}, {4, 22, kH}, {9, 21, kQ, 3}, {11, 27, kQ, 1}, {13, 25, kH, -2}},
         {{8, kCodeBarline}}},
        {"typed_sign_after_double_barline.mjp", {{0, 24, kH}, {4, 25, kQ}, {6, 26, kQ}, {9, 24, kQ, 1}, {11, 24, kQ}, {13, 24, kH}},
         {{8, kCodeDoubleBarline}}},
        {"typed_sign_after_row_head_barline.mjp", {{1, 25, kQ, 1}, {3, 21, kQ, -1}, {5, 24, kH}},
         {{0, kCodeBarline}, {9, kCodeBarline}}},
        {"typed_flag_before_barline.mjp", {{0, 24, kH}, {4, 24, kQ}, {6, kRestAt, kDurationEighth}, {7, 25, kDurationEighth}, {10, 24, kH}, {14, 25, kH}},
         {{8, kCodeBarline}}},
        {"typed_sign_after_stems_up_with_numbered_row.mjp",
         with(upRun, {{9, 25, kQ, 1}, {11, 20, kQ, -1}, {13, 22, kH, 3}}), {{8, kCodeBarline}}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NewScore(k.numbered ? std::vector<int32_t>{kVoiceStaff, kVoiceJianpu} : std::vector<int32_t>{kVoiceStaff}, 1);
        StartState(4, 4);
        StaffHead(0);
        const int32_t c0 = gFirstNoteColumn;
        size_t signs = 0;
        for (const TypedNote& n : k.notes) {
            if (n.position == kRestAt) {
                StaffNote(c0 + n.at, 0, kSlotMiddle, n.duration);
                SetItemAttr(c0 + n.at, 0, kSlotMiddle, kAttrPitch, kStaffKindRest);
                continue;
            }
            StaffNote(c0 + n.at, 0, n.position, n.duration, n.accidental, n.group);
            if (n.accidental != 0) ++signs;
            // The numbered row: a digit under every note, a flat on the first after a barline.
            if (k.numbered) {
                const bool first = n.at == k.bars.front().at + 1;
                JianpuNote(c0 + n.at, 1, kSlotMiddle, 32, n.duration, 0, first ? -1 : 0, n.group);
                if (first) ++signs;
            }
        }
        const int32_t lines = k.numbered ? 2 : 1;
        for (int32_t line = 0; line < lines; ++line) {
            for (const TypedBar& b : k.bars) SetItemAttr(c0 + b.at, line, kSlotBarline, kAttrCode, b.code);
            SetItemAttr(gEndColumn - 1, line, kSlotBarline, kAttrCode, kCodeFinalBarline);
        }
        CheckScreenAndPrint(
            Write(k.name), k.name,
            [&](const std::string& where, const std::vector<InkMark>& marks, double pixel) {
                EXPECT_EQ(MarksOf(marks, MarkKind::kAccidental).size(), signs) << where << ": every sign is drawn";
                imported_runs::ExpectClear(where, marks, pixel);
            },
            nullptr, true);
    }
}

// Runs typed on the MIDI keyboard into a staff row, a note a column (sixteenths, and quarters in
// the compact spacing): chromatic runs up and down, a natural restated after a sharp. Each note
// with a sign after a note takes the column after the cursor, so that every sign keeps a pixel
// of white from the heads, stems and barlines beside it, on the screen at zoom 1 and 2, in print
// and in the print preview at 200 %, and nothing meets; the score plays the keys as typed, note
// for note, also saved and opened again.
TEST_F(CloseMarks, RunsTypedOnTheKeyboardLeaveRoomForTheirSigns) {
    using namespace imported_runs;
    struct Spacing {
        ~Spacing() { gSettingsFloats[kSettingSpacingManner] = 0; }
    } spacing;
    NewScore({kVoiceStaff}, 2);
    StartState(4, 4);
    StaffHead(0);
    StaffHead(1);
    ResetRealtimeEntry();
    DefaultRealtimeCursor() = EntryCursor{gFirstNoteColumn, 0};
    // A measure each, closed by a barline; the last one on the second row.
    struct Run {
        int value;  // the step-input value: 16 a sixteenth, 4 a quarter
        bool compact;
        std::vector<int> keys;
        bool newRow = false;
    };
    const Run runs[] = {
        {16, false, {60, 61, 62, 63, 64, 65, 66, 67, 69, 70, 72, 74, 73, 71, 70, 69}},
        {4, true, {61, 62, 63, 64}},
        {16, false, {77, 76, 75, 74, 73, 72, 71, 70, 69, 68, 67, 66, 65, 64, 63, 62}, true},
    };
    std::vector<Sounding> expected;
    int64_t at = 0;
    uint32_t time = 0;
    size_t signs = 0;
    for (const Run& run : runs) {
        if (run.newRow) DefaultRealtimeCursor() = EntryCursor{gFirstNoteColumn, 1};
        gSettingsFloats[kSettingSpacingManner] = run.compact ? 1.0f : 0.0f;
        RealtimeEntryHooks hooks;
        const int value = run.value;
        hooks.stepInputValue = [value] { return value; };
        SetRealtimeEntryHooks(hooks);
        const int ticks = value == 16 ? kSixteenth : kDivision;
        for (int key : run.keys) {
            StaffMidiNoteEvent(time, key, 90, 1);
            StaffMidiNoteEvent(time + 100, key, 90, -1);
            time += 1000;
            expected.emplace_back(key, at, at + ticks);
            at += ticks;
        }
        const EntryCursor end = DefaultRealtimeCursor();
        SetItemAttr(end.column, end.line, kSlotBarline, kAttrCode, run.newRow ? kCodeFinalBarline : kCodeBarline);
    }
    SetRealtimeEntryHooks({});
    for (int32_t c = gFirstNoteColumn; c < gEndColumn; ++c)
        for (int32_t line : {0, 1})
            for (int32_t n = 1; CellInGrid(c, line) && n <= gCellGrid(c, line).itemCount; ++n)
                if (GetItemCode(c, line, n, kItemByNumber) == kCodeStaffNote &&
                    GetItemAttr(c, line, n, ByNumber(kAttrAccidental)) != 0)
                    ++signs;
    ASSERT_GE(signs, 20u) << "the runs are full of signs";
    EXPECT_EQ(Text(Played()), Text(expected)) << "played";
    const std::string name = "typed_runs.mjp";
    ClearAndReopened(Write(name), name, expected, [](const std::string&, const std::vector<InkMark>&) {});
}

// ---- ties of chord tones ----

// A numbered voice's measures of tied chords: each chord of the row written twice, at `duration`
// (a dotted quarter with `dotted`), every tone of the first tied to the same tone of the second,
// and a barline after the pair. A chord whose tones are all 0 octave and degree 0 is a single
// note (the first degree alone).
struct TiedRow {
    std::vector<DottedChord> chords;
    int32_t duration;
    bool dotted = false;
};

// Writes the rows (`rows[v]` into voice v's row), draws them on the screen at zoom 1 and 2 and in
// print, and fails on every pair of marks that meet; every tie is drawn.
void CheckTiedChords(const std::string& name, const std::vector<TiedRow>& rows,
                     const std::function<fs::path(const std::string&)>& write) {
    NewScore(std::vector<int32_t>(rows.size(), kVoiceJianpu), 2);
    StartState(2, 4);
    size_t ties = 0;
    for (size_t v = 0; v < rows.size(); ++v) {
        const int32_t line = static_cast<int32_t>(v);
        const TiedRow& row = rows[v];
        const int32_t step = row.duration == kDurationHalf ? 4 : row.duration == kDurationQuarter ? (row.dotted ? 3 : 2) : 1;
        int32_t c = gFirstNoteColumn;
        for (const DottedChord& chord : row.chords) {
            for (int pair = 0; pair < 2; ++pair) {
                for (int32_t k = 0; k < 5; ++k) {
                    if (chord.degrees[k] == 0) continue;
                    JianpuNote(c, line, kChordSlot[k], chord.degrees[k], row.duration, chord.octaves[k]);
                    if (row.dotted && pair == 0) SetItemAttr(c, line, kChordSlot[k], kAttrDots, 1);
                    SetItemAttr(c, line, kChordSlot[k], kAttrText,
                                SetJianpuArcMark(u"", pair == 0 ? u"延音头" : u"延音尾", 1, 0));
                    if (pair == 0) ++ties;
                }
                c += step;
            }
            SetItemAttr(c, line, kSlotBarline, kAttrCode, kCodeBarline);
            ++c;
        }
        ASSERT_LT(c, gEndColumn) << name << ": the chords fit on one row";
        SetItemAttr(gEndColumn - 1, line, kSlotBarline, kAttrCode, kCodeFinalBarline);
    }
    CheckScreenAndPrint(write(name), name, [&](const std::string& where, const std::vector<InkMark>& marks, double) {
        if (where.find("page 1") == std::string::npos) return;
        EXPECT_GE(MarksOf(marks, MarkKind::kArc).size(), ties) << where << ": every tie is drawn";
    });
}

// Chords of five tones with one to three octave dots a tone, low, high and mixed, and single
// notes, each tied to the same chord: every tie keeps clear of every digit and octave dot, the
// dash of a half note and the dot of a dotted quarter, with the chords two columns apart, four
// (half notes), three (dotted quarters) and one (eighths).
TEST_F(CloseMarks, TiesOfChordTonesKeepClearOfTheDigitsAndDots) {
    const std::vector<DottedChord> chords = {
        {{16, 64, 2, 16, 64}, {8, 8, 8, 9, 9}},        // low, one and two dots
        {{1, 4, 16, 1, 4}, {11, 11, 11, 12, 12}},      // high, one and two dots
        {{16, 1, 4, 16, 1}, {8, 9, 0, 11, 12}},        // mixed
        {{1, 4, 16, 1, 4}, {0, 0, 0, 0, 0}},           // no dots
        {{1, 4, 16, 1, 4}, {0, 7, 0, 0, 0}},           // three low dots under a middle tone
        {{1, 4, 16, 1, 4}, {0, 0, 13, 0, 0}},          // three high dots over a middle tone
        {{1, 4, 16, 0, 0}, {7, 9, 11, 0, 0}},          // three tones, three dots under the chord
        {{1, 0, 0, 0, 0}, {11, 0, 0, 0, 0}},           // a single note
    };
    const std::vector<DottedChord> few(chords.begin() + 1, chords.begin() + 4);
    CheckTiedChords("tied_chords_quarters.mjp", {{chords, kDurationQuarter}}, [this](const std::string& n) { return Write(n); });
    CheckTiedChords("tied_chords_halves.mjp", {{few, kDurationHalf}}, [this](const std::string& n) { return Write(n); });
    CheckTiedChords("tied_chords_dotted.mjp", {{few, kDurationQuarter, true}}, [this](const std::string& n) { return Write(n); });
    CheckTiedChords("tied_chords_eighths.mjp", {{chords, kDurationEighth}}, [this](const std::string& n) { return Write(n); });
}

// The same in a system of two numbered voices: the upper voice's chords hang their low dots
// towards the lower voice, whose high chords grow towards it.
TEST_F(CloseMarks, TiesOfChordTonesOfTwoVoicesKeepClearOfTheDigitsAndDots) {
    const std::vector<DottedChord> upper = {
        {{1, 4, 16, 1, 4}, {7, 7, 8, 9, 0}},
        {{16, 1, 4, 16, 1}, {8, 7, 9, 11, 13}},
        {{16, 1, 4, 16, 1}, {7, 0, 0, 13, 12}},
    };
    const std::vector<DottedChord> lower = {
        {{1, 4, 16, 1, 4}, {13, 13, 13, 13, 13}},
        {{1, 4, 16, 1, 4}, {12, 13, 11, 12, 13}},
        {{16, 1, 4, 16, 1}, {9, 0, 13, 0, 0}},
    };
    CheckTiedChords("tied_chords_two_voices.mjp", {{upper, kDurationQuarter}, {lower, kDurationQuarter}},
                    [this](const std::string& n) { return Write(n); });
}

// Chords tied from the end of the first row to the start of the second: each tie is drawn in
// two pieces, to the row's end and from the next row's start, and each piece keeps clear of
// every digit and dot.
TEST_F(CloseMarks, TiesOfChordTonesAcrossARowBreakKeepClearOfTheDigitsAndDots) {
    const DottedChord chords[] = {
        {{16, 64, 2, 16, 64}, {8, 8, 8, 9, 9}},
        {{1, 4, 16, 1, 4}, {11, 12, 13, 12, 12}},
        {{16, 1, 4, 16, 0}, {7, 9, 11, 13, 0}},
    };
    for (size_t i = 0; i < std::size(chords); ++i) {
        const DottedChord& chord = chords[i];
        const std::string name = "tied_chords_break_" + std::to_string(i) + ".mjp";
        SCOPED_TRACE(name);
        NewScore({kVoiceJianpu}, 2);
        StartState(2, 4);
        const auto put = [&](int32_t c, int32_t line, std::u16string_view mark) {
            for (int32_t k = 0; k < 5; ++k) {
                if (chord.degrees[k] == 0) continue;
                JianpuNote(c, line, kChordSlot[k], chord.degrees[k], kDurationQuarter, chord.octaves[k]);
                if (!mark.empty()) SetItemAttr(c, line, kChordSlot[k], kAttrText, SetJianpuArcMark(u"", mark, 1, 0));
            }
        };
        // A measure of a chord without dots under the head marks, the row left empty up to the
        // last measure's tied chord.
        for (int32_t k = 0; k < 3; ++k) JianpuNote(gFirstNoteColumn, 0, kChordSlot[k], 1 << (2 * k), kDurationQuarter);
        SetItemAttr(gFirstNoteColumn + 4, 0, kSlotBarline, kAttrCode, kCodeBarline);
        SetItemAttr(gEndColumn - 3, 0, kSlotBarline, kAttrCode, kCodeBarline);
        put(gEndColumn - 2, 0, u"延音头");
        put(gFirstNoteColumn, 1, u"延音尾");
        SetItemAttr(gFirstNoteColumn + 2, 1, kSlotBarline, kAttrCode, kCodeFinalBarline);
        const size_t ties = static_cast<size_t>(std::count_if(std::begin(chord.degrees), std::end(chord.degrees),
                                                              [](int32_t d) { return d != 0; }));
        CheckScreenAndPrint(Write(name), name, [&](const std::string& where, const std::vector<InkMark>& marks, double) {
            for (int row : {0, 1}) {
                const auto arcs = MarksOf(marks, MarkKind::kArc);
                EXPECT_GE(std::count_if(arcs.begin(), arcs.end(), [&](const InkMark& a) { return a.row == row; }),
                          static_cast<std::ptrdiff_t>(ties))
                    << where << ": a piece of every tie on row " << row;
            }
        });
    }
}

// ---- a tuplet over chords across a row break ----

// Triplets of eighth chords (five and three tones, three high dots on the top tone, and low
// tones) whose bracket runs from the end of the first row into the second: two chords before
// the break and one after it, or one and two. The bracket is drawn in two pieces; its number is
// drawn once, over the longer piece (the one holding more of its chords), clear of the piece and
// of every digit and dot, on the screen at zoom 1 and 2 and in print.
TEST_F(CloseMarks, ATupletNumberOverChordsAcrossARowBreakStandsClearOverItsLongerPiece) {
    struct Case {
        const char* name;
        int32_t before;  // chords of the triplet on the first row
        DottedChord chord;
    };
    const Case cases[] = {
        {"tuplet_break_two_one.mjp", 2, {{1, 16, 64, 1, 16}, {0, 0, 0, 11, 13}}},
        {"tuplet_break_one_two.mjp", 1, {{1, 16, 64, 1, 16}, {0, 0, 0, 11, 13}}},
        {"tuplet_break_low.mjp", 2, {{16, 64, 1, 0, 0}, {8, 9, 7, 0, 0}}},
        {"tuplet_break_low_one_two.mjp", 1, {{16, 64, 1, 0, 0}, {8, 9, 0, 0, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NewScore({kVoiceJianpu}, 2);
        StartState(2, 4);
        const auto put = [&](int32_t c, int32_t line, std::u16string_view mark) {
            for (int32_t t = 0; t < 5; ++t)
                if (k.chord.degrees[t] != 0)
                    JianpuNote(c, line, kChordSlot[t], k.chord.degrees[t], kDurationEighth, k.chord.octaves[t]);
            if (!mark.empty()) SetItemAttr(c, line, kSlotMiddle, kAttrText, SetJianpuArcMark(u"", mark, 1, 0));
        };
        // A measure of two chords, the row left empty up to the triplet at its end.
        put(gFirstNoteColumn, 0, u"");
        put(gFirstNoteColumn + 2, 0, u"");
        SetItemAttr(gFirstNoteColumn + 4, 0, kSlotBarline, kAttrCode, kCodeBarline);
        const int32_t head = gEndColumn - 2 * k.before;
        SetItemAttr(head - 1, 0, kSlotBarline, kAttrCode, kCodeBarline);
        for (int32_t n = 0; n < 3; ++n) {
            const bool first = n < k.before;
            const int32_t column = first ? head + 2 * n : gFirstNoteColumn + 2 * (n - k.before);
            put(column, first ? 0 : 1, n == 0 ? u"357头" : n == 2 ? u"357尾" : u"");
        }
        SetItemAttr(gFirstNoteColumn + 2 * (3 - k.before), 1, kSlotBarline, kAttrCode, kCodeFinalBarline);
        CheckScreenAndPrint(Write(k.name), k.name, [&](const std::string& where, const std::vector<InkMark>& marks, double) {
            // The chords hold no "3": the number is the only one.
            std::vector<InkMark> numbers;
            for (const InkMark& m : marks)
                if (m.kind == MarkKind::kDigit && m.what.find('3') != std::string::npos) numbers.push_back(m);
            ASSERT_EQ(numbers.size(), 1u) << where << ": the number is drawn once";
            const InkMark& number = numbers.front();
            // Over the longer piece: the first row's end, or the second row's start.
            std::vector<InkMark> arcs;
            for (const InkMark& m : MarksOf(marks, MarkKind::kArc))
                if (m.row == (k.before == 2 ? 0 : 1)) arcs.push_back(m);
            ASSERT_FALSE(arcs.empty()) << where;
            const auto over = std::find_if(arcs.begin(), arcs.end(), [&](const InkMark& a) {
                return number.box.center().x() >= a.box.left() && number.box.center().x() <= a.box.right() &&
                       number.box.bottom() <= a.box.top();
            });
            EXPECT_NE(over, arcs.end()) << where << ": the number at " << number.box.left() << "," << number.box.top()
                                        << " stands over the piece on row " << (k.before == 2 ? 0 : 1);
        });
    }
}

// ---- marks over the high octave dots of a note ----

// Every mark that stands over the top high octave dot of a note (a tie or slur over the note, the
// key, meter and tempo of the head) keeps a pixel of the picture white above that dot: its ink's
// bottom is a pixel over the dot's top. `minimum`: the notes with high dots there must be at
// least.
void ExpectWhiteOverTopDots(const std::string& where, const std::vector<InkMark>& marks, size_t minimum) {
    std::vector<InkMark> tops;  // the highest octave dot of each note
    for (const InkMark& m : marks) {
        if (m.kind != MarkKind::kDot || m.what != "glyph 93") continue;
        const auto same = std::find_if(tops.begin(), tops.end(), [&](const InkMark& t) {
            return t.row == m.row && std::abs(t.box.center().x() - m.box.center().x()) < t.box.width();
        });
        if (same == tops.end()) tops.push_back(m);
        else if (m.box.top() < same->box.top()) *same = m;
    }
    EXPECT_GE(tops.size(), minimum) << where << ": notes with high dots";
    for (const InkMark& dot : tops) {
        for (const InkMark& m : marks) {
            if (m.kind == MarkKind::kDot || m.kind == MarkKind::kGuide) continue;
            const QRectF ink = InkRows(m);
            if (ink.right() <= dot.box.left() || ink.left() >= dot.box.right()) continue;
            if (ink.center().y() >= dot.box.center().y()) continue;
            EXPECT_GE(dot.box.top() - ink.bottom(), 1.0)
                << where << ": " << m.what << " (row " << m.row << ") ends at y " << ink.bottom()
                << " over the top dot at x " << dot.box.left() << " y " << dot.box.top();
        }
    }
}

// Single notes with one to three high octave dots (C5, C6 and C7 in 1=C, and a 5 with two and
// three), each tied or slurred to the same note, two columns apart (quarters) and one (eighths):
// the tie or slur passes a pixel above the top dot of both notes, on the screen at zoom 1 and 2
// and in print.
TEST_F(CloseMarks, TiesAndSlursOverSingleNotesClearTheirHighDots) {
    struct Case {
        const char* name;
        std::u16string_view head, tail;
        int32_t duration;
    };
    const Case cases[] = {
        {"tied_high_notes_quarters.mjp", u"延音头", u"延音尾", kDurationQuarter},
        {"tied_high_notes_eighths.mjp", u"延音头", u"延音尾", kDurationEighth},
        {"slurred_high_notes_quarters.mjp", u"圆滑头", u"圆滑尾", kDurationQuarter},
    };
    const int32_t notes[][2] = {{1, 11}, {1, 12}, {1, 13}, {16, 12}, {16, 13}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NewScore({kVoiceJianpu}, 2);
        StartState(2, 4);
        const int32_t step = k.duration == kDurationQuarter ? 2 : 1;
        // A measure of a note without dots under the head marks, then the tied notes.
        JianpuNote(gFirstNoteColumn, 0, kSlotMiddle, 1, kDurationHalf);
        int32_t c = gFirstNoteColumn + 4;
        SetItemAttr(c++, 0, kSlotBarline, kAttrCode, kCodeBarline);
        for (const auto& note : notes) {
            for (int pair = 0; pair < 2; ++pair) {
                JianpuNote(c, 0, kSlotMiddle, note[0], k.duration, note[1]);
                SetItemAttr(c, 0, kSlotMiddle, kAttrText, SetJianpuArcMark(u"", pair == 0 ? k.head : k.tail, 1, 0));
                c += step;
            }
            SetItemAttr(c++, 0, kSlotBarline, kAttrCode, kCodeBarline);
        }
        ASSERT_LT(c, gEndColumn) << "the notes fit on one row";
        SetItemAttr(gEndColumn - 1, 0, kSlotBarline, kAttrCode, kCodeFinalBarline);
        CheckScreenAndPrint(Write(k.name), k.name, [&](const std::string& where, const std::vector<InkMark>& marks, double) {
            if (where.find("page 1") == std::string::npos) return;
            EXPECT_GE(MarksOf(marks, MarkKind::kArc).size(), std::size(notes)) << where << ": every arc is drawn";
            ExpectWhiteOverTopDots(where, marks, 2 * std::size(notes));
        });
    }
}

// A first note or chord of one to five tones whose top tone has one to three high dots (some
// with a sharp, some tied to the next chord), under the key, meter and tempo at the head of the
// first page: the head marks and the row keep a pixel of white between them above its top dot
// (a chord's fourth tone stands where a row head's clef and key do, and its ink counts as well),
// on the screen at zoom 1 and 2 and in print.
TEST_F(CloseMarks, TheHeadMarksKeepClearOfTheFirstChordsHighDots) {
    struct Case {
        int32_t tones;
        int32_t dots;
        int32_t accidental;
        bool tied;
    };
    std::vector<Case> cases;
    for (int32_t tones : {1, 2, 3, 4, 5})
        for (int32_t dots : {1, 2, 3}) cases.push_back({tones, dots, 0, false});
    // A sharp before the top tone, a tie from it.
    cases.insert(cases.end(), {{4, 3, 1, false}, {4, 2, 0, true}, {4, 3, 0, true}, {3, 3, 0, true}, {1, 3, 0, true},
                               {1, 3, 1, false}, {2, 3, 1, true}, {5, 3, 1, true}});
    for (const Case& k : cases) {
        const std::string name = "head_over_" + std::to_string(k.tones) + "_tones_" + std::to_string(k.dots) + "_dots" +
                                 (k.accidental != 0 ? "_sharp" : "") + (k.tied ? "_tied" : "") + ".mjp";
        SCOPED_TRACE(name);
        NewScore({kVoiceJianpu}, 2);
        StartState(2, 4);
        // The first chord with the dots on its top tone, then a three-tone chord without dots,
        // a quarter each.
        for (int32_t chord = 0; chord < 2; ++chord) {
            const int32_t c = gFirstNoteColumn + 5 * chord;
            const int32_t tones = chord == 0 ? k.tones : 3;
            for (int32_t t = 0; t < tones; ++t) {
                const bool top = chord == 0 && t == tones - 1;
                for (int32_t pair = 0; pair < 2; ++pair) {
                    JianpuNote(c + 2 * pair, 0, kChordSlot[t], 1 << (2 * (t % 3)), kDurationQuarter, top ? 10 + k.dots : 0,
                               top && pair == 0 ? k.accidental : 0);
                    if (k.tied && top)
                        SetItemAttr(c + 2 * pair, 0, kChordSlot[t], kAttrText,
                                    SetJianpuArcMark(u"", pair == 0 ? u"延音头" : u"延音尾", 1, 0));
                }
            }
            SetItemAttr(c + 4, 0, kSlotBarline, kAttrCode, kCodeBarline);
        }
        SetItemAttr(gEndColumn - 1, 0, kSlotBarline, kAttrCode, kCodeFinalBarline);
        CheckScreenAndPrint(Write(name), name, [&](const std::string& where, const std::vector<InkMark>& marks, double) {
            if (where.find("page 1") == std::string::npos) return;
            EXPECT_FALSE(MarksOf(marks, MarkKind::kKeyText).empty()) << where << ": the key is drawn";
            ExpectWhiteOverTopDots(where, marks, 2);
        });
    }
}

}  // namespace
}  // namespace notarion::close_marks
