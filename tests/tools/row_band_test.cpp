// Rows that make room for their ink: scores whose rows hold chords of five tones over two
// octaves (numbered and staff, one voice and two, with lyrics under them and key changes over
// them, under a heading with a title, a lyricist, a long composer name and a tempo), drawn on the
// screen at zoom 1 and 2 and on the printed page, each mark kept with the row whose drawing made
// it. No mark of one row (or voice) overlaps a mark of another row or of the heading, and the
// heading stays on the paper.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "files/new_score.h"
#include "files/score_file.h"
#include "drawn_scores.h"
#include "ink_boxes.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "model/element_codes.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "pages.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion::row_bands {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kC = 1, kE = 4, kG = 16;            // degrees of the numbered notation
constexpr int32_t kLow2 = 8, kLow1 = 9, kHigh1 = 11, kHigh2 = 12;  // octave codes

struct Tone {
    int32_t degree, octave;
};
// C2 E2 G2 C3 E3 and C5 E5 G5 C6 E6, lowest first.
const std::vector<Tone> kLowChord = {{kC, kLow2}, {kE, kLow2}, {kG, kLow2}, {kC, kLow1}, {kE, kLow1}};
const std::vector<Tone> kHighChord = {{kC, kHigh1}, {kE, kHigh1}, {kG, kHigh1}, {kC, kHigh2}, {kE, kHigh2}};
// C1 E1 G1 C2 E2 and C6 E6 G7 C7 E7: tones of three dots, whose gaps between the digits grow.
constexpr int32_t kLow3 = 7, kHigh3 = 13;
const std::vector<Tone> kLowestChord = {{kC, kLow3}, {kE, kLow3}, {kG, kLow3}, {kC, kLow2}, {kE, kLow2}};
const std::vector<Tone> kHighestChord = {{kC, kHigh2}, {kE, kHigh2}, {kG, kHigh3}, {kC, kHigh3}, {kE, kHigh3}};
// The same chords on a treble staff (staff positions), and the high quarters C7 and G6.
const std::vector<int32_t> kLowStaffChord = {43, 41, 39, 36, 34};
const std::vector<int32_t> kHighStaffChord = {20, 18, 15, 13, 11};
constexpr int32_t kC7 = 8, kG6 = 11;
// A numbered key change to D, written where a click over a row's digits puts it.
constexpr int32_t kKeyChangeSlot = 17, kKeyOfD = 2;

void NumberedChord(int32_t c, int32_t line, const std::vector<Tone>& tones, int32_t duration) {
    int32_t slot = kSlotMiddle;
    for (const Tone& t : tones) {
        SetItemAttr(c, line, slot, kAttrCode, kCodeJianpuNote);
        SetItemAttr(c, line, slot, kAttrPitch, t.degree);
        SetItemAttr(c, line, slot, kAttrDuration, duration);
        SetItemAttr(c, line, slot, kAttrOctave, t.octave);
        slot -= 6;
    }
}

void StaffChord(int32_t c, int32_t line, const std::vector<int32_t>& positions, int32_t duration) {
    for (int32_t slot : positions) {
        SetItemAttr(c, line, slot, kAttrCode, kCodeStaffNote);
        SetItemAttr(c, line, slot, kAttrPitch, kStaffKindHead);
        SetItemAttr(c, line, slot, kAttrDuration, duration);
    }
}

void StaffHead(int32_t line) {
    SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
    SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch, 0);
}

