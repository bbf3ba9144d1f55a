// Keyboard note entry on the real main window: QTest key events on the page picture reach the
// key routing through the window's key preview, and the tables below check the cells, the input
// cursor and the toolbar buttons they leave; every key that changes the score is one undo step.
#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "app/option_commands.h"
#include "base/text.h"
#include "input/key_entry.h"
#include "input/pointer_tracking.h"
#include "input/tool_state.h"
#include "main_window_fixture.h"
#include "model/arc_marks.h"
#include "files/score_file.h"
#include "platform/device.h"
#include "render/page_redraw.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "printed_lines.h"
#include "support/pdf_job_window.h"
#include "support/run_tool.h"
#include "support/entry_probes.h"
#include "platform/midi_out.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

constexpr int kDo = 1, kRe = 2, kMi = 4, kRest = 128;

struct Stroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

class KeyEntryWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Restart();
    }
    // What the page redraw draws, recorded on a device that stands in for the page picture.
    static std::vector<std::string> PageDrawing() {
        OutputDevice* const page = gPic0;
        RecordingDevice device(gScreenTwipsPerPixel, gScreenTwipsPerPixel, false, page->WidthPixels(),
                               page->HeightPixels());
        gPic0 = &device;
        int32_t a = 0, b = 0, d = 0, p = 0;
        RedrawPage(a, b, d, p);
        gPic0 = page;
        return device.calls;
    }
    // A fresh numbered score of `voices` voices on the window, the entry modes reset.
    void Restart(int voices = 1, int lastLine = 15, int type = kVoiceJianpu) {
        ScoreBuilder().Voices(voices).Notation(type, type == kVoiceStaff ? 5 : 0).LastLine(lastLine).Build();
        BuildShownLineList();
        ComputeLineHeights(0);
        gPageFirstLine = 0;
        gClickOnlyInput = 0;
        gSlideInputMode = 0;
        gJianpuKeyInput = 1;
        ResetEntryModes();
        ResetUndoRings();
        gScoreModified = 0;
        SettleEventLoop();
    }
    void Type(const std::vector<Stroke>& strokes) {
        for (const Stroke& s : strokes) QTest::keyClick(Canvas(), s.key, s.modifiers);
        SettleEventLoop();
    }
    void Menu(const char* name) {
        QAction* action = form_->findChild<QAction*>(QString::fromUtf8(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        SettleEventLoop();
    }
    // The items of the note columns with their stored attributes (the drawing's work values
    // and the line-head columns' marks aside).
    using Stored = std::tuple<int, int, int, std::u16string, int, int, int, int, int, int, int>;
    static std::map<std::pair<int, int>, std::vector<Stored>> Cells() {
        std::map<std::pair<int, int>, std::vector<Stored>> cells;
        const int last = static_cast<int>(gSettingsFloats[kSettingLastLine]);
        for (const auto& [cell, items] : TakeSnapshot(last)) {
            if (cell.first < gFirstNoteColumn) continue;
            for (const ScoreItem& i : items)
                if (i.code != 0)
                    cells[cell].emplace_back(i.slot, i.code, i.pitch, i.text, i.accidental, i.dots, i.duration,
                                             i.octave, i.group, i.stem, i.layer);
        }
        for (auto& [cell, items] : cells) std::sort(items.begin(), items.end());
        return cells;
    }
    using Cellset = std::map<std::pair<int, int>, std::vector<Stored>>;

    ScopedRecordingMidiOut midi;
};

TEST_F(KeyEntryWindowTest, KeyDownTableOfCellsCursorAndButtons) {
    struct Case {
        const char* name;
        std::function<void(KeyEntryWindowTest&)> setup;
        std::vector<Stroke> keys;
        std::vector<std::pair<int, int>> degrees;  // column offset -> degree on line 0
        int cursorOffset;
        std::vector<int> down;  // toolbar buttons shown pressed afterwards
    };
    const Case cases[] = {
        {"digits", {}, {{Qt::Key_1}, {Qt::Key_2}, {Qt::Key_3}}, {{0, kDo}, {1, kRe}, {2, kMi}}, 3, {46}},
        {"keypad digits", {}, {{Qt::Key_1, kPad}, {Qt::Key_2, kPad}}, {{0, kDo}, {1, kRe}}, 2, {45}},
        {"8 is a rest", {}, {{Qt::Key_8}}, {{0, kRest}}, 1, {43}},
        {"keypad 0 is a rest", {}, {{Qt::Key_0, kPad}, {Qt::Key_3, kPad}}, {{0, kRest}, {1, kMi}}, 2, {46}},
        {"main-row 0 enters nothing", {}, {{Qt::Key_0}}, {}, 0, {}},
        {"a barline cell is skipped",
         [](KeyEntryWindowTest&) { testworld::Bar(gFirstNoteColumn + 1, 0); },
         {{Qt::Key_1}},
         {{1, kDo}},
         2,
         {}},
        {"half note (G): four columns", {}, {{Qt::Key_G}, {Qt::Key_1}, {Qt::Key_2}}, {{0, kDo}, {4, kRe}}, 8, {77}},
        {"arrows", {}, {{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Left}, {Qt::Key_2}}, {{1, kRe}}, 2, {}},
        {"a72: the cursor stays", [](KeyEntryWindowTest&) { PressButton(72); }, {{Qt::Key_1}}, {{0, kDo}}, 0, {72}},
    };
    const int c = gFirstNoteColumn + 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Restart();
        PressButton(76);  // one column a step
        if (k.setup) k.setup(*this);
        Type(k.keys);
        int notes = 0;
        for (int column = gFirstNoteColumn; column < gEndColumn; ++column)
            notes += CodeAt(column, 0, 23) == kCodeJianpuNote ? 1 : 0;
        EXPECT_EQ(notes, static_cast<int>(k.degrees.size()));
        for (auto [offset, degree] : k.degrees) EXPECT_EQ(AttrAt(c + offset, 0, 23, kAttrPitch), degree) << offset;
        EXPECT_EQ(gCursorColumn, c + k.cursorOffset);
        EXPECT_EQ(gCursorLine, 0);
        // The note buttons hold the chosen tool; while the slide input runs they are plain
        // buttons and none stands down, the other buttons show their state.
        for (int code : k.down) {
            if (code >= 42 && code <= 50) {
                EXPECT_TRUE(ToolbarButtonPressed(ButtonKey(code))) << code;
                EXPECT_FALSE(Down(code)) << code;
            } else {
                EXPECT_TRUE(Down(code)) << code;
            }
        }
    }
}

