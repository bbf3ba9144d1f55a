// ABC import: the parsed tune (keys, onsets and lengths), the checks that refuse a text before
// anything is written, the one undo step of an import, and a corpus compared with what abc2midi
// makes of the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <tuple>
#include <vector>

#include "base/codec.h"
#include "files/abc_reader.h"
#include "files_fixture.h"
#include "layout/key_names.h"
#include "layout/systems.h"
#include "model/line_tables.h"
#include "model/play_order.h"
#include "model/timed_entry.h"
#include "model/undo.h"
#include "playback/play_order.h"

namespace notarion {

namespace {

const std::filesystem::path kSourceDir = NOTARION_TEST_DIR;

// (key, onset, length) with onset and length in 1/32 beats.
using Played = std::tuple<int, int, int>;

int Grid32(const AbcBeats& b) { return static_cast<int>(b.num * 32 / b.den); }

std::vector<Played> Sounding(const AbcTune& tune) {
    std::vector<Played> out;
    for (const AbcNote& n : tune.notes) {
        if (n.key != kEntryRestKey) out.emplace_back(n.key, Grid32(n.onset), Grid32(n.length));
        for (int32_t key : n.chord) out.emplace_back(key, Grid32(n.onset), Grid32(n.length));
    }
    return out;
}

class AbcTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceJianpu).Build();
        CompilePerformanceOrder = &CompilePlayOrder;
    }
    void TearDown() override { CompilePerformanceOrder = &CompilePerformanceOrderDefault; }

    // The notes of voice 0 as the compiler plays them: compiled key, onset and length, from the
    // cursor's start column on.
    std::vector<Played> ScoreNotes(int32_t firstColumn) {
        CompilePerformanceOrder(0);
        std::vector<Played> out;
        int64_t ticks = 0;
        for (int32_t line = 0; line <= ScoreLastLine(); line += gVoiceCount)
            for (int32_t column = line == 0 ? firstColumn : gFirstNoteColumn; column <= gEndColumn; ++column) {
                const int32_t n = LocateItemBySlot(column, line, kSlotMiddle);
                if (n == 0) continue;
                const ScoreItem* item = CellItem(column, line, n);
                if (item->code != kCodeJianpuNote) continue;
                const int64_t length = LengthTicks(item->duration, item->dots);
                if (item->pitch != 128) {
                    const int32_t record = gCellDataIndex(column, line).record;
                    const int key = record > 0 ? gCellData[static_cast<size_t>(record)].ItemOrZero(n).Key : 0;
                    out.emplace_back(key, static_cast<int>(ticks / 2), static_cast<int>(length / 2));
                }
                ticks += length;
            }
        return out;
    }

    bool Import(const std::string& text) {
        EntryCursor cursor{gFirstNoteColumn, 0};
        return ImportAbcText(text, cursor);
    }
};

// What abc2midi plays for a file, read back with mftext: (key, onset, length) on a 1/32-beat grid.
std::vector<Played> Abc2MidiNotes(const std::filesystem::path& abc, const std::filesystem::path& work) {
    const auto mid = work / (abc.stem().string() + ".mid");
    const auto txt = work / (abc.stem().string() + ".txt");
    const std::string run = "abc2midi '" + abc.string() + "' -o '" + mid.string() + "' >/dev/null 2>&1 && mftext '" +
                            mid.string() + "' > '" + txt.string() + "' 2>/dev/null";
    if (std::system(run.c_str()) != 0) return {};
    std::ifstream in(txt);
    std::string line;
    int division = 480;
    std::map<int, long> on;
    std::vector<std::tuple<long, int, long>> notes;  // onset ticks, key, length ticks
    const std::regex header("division=(\\d+)");
    const std::regex event("Time=(\\d+)\\s+Note (on|off), chan=\\d+ pitch=(\\d+) vol=(\\d+)");
    std::smatch m;
    // Only the first track that plays notes: voice 1.
    bool done = false;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, header)) division = std::stoi(m[1]);
        if (line.rfind("Track end", 0) == 0 && !notes.empty()) done = true;
        if (done) continue;
        if (!std::regex_search(line, m, event)) continue;
        const long time = std::stol(m[1]);
        const int key = std::stoi(m[3]);
        const bool down = m[2] == "on" && std::stoi(m[4]) > 0;
        if (down) {
            on[key] = time;
        } else if (on.count(key)) {
            notes.emplace_back(on[key], key, time - on[key]);
            on.erase(key);
        }
    }
    std::sort(notes.begin(), notes.end());
    std::vector<Played> out;
    const auto grid = [division](long t) { return static_cast<int>((t * 32 + division / 2) / division); };
    for (const auto& [onset, key, length] : notes) out.emplace_back(key, grid(onset), grid(onset + length) - grid(onset));
    return out;
}

TEST_F(AbcTest, ParsesUnitsLengthsAndOctaves) {
    struct Case {
        const char* text;
        std::vector<Played> expected;
    };
    const Case cases[] = {
        // "L:1/8" with and without the blank; n, /, //, /n, n/m of the unit.
        {"X:1\nL:1/8\nK:C\nC C2 C/ C// C/4 C3/2\n",
         {{60, 0, 16}, {60, 16, 32}, {60, 48, 8}, {60, 56, 4}, {60, 60, 4}, {60, 64, 24}}},
        {"X:1\nL: 1/4\nK:C\nC2 D\n", {{60, 0, 64}, {62, 64, 32}}},
        // The default unit is an eighth, a sixteenth under a meter below 3/4.
        {"X:1\nM:4/4\nK:C\nC\n", {{60, 0, 16}}},
        {"X:1\nM:2/4\nK:C\nC\n", {{60, 0, 8}}},
        // Any number of "," and "'".
        {"X:1\nL:1/4\nK:C\nC,, c'' B,\n", {{36, 0, 32}, {96, 32, 32}, {59, 64, 32}}},
        // Accidentals hold to the bar line, for their octave only; K: applies.
        {"X:1\nL:1/4\nK:G\nF ^f =F F f | F\n",
         {{66, 0, 32}, {78, 32, 32}, {65, 64, 32}, {65, 96, 32}, {78, 128, 32}, {66, 160, 32}}},
        {"X:1\nL:1/4\nK:Dm\nB __B ^^C\n", {{70, 0, 32}, {69, 32, 32}, {62, 64, 32}}},
        // ... past a chord's closing bracket, which is no bar line.
        {"X:1\nL:1/4\nK:C\n[_ac] a | a\n", {{72, 0, 32}, {80, 0, 32}, {80, 32, 32}, {81, 64, 32}}},
        // Music right after "[V:1]"; other voices are not read.
        {"X:1\nL:1/4\nK:C\n[V:1]C D\n[V:2]E F\n[V:1] G\n", {{60, 0, 32}, {62, 32, 32}, {67, 64, 32}}},
        // Rests move the time on.
        {"X:1\nL:1/4\nK:C\nz C z2 D\n", {{60, 32, 32}, {62, 128, 32}}},
    };
    for (const Case& c : cases) {
        const AbcTune tune = ParseAbcText(c.text);
        EXPECT_EQ(tune.problem, AbcProblem::None) << c.text;
        EXPECT_EQ(Sounding(tune), c.expected) << c.text;
    }
}

