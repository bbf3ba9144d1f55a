// Room on the page for songs of real size: numbered songs imported from ABC with one to three
// lyric verses (one of them in Latin letters), tall chords, first and second endings over
// chords, a tuplet of chords split by a row break, under a heading with long author lines and a
// title wider than the paper; staff and mixed scores under the same heading, with notes and
// empty. Each is drawn on the screen at 100 % and 200 % and on the printed page, every mark kept
// with the row whose drawing made it, and on every page:
// - no mark of one row meets a mark of another row, of the heading or of the page number, and
//   every row's ink stands above the page number;
// - the heading stays within the margins, its lines break at the same words everywhere;
// - the brackets of the endings and their numbers keep clear of the notes, the tuplet's piece
//   stands over the chord before the row break; the letters of a verse and the verses keep clear
//   of each other;
// - every page holds rows, as many pages on the screen as on paper, and the first row of a plain
//   staff score, which comes near no part of the heading, stands where a standard first row does.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "files/abc_reader.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "drawn_scores.h"
#include "ink_boxes.h"
#include "layout/row_ink.h"
#include "model/arc_marks.h"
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
#include "texts/language.h"

namespace notarion::page_room {
namespace {

namespace fs = std::filesystem;

const std::u16string kLongLyricist = u"Words by a long named lyricist who writes many words";
const std::u16string kLongComposer = u"Composer Xavier Longname";
// A lyricist whose first line just fits on the screen at 100 % as the screen measures it (not
// as the printer or the screen at 200 % measure it).
const std::u16string kCloseLyricist = u"Words who Mozart set to music, a long named lyricist who writes many words";
const std::u16string kChineseVerse = u"小河淌水清悠悠小河淌水清悠悠";
const std::u16string kLatinVerse = u"Where the willow waters wander, wow, swimming women";

// ---- the scores ---------------------------------------------------------------------------

void NewScore(const std::vector<int32_t>& types, int systems, int numerator = 4) {
    notarion::NewScore(types, systems);
    SetOpeningMeter(numerator, 4, 100);
}

void Import(const std::string& music, int numerator = 4) {
    const std::string text = "X:1\nT:t\nM:" + std::to_string(numerator) + "/4\nL:1/8\nK:C\n" + music + "\n";
    EntryCursor cursor{gFirstNoteColumn, 0};
    ScopedMessageBoxes boxes;
    ASSERT_TRUE(ImportAbcText(text, cursor));
}

std::string Times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// `count` verses under each of the lines: the first and third in Chinese, the second in Latin
// letters.
void Verses(const std::vector<int32_t>& lines, int count) {
    for (int32_t line : lines) {
        std::u16string text;
        for (int k = 0; k < count; ++k) text += (k > 0 ? u"\r\n" : u"") + (k == 1 ? kLatinVerse : kChineseVerse);
        gLyricTexts[line] = text;
        DistributeLyrics(line);
    }
}

std::vector<int32_t> LinesUpTo(int32_t last) {
    std::vector<int32_t> lines;
    for (int32_t line = 0; line <= last; ++line) lines.push_back(line);
    return lines;
}

void LongAuthors(const std::u16string& lyricist = kLongLyricist) {
    gLyricistText = lyricist;
    gComposerText = kLongComposer;
}

constexpr const char* kEighths = "C D E F G2 A2 | G E D C D4 | ";

// Seventeen rows of eighths and quarters, three verses under rows 1 to 5: the rows with verses
// grow, and where a page ends depends on them; with or without the long heading.
void SongOfThreeVerses(bool heading) {
    NewScore({kVoiceJianpu}, 17);
    if (heading) LongAuthors();
    Import(Times(kEighths, 26));
    Verses(LinesUpTo(4), 3);
}

// Rows with one or two verses each, all the way down, under the long heading: every page ends
// on a row with lyrics.
void SongOfVerses(int verses) {
    NewScore({kVoiceJianpu}, 17);
    LongAuthors(kCloseLyricist);
    Import(Times(kEighths, 26));
    Verses(LinesUpTo(16), verses);
}

// Chords of three to five tones in first and second endings, a tuplet of chords, and high
// dotted tones, two verses under every row, under a title wider than the paper.
void ChordsInEndings() {
    NewScore({kVoiceJianpu}, 12);
    LongAuthors();
    gScoreTitle = std::u16string(30, u'长') + u"的歌";
    Import(Times("|: [CEG]2 [DFA]2 [EGc]2 [FAc]2 | [CEG]4 (3[CE][DF][EG] [CEG]2 |[1 [CEGce]2 [DFA]2 [EGc]2 [CEG]2 "
                 ":|[2 [CEGc]4 [FAcf]4 | c'2 d'2 e'2 g'2 | ",
                 6));
    Verses(LinesUpTo(11), 2);
}

void JianpuTone(int32_t c, int32_t line, int32_t slot, int32_t degree) {
    SetItemAttr(c, line, slot, kAttrCode, kCodeJianpuNote);
    SetItemAttr(c, line, slot, kAttrPitch, degree);
    SetItemAttr(c, line, slot, kAttrDuration, kDurationEighth);
}

// A triplet of chords whose first chord stands in the first row's last column, its other two at
// the second row's start: the bracket is drawn in two pieces, the first over that one chord.
void TupletAfterOneChord() {
    NewScore({kVoiceJianpu}, 2, 2);
    const auto chord = [](int32_t c, int32_t line, std::u16string_view mark) {
        JianpuTone(c, line, 23, 1);
        JianpuTone(c, line, 17, 4);
        JianpuTone(c, line, 11, 16);
        if (!mark.empty()) SetItemAttr(c, line, kSlotMiddle, kAttrText, SetJianpuArcMark(u"", mark, 1, 0));
    };
    chord(gFirstNoteColumn, 0, u"");
    chord(gFirstNoteColumn + 2, 0, u"");
    SetItemAttr(gFirstNoteColumn + 4, 0, kSlotBarline, kAttrCode, kCodeBarline);
    SetItemAttr(gEndColumn - 2, 0, kSlotBarline, kAttrCode, kCodeBarline);
    chord(gEndColumn - 1, 0, u"357头");
    chord(gFirstNoteColumn, 1, u"");
    chord(gFirstNoteColumn + 1, 1, u"357尾");
    SetItemAttr(gFirstNoteColumn + 3, 1, kSlotBarline, kAttrCode, kCodeFinalBarline);
}

void StaffHead(int32_t line) {
    SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
    SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch, 0);
}

// Staff positions of quarters: from G4 up to F5, and low ones (D4 to G4), whose stems stay
// within the staff.
constexpr int32_t kRisingPositions[] = {25, 24, 23, 22, 21, 20, 19, 22};
constexpr int32_t kLowPositions[] = {27, 26, 25, 28, 29, 27, 26, 25};

// Rows of four 4/4 measures of quarters (a staff row's at `positions`, a numbered row's 1 to 5),
// or only the barlines of such measures where `notes` is false; the measures fill the row, its
// last barline in its last column.
void Measures(int32_t line, bool notes, bool last, const int32_t (&positions)[8] = kRisingPositions) {
    const bool staff = IsStaffFamilyType(gVoiceInfo[line % gVoiceCount].notationType);
    if (staff) StaffHead(line);
    const int32_t degrees[] = {1, 2, 4, 8, 16, 8, 4, 2};
    const int32_t width = (gEndColumn - gFirstNoteColumn) / 4;
    for (int m = 0; m < 4; ++m) {
        const int32_t c = gFirstNoteColumn + m * width;
        for (int q = 0; q < 4 && notes; ++q) {
            const int k = (4 * m + q) % 8;
            if (staff) {
                SetItemAttr(c + 2 * q, line, positions[k], kAttrCode, kCodeStaffNote);
                SetItemAttr(c + 2 * q, line, positions[k], kAttrPitch, kStaffKindHead);
                SetItemAttr(c + 2 * q, line, positions[k], kAttrDuration, kDurationQuarter);
            } else {
                SetItemAttr(c + 2 * q, line, kSlotMiddle, kAttrCode, kCodeJianpuNote);
                SetItemAttr(c + 2 * q, line, kSlotMiddle, kAttrPitch, degrees[k]);
                SetItemAttr(c + 2 * q, line, kSlotMiddle, kAttrDuration, kDurationQuarter);
            }
        }
        const int32_t bar = m == 3 ? gEndColumn - 1 : c + width - 1;
        SetItemAttr(bar, line, kSlotBarline, kAttrCode, last && m == 3 ? kCodeFinalBarline : kCodeBarline);
    }
}

// A score of the voice types under the long heading: its rows with notes, or a new score's empty
// measures.
void UnderTheHeading(const std::vector<int32_t>& types, bool notes) {
    NewScore(types, 3);
    LongAuthors();
    const int32_t last = gVoiceCount * 3 - 1;
    for (int32_t line = 0; line <= last; ++line) Measures(line, notes, line / gVoiceCount == 2);
}

std::string Where(const InkMark& m);

// The first row's last chord carries a piece of the tuplet's bracket, starting over its top digit.
std::vector<std::string> PieceOverTheLastChord(const std::vector<InkMark>& marks, int page) {
    if (page != 1) return {};
    const InkMark* top = nullptr;  // the top digit of the rightmost chord of the first row
    for (const InkMark& m : marks) {
        if (m.row != 0 || m.kind != MarkKind::kDigit) continue;
        if (top == nullptr || m.box.left() > top->box.right() ||
            (m.box.right() > top->box.left() && m.box.top() < top->box.top()))
            top = &m;
    }
    if (top == nullptr) return {"no chord in the first row"};
    for (const InkMark& m : marks)
        if (m.row == 0 && m.kind == MarkKind::kArc && m.box.left() < top->box.right() &&
            m.box.right() > top->box.left() && m.box.bottom() <= top->box.top())
            return {};
    return {"no piece of the bracket over " + Where(*top)};
}

// A plain staff score: nothing of its first row comes near the heading's title or tempo mark.
void PlainStaff() {
    NewScore({kVoiceStaff}, 15);
    for (int32_t line = 0; line <= 14; ++line) Measures(line, true, line == 14, kLowPositions);
}

// The first row of a score whose ink keeps clear of the heading stands where a standard first row
// stands.
std::vector<std::string> FirstRowInItsPlace(const std::vector<InkMark>&, int page) {
    if (page != 1 || HeadingDrop() == 0) return {};
    return {"the first row stands " + std::to_string(HeadingDrop()) + " twips lower under the heading"};
}

struct Song {
    const char* name;
    std::function<void()> build;
    // Faults of what the song shows besides: from the marks of a page and its number.
    std::function<std::vector<std::string>(const std::vector<InkMark>&, int)> more = {};
};
const Song kSongs[] = {
    {"three_verses", [] { SongOfThreeVerses(false); }},
    {"three_verses_under_the_heading", [] { SongOfThreeVerses(true); }},
    {"one_verse", [] { SongOfVerses(1); }},
    {"two_verses", [] { SongOfVerses(2); }},
    {"chords_in_endings", ChordsInEndings},
    {"tuplet_after_one_chord", TupletAfterOneChord, PieceOverTheLastChord},
    {"plain_staff", PlainStaff, FirstRowInItsPlace},
    {"staff", [] { UnderTheHeading({kVoiceStaff}, true); }},
    {"staff_empty", [] { UnderTheHeading({kVoiceStaff}, false); }},
    {"numbered_empty", [] { UnderTheHeading({kVoiceJianpu}, false); }},
    {"mixed", [] { UnderTheHeading({kVoiceStaff, kVoiceJianpu}, true); }},
};

void PrintTo(const Song& song, std::ostream* os) { *os << song.name; }

// ---- the checks ---------------------------------------------------------------------------

// Kinds whose marks join rows on purpose (the barlines of a system) and screen aids.
bool JoinsRows(MarkKind k) { return k == MarkKind::kVLine || k == MarkKind::kGuide; }

bool IsPageNumber(const InkMark& m) { return m.row < 0 && m.what.find("页") != std::string::npos; }
// The heading's texts (the author lines' face may be the lyrics').
bool IsHeadingText(const InkMark& m) {
    return m.row < 0 && !IsPageNumber(m) &&
           (m.kind == MarkKind::kText || m.kind == MarkKind::kDigit || m.kind == MarkKind::kLyric);
}

// A lyric syllable: the verses are written a character at a time, in the lyric face (on the
// screen at the standard size, in the interface face).
bool IsLyric(const InkMark& m) {
    if (m.row < 0) return false;
    if (m.kind == MarkKind::kLyric) return true;
    const std::string prefix = "text \"";
    if (m.kind != MarkKind::kText || m.what.rfind(prefix, 0) != 0) return false;
    const QString text = QString::fromStdString(m.what.substr(prefix.size(), m.what.size() - prefix.size() - 1));
    return text.size() == 1;
}
// A Latin letter of a verse, which takes half a column.
bool IsHalfWidthLyric(const InkMark& m) {
    const size_t quote = m.what.find('"');
    return IsLyric(m) && quote != std::string::npos && static_cast<unsigned char>(m.what[quote + 1]) < 0x80;
}

bool Overlap(const QRectF& a, const QRectF& b, double slack) {
    return a.left() < b.right() - slack && b.left() < a.right() - slack && a.top() < b.bottom() - slack &&
           b.top() < a.bottom() - slack;
}

std::string Where(const InkMark& m) {
    return "row " + std::to_string(m.row) + " " + m.what + " at " + std::to_string(int(m.box.left())) + "," +
           std::to_string(int(m.box.top())) + "-" + std::to_string(int(m.box.bottom()));
}

// What one drawing of a page shows.
struct Drawn {
    std::vector<InkMark> marks;
    double width = 0, left = 0, right = 0;  // the paper's width and its margins, pixels
    double pixel = 1;                       // pixels of a screen pixel at zoom 1
};

std::vector<std::string> Faults(const Drawn& d) {
    std::vector<std::string> faults;
    const std::vector<InkMark>& marks = d.marks;
    double numberTop = 1e9;
    for (const InkMark& m : marks)
        if (IsPageNumber(m)) numberTop = std::min(numberTop, m.box.top());
    for (size_t i = 0; i < marks.size(); ++i) {
        const InkMark& a = marks[i];
        if (a.kind == MarkKind::kGuide) continue;
        // The heading stays within the margins; the rows' ink above the page number.
        if (IsHeadingText(a) && (a.box.left() < d.left - d.pixel || a.box.right() > d.right + d.pixel))
            faults.push_back("beyond the margins: " + Where(a) + " to " + std::to_string(int(a.box.right())));
        if (a.row >= 0 && a.box.bottom() > numberTop)
            faults.push_back("down to the page number (top " + std::to_string(int(numberTop)) + "): " + Where(a));
        for (size_t j = i + 1; j < marks.size(); ++j) {
            const InkMark& b = marks[j];
            // A system's barlines join its rows; the heading and the page number meet nothing.
            const bool pageOwn = a.row < 0 || b.row < 0;
            if (b.kind == MarkKind::kGuide || (!pageOwn && (JoinsRows(a.kind) || JoinsRows(b.kind))) ||
                !Overlap(a.box, b.box, 0.5))
                continue;
            if (a.row != b.row) {
                faults.push_back(Where(a) + " over " + Where(b));
            } else if (IsLyric(a) && IsLyric(b)) {
                // Two verses never meet. In a verse two full-width characters may touch (the
                // face fills their em); a Latin letter overprints no other character.
                // (A comma may tuck under the arm of the letter before it, as it does in print.)
                const bool oneVerse = std::abs(a.box.center().y() - b.box.center().y()) <
                                      std::max(a.box.height(), b.box.height()) / 2 + 2 * d.pixel;
                const bool letter = IsHalfWidthLyric(a) || IsHalfWidthLyric(b);
                const QRectF both = a.box.intersected(b.box);
                const bool overprint =
                    both.width() > d.pixel && both.height() > std::min(a.box.height(), b.box.height()) / 2;
                if (!oneVerse || (letter && overprint))
                    faults.push_back("lyrics " + Where(a) + " over " + Where(b));
            } else if (IsLyric(a) || IsLyric(b)) {
                faults.push_back("lyrics over the notes: " + Where(a) + " and " + Where(b));
            }
        }
    }
    // Within a row: the endings' brackets and their numbers clear of the notes (what the
    // collision check takes as meeting).
    for (const Collision& c : FindCollisions(marks, 0.5, d.pixel)) {
        const auto bracket = [](const InkMark& m) {
            return m.kind == MarkKind::kHLine || (m.kind == MarkKind::kText && !IsLyric(m));
        };
        const auto note = [](const InkMark& m) {
            return m.kind == MarkKind::kDigit || m.kind == MarkKind::kDot || m.kind == MarkKind::kAccidental ||
                   m.kind == MarkKind::kHead || m.kind == MarkKind::kStem || m.kind == MarkKind::kArc;
        };
        if (c.a.row == c.b.row && ((bracket(c.a) && note(c.b)) || (bracket(c.b) && note(c.a))))
            faults.push_back(c.Describe());
    }
    return faults;
}

void Report(const std::string& where, const std::vector<std::string>& faults) {
    std::string text;
    for (size_t k = 0; k < faults.size() && k < 8; ++k) text += "\n  " + faults[k];
    EXPECT_TRUE(faults.empty()) << where << ": " << faults.size() << " faults" << text;
}

// The heading's texts as drawn, in order: the same lines on every page drawing.
std::vector<std::string> HeadingLines(const std::vector<InkMark>& marks) {
    std::vector<std::string> lines;
    for (const InkMark& m : marks)
        if (IsHeadingText(m)) lines.push_back(m.what);
    return lines;
}


Drawn DrawnOf(QtImageDevice& picture) {
    Drawn d;
    d.marks = dynamic_cast<InkBoxDevice&>(picture).marks;
    const double tpp = picture.TwipsPerPixelX();
    d.width = picture.WidthPixels();
    d.left = gZoomedMarginLeft / tpp;
    d.right = (static_cast<double>(gZoomedPaperWidth) - gZoomedMarginRight) / tpp;
    d.pixel = PixelScaleOf(picture) * std::max(1.0f, gZoom);
    return d;
}

// Draws every page of the score at 100 % and 200 % on the screen and in print, handing each page
// to the check that `checkOf` makes for its drawing ("zoom 100 %", "zoom 200 %" or "printed").
template <class CheckOf>
void DrawOnScreenAndInPrint(const fs::path& score, const CheckOf& checkOf) {
    for (float zoom : {1.0f, 2.0f}) {
        const std::string drawing = "zoom " + std::to_string(static_cast<int>(zoom * 100)) + " %";
        const PagesResult r = DrawScorePages(score.string(), zoom, ScreenPage, checkOf(drawing));
        ASSERT_EQ(r.exitCode, 0) << r.message;
    }
    const PagesResult printed = DrawScorePrintPages(score.string(), kPrinterTwipsPerPixel, PrinterPage, checkOf("printed"));
    ASSERT_EQ(printed.exitCode, 0) << printed.message;
}

class PageRoom : public ::testing::TestWithParam<Song> {};

TEST_P(PageRoom, RowsHeadingPageNumberAndMarksKeepTheirRoomOnScreenAndInPrint) {
    const Song& song = GetParam();
    const fs::path out = WrittenFilesFolder("page_room");
    const fs::path score = out / (std::string(song.name) + ".mjp");
    song.build();
    ASSERT_TRUE(WriteOpenScore(score));
    std::map<std::string, std::vector<std::string>> headings;  // the first page's, by drawing
    std::map<std::string, int> pages;
    const auto check = [&](const std::string& drawing) {
        return [&, drawing](int page, QtImageDevice& picture) {
            const Drawn d = DrawnOf(picture);
            std::vector<std::string> faults = Faults(d);
            if (song.more) {
                const std::vector<std::string> more = song.more(d.marks, page);
                faults.insert(faults.end(), more.begin(), more.end());
            }
            Report(std::string(song.name) + " " + drawing + " page " + std::to_string(page), faults);
            const bool rows = std::any_of(d.marks.begin(), d.marks.end(),
                                          [](const InkMark& m) { return m.row >= 0 && m.kind != MarkKind::kGuide; });
            EXPECT_TRUE(rows) << song.name << " " << drawing << " page " << page << " holds no row";
            if (page == 1) headings[drawing] = HeadingLines(d.marks);
            pages[drawing] = page;
            return true;
        };
    };
    ASSERT_NO_FATAL_FAILURE(DrawOnScreenAndInPrint(score, check));
    // One page count and one heading, broken at the same words, on the screen and on paper.
    EXPECT_EQ(pages["zoom 200 %"], pages["zoom 100 %"]) << song.name;
    EXPECT_EQ(pages["printed"], pages["zoom 100 %"]) << song.name;
    EXPECT_FALSE(headings["printed"].empty());
    EXPECT_EQ(headings["zoom 200 %"], headings["zoom 100 %"]) << song.name;
    EXPECT_EQ(headings["printed"], headings["zoom 100 %"]) << song.name;
}

INSTANTIATE_TEST_SUITE_P(Songs, PageRoom, ::testing::ValuesIn(kSongs),
                         [](const ::testing::TestParamInfo<Song>& info) { return std::string(info.param.name); });

// ---- author lines at a wrap point -------------------------------------------------------

// Author lines of one letter or one pair of letters over and over, broken between letters where
// the line's room ends: what a letter's width on the screen's whole pixels at the text's small
// size misses, and how much wider a target draws it than it measures, adds up along the line, so
// each of them runs past the margin on one of the drawings where the breaks are measured on the
// screen's picture at the text's own size, or where they take the whole room up to the margin.
struct AuthorTexts {
    const char* name;
    std::u16string lyricist, composer;
};
void PrintTo(const AuthorTexts& a, std::ostream* os) { *os << a.name; }

std::u16string Repeated(std::u16string_view letters, int times) {
    std::u16string out;
    for (int k = 0; k < times; ++k) out += letters;
    return out;
}

const AuthorTexts kAuthorTexts[] = {
    {"lyricist_a", Repeated(u"a", 70), u"曲"},
    {"lyricist_g", Repeated(u"g", 70), u"曲"},
    {"lyricist_S", Repeated(u"S", 70), u"曲"},
    {"lyricist_1", Repeated(u"1", 70), u"曲"},
    {"composer_ab", u"詞", Repeated(u"ab", 35)},
    {"composer_EF", u"詞", Repeated(u"EF", 35)},
    {"composer_UV", u"詞", Repeated(u"UV", 35)},
};

// The heading of a one-row score at 100 % and 200 % and in print: its texts within the margins,
// broken at the same places on all three.
class AuthorLines : public ::testing::TestWithParam<AuthorTexts> {};

TEST_P(AuthorLines, BreakAtTheSameWordsWithinTheMarginOnScreenAndInPrint) {
    const AuthorTexts& a = GetParam();
    const fs::path out = WrittenFilesFolder("page_room");
    const fs::path score = out / ("authors_" + std::string(a.name) + ".mjp");
    NewScore({kVoiceJianpu}, 1);
    gLyricistText = a.lyricist;
    gComposerText = a.composer;
    ASSERT_TRUE(WriteOpenScore(score));
    std::map<std::string, std::vector<std::string>> headings;
    const auto check = [&](const std::string& drawing) {
        return [&, drawing](int page, QtImageDevice& picture) {
            const Drawn d = DrawnOf(picture);
            std::vector<std::string> faults;
            for (const InkMark& m : d.marks)
                if (IsHeadingText(m) && (m.box.left() < d.left - d.pixel || m.box.right() > d.right + d.pixel))
                    faults.push_back("beyond the margins: " + Where(m) + " to " + std::to_string(int(m.box.right())));
            Report(std::string(a.name) + " " + drawing + " page " + std::to_string(page), faults);
            if (page == 1) headings[drawing] = HeadingLines(d.marks);
            return true;
        };
    };
    ASSERT_NO_FATAL_FAILURE(DrawOnScreenAndInPrint(score, check));
    EXPECT_EQ(headings["zoom 200 %"], headings["zoom 100 %"]) << a.name;
    EXPECT_EQ(headings["printed"], headings["zoom 100 %"]) << a.name;
}

INSTANTIATE_TEST_SUITE_P(Texts, AuthorLines, ::testing::ValuesIn(kAuthorTexts),
                         [](const ::testing::TestParamInfo<AuthorTexts>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion::page_room