TEST_F(KeyEntryWindowTest, ThePeriodDotsTheNoteAndEachKeyIsOneUndoStep) {
    const int c = gFirstNoteColumn + 1;
    const Cellset empty = Cells();
    Type({{Qt::Key_1}});
    const Cellset one = Cells();
    Type({{Qt::Key_Period}});
    EXPECT_EQ(AttrAt(c, 0, 23, kAttrDots), 1);
    EXPECT_EQ(gScoreModified, 1);
    const Cellset dotted = Cells();
    Menu("undofh");
    EXPECT_EQ(Cells(), one);
    Menu("undofh");
    EXPECT_EQ(Cells(), empty);
    Menu("redofh");
    Menu("redofh");
    EXPECT_EQ(Cells(), dotted);
}

TEST_F(KeyEntryWindowTest, LettersSetTheCursorNoteOneUndoStepEach) {
    struct Case {
        Qt::Key key;
        int button, attribute, value;
    };
    const Case cases[] = {
        {Qt::Key_Q, 12, kAttrOctave, 8},    {Qt::Key_W, 13, kAttrOctave, 9},
        {Qt::Key_R, 15, kAttrOctave, 11},   {Qt::Key_T, 16, kAttrOctave, 12},
        {Qt::Key_Y, 17, kAttrOctave, 13},   {Qt::Key_E, 14, kAttrOctave, 0},
        {Qt::Key_A, 73, kAttrDuration, 96}, {Qt::Key_S, 74, kAttrDuration, 48},
        {Qt::Key_D, 75, kAttrDuration, 24}, {Qt::Key_F, 76, kAttrDuration, 12},
        {Qt::Key_G, 77, kAttrDuration, 6},  {Qt::Key_H, 78, kAttrDuration, 4},
        {Qt::Key_J, 79, kAttrDuration, 3},
    };
    const int c = gFirstNoteColumn + 1;
    testworld::Note(c, 0, kRe, 192);
    SetItemAttr(c, 0, 23, kAttrOctave, 13);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        // No octave dots and a72 chosen: the letter's button is up before its key.
        PressButton(14);
        PressButton(72);
        const Cellset before = Cells();
        gScoreModified = 0;
        Type({{k.key}});
        EXPECT_TRUE(Down(k.button));
        EXPECT_EQ(AttrAt(c, 0, 23, k.attribute), k.value);
        EXPECT_EQ(gScoreModified, 1);
        EXPECT_EQ(gCursorColumn, c);
        const Cellset after = Cells();
        UndoStep();
        EXPECT_EQ(Cells(), before);
        RedoStep();
        EXPECT_EQ(Cells(), after);
    }
    Type({{Qt::Key_U}});
    EXPECT_EQ(gLastButton, 8) << "U presses a8";
}