// The meter the import gives the score: M: as written, not reduced; none without M: unless the
// tune has no bar lines, which bars it in 4/4.
TEST_F(AbcTest, KeepsTheMeterAsWritten) {
    struct Case {
        const char* text;
        int numerator, denominator;
        int64_t beats;  // of a measure
    };
    const Case cases[] = {
        {"X:1\nM:6/8\nL:1/8\nK:C\nC D E F G A|\n", 6, 8, 3},
        {"X:1\nM:3/4\nK:C\nC2 D2 E2|\n", 3, 4, 3},
        {"X:1\nM:4/8\nK:C\nC D E F|\n", 4, 8, 2},
        {"X:1\nM:C\nK:C\nC8|\n", 4, 4, 4},
        {"X:1\nM:C|\nK:C\nC8|\n", 2, 2, 4},
        // A meter in the music changes no header meter.
        {"X:1\nM:2/4\nK:C\nC4|[M:3/4]C6|\n", 2, 4, 2},
        {"X:1\nL:1/4\nK:C\nC D E F|\n", 0, 0, 4},
        {"X:1\nL:1/4\nK:C\nC D E F G\n", 4, 4, 4},
    };
    for (const Case& c : cases) {
        const AbcTune tune = ParseAbcText(c.text);
        EXPECT_EQ(tune.problem, AbcProblem::None) << c.text;
        EXPECT_EQ(std::make_pair(tune.meterNumerator, tune.meterDenominator), std::make_pair(c.numerator, c.denominator))
            << c.text;
        EXPECT_EQ(tune.meter.num, c.beats * tune.meter.den) << c.text;
    }
}

// Repeat signs of the bar lines: (beat of the bar line, ends a repeat, starts one), and whether a
// repeat starts before the first note.
TEST_F(AbcTest, ReadsTheRepeatSignsOfBarLines) {
    using Bar = std::tuple<int64_t, bool, bool>;
    struct Case {
        const char* music;
        std::vector<Bar> bars;
        bool fromStart;
    };
    const Case cases[] = {
        {"C4 | C4 |]", {{4, false, false}, {8, false, false}}, false},
        {"|: C4 :| C4 |]", {{4, true, false}, {8, false, false}}, true},
        {"C4 |: C4 :|: C4 :: C4 :|| C4 |]",
         {{4, false, true}, {8, true, true}, {12, true, true}, {16, true, false}, {20, false, false}}, false},
        // A bar line written twice at one time counts once, with the signs of both.
        {"C4 :| |: C4 |]", {{4, true, true}, {8, false, false}}, false},
        {"[| C4 |] C4 :|]", {{4, false, false}, {8, true, false}}, false},
        // A ":|" that another ":|" follows with no "|:" between starts the next part's repeat;
        // one a "|:" follows, and a first ending's, do not.
        {"C4 :| D4 :|", {{4, true, true}, {8, true, false}}, false},
        {"C4 | D4 :| E4 | F4 :| G4 :|", {{4, false, false}, {8, true, true}, {12, false, false}, {16, true, true}, {20, true, false}}, false},
        {"C4 :| D4 |: E4 :|", {{4, true, false}, {8, false, true}, {12, true, false}}, false},
        {"C2 |1 D2 :|2 E2 :|", {{2, false, false}, {4, true, false}, {6, true, false}}, false},
        // The repeat end that follows may be a "::": it ends the next part's repeat too.
        {"|: C4 :| D4 :: E4 :|", {{4, true, true}, {8, true, true}, {12, true, false}}, true},
        {"C4 :| D4 :| E4 :: F4 :|", {{4, true, true}, {8, true, true}, {12, true, true}, {16, true, false}}, false},
        // A "::" after a second ending, with no "|:" between, only starts the next repeat.
        {"C4 | D4 :| E4 |1 F4 :|2 G4 :: A4 | B4 :|",
         {{4, false, false}, {8, true, true}, {12, false, false}, {16, true, false}, {20, false, true}, {24, false, false}, {28, true, false}},
         false},
        {"|: C4 |1 D4 :|2 E4 | F4 :: G4 :|", {{4, false, false}, {8, true, false}, {12, false, false}, {16, false, true}, {20, true, false}}, true},
    };
    for (const Case& c : cases) {
        const AbcTune tune = ParseAbcText(std::string("X:1\nM:4/4\nL:1/4\nK:C\n") + c.music + "\n");
        EXPECT_EQ(tune.problem, AbcProblem::None) << c.music;
        EXPECT_TRUE(tune.skipped.empty()) << c.music << ": " << (tune.skipped.empty() ? std::string() : ToUtf8(tune.skipped[0]));
        std::vector<Bar> bars;
        for (size_t b = 0; b < tune.bars.size() && b < tune.barRepeats.size(); ++b)
            bars.emplace_back(tune.bars[b].num / tune.bars[b].den, tune.barRepeats[b].ends, tune.barRepeats[b].starts);
        EXPECT_EQ(tune.barRepeats.size(), tune.bars.size()) << c.music;
        EXPECT_EQ(bars, c.bars) << c.music;
        EXPECT_EQ(tune.repeatFromStart, c.fromStart) << c.music;
    }
}

