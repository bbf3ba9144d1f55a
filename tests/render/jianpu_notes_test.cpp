/*
 * Checks what drawing one numbered note puts on the page: its digit, dashes, underlines, octave
 * dots, augmentation dots and accidental, and what it passes on to the group lines and the arcs.
 * Note writes the attributes into one fixed column, and DrawNote finds the item by its slot and
 * hands it to DrawJianpuElement. The recording devices turn the drawing into strings, which are
 * compared with those that Copy and Stroke build from positions in twips.
 */
#include "render/jianpu_notes.h"

#include <functional>

#include "arc_draw_fixture.h"

namespace notarion {
namespace {

constexpr int kColumn = 10;

class JianpuNotesTest : public ArcDrawTest {
protected:
    RecordingDevice cache{15, 15, false};
    JianpuArcState arcs;

    void SetUp() override {
        ArcDrawTest::SetUp();
        cache.name = "pic5";
        gPic5 = &cache;
        // The source x of a glyph is ten times its code, so a recorded copy tells which glyph was
        // drawn: 390 means code 39. The equal size of 10 x 20 pixels lets Copy centre any glyph by
        // subtracting 5 and 10.
        for (int code = 0; code < 256; ++code) gGlyphRects[code] = GlyphRect{code * 10, 0, 10, 20};
    }
    void TearDown() override {
        // The cache is a member and dies with the fixture, so the global pointer must not outlive
        // it. The painter is global too and would otherwise stay set for later tests.
        gPic5 = nullptr;
        SetJianpuGroupLinePainter(nullptr);
        ArcDrawTest::TearDown();
    }
    static void Note(int line, int slot, int degree, int duration, int octave = 0) {
        SetItemAttr(kColumn, line, slot, kAttrCode, kCodeJianpuNote);
        SetItemAttr(kColumn, line, slot, kAttrPitch, degree);
        SetItemAttr(kColumn, line, slot, kAttrDuration, duration);
        SetItemAttr(kColumn, line, slot, kAttrOctave, octave);
    }
    void DrawNote(int line, int slot) {
        const int n = FindItemBySlot(kColumn, line, slot);
        // Item number 0 means that the slot holds nothing. A failed assertion leaves only this
        // helper, so the calling test goes on to its own checks.
        ASSERT_NE(n, 0);
        DrawJianpuElement(arcs, ColumnToX(kColumn, line), LineSlotToY(slot, line), line, kColumn, n,
                          line);
    }
    // A glyph copied from the cache centred on (x, y) twips, raised by `up` pixels.
    static std::string Copy(int code, double x, double y, int up = 0) {
        return "copyand pic5 " + std::to_string(code * 10) + ",0 10x20 -> " +
               std::to_string(RoundHalfEvenInt(x / 15 - 5)) + "," +
               std::to_string(RoundHalfEvenInt(y / 15 - up - 10));
    }
    // A dash or underline: a line of the digit's width centred on (x, y) twips.
    static std::string Stroke(double x, double y) {
        return "line " + std::to_string(RoundHalfEvenInt((x - 50) / 15)) + "," +
               std::to_string(RoundHalfEvenInt(y / 15)) + " " +
               std::to_string(RoundHalfEvenInt((x + 50) / 15)) + "," +
               std::to_string(RoundHalfEvenInt(y / 15));
    }
    static int RoundHalfEvenInt(double v) {
        // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Taking the floor first
        // makes this hold for negative values as well.
        const double f = std::floor(v);
        const double d = v - f;
        if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0)) return static_cast<int>(f) + 1;
        return static_cast<int>(f);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        // "line x1,y1 x2,y2" without the pen.
        for (const auto& l : Matching(screen, "line ")) {
            // The search from index 5 skips "line " and finds the blank after the first point; the
            // next blank ends the second point, and the pen follows it.
            const size_t second = l.find(' ', l.find(' ', 5) + 1);
            out.push_back(l.substr(0, second));
        }
        return out;
    }
};