TEST_F(KeyEntryWindowTest, EntryPastTheLastLineAndThePageTurn) {
    Restart(2, 7);
    PutCursor(gFirstNoteColumn + 1, 8);
    Type({{Qt::Key_5}});
    EXPECT_EQ(static_cast<int>(gSettingsFloats[kSettingLastLine]), 23);
    EXPECT_EQ(AttrAt(gFirstNoteColumn + 1, 8, 23, kAttrPitch), 16);
    Menu("undofh");
    EXPECT_EQ(static_cast<int>(gSettingsFloats[kSettingLastLine]), 7);
    EXPECT_EQ(CodeAt(gFirstNoteColumn + 1, 8, 23), 0);

    Restart(1, 80);
    ASSERT_GT(gLastPageIndex, 0);
    const int shown = gPageFirstLine + CurrentPageLineCount();  // the first row of page 2
    const int line = gShownLineToLine[shown];
    PutCursor(gFirstNoteColumn + 1, line);
    Type({{Qt::Key_1}});
    EXPECT_EQ(gPageFirstLine, shown);
    EXPECT_EQ(form_->findChild<QScrollBar*>(QStringLiteral("VScroll1"))->value(), gLineLayouts[line].page);
    EXPECT_EQ(AttrAt(gFirstNoteColumn + 1, line, 23, kAttrPitch), kDo);
}

TEST_F(KeyEntryWindowTest, SlurAndTieKeysWithTheReversedTieAndBothWarnings) {
    const int c = gFirstNoteColumn + 1;
    // A slur over two typed notes of the same pitch: the same-pitch note, one Undo for the arc.
    Type({{Qt::Key_BracketLeft}, {Qt::Key_1}, {Qt::Key_1}, {Qt::Key_Left}});
    const Cellset typed = [&] {
        // The head went onto an anchor of the empty cursor cell, the notes beside it.
        return Cells();
    }();
    EXPECT_EQ(MainWindowInput().promptLabel, gPromptSlurEnd);
    Type({{Qt::Key_BracketRight}});
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgSlurSamePitches);
    EXPECT_EQ(MainWindowInput().promptLabel, u"v");
    const Cellset slurred = Cells();
    EXPECT_NE(slurred, typed);
    Menu("undofh");
    EXPECT_EQ(AttrAt(c, 0, 23, kAttrPitch) + AttrAt(c + 1, 0, 23, kAttrPitch) + AttrAt(c, 0, 17, kAttrPitch) +
                  AttrAt(c + 1, 0, 17, kAttrPitch),
              2 * kDo)
        << "the typed notes stay";
    Menu("redofh");
    EXPECT_EQ(Cells(), slurred);

    // A tie typed backwards over two notes of different pitches: the warning, the earlier note
    // the head; one Undo takes both marks back.
    Restart();
    boxes.boxes.shown.clear();
    testworld::Note(c, 0, kDo);
    testworld::Note(c + 2, 0, kMi);
    const Cellset before = Cells();
    PutCursor(c + 2, 0);
    Type({{Qt::Key_Semicolon}});
    EXPECT_EQ(MainWindowInput().promptLabel, gPromptTieEnd);
    EXPECT_TRUE(HasArcMark(c + 2, 0, u"延音头"));
    Type({{Qt::Key_Left}, {Qt::Key_Left}, {Qt::Key_Apostrophe}});
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgTieDifferentPitches);
    EXPECT_TRUE(HasArcMark(c, 0, u"延音头"));
    EXPECT_TRUE(HasArcMark(c + 2, 0, u"延音尾"));
    EXPECT_EQ(gScoreModified, 1);
    Menu("undofh");
    EXPECT_EQ(Cells(), before);
}