// Ending signs: a first ending runs to its repeat end, a second one from there to the next bar
// line that closes a part, over no more bars than the first; the signs of a repeat the score
// cannot hold are named and left out, all of them.
TEST_F(AbcTest, ReadsFirstAndSecondEndings) {
    using Ending = std::tuple<int, int64_t, int>;  // number, onset in beats, closing bar index
    struct Case {
        const char* music;
        std::vector<Ending> endings;
        std::vector<std::u16string> skipped;
    };
    const Case cases[] = {
        {"|: C4 | D4 |1 E4 :|2 F4 |]", {{1, 8, 2}, {2, 12, 3}}, {}},
        {"|: C4 | D4 |[1 E4 :|[2 F4 |]", {{1, 8, 2}, {2, 12, 3}}, {}},
        {"|: C4 | D4 | [1 E4 :| [2 F4 |]", {{1, 8, 2}, {2, 12, 3}}, {}},
        // A first ending of two bars: the second takes two bars too, or ends at a double bar.
        {"|: C4 |1 D4 | E4 :|2 F4 | G4 | A4 |]", {{1, 4, 2}, {2, 12, 4}}, {}},
        {"|: C4 | D4 |1 E4 | F4 :|2 G4 || A4 |]", {{1, 8, 3}, {2, 16, 4}}, {}},
        {"|: C4 |1 D4 | E4 :|2 F4 |] G4 | A4 |]", {{1, 4, 2}, {2, 12, 3}}, {}},
        {"|: C4 |1 D4 | E4 :|2 F4 [| G4 | A4 |]", {{1, 4, 2}, {2, 12, 3}}, {}},
        // A first ending alone; a second one running to the tune's end.
        {"|: C4 |1 D4 :| E4 |]", {{1, 4, 1}}, {}},
        {"|: C4 |1 D4 :|2 E4", {{1, 4, 1}, {2, 8, -1}}, {}},
        // Two parts, each with its endings; the second part's repeat start closes the ending.
        {"|: C4 |1 D4 :|2 E4 |: F4 |1 G4 :|2 A4 |]", {{1, 4, 1}, {2, 8, 2}, {1, 16, 4}, {2, 20, 5}}, {}},
        // Repeats the score cannot hold: a third ending, an ending played twice, endings without
        // a repeat end, a second ending away from the repeat end.
        {"|: C4 |1 D4 :|2 E4 :|3 F4 |]", {}, {u"[1", u"[2", u"[3"}},
        {"|: C4 |[1,3 D4 :|[2 E4 |]", {}, {u"[1,3", u"[2"}},
        {"C4 |1 D4 |2 E4 |]", {}, {u"[1", u"[2"}},
        {"|: C4 |1 D4 :| E4 |2 F4 |]", {{1, 4, 1}}, {u"[2"}},
        {"|: C4 :|2 D4 |]", {}, {u"[2"}},
    };
    for (const Case& c : cases) {
        const AbcTune tune = ParseAbcText(std::string("X:1\nM:4/4\nL:1/4\nK:C\n") + c.music + "\n");
        EXPECT_EQ(tune.problem, AbcProblem::None) << c.music;
        std::vector<Ending> endings;
        for (const AbcTune::Ending& e : tune.endings)
            endings.emplace_back(e.number, e.from.num / e.from.den, e.closingBar);
        EXPECT_EQ(endings, c.endings) << c.music;
        EXPECT_EQ(tune.skipped, c.skipped) << c.music;
    }
}

// The endings of an import become voltas through the system: "1." from the first ending's first
// note to its repeat end, "2." from the note after it to the final bar line; one undo takes them
// with the tune. An ending whose mark would cover a mark already standing above a voice's line
// is left out and named; the other ending is written.
TEST_F(AbcTest, EndingsBecomeVoltasThroughTheSystem) {
    ScoreBuilder().Voices(2).LastLine(3).Notation(kVoiceJianpu).Build();
    ResetUndoRings();
    const Snapshot before = TakeSnapshot(ScoreLastLine());
    const std::string tune = "X:1\nM:2/4\nL:1/4\nK:C\n|: C D |1 E F :|2 G A |]\n";
    ASSERT_TRUE(Import(tune));
    EXPECT_TRUE(boxes.boxes.shown.empty());
    // Columns of line 0 holding the tune's notes, its repeat end and its last bar line.
    std::vector<int32_t> noteOf{0};  // the column of each note, from 1
    for (const auto& [column, degree] : Degrees(0)) noteOf.push_back(column);
    ASSERT_EQ(noteOf.size(), 7u) << ::testing::PrintToString(Degrees(0));
    int32_t repeatEnd = 0, last = 0;
    for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column) {
        const int32_t code = ItemCodeAtSlot(column, 0, kSlotBarline);
        if (code == kCodeRepeatEnd) repeatEnd = column;
        if (code != 0 && column > noteOf[6]) last = last == 0 ? column : last;
    }
    ASSERT_GT(repeatEnd, noteOf[4]);
    ASSERT_GT(last, noteOf[6]);
    using Mark = std::tuple<int32_t, int32_t, std::u16string>;  // column, code, text
    const std::vector<Mark> voltas = {{noteOf[3], kCodeVoltaStart, u"1."}, {repeatEnd, kCodeVoltaEnd, u"1."},
                                      {noteOf[5], kCodeVoltaStart, u"2."}, {last, kCodeVoltaEnd, u"2."}};
    const auto marks = [](int32_t line) {
        std::vector<Mark> out;
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column)
            if (const int32_t code = ItemCodeAtSlot(column, line, kSlotMarkAbove); code != 0)
                out.emplace_back(column, code, GetItemText(column, line, kSlotMarkAbove, kAttrText));
        return out;
    };
    EXPECT_EQ(marks(0), voltas);
    EXPECT_EQ(marks(1), voltas) << "through the system";
    UndoStep();
    EXPECT_EQ(TakeSnapshot(ScoreLastLine()), before) << "one undo takes the voltas with the tune";
    // An octave line above voice 2 where the first ending starts: that ending is named.
    SetItemAttr(noteOf[3], 1, kSlotMarkAbove, kAttrCode, kCodeOctaveUpLine);
    boxes.boxes.shown.clear();
    ASSERT_TRUE(Import(tune));
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgAbcSkippedSigns + u"[1");
    EXPECT_EQ(marks(0), std::vector<Mark>(voltas.begin() + 2, voltas.end()));
    EXPECT_EQ(ItemCodeAtSlot(noteOf[3], 1, kSlotMarkAbove), kCodeOctaveUpLine);
}