// A row of 4/4 measures: the low chord and the high chord as half notes, then four quarters
// (the high ones on a staff), a barline after each measure, the final one on the last row. In
// numbered rows every second measure's half chords hold tones of three dots, the high chord first
// on every second row.
void TallRow(int32_t line, bool last) {
    const bool staff = IsStaffFamilyType(gVoiceInfo[line % gVoiceCount].notationType);
    if (staff) StaffHead(line);
    int32_t c = gFirstNoteColumn;
    while (c + 10 < gEndColumn) {
        if (staff) {
            StaffChord(c, line, kLowStaffChord, kDurationHalf);
            StaffChord(c + 2, line, kHighStaffChord, kDurationHalf);
            StaffChord(c + 5, line, {kC7}, kDurationQuarter);
            StaffChord(c + 6, line, {kG6}, kDurationQuarter);
            StaffChord(c + 7, line, kHighStaffChord, kDurationQuarter);
            StaffChord(c + 8, line, {23}, kDurationQuarter);
        } else {
            if ((c - gFirstNoteColumn) / 10 % 2 == 1) {
                // Every second row the other way round: a row's highest chord stands under the
                // lowest chord of the row over it.
                const bool swap = line % 2 == 1;
                NumberedChord(c, line, swap ? kHighestChord : kLowestChord, kDurationHalf);
                NumberedChord(c + 2, line, swap ? kLowestChord : kHighestChord, kDurationHalf);
                // Over the row's first such highest chord a key change ("1=D", clicked over the
                // digits): its text stands over the chord, and the row's ink reaches as high.
                if (swap && c == gFirstNoteColumn + 10) {
                    SetItemAttr(c, line, kKeyChangeSlot, kAttrCode, kCodeClefKey);
                    SetItemAttr(c, line, kKeyChangeSlot, kAttrPitch, kKeyOfD);
                }
            } else {
                NumberedChord(c, line, kLowChord, kDurationHalf);
                NumberedChord(c + 2, line, kHighChord, kDurationHalf);
            }
            NumberedChord(c + 5, line, {{kC, kHigh2}}, kDurationQuarter);
            NumberedChord(c + 6, line, {{kG, kLow2}}, kDurationQuarter);
            NumberedChord(c + 7, line, kHighChord, kDurationQuarter);
            NumberedChord(c + 8, line, {{kE, 10}}, kDurationQuarter);
        }
        SetItemAttr(c + 4, line, kSlotBarline, kAttrCode, kCodeBarline);
        const bool end = last && c + 20 >= gEndColumn;
        SetItemAttr(c + 9, line, kSlotBarline, kAttrCode, end ? kCodeFinalBarline : kCodeBarline);
        c += 10;
    }
}

// A new score of the given voice types and systems, with a heading of a title, a lyricist, a
// composer whose name is longer than the paper is wide, and a tempo.
void NewTallScore(const std::vector<int32_t>& types, int systems) {
    NewScore(types, systems);
    gLyricistText = u"作詞：佚名";
    gComposerText = u"作曲：" + std::u16string(40, u'長') + u"的作曲家";
    SetOpeningMeter(4, 4, 120);
    const int32_t lastLine = gVoiceCount * systems - 1;
    for (int32_t line = 0; line <= lastLine; ++line) TallRow(line, line / gVoiceCount == systems - 1);
    // Lyrics under the first and the third system's first voice.
    for (int32_t line : {0, 2 * gVoiceCount}) {
        gLyricTexts[line] = u"小河淌水清悠悠";
        DistributeLyrics(line);
    }
}

struct Shape {
    const char* name;
    std::vector<int32_t> types;
    int systems;
};
const Shape kShapes[] = {
    {"numbered", {kVoiceJianpu}, 12},
    {"numbered_two_voices", {kVoiceJianpu, kVoiceJianpu}, 6},
    {"staff", {kVoiceStaff}, 12},
    {"staff_two_voices", {kVoiceStaff, kVoiceStaff}, 6},
    {"mixed", {kVoiceStaff, kVoiceJianpu}, 6},
};

// Kinds whose marks join rows on purpose: the barlines and braces of a system, screen aids.
bool JoinsRows(MarkKind k) { return k == MarkKind::kVLine || k == MarkKind::kGuide; }

bool Overlap(const QRectF& a, const QRectF& b, double slack) {
    return a.left() < b.right() - slack && b.left() < a.right() - slack && a.top() < b.bottom() - slack &&
           b.top() < a.bottom() - slack;
}