TEST_F(KeyEntryWindowTest, EnterSpaceDeleteAndBackspace) {
    const int c = gFirstNoteColumn + 1;
    testworld::Note(c, 0, kDo);
    testworld::Note(c + 1, 0, kRe);
    testworld::Note(c + 2, 0, kMi);
    testworld::Bar(c + 6, 0);
    // Enter picks up the cell under the cursor and puts it down on an empty one.
    PutCursor(c + 1, 0);
    Type({{Qt::Key_Return}});
    EXPECT_EQ(MainWindowInput().promptLabel, gPromptMove);
    Type({{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Return}});
    EXPECT_EQ(AttrAt(c + 4, 0, 23, kAttrPitch), kRe);
    EXPECT_EQ(CodeAt(c + 1, 0, 23), 0);
    Menu("undofh");
    EXPECT_EQ(AttrAt(c + 1, 0, 23, kAttrPitch), kRe);
    // Space opens a column at the cursor, Delete closes it again.
    PutCursor(c + 1, 0);
    Type({{Qt::Key_Space}});
    EXPECT_EQ(CodeAt(c + 1, 0, 23), 0);
    EXPECT_EQ(AttrAt(c + 2, 0, 23, kAttrPitch), kRe);
    Type({{Qt::Key_Delete}});
    EXPECT_EQ(AttrAt(c + 1, 0, 23, kAttrPitch), kRe);
    // Backspace closes the column before the cursor, but not a barline.
    Type({{Qt::Key_Backspace}});
    EXPECT_EQ(AttrAt(c, 0, 23, kAttrPitch), kRe);
    EXPECT_EQ(gCursorColumn, c);
    testworld::Bar(c + 1, 0);
    PutCursor(c + 2, 0);
    const Cellset before = Cells();
    Type({{Qt::Key_Backspace}});
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(gCursorColumn, c + 2);
}

TEST_F(KeyEntryWindowTest, TheBackslashWritesABarlineThroughTheSystem) {
    Restart(2, 7);
    // A column inside the row (at the row's start a barline goes where it reads).
    const int c = gFirstNoteColumn + 2;
    Type({{Qt::Key_Right}, {Qt::Key_Backslash}});
    EXPECT_EQ(CodeAt(c, 0, 45), kCodeBarline);
    EXPECT_EQ(CodeAt(c, 1, 45), kCodeBarline);
    EXPECT_EQ(gScoreModified, 1);
    Menu("undofh");
    EXPECT_EQ(CodeAt(c, 0, 45), 0);
    EXPECT_EQ(CodeAt(c, 1, 45), 0);
}

TEST_F(KeyEntryWindowTest, KeypadCyclesWrapAfterSevenPresses) {
    const std::vector<int> octaves = {11, 12, 13, 0, 15, 16, 17, 11};
    for (size_t i = 0; i < octaves.size(); ++i) {
        SCOPED_TRACE(i);
        Type({{Qt::Key_Asterisk, kPad}});
        if (octaves[i] != 0) {
            EXPECT_TRUE(Down(octaves[i]));
        }
    }
    const std::vector<int> values = {75, 74, 73, 0, 77, 78, 79, 75};
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        Type({{Qt::Key_Plus, kPad}});
        if (values[i] != 0) {
            EXPECT_TRUE(Down(values[i]));
        }
    }
    Type({{Qt::Key_Slash, kPad}});
    EXPECT_TRUE(Down(17));
    Type({{Qt::Key_Minus, kPad}});
    EXPECT_TRUE(Down(79));
}

TEST_F(KeyEntryWindowTest, ArrowsGoToTheHoveredNoteAndOtherKeysDoNothingThere) {
    const int c = gFirstNoteColumn + 1;
    testworld::Note(c + 6, 0, kDo);
    gSlideInputMode = 1;
    MoveTo(At(c + 6, 0, 23));
    ASSERT_EQ(gHoverActive, -1);
    const Cellset before = Cells();
    Type({{Qt::Key_Up}, {Qt::Key_1}, {Qt::Key_Backslash}});
    EXPECT_EQ(AttrAt(c + 6, 0, 23, kAttrPitch), kRe);
    EXPECT_EQ(CodeAt(c, 0, 23), 0);
    EXPECT_EQ(CodeAt(c, 0, 45), 0);
    EXPECT_EQ(gCursorColumn, c);
    Menu("undofh");
    EXPECT_EQ(Cells(), before);
}