// Meter changes inside the tune: (1/32 beat of the change, numerator, denominator) as written; the
// unit stays what the header made it (abc2midi keeps it too), and a tune without bar lines is
// barred by the meter in force.
TEST_F(AbcTest, ReadsMeterChangesInsideTheTune) {
    using Change = std::tuple<int64_t, int, int>;
    struct Case {
        const char* text;
        std::vector<Change> changes;
        std::vector<int64_t> bars;  // beats of the bar lines
        int64_t lastLength;         // of the last note, in 1/32 beat
    };
    const Case cases[] = {
        // A body M: line and an inline [M:]; the header's meter stays the tune's.
        {"X:1\nM:4/4\nL:1/8\nK:C\nC8|\nM:12/8\nC12|[M:13/8]C13|[M:4/4]C8|]\n",
         {{128, 12, 8}, {320, 13, 8}, {528, 4, 4}}, {}, 128},
        // Without L: a body M: below 3/4 keeps the eighth the header's 4/4 gave.
        {"X:1\nM:4/4\nK:C\nCDEF GABc|\nM:2/4\ncBAG|FEDC|]\n", {{128, 2, 4}}, {4, 6, 8}, 16},
        // Under a header 2/4 the sixteenth stays after an M:4/4.
        {"X:1\nM:2/4\nK:C\nCDEF GABc|\nM:4/4\ncBAG FEDC|]\n", {{64, 4, 4}}, {2, 4}, 8},
        // A meter before any note is the tune's meter, no change.
        {"X:1\nL:1/4\nK:C\nM:3/4\nC D E|]\n", {}, {3}, 32},
        // Two changes at one time: the later holds.
        {"X:1\nM:4/4\nL:1/4\nK:C\nC4|[M:2/4][M:3/4]C3|]\n", {{128, 3, 4}}, {4, 7}, 96},
        // Without bar lines, barred by the meter in force: 2/4 from beat 4.
        {"X:1\nM:4/4\nL:1/4\nK:C\nC D E F [M:2/4] G A B c\n", {{128, 2, 4}}, {4, 6, 8}, 32},
    };
    for (const Case& c : cases) {
        const AbcTune tune = ParseAbcText(c.text);
        EXPECT_EQ(tune.problem, AbcProblem::None) << c.text;
        std::vector<Change> changes;
        for (const auto& change : tune.meterChanges)
            changes.emplace_back(32 * change.at.num / change.at.den, change.numerator, change.denominator);
        EXPECT_EQ(changes, c.changes) << c.text;
        if (!c.bars.empty()) {
            std::vector<int64_t> bars;
            for (const AbcBeats& bar : tune.bars) bars.push_back(bar.num / bar.den);
            EXPECT_EQ(bars, c.bars) << c.text;
        }
        ASSERT_FALSE(tune.notes.empty()) << c.text;
        EXPECT_EQ(std::get<2>(Sounding(tune).back()), c.lastLength) << c.text;
    }
}

// Tuplets: under the bracket where it shows them (2 to 7 notes, each written at the length the
// bracket's factor turns into the one abc2midi plays), else named and written at the lengths
// they sound, or, where no note writes those, straight, the music after them moved on; chords
// sound their tones together for the first tone's length times the length after "]".
TEST_F(AbcTest, ReadsTupletsAndChordsAsAbc2MidiPlaysThem) {
    struct Case {
        const char* name;
        const char* music;      // after "X:1 M:4/4 L:1/8 K:C"
        int64_t written32;      // the first note's written length, in 1/32 beats
        int32_t bracket;        // the first note's bracket count
        int endOf;              // the note that closes the bracket, -1 for none
        const char16_t* named;  // the sign named, or nullptr
        int lastOnset32;        // the last note's onset, in 1/32 beats
    };
    const Case cases[] = {
        {"a triplet of eighths: eighths under \"3\"", "(3CDE F", 16, 3, 2, nullptr, 32},
        {"a duplet: eighths under \"2\"", "(2CD E", 16, 2, 1, nullptr, 48},
        {"a quadruplet", "(4CDEF G", 16, 4, 3, nullptr, 48},
        {"a quintuplet of eighths: sixteenths under \"5\"", "(5CDEFG A", 8, 5, 4, nullptr, 32},
        {"a sextuplet", "(6CDEFGA B", 8, 6, 5, nullptr, 32},
        {"a septuplet", "(7CDEFGAB c", 8, 7, 6, nullptr, 32},
        {"rests and chords count as notes", "(3z[CE]G A", 16, 3, 2, nullptr, 32},
        {"a duplet over a bar line: named, written as it sounds", "(2C|D E", 24, 0, -1, u"(2", 48},
        {"eight sixteenths in the time of three: named, written as they sound", "(8C/D/E/F/G/A/B/c/ d", 3, 0, -1,
         u"(8", 24},
        {"nine eighths in the time of two: named and read straight", "(9CDEFGABcd e", 16, 0, -1, u"(9", 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AbcTune tune = ParseAbcText(std::string("X:1\nM:4/4\nL:1/8\nK:C\n") + c.music + "\n");
        ASSERT_EQ(tune.problem, AbcProblem::None);
        EXPECT_EQ(Grid32(tune.notes.front().written), c.written32);
        EXPECT_EQ(tune.notes.front().tupletCount, c.bracket);
        for (size_t n = 0; n < tune.notes.size(); ++n) EXPECT_EQ(tune.notes[n].tupletEnd, static_cast<int>(n) == c.endOf) << n;
        EXPECT_EQ(Grid32(tune.notes.back().onset), c.lastOnset32);
        const bool named = c.named != nullptr && std::find(tune.skipped.begin(), tune.skipped.end(), c.named) != tune.skipped.end();
        EXPECT_EQ(named, c.named != nullptr);
    }
    // A chord: its first tone's length times the length after "]"; a tone written twice once.
    const AbcTune chords = ParseAbcText("X:1\nM:4/4\nL:1/8\nK:C\n[E2GC]/ [CC]3 [CEGBdf] D\n");
    ASSERT_EQ(chords.problem, AbcProblem::None);
    EXPECT_EQ(Sounding(chords), (std::vector<Played>{{60, 0, 16}, {64, 0, 16}, {67, 0, 16}, {60, 16, 48}, {60, 64, 16},
                                                     {64, 64, 16}, {67, 64, 16}, {71, 64, 16}, {74, 64, 16}, {62, 80, 16}}));
    EXPECT_EQ(chords.tonesLeftOut, (std::vector<std::u16string>{u"f（第5行）"}));
}

TEST_F(AbcTest, ReadsGb18030TextAsWellAsUtf8) {
    for (const std::string& title : {EncodeGb18030(u"茉莉花"), ToUtf8(u"茉莉花")}) {
        const AbcTune tune = ParseAbcText("X:1\nT:" + title + "\nK:C\nC\n");
        EXPECT_EQ(tune.problem, AbcProblem::None);
        EXPECT_EQ(tune.title, u"茉莉花");
    }
}

TEST_F(AbcTest, NamesEachSkippedSignOnceAndReadsOnlyTheFirstTune) {
    const AbcTune tune = ParseAbcText("X:1\nT:One\nK:C\n\"Am\"C !trill!D \"G\"E (3FGA\nX:2\nT:Two\nK:C\nB\n");
    EXPECT_EQ(tune.title, u"One");
    EXPECT_EQ(tune.notes.size(), 6u);
    EXPECT_EQ(std::count(tune.skipped.begin(), tune.skipped.end(), u"\"…\""), 1);
    EXPECT_EQ(std::count_if(tune.skipped.begin(), tune.skipped.end(), [](const std::u16string& sign) { return sign[0] == u'('; }), 0)
        << "a triplet comes in under its bracket";
}

TEST_F(AbcTest, InlineFieldsApplyAndSkippedSignsAreReportedOnce) {
    const AbcTune tune = ParseAbcText("X:1\nL:1/4\nK:C\nF [K:G] F [L:1/8] F {ga}F\n");
    EXPECT_EQ(Sounding(tune), (std::vector<Played>{{65, 0, 32}, {66, 32, 32}, {66, 64, 16}, {66, 80, 16}}));
    ASSERT_TRUE(Import("X:1\nK:C\n\"C\"C !p!D \"G\"E -F\n"));
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgAbcSkippedSigns + u"\"…\"  !…!  -");
    EXPECT_EQ(ScoreNotes(gFirstNoteColumn).size(), 4u);
}