// Every pair of marks of different rows, or of a row and the page's own marks (heading, page
// number), whose ink boxes overlap; a row's lyrics over its own notes; and every mark of the
// page's own that leaves the paper.
std::vector<std::string> PageFaults(const std::vector<InkMark>& marks, const QtImageDevice& picture) {
    std::vector<std::string> faults;
    for (size_t i = 0; i < marks.size(); ++i) {
        const InkMark& a = marks[i];
        if (JoinsRows(a.kind)) continue;
        if (a.row < 0 && (a.box.left() < 0 || a.box.right() > picture.WidthPixels()))
            faults.push_back("off the paper: " + a.what);
        for (size_t j = i + 1; j < marks.size(); ++j) {
            const InkMark& b = marks[j];
            const bool lyricOverNote = a.row == b.row && (a.kind == MarkKind::kLyric) != (b.kind == MarkKind::kLyric);
            if ((a.row == b.row && !lyricOverNote) || JoinsRows(b.kind) || !Overlap(a.box, b.box, 0.5)) continue;
            faults.push_back("row " + std::to_string(a.row) + " " + a.what + " over row " + std::to_string(b.row) +
                             " " + b.what);
        }
    }
    return faults;
}

// A click on the top and on the bottom of each row's ink finds that row.
std::vector<std::string> ClickFaults() {
    std::vector<std::string> faults;
    for (int32_t i = gPageFirstLine; i < gPageFirstLine + CurrentPageLineCount(); ++i) {
        for (const double y : {ShownInkTop(i) + 1, ShownInkBottom(i) - 1}) {
            const std::optional<int32_t> row = YToShownLine(gPageFirstLine, y);
            if (row != i) faults.push_back("a click at y " + std::to_string(y) + " on row " + std::to_string(i) +
                                           " finds row " + std::to_string(row.value_or(-1)));
        }
    }
    return faults;
}

void Report(const std::string& where, const std::vector<std::string>& faults) {
    std::string text;
    for (size_t k = 0; k < faults.size() && k < 8; ++k) text += "\n  " + faults[k];
    EXPECT_TRUE(faults.empty()) << where << ": " << faults.size() << " faults" << text;
}


void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

class RowBands : public ::testing::TestWithParam<Shape> {};

TEST_P(RowBands, NoMarkOfOneRowOrTheHeadingOverAnotherOnScreenAndInPrint) {
    const Shape& shape = GetParam();
    const fs::path out = WrittenFilesFolder("row_bands");
    const fs::path score = out / (std::string(shape.name) + ".mjp");
    NewTallScore(shape.types, shape.systems);
    ASSERT_TRUE(WriteOpenScore(score));
    const auto check = [&](const std::string& where, bool clicks) {
        return [&, where, clicks](int page, QtImageDevice& picture) {
            const std::string at = std::string(shape.name) + " " + where + " page " + std::to_string(page);
            Report(at, PageFaults(dynamic_cast<InkBoxDevice&>(picture).marks, picture));
            if (clicks) Report(at + " clicks", ClickFaults());
            return true;
        };
    };
    for (float zoom : {1.0f, 2.0f}) {
        const PagesResult r = DrawScorePages(score.string(), zoom, ScreenPage, check("zoom " + std::to_string(int(zoom)), true));
        ASSERT_EQ(r.exitCode, 0) << r.message;
        EXPECT_GE(r.pages, 2) << shape.name << ": the rows fill more than a page";
    }
    const PagesResult printed = DrawScorePrintPages(score.string(), kPrinterTwipsPerPixel, PrinterPage, check("printed", false));
    ASSERT_EQ(printed.exitCode, 0) << printed.message;
    EXPECT_GE(printed.pages, 2);
}

INSTANTIATE_TEST_SUITE_P(TallChords, RowBands, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion::row_bands