TEST_F(KeyEntryWindowTest, KeyUpMapsWithANumberedAndAStaffLineZero) {
    struct Case {
        Qt::Key key;
        int numbered, staff;  // the button pressed; 0 nothing
    };
    const Case cases[] = {
        {Qt::Key_QuoteLeft, 43, 43}, {Qt::Key_1, 44, -1}, {Qt::Key_7, 50, -7},  {Qt::Key_Q, 12, 0},
        {Qt::Key_Z, 74, 0},          {Qt::Key_K, 43, 0},  {Qt::Key_A, 44, 0},   {Qt::Key_L, 51, 51},
        {Qt::Key_Semicolon, 52, 52}, {Qt::Key_Comma, 35, 35}, {Qt::Key_BracketLeft, 54, 54},
    };
    for (int type : {kVoiceJianpu, kVoiceStaff}) {
        Restart(1, 15, type);
        // The menu toggle switches key-down entry off, and the cursor label goes.
        Menu("简谱专用输入CD");
        ASSERT_EQ(gJianpuKeyInput, 0);
        EXPECT_FALSE(MainWindowInput().promptLabelVisible);
        for (const Case& k : cases) {
            SCOPED_TRACE(k.key);
            gLastButton = 0;
            QTest::keyPress(Canvas(), k.key);
            EXPECT_EQ(gLastButton, 0) << "nothing on key-down";
            QTest::keyRelease(Canvas(), k.key);
            EXPECT_EQ(gLastButton, type == kVoiceJianpu ? k.numbered : k.staff);
        }
        Menu("简谱专用输入CD");
        EXPECT_EQ(gJianpuKeyInput, 1);
        EXPECT_TRUE(MainWindowInput().promptLabelVisible);
        EXPECT_EQ(gCursorColumn, gFirstNoteColumn + 1);
    }
}

TEST_F(KeyEntryWindowTest, NothingReachesEntryWhileText3HasTheFocus) {
    auto* text3 = form_->findChild<QLineEdit*>(QStringLiteral("Text3"));
    ASSERT_NE(text3, nullptr);
    // The focus events the box gets when it is clicked into and left.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(text3, &in);
    ASSERT_EQ(gIgnoreKeys, 1);
    const Cellset before = Cells();
    QTest::keyClick(text3, Qt::Key_1);
    QTest::keyClick(text3, Qt::Key_Backslash);
    QTest::keyClick(Canvas(), Qt::Key_2);
    EXPECT_EQ(Cells(), before);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(text3, &out);
    EXPECT_EQ(gIgnoreKeys, 0);
    Type({{Qt::Key_1}});
    EXPECT_EQ(AttrAt(gFirstNoteColumn + 1, 0, 23, kAttrPitch), kDo);
}