TEST_F(JianpuNotesTest, EveryPartOfANoteAtItsOffsets) {
    const int x = ColumnToX(kColumn, 0);
    const int y = LineSlotToY(23, 0);
    const double W = ColumnWidth(0);
    const double u = gLineUnit;
    // Pixels from a chord tone's y to its first low dot.
    const int chordLowDot = RoundToLong(0.8 * gDigitHalfHeight / gScreenTwipsPerPixel);
    struct Case {
        const char* name;
        std::function<void()> setup;
        int line, slot;
        std::vector<std::string> copies;
        std::vector<std::string> lines;
        std::vector<std::string> texts;
    };
    // A duration of 12 is a quarter, and smaller values last longer: 12 / 4 = 3 quarters, so a
    // dotted half gets its digit and 3 - 1 = 2 dashes. A degree is a single bit: 4 is the digit 3,
    // and 16, the fifth bit, takes glyph 35 + 4 = 39. The value 3 has two bits set and so matches
    // no digit. Octaves count from 10: 8 gives two low dots, 13 three high ones, and 0 leaves the
    // note without dots.
    const std::vector<Case> cases = {
        {"half note: one dash two columns right", [] { Note(0, 23, 16, 6); }, 0, 23,
         {Copy(39, x, y)}, {Stroke(x + 2 * W, y)}, {}},
        {"half note with extension spacing 10: four columns",
         [] { Note(0, 23, 16, 6); gPageOptions[23] = 10; }, 0, 23,
         {Copy(39, x, y)}, {Stroke(x + 4 * W, y)}, {}},
        {"dotted half: two dashes", [] { Note(0, 23, 2, 4); }, 0, 23,
         {Copy(36, x, y)}, {Stroke(x + 2 * W, y), Stroke(x + 4 * W, y)}, {}},
        {"sixteenth two octaves down: two underlines, dots clear of them",
         [] { Note(0, 23, 1, 48, 8); }, 0, 23,
         {Copy(35, x, y), Copy(93, x, y, -13), Copy(93, x, y, -17)},
         {Stroke(x, y + 108), Stroke(x, y + 108 + 0.75 * u)}, {}},
        // The dots of a chord's upper tone hang in the gap over the tone below, close under
        // their own digit, a pixel of white between them; the gap that holds two dots is a
        // pixel taller, the tone a pixel higher.
        {"chord note in slot 17: no underlines, dots close under their digit",
         [] { Note(0, 23, 1, 48); Note(0, 17, 4, 48, 8); }, 0, 17,
         {Copy(93, x, LineSlotToY(17, 0), 1 - chordLowDot), Copy(93, x, LineSlotToY(17, 0), 1 - chordLowDot - 5)},
         {}, {"3"}},
        {"three octaves up", [] { Note(0, 23, 64, 12, 13); }, 0, 23,
         {Copy(41, x, y), Copy(93, x, y, 8), Copy(93, x, y, 12), Copy(93, x, y, 16)}, {}, {}},
        {"double dot at the next two columns",
         [] { Note(0, 23, 8, 12); SetItemAttr(kColumn, 0, 23, kAttrDots, 2); }, 0, 23,
         {Copy(38, x, y), Copy(96, ColumnToX(kColumn + 1, 0), y),
          Copy(96, ColumnToX(kColumn + 2, 0), y)}, {}, {}},
        {"flat two thirds of a column left", [] { Note(0, 23, 4, 12); SetItemAttr(kColumn, 0, 23, kAttrAccidental, -1); },
         0, 23, {Copy(37, x, y)}, {}, {std::string(1, static_cast<char>(53))}},
        {"whole rest on a counter-melody line: nothing",
         [] { Note(0, 23, kDegreeRest, 3); gLineLayouts[0].kind = kLineCounterMelody; }, 0, 23,
         {}, {}, {}},
        {"rhythm voice: the letter X, no octave dots",
         [] { Note(0, 23, 4, 12, 12); gVoiceInfo[0].notationType = kVoiceJianpuRhythm; }, 0, 23,
         {}, {}, {"X"}},
        {"a rest draws no octave dots", [] { Note(0, 23, kDegreeRest, 12, 12); }, 0, 23,
         {Copy(34, x, y)}, {}, {}},
        {"not a note slot: nothing", [] { Note(0, 20, 4, 12); }, 0, 20, {}, {}, {}},
        {"unknown degree: a question mark", [] { Note(0, 23, 3, 12); }, 0, 23, {}, {}, {"?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the fixture's cycle by hand so that notes, page options and voice settings of one
        // entry don't reach the next. The last SetUp is matched by the TearDown the framework
        // calls after the test.
        TearDown();
        SetUp();
        screen.ClearCalls();
        arcs.Clear();
        // Must come after SetUp, which would undo the entry's settings. Only the item in c.slot is
        // drawn afterwards, so in the chord case the note in slot 23 adds no output of its own.
        c.setup();
        DrawNote(c.line, c.slot);
        EXPECT_EQ(Matching(screen, "copyand"), c.copies);
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(Texts(screen), c.texts);
    }
}

TEST_F(JianpuNotesTest, TheLastNoteOfAGroupDrawsItsGroupingLines) {
    // Being static, the counter can be used by the lambda without a capture. It is set to 0
    // separately because the initialiser runs only once per process, even if the test is repeated.
    static int calls = 0;
    calls = 0;
    SetJianpuGroupLinePainter([](int32_t, int32_t, int32_t, int32_t) { ++calls; });
    Note(0, 23, 1, 24);
    SetItemAttr(kColumn, 0, 23, kAttrGroup, 3);
    DrawNote(0, 23);
    EXPECT_EQ(calls, 1);
    // Overwrites the mark of the same note. The count staying at 1 shows that a note inside the
    // group leaves the lines to the last one.
    SetItemAttr(kColumn, 0, 23, kAttrGroup, 2);
    DrawNote(0, 23);
    EXPECT_EQ(calls, 1);
}

TEST_F(JianpuNotesTest, NotesHandTheirMarksToTheArcDrawing) {
    Note(0, 23, 1, 12);
    // One text attribute carries several marks, and their effects show in two places: the note's
    // column is kept in arcs, and a text is printed on the screen.
    SetItemAttr(kColumn, 0, 23, kAttrText, u"~YT0000~AA0000~SS0000");
    DrawNote(0, 23);
    EXPECT_EQ(arcs.slurHead.column, kColumn);
    EXPECT_EQ(Texts(screen), (std::vector<std::string>{"t2"}));
}

}  // namespace
}  // namespace notarion