TEST_F(AbcTest, ImportWritesExactLengthsAndOneUndoStepTakesItBack) {
    CompilePerformanceOrder(0);  // its voice start marks are part of the score before
    const Snapshot before = TakeSnapshot(ScoreLastLine());
    ASSERT_TRUE(gScoreTitle.empty());
    const std::string savedBefore = SaveBytes("before.mjp");
    boxes.boxes.shown.clear();  // the save asked whether the file name may be the title
    // A dotted quarter stays a dotted quarter; F sharp (flat 5) then G keeps both pitches: the
    // G is written with a natural, or the flat would carry over.
    gScoreFilePath = u"/scores/mine.mjp";
    ASSERT_TRUE(Import("X:1\nT:Tune\nL:1/8\nK:C\nC3 D ^F G G2 z2 |\n"));
    const std::string savedAfter = SaveBytes("after.mjp");
    EXPECT_EQ(gScoreFilePath, u"/scores/mine.mjp") << "the score keeps its own path";
    EXPECT_TRUE(boxes.boxes.shown.empty());
    const std::vector<Played> expected = {{60, 0, 48}, {62, 48, 16}, {66, 64, 16}, {67, 80, 16}, {67, 96, 32}};
    EXPECT_EQ(ScoreNotes(gFirstNoteColumn), expected);
    const auto note = [](int32_t column) {
        return CellItem(column, 0, LocateItemBySlot(column, 0, kSlotMiddle));
    };
    EXPECT_EQ(note(gFirstNoteColumn)->duration, 12);
    EXPECT_EQ(note(gFirstNoteColumn)->dots, 1);
    const int32_t sharp = gFirstNoteColumn + 6 + 2;  // after a dotted quarter and an eighth
    EXPECT_EQ(note(sharp)->pitch, 16);
    EXPECT_EQ(note(sharp)->accidental, -1);
    EXPECT_EQ(note(sharp + 2)->pitch, 16);
    EXPECT_EQ(note(sharp + 2)->accidental, 3);
    EXPECT_EQ(gScoreTitle, u"Tune");
    // The saved score after undo is the one of before, without the tune's title; redo gives back
    // the one of after, with it.
    UndoStep();
    EXPECT_EQ(TakeSnapshot(ScoreLastLine()), before);
    EXPECT_EQ(gScoreTitle, u"");
    EXPECT_TRUE(SaveBytes("undone.mjp") == savedBefore) << "undo gives back the score of before";
    RedoStep();
    EXPECT_EQ(gScoreTitle, u"Tune");
    EXPECT_TRUE(SaveBytes("redone.mjp") == savedAfter) << "redo gives back the score of after";
}

// An import's measure check regroups the eighths that were in the measure before it: undo gives
// their marks back with the rest of the score, and redo takes them again.
TEST_F(AbcTest, UndoOfAnImportRegroupsTheNotesThatWereThereBefore) {
    struct Case {
        const char* name;
        int firstColumn;  // from the first note column
        const char* first;
        int secondColumn;  // below 0: where the first import left the cursor
        const char* second;
    };
    const Case cases[] = {
        {"a lone eighth joins the next import's group", 0, "C", -1, "D"},
        {"a sixteenth before a group ungroups it", 4, "C D", 0, "C/"},
    };
    for (const Case& c : cases) {
        ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceJianpu).Build();
        ResetUndoRings();
        const int32_t earlier = gFirstNoteColumn + c.firstColumn;
        EntryCursor cursor{earlier, 0};
        ASSERT_TRUE(ImportAbcText(std::string("X:1\nL:1/8\nK:C\n") + c.first + "\n", cursor)) << c.name;
        const int32_t mark = GetItemAttr(earlier, 0, kSlotMiddle, kAttrGroup);
        const std::string before = SaveBytes("before.mjp");
        if (c.secondColumn >= 0) cursor = {gFirstNoteColumn + c.secondColumn, 0};
        ASSERT_TRUE(ImportAbcText(std::string("X:1\nL:1/8\nK:C\n") + c.second + "\n", cursor)) << c.name;
        ASSERT_NE(GetItemAttr(earlier, 0, kSlotMiddle, kAttrGroup), mark) << c.name << ": nothing was regrouped";
        const std::string after = SaveBytes("after.mjp");
        UndoStep();
        EXPECT_EQ(GetItemAttr(earlier, 0, kSlotMiddle, kAttrGroup), mark) << c.name;
        EXPECT_TRUE(SaveBytes("undone.mjp") == before) << c.name << ": undo gives back the score of before";
        RedoStep();
        EXPECT_TRUE(SaveBytes("redone.mjp") == after) << c.name << ": redo gives back the score of after";
    }
}