// A short tune typed as a user types it: notes, barlines, a slur over two notes and a tie; the
// window's picture is saved for a look.
TEST_F(KeyEntryWindowTest, ATypedTuneIsDrawnOnThePage) {
    Restart(1, 15);
    PressButton(76);
    const std::vector<Stroke> tune = {
        {Qt::Key_1}, {Qt::Key_1}, {Qt::Key_5}, {Qt::Key_5}, {Qt::Key_Backslash},
        // a slur over "6 6": the head on the first, the end on the second
        {Qt::Key_6}, {Qt::Key_Left}, {Qt::Key_BracketLeft}, {Qt::Key_Right}, {Qt::Key_6}, {Qt::Key_Left},
        {Qt::Key_BracketRight}, {Qt::Key_Right}, {Qt::Key_G}, {Qt::Key_5}, {Qt::Key_Backslash},
        {Qt::Key_F}, {Qt::Key_4}, {Qt::Key_4}, {Qt::Key_3}, {Qt::Key_3}, {Qt::Key_Backslash},
        // "2" tied over into the next beat, an upper-octave note, then a rest
        {Qt::Key_2}, {Qt::Key_Left}, {Qt::Key_Semicolon}, {Qt::Key_Right}, {Qt::Key_2}, {Qt::Key_Left},
        {Qt::Key_Apostrophe}, {Qt::Key_Right}, {Qt::Key_1}, {Qt::Key_Left}, {Qt::Key_R}, {Qt::Key_Right},
        {Qt::Key_8}, {Qt::Key_Backslash},
    };
    Type(tune);
    const int c = gFirstNoteColumn + 1;
    EXPECT_EQ(AttrAt(c, 0, 23, kAttrPitch), kDo);
    EXPECT_EQ(CodeAt(c + 4, 0, 45), kCodeBarline);
    EXPECT_TRUE(HasArcMark(c + 5, 0, u"圆滑头"));
    EXPECT_TRUE(HasArcMark(c + 6, 0, u"圆滑尾"));
    EXPECT_EQ(AttrAt(c + 7, 0, 23, kAttrDuration), 6) << "the half note";
    EXPECT_TRUE(HasArcMark(c + 17, 0, u"延音头"));
    EXPECT_TRUE(HasArcMark(c + 18, 0, u"延音尾"));
    EXPECT_EQ(AttrAt(c + 19, 0, 23, kAttrOctave), 11);
    EXPECT_EQ(AttrAt(c + 20, 0, 23, kAttrPitch), kRest);
    EXPECT_TRUE(boxes.boxes.shown.empty() || boxes.boxes.shown.size() == 1u);
    ShootWithPopup("typed_tune");
}

// "1 [ 2 3 ] 5 6" typed as a user types it: the slur runs from the 2 to the 3 and stays there
// while later notes are typed; the page draws it as it draws the same marks set directly, and
// the saved file reads back with both marks.
TEST_F(KeyEntryWindowTest, TypedSlurHoldsAfterLaterNotes) {
    const int c = gFirstNoteColumn + 1;
    Type({{Qt::Key_1}, {Qt::Key_BracketLeft}, {Qt::Key_2}, {Qt::Key_3}, {Qt::Key_BracketRight},
          {Qt::Key_5}, {Qt::Key_6}});
    const auto slurMarks = [c] {
        std::vector<std::string> marks;
        for (int column = c; column < c + 5; ++column)
            marks.push_back(std::string(HasArcMark(column, 0, u"圆滑头") ? "head" : "") +
                            (HasArcMark(column, 0, u"圆滑尾") ? "tail" : ""));
        return marks;
    };
    const std::vector<std::string> wanted = {"", "head", "tail", "", ""};
    EXPECT_EQ(slurMarks(), wanted);
    for (int column = c; column < c + 5; ++column)
        for (int code : {kCodeSlurStart, kCodeSlurEnd}) EXPECT_NE(CodeAt(column, 0, 23), code) << column;
    EXPECT_EQ(AttrAt(c + 3, 0, 23, kAttrPitch), 16) << "the 5 is a note";

    // The page: the drawing equals that of the same notes with the marks set directly.
    const std::vector<std::string> typed = PageDrawing();
    Restart();
    Type({{Qt::Key_1}, {Qt::Key_2}, {Qt::Key_3}, {Qt::Key_5}, {Qt::Key_6}});
    SetItemAttr(c + 1, 0, 23, kAttrText, SetJianpuArcMark(u"", u"圆滑头", 1, 0));
    SetItemAttr(c + 2, 0, 23, kAttrText, SetJianpuArcMark(u"", u"圆滑尾", 1, 0));
    EXPECT_EQ(slurMarks(), wanted);
    EXPECT_EQ(PageDrawing(), typed);

    // The saved file reads back with both marks.
    const std::filesystem::path file = dataDir.Path() / "slur.mjp";
    ASSERT_TRUE(WriteScoreFile(PathText(file), 0, static_cast<int>(gSettingsFloats[kSettingLastLine]), false));
    ResetDocument();
    ASSERT_TRUE(OpenScoreFile(PathText(file)));
    EXPECT_EQ(slurMarks(), wanted);
}

// "g 2 f ; 2 \\ 2 '" typed as a user types it: the tie head goes onto the eighth 2, a barline
// follows, and the tie's end anchor onto the empty cell after the next 2. The arc runs from the
// first tied 2 to the second, and the saved file reads back with the same cells and draws the
// same arcs: the anchor is the head's tail, so the head keeps its mark.
TEST_F(KeyEntryWindowTest, ATieTypedOverABarlineDrawsTheSameAfterASave) {
    Type({{Qt::Key_G}, {Qt::Key_2}, {Qt::Key_F}, {Qt::Key_Semicolon}, {Qt::Key_2}, {Qt::Key_Backslash},
          {Qt::Key_2}, {Qt::Key_Apostrophe}});
    const int head = gFirstNoteColumn + 5, bar = head + 1, tail = head + 2, anchor = head + 3;
    const auto expectCells = [&] {
        EXPECT_TRUE(HasArcMark(head, 0, u"延音头"));
        EXPECT_EQ(CodeAt(bar, 0, 45), kCodeBarline);
        EXPECT_EQ(AttrAt(tail, 0, 23, kAttrPitch), kRe);
        EXPECT_EQ(CodeAt(anchor, 0, 23), kCodeTieEnd);
    };
    expectCells();
    // The recorded arcs of the page: "ellipsearc x,y rw,rh ..." in pixels.
    const auto arcs = [] {
        std::vector<std::string> found;
        for (const std::string& call : PageDrawing())
            if (call.rfind("ellipsearc", 0) == 0) found.push_back(call);
        return found;
    };
    const std::vector<std::string> before = arcs();
    ASSERT_FALSE(before.empty());
    // The first arc (a segment of an ellipse from angle a to b) starts over the first tied 2 and
    // ends over the second.
    const double x1 = ColumnToX(head, 0) / gScreenTwipsPerPixel, x2 = ColumnToX(tail, 0) / gScreenTwipsPerPixel;
    int cx = 0, cy = 0, rw = 0, rh = 0;
    double a = 0, b = 0;
    ASSERT_EQ(std::sscanf(before[0].c_str(), "ellipsearc %d,%d r%d,%d %lf %lf", &cx, &cy, &rw, &rh, &a, &b), 6)
        << before[0];
    EXPECT_NEAR(cx + rw * std::cos(b), x1, 1.5) << before[0];
    EXPECT_NEAR(cx + rw * std::cos(a), x2, 1.5) << before[0];

    const std::filesystem::path file = dataDir.Path() / "tie.mjp";
    ASSERT_TRUE(WriteScoreFile(PathText(file), 0, static_cast<int>(gSettingsFloats[kSettingLastLine]), false));
    ResetDocument();
    ASSERT_TRUE(OpenScoreFile(PathText(file)));
    SettleEventLoop();
    expectCells();
    EXPECT_EQ(arcs(), before);
}

// A barline typed right before a preset barline column: the note typed next passes both
// barlines and is entered after them, in a one-voice and in a four-voice score, where the typed
// barline runs through every voice and the alto's next note meets it too.
TEST_F(KeyEntryWindowTest, ANoteTypedAfterABarlineBeforeAPresetOnePassesBoth) {
    for (int voices : {1, 4}) {
        SCOPED_TRACE(voices);
        Restart(voices, 4 * voices - 1);
        const int c = gFirstNoteColumn + 1, preset = c + 4;
        for (int l = 0; l < voices; ++l) Bar(preset, l);
        SettleEventLoop();
        Type({{Qt::Key_1}, {Qt::Key_1}, {Qt::Key_1}, {Qt::Key_Backslash}, {Qt::Key_2}});
        for (int l = 0; l < voices; ++l) {
            EXPECT_EQ(CodeAt(c + 3, l, 45), kCodeBarline) << l;
            EXPECT_EQ(CodeAt(preset, l, 45), kCodeBarline) << l;
        }
        EXPECT_EQ(AttrAt(c + 5, 0, 23, kAttrPitch), kRe) << "the 2 after both barlines";
        if (voices == 1) continue;
        // The alto, from its row start: 5 5 5, then the 3 meets the typed barline.
        Type({{Qt::Key_Down}});
        while (gCursorColumn > c) Type({{Qt::Key_Left}});
        ASSERT_EQ(gShownLineToLine[gCursorLine], 1);
        Type({{Qt::Key_5}, {Qt::Key_5}, {Qt::Key_5}, {Qt::Key_3}});
        EXPECT_EQ(AttrAt(c + 2, 1, 23, kAttrPitch), 16);
        EXPECT_EQ(AttrAt(c + 5, 1, 23, kAttrPitch), kMi) << "the alto's 3 after both barlines";
        EXPECT_EQ(AttrAt(c + 5, 0, 23, kAttrPitch), kRe) << "the soprano keeps its 2";
    }
}