// Where the tune ends and which colons are bar lines: an empty line ends the tune (a line with
// only blanks too, but not one with only a comment, nor one in the file's header before X:);
// a colon without a stroke beside it, other than "::", is no bar line and is named, and a
// tuplet sign's colons are part of the sign.
TEST_F(AbcTest, AnEmptyLineEndsTheTuneAndALoneColonIsNoBarLine) {
    using Bar = std::tuple<int64_t, bool, bool>;  // beat, ends a repeat, starts one
    struct Case {
        const char* name;
        const char* text;
        std::vector<Played> notes;
        std::vector<Bar> bars;
        std::vector<std::u16string> skipped;
        AbcProblem problem = AbcProblem::None;
    };
    const char* head = "X:1\nM:4/4\nL:1/4\nK:C\n";
    const std::vector<Played> cdef = {{60, 0, 32}, {62, 32, 32}, {64, 64, 32}, {65, 96, 32}};
    const std::vector<Played> cd = {{60, 0, 32}, {62, 32, 32}};
    const Case cases[] = {
        {"prose between the tune's blank line and the next tune",
         "C D|\n\nThese words hold A B C D as letters.\n\nX:2\nK:C\nE F|\n", cd, {{2, false, false}}, {u"X:"}},
        {"a text block after the tune", "C D|\n\nA few lines\nabout the tune: C D E\n\n", cd, {{2, false, false}}, {}},
        {"a line with only a comment", "C D|\n% the second half\nE F|\n", cdef, {{2, false, false}, {4, false, false}}, {}},
        {"a comment after blanks", "C D|\n  % the second half\nE F|\n", cdef, {{2, false, false}, {4, false, false}}, {}},
        {"a line of blanks and a tab", "C D|\n \t \nE F|\n", cd, {{2, false, false}}, {}},
        {"an empty line ending in CR", "C D|\r\n\r\nE F|\r\n", cd, {{2, false, false}}, {}},
        {"a lone colon", "C : D E F|\n", cdef, {{4, false, false}}, {u":"}},
        {"colons apart from strokes", "C D : | E F|\n", cdef, {{2, false, false}, {4, false, false}}, {u":"}},
        {"a doubled colon still ends and starts", "C D :: E F|\n", cdef, {{2, true, true}, {4, false, false}}, {}},
        {"a tuplet sign with both colons", "[L:1/8]F2 (2:3:2CD G A2|c8|]\n",
         {{65, 0, 32}, {60, 32, 24}, {62, 56, 24}, {67, 80, 16}, {69, 96, 32}, {72, 128, 128}},
         {{4, false, false}, {8, false, false}}, {}},
        {"a tuplet sign with its middle left out, of lengths no note writes: read straight", "(3::2C D E F|\n",
         cdef, {{4, false, false}}, {u"(3::2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AbcTune tune = ParseAbcText(std::string(head) + c.text);
        EXPECT_EQ(tune.problem, c.problem);
        EXPECT_EQ(Sounding(tune), c.notes);
        std::vector<Bar> bars;
        for (size_t b = 0; b < tune.bars.size() && b < tune.barRepeats.size(); ++b)
            bars.emplace_back(tune.bars[b].num / tune.bars[b].den, tune.barRepeats[b].ends, tune.barRepeats[b].starts);
        EXPECT_EQ(bars, c.bars);
        EXPECT_EQ(tune.skipped, c.skipped);
    }
    // Before the tune's X: an empty line ends the file's header, whose fields hold for the tune;
    // between X: and K: it ends the tune before any music, as abc2midi reads it.
    const AbcTune headed = ParseAbcText("%abc-2.1\nL:1/4\n\nX:1\nM:4/4\nK:C\nC D|\n");
    EXPECT_EQ(headed.problem, AbcProblem::None);
    EXPECT_EQ(Sounding(headed), cd);
    EXPECT_EQ(ParseAbcText("X:1\nT:Cut\n\nK:C\nC D|\n").problem, AbcProblem::NoNotes);
}

TEST_F(AbcTest, TitleIsKeptWhenTheScoreHasOne) {
    gScoreTitle = u"Mine";
    ASSERT_TRUE(Import("X:1\nT:Theirs\nK:C\nC\n"));
    EXPECT_EQ(gScoreTitle, u"Mine");
}

// A barline the tune meets after its first note is taken out: the tune bars its own measures
// (a tune without bar lines by its meter, 4/4 without M:), four quarters to each.
TEST_F(AbcTest, TakesOutBarlinesItPassesBarsByTheMeterAndGrowsTheScore) {
    Bar(gFirstNoteColumn + 4, 0);
    std::string music = "X:1\nL:1/4\nK:C\n";
    for (int i = 0; i < 120; ++i) music += "C ";
    ASSERT_TRUE(Import(music));
    EXPECT_FALSE(IsBar(gFirstNoteColumn + 4, 0));
    EXPECT_EQ(Degree(gFirstNoteColumn + 4, 0), 1) << "the second note where the barline stood";
    EXPECT_TRUE(IsBar(gFirstNoteColumn + 16, 0)) << "the bar line after four quarters";
    EXPECT_EQ(Degree(gFirstNoteColumn + 17, 0), 1);
    EXPECT_GT(ScoreLastLine(), 3) << "the score grew";
    EXPECT_EQ(ScoreNotes(gFirstNoteColumn).size(), 120u);
}

// A tune longer than the rest of a one-system score: the systems it adds are laid out at once,
// so every note written is on a shown row of a page, and the pages reach the new last line.
TEST_F(AbcTest, SystemsATuneAddsAreLaidOutOnPages) {
    ScoreBuilder().Voices(2).LastLine(1).Notation(kVoiceJianpu).Build();
    for (int32_t line : {0, 1}) SetItemAttr(gEndColumn - 1, line, kSlotBarline, kAttrCode, kCodeFinalBarline);
    BuildShownLineList();
    ComputeLineHeights(0);
    ASSERT_EQ(gPageTable[gLastPageIndex].lastLine, 1);
    std::string music = "X:1\nL:1/4\nK:C\n";
    for (int i = 0; i < 20; ++i) music += "C ";
    EntryCursor cursor{gFirstNoteColumn + 1, 0};
    ASSERT_TRUE(ImportAbcText(music, cursor));
    ASSERT_GT(ScoreLastLine(), 1) << "the tune ran past the only system";
    EXPECT_EQ(gLineToShownLine[ScoreLastLine()], gPageTable[gLastPageIndex].lastLine);
    int notes = 0;
    for (int32_t line = 0; line <= ScoreLastLine(); line += 2)
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column) {
            if (GetItemCode(column, line, kSlotMiddle, kAttrCode) != kCodeJianpuNote) continue;
            ++notes;
            const int32_t shown = gLineToShownLine[line];
            EXPECT_EQ(gShownLineToLine[shown], line) << "line " << line << " has a shown row";
            EXPECT_LE(shown, gPageTable[gLastPageIndex].lastLine) << "line " << line << " is on a page";
            EXPECT_LE(gLineLayouts[line].page, gLastPageIndex);
        }
    EXPECT_EQ(notes, 20);
    EXPECT_EQ(ScoreNotes(gFirstNoteColumn + 1).size(), 20u) << "all of them play";
}

// A tune whose closing ":|" falls on the cell of the score's only final barline, in a score of
// two voices: the repeat end stays the last barline on both voices' lines (the other voice's
// final barline does not stay, nor turn plain), no final barline is left, and undo gives the
// score back. Where the ":|" falls is found by importing the tune into the score once without
// a final barline.
TEST_F(AbcTest, AClosingRepeatEndOnTheFinalBarlineStaysOnEveryVoicesLine) {
    const std::string tune = "X:1\nM:4/4\nL:1/4\nK:C\nC D E F|G A B c:|\n";
    const auto build = [] {
        ScoreBuilder().Voices(2).LastLine(1).Notation(kVoiceJianpu).Build();
        ResetUndoRings();
    };
    const auto codesAt = [](int32_t code) {
        std::vector<std::pair<int32_t, int32_t>> at;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            for (int32_t column = gFirstColumn; column < gEndColumn; ++column)
                if (ItemCodeAtSlot(column, line, kSlotBarline) == code) at.emplace_back(line, column);
        return at;
    };
    build();
    EntryCursor cursor{gFirstNoteColumn, 0};
    ASSERT_TRUE(ImportAbcText(tune, cursor));
    const auto free = codesAt(kCodeRepeatEnd);
    ASSERT_EQ(free.size(), 2u) << "the repeat end stands through the system";
    const int32_t closing = free[0].second;
    build();
    for (int32_t line : {0, 1}) SetItemAttr(closing, line, kSlotBarline, kAttrCode, kCodeFinalBarline);
    const Snapshot before = TakeSnapshot(ScoreLastLine());
    cursor = {gFirstNoteColumn, 0};
    ASSERT_TRUE(ImportAbcText(tune, cursor));
    EXPECT_EQ(codesAt(kCodeRepeatEnd), (std::vector<std::pair<int32_t, int32_t>>{{0, closing}, {1, closing}}));
    EXPECT_TRUE(codesAt(kCodeFinalBarline).empty());
    UndoStep();
    EXPECT_EQ(TakeSnapshot(ScoreLastLine()), before);
}

// A tune in voice 2 whose closing bar line falls in the column right before a barline of the
// score, on both voices' lines: that barline would close a measure of no columns, which no note
// can go into and which plays a measure of silence after the tune. It goes, on both lines, and
// one undo gives it back; a barline one column further on, after a measure with room, stays.
// Where the closing bar line falls is found by importing the tune once into the score without
// the barline.
TEST_F(AbcTest, NoMeasureOfNoColumnsIsLeftAfterTheTunesClosingBarLine) {
    const std::string tune = "X:1\nM:4/4\nL:1/4\nK:C\nC D E F|]\n";
    const auto build = [] {
        ScoreBuilder().Voices(2).LastLine(1).Notation(kVoiceJianpu).Build();
        ResetUndoRings();
    };
    build();
    EntryCursor cursor{gFirstNoteColumn, 1};
    ASSERT_TRUE(ImportAbcText(tune, cursor));
    const std::vector<int> closing = Barlines(1);
    ASSERT_EQ(closing.size(), 1u);
    ASSERT_EQ(Barlines(0), closing) << "voice 1 takes the tune's barring";
    for (const int32_t room : {0, 1}) {
        SCOPED_TRACE(room == 0 ? "a barline right after the closing bar line" : "one column between");
        build();
        const int32_t barline = closing[0] + 1 + room;
        for (const int32_t line : {0, 1}) Bar(barline, line);
        const Snapshot before = TakeSnapshot(ScoreLastLine());
        cursor = {gFirstNoteColumn, 1};
        ASSERT_TRUE(ImportAbcText(tune, cursor));
        const std::vector<int> expected =
            room == 0 ? std::vector<int>{closing[0]} : std::vector<int>{closing[0], barline};
        for (const int32_t line : {0, 1}) EXPECT_EQ(Barlines(line), expected) << "line " << line;
        UndoStep();
        EXPECT_EQ(TakeSnapshot(ScoreLastLine()), before);
    }
}

TEST_F(AbcTest, StaffAndDrumLinesAreRefused) {
    for (int type : {kVoiceStaff, kVoiceStaffDrum, kVoiceJianpuDrum, kVoiceJianpuRhythm, kVoiceJianpuOldDrum}) {
        gVoiceInfo[0].notationType = type;
        const Snapshot before = TakeSnapshot(ScoreLastLine());
        boxes.boxes.shown.clear();
        EXPECT_FALSE(Import("X:1\nK:C\nC\n")) << type;
        ASSERT_EQ(boxes.boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.boxes.shown[0].text, gMsgAbcNeedsNumberedLine);
        EXPECT_EQ(TakeSnapshot(ScoreLastLine()), before);
    }
}

TEST_F(AbcTest, MalformedFilesEnterNothingAndSayWhy) {
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(kSourceDir / "abc_malformed"))
        inputs.emplace_back(entry.path().filename().string(), FileBytes(entry.path()));
    std::sort(inputs.begin(), inputs.end());
    ASSERT_GE(inputs.size(), 10u);
    // A 1 MB line of notes is more than a score holds.
    inputs.emplace_back("one_megabyte_line", "X:1\nK:C\n" + std::string(1 << 20, 'C') + "\n");
    for (const auto& [name, bytes] : inputs) {
        const Snapshot before = TakeSnapshot(ScoreLastLine());
        boxes.boxes.shown.clear();
        EXPECT_FALSE(Import(bytes)) << name;
        ASSERT_EQ(boxes.boxes.shown.size(), 1u) << name;
        EXPECT_NE(boxes.boxes.shown[0].text.find(gMsgAbcNothingEntered), std::u16string::npos) << name;
        EXPECT_EQ(TakeSnapshot(ScoreLastLine()), before) << name;
    }
}

TEST_F(AbcTest, AOneMegabyteLineOfBlanksStillImports) {
    ASSERT_TRUE(Import("X:1\nK:C\nC" + std::string(1 << 20, ' ') + "D|\n"));
    EXPECT_EQ(ScoreNotes(gFirstNoteColumn).size(), 2u);
}

// What undo and redo reach: the commands' states, the indexes and every step of both rings.
struct RingsSeen {
    bool undo = false, redo = false;
    int32_t undoIndex = 0, redoIndex = 0, undoNewest = 0, lastAction = 0;
    float floor = 0;
    std::vector<std::tuple<int32_t, float, size_t>> steps;  // count, last line, bytes
    bool operator==(const RingsSeen&) const = default;
};

void PrintTo(const RingsSeen& r, std::ostream* os) {
    *os << "undo " << r.undo << ", redo " << r.redo << ", undo index " << r.undoIndex << ", redo index "
        << r.redoIndex << ", newest " << r.undoNewest << ", last action " << r.lastAction << ", floor "
        << r.floor << ", step counts";
    for (const auto& step : r.steps) *os << ' ' << std::get<0>(step);
}

// A tune whose notes run into a key change that cannot spell them is refused after some of them
// were written: the score, undo, redo and both rings are as before the import, whether or not a
// step had been undone before it.
TEST_F(AbcTest, RefusedImportLeavesUndoAndRedoAsTheyWere) {
    const auto rings = [this] {
        RingsSeen seen{Window().undofh.Enabled, Window().redofh.Enabled, gUndoIndex, gRedoIndex,
                       gUndoNewest, gLastUndoAction, gSettingsFloats[kSettingUndoFloor], {}};
        for (const auto* ring : {&gUndoRing, &gRedoRing})
            for (const Ctrlz& step : *ring) seen.steps.emplace_back(step.count, step.lastLine, step.Bytes());
        return seen;
    };
    const auto edit = [](int32_t column, int degree) {
        BeginUndoStep();
        RecordCellForUndo(column, 0);
        Note(column, 0, degree);
    };
    std::string tune = "X:1\nM:4/4\nL:1/4\nK:C\n";
    for (int i = 0; i < 60; ++i) tune += "C,,, ";
    for (const bool undoneBefore : {false, true}) {
        SCOPED_TRACE(undoneBefore ? "a step undone before" : "nothing undone");
        ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceJianpu).Build();
        ResetUndoRings();
        // The third line changes the key to 1=D, where C,,, is below what the notation writes.
        SetItemAttr(gFirstNoteColumn, 2, kSlotClefKey, kAttrCode, kLineHeadCode);
        SetItemAttr(gFirstNoteColumn, 2, kSlotClefKey, kAttrPitch, KeyNameToKeyCode(u"D"));
        edit(gFirstNoteColumn, 3);
        edit(gFirstNoteColumn + 1, 5);
        if (undoneBefore) UndoStep();
        const std::string score = SaveBytes("before.mjp");
        const RingsSeen before = rings();
        boxes.boxes.shown.clear();
        EntryCursor cursor{gFirstNoteColumn + 2, 0};
        EXPECT_FALSE(ImportAbcText(tune, cursor));
        ASSERT_EQ(boxes.boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.boxes.shown[0].text, u"ABC文件中的音高超出简谱可记写的范围（第5行），没有输入任何音符。");
        EXPECT_EQ(SaveBytes("refused.mjp"), score) << "nothing of the tune was written";
        EXPECT_EQ(rings(), before);
        // Redo reaches the undone step and nothing of the tune; undo then takes back both edits.
        RedoStep();
        EXPECT_EQ(Degree(gFirstNoteColumn + 1, 0), 5);
        EXPECT_EQ(Degree(gFirstNoteColumn + 2, 0), 0);
        UndoStep();
        EXPECT_EQ(Degree(gFirstNoteColumn + 1, 0), 0);
        EXPECT_EQ(Degree(gFirstNoteColumn, 0), 3);
        UndoStep();
        EXPECT_EQ(Degree(gFirstNoteColumn, 0), 0);
    }
}