// "J 5 \" typed three columns before the end of a page's last row, as a user types a whole note
// there: the note and its barline open the next page, which the window turns to, and the page
// draws the note's three dashes within its row, none past the row's last column.
TEST_F(KeyEntryWindowTest, AWholeNoteTypedAtAPagesLastRowEndOpensTheNextPageWithItsDashes) {
    Restart(1, 80);
    ASSERT_GT(gLastPageIndex, 0);
    const int lastShown = gPageFirstLine + CurrentPageLineCount() - 1;
    const int line = gShownLineToLine[lastShown], next = gShownLineToLine[lastShown + 1];
    PutCursor(gEndColumn - 3, line);
    Type({{Qt::Key_J}, {Qt::Key_5}, {Qt::Key_Backslash}});
    EXPECT_EQ(CodeAt(gEndColumn - 3, line, 23), 0);
    EXPECT_EQ(AttrAt(gFirstNoteColumn, next, 23, kAttrDuration), 3);
    EXPECT_EQ(AttrAt(gFirstNoteColumn, next, 23, kAttrPitch), 16);
    EXPECT_EQ(CodeAt(gFirstNoteColumn + 8, next, 45), kCodeBarline);
    EXPECT_EQ(gPageFirstLine, lastShown + 1);
    EXPECT_EQ(form_->findChild<QScrollBar*>(QStringLiteral("VScroll1"))->value(), gLineLayouts[next].page);
    // The dashes: level strokes at the note's height right of its digit, in pixels, at 100 % and
    // at 200 % chosen in the zoom box.
    auto* zoom = form_->findChild<QComboBox*>(QStringLiteral("Combo1"));
    ASSERT_NE(zoom, nullptr);
    for (const char* percent : {"100%", "200%"}) {
        SCOPED_TRACE(percent);
        emit zoom->textActivated(QString::fromLatin1(percent));
        SettleEventLoop();
        const double t = gScreenTwipsPerPixel;
        const int y = static_cast<int>(std::lround(LineSlotToY(23, gLineToShownLine[next]) / t));
        const double digit = ColumnToX(gFirstNoteColumn, next) / t, rowEnd = ColumnToX(gEndColumn - 1, next) / t;
        int dashes = 0;
        for (const std::string& call : PageDrawing()) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (std::sscanf(call.c_str(), "line %d,%d %d,%d", &x1, &y1, &x2, &y2) != 4) continue;
            if (y1 != y2 || std::abs(y1 - y) > 1 || std::min(x1, x2) < digit + 1) continue;
            ++dashes;
            EXPECT_LE(std::max(x1, x2), rowEnd + gDigitWidth / t / 2) << call;
        }
        EXPECT_EQ(dashes, 3);
    }
    // On paper (the next page, printed through the print command): the three dashes, each within
    // the type area and left of the barline typed after the note, the page's one upright stroke.
    if (RunTool("command -v pdftocairo").empty()) return;
    const std::filesystem::path pdf = dataDir.Path() / "whole_note.pdf";
    const PdfPrintResult printed = PrintPagesToPdf(QString::fromStdString(pdf.string()), false, gLastPageIndex);
    SettleEventLoop();
    EXPECT_EQ(printed.outcome, PrintOutcome::Done);
    const std::vector<PrintedStroke> strokes =
        PrintedStrokes(pdf, dataDir.Path() / "whole_note.svg", gLineLayouts[next].page + 1);
    double barline = 1e9;
    for (const PrintedStroke& s : strokes)
        if (s.Upright()) barline = std::min(barline, s.x1 - s.width / 2);
    const double margin = (gPaperWidth - gMarginRight) / 20.0;  // points
    int printedDashes = 0;
    for (const PrintedStroke& s : strokes) {
        if (!s.Level()) continue;
        ++printedDashes;
        EXPECT_LT(std::max(s.x1, s.x2) + s.width, barline) << "a printed dash at x " << s.x1 << ".." << s.x2;
        EXPECT_LE(std::max(s.x1, s.x2), margin) << "a printed dash in the paper's margin";
    }
    EXPECT_EQ(printedDashes, 3);
}

}  // namespace
}  // namespace notarion