TEST_F(AbcTest, CorpusMatchesAbc2Midi) {
    // Both come with the Debian package abcmidi, which tools/setup.sh installs: a missing one is
    // a failure, not a skip.
    ASSERT_EQ(std::system("command -v abc2midi >/dev/null 2>&1 && command -v mftext >/dev/null 2>&1"), 0)
        << "abc2midi or mftext (Debian package abcmidi, installed by tools/setup.sh) is missing";
    const auto work = dir / "abc2midi";
    std::filesystem::create_directories(work);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kSourceDir / "abc_corpus")) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 8u);
    for (const auto& file : files) {
        // Measures as a new score has them: accidentals carry to the barline.
        ScoreBuilder().Voices(1).LastLine(39).Notation(kVoiceJianpu).Build();
        AddBarlinesToEmptyRows();
        const std::vector<Played> reference = Abc2MidiNotes(file, work);
        ASSERT_FALSE(reference.empty()) << file;
        EXPECT_EQ(Sounding(ParseAbcText(FileBytes(file))), reference) << file << ": parsed";
        EntryCursor cursor{gFirstNoteColumn, 0};
        boxes.boxes.shown.clear();
        ASSERT_TRUE(ImportAbcFile(PathText(file), cursor))
            << file << (boxes.boxes.shown.empty() ? std::string() : ToUtf8(boxes.boxes.shown[0].text));
        EXPECT_EQ(ScoreNotes(gFirstNoteColumn), reference) << file << ": written and compiled";
    }
}

}  // namespace
}  // namespace notarion
