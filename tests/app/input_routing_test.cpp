// Note input on the real main window: toolbar buttons clicked through QTest by their object
// names, presses, releases, double clicks and drags on the page canvas, the popup menu, and a
// recorded session saved, read back and compared cell by cell.
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "app/form1_qt.h"
#include "app/main_window_input.h"
#include "app/main_window_life.h"
#include "app/main_window.h"
#include "input/drag.h"
#include "model/edit_state.h"
#include "model/lyrics.h"
#include "playback/voice_settings_dialog.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include "app/print_commands_qt.h"
#include "main_window_fixture.h"
#include "files/score_file.h"
#include "input/button_dispatch.h"
#include "input/page_mouse.h"
#include "input/pointer_tracking.h"
#include "input/arc_click.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "input/toolbar_state.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/cell_predicates.h"
#include "model/line_tables.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/screen.h"
#include "playback/playback_engine.h"
#include "render/arc_hints.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

using InputRoutingTest = MainWindowTest;

// Code -> input values, current tool, pointer glyph and the buttons shown down.
TEST_F(InputRoutingTest, DispatcherTableThroughTheToolbarButtons) {
    struct Row {
        int32_t code;
        int32_t tool;                   // 0: unchanged from the row before
        int32_t glyph;                  // -1: not checked
        int32_t degree, octave, ticks, staffTicks;  // -1: not checked
        std::vector<int32_t> down;      // buttons of the family shown down
        std::vector<int32_t> family;
    };
    const std::vector<int32_t> octaves = {11, 12, 13, 14, 15, 16, 17, 18};
    const std::vector<int32_t> values = {72, 73, 74, 75, 76, 77, 78, 79};
    const std::vector<int32_t> degrees = {42, 43, 44, 45, 46, 47, 48, 49, 50, -1, -4, -7};
    std::vector<Row> rows = {{46, 46, 37, 4, -1, -1, -1, {46}, degrees}};
    const int32_t octaveCodes[] = {7, 8, 9, 0, 11, 12, 13};
    for (int32_t code = 11; code <= 17; ++code)
        rows.push_back({code, 0, -1, -1, octaveCodes[code - 11], -1, -1, {code}, octaves});
    rows.push_back({42, 42, 120, 1, -1, -1, -1, {42}, degrees});
    rows.push_back({43, 43, 34, 128, -1, -1, -1, {43}, degrees});
    for (int32_t code = 44; code <= 50; ++code)
        rows.push_back({code, code, code - 9, 1 << (code - 44), -1, -1, -1, {code}, degrees});
    const int32_t tickCodes[] = {192, 96, 48, 24, 12, 6, 4, 3};
    for (int32_t code = 72; code <= 79; ++code)
        rows.push_back({code, 0, -1, -1, -1, tickCodes[code - 72], -1, {code}, values});
    for (int32_t code = -1; code >= -7; --code)
        rows.push_back({code, code, 120, -1, -1, -1, 3 << (-code - 1), {code}, degrees});
    int32_t tool = gCurrentTool;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        Click(r.code);
        if (r.tool != 0) tool = r.tool;
        EXPECT_EQ(gCurrentTool, tool);
        EXPECT_EQ(gLastButton, r.code);
        if (r.glyph >= 0) {
            EXPECT_EQ(gGlyphCode, r.glyph);
        }
        if (r.degree >= 0) {
            EXPECT_EQ(gInputDegree, r.degree);
        }
        if (r.octave >= 0) {
            EXPECT_EQ(gInputOctave, r.octave);
        }
        if (r.ticks >= 0) {
            EXPECT_EQ(gInputTicks, r.ticks);
        }
        if (r.staffTicks >= 0) {
            EXPECT_EQ(gStaffInputTicks, r.staffTicks);
        }
        for (int32_t c : r.family)
            EXPECT_EQ(Down(c), std::find(r.down.begin(), r.down.end(), c) != r.down.end()) << c;
    }
}

TEST_F(InputRoutingTest, LayersDragModeKeyChooserAndArcRedrawThroughTheButtons) {
    Click(-15);
    EXPECT_EQ(gInputLayer, 2);
    Click(-14);
    EXPECT_EQ(gInputLayer, 5);
    EXPECT_TRUE(Down(-14));
    EXPECT_TRUE(Down(-15));
    Click(-14);
    EXPECT_EQ(gInputLayer, 1);
    EXPECT_FALSE(Down(-15));

    Click(46);
    const int32_t glyph = gGlyphCode;
    Click(31);
    EXPECT_EQ(gDragMode, kDragModeOn);
    EXPECT_FALSE(ButtonWidget(QStringLiteral("Toolbar1_1"), QStringLiteral("a46"))->isEnabled());
    Click(31);
    EXPECT_EQ(gDragMode, 0);
    EXPECT_EQ(gGlyphCode, glyph);
    EXPECT_FALSE(ButtonWidget(QStringLiteral("Toolbar1_0"), QStringLiteral("a7"))->isEnabled());

    gScoreNotationMix = 10;
    boxes.boxes.QueueAnswer(kAnswerNo);
    // The staff key dialog opens modally: close it as soon as it shows.
    QTimer::singleShot(0, [] {
        if (QWidget* keys = QApplication::activeModalWidget()) keys->close();
    });
    Click(39);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(MainWindowInput().dialogs.back(), InputDialog::StaffKeySignature);

    Click(46);
    gHideMarkHints = 1;  // the hint letters show only while an arc tool is chosen
    EXPECT_FALSE(ArcHintsShown());
    MainWindowInput().redraws = 0;
    Click(52);
    EXPECT_EQ(MainWindowInput().redraws, 1);
    EXPECT_TRUE(ArcHintsShown());
    Click(51);
    EXPECT_EQ(MainWindowInput().redraws, 1);
    gHideMarkHints = 0;
}

TEST_F(InputRoutingTest, ShowAllLinesThroughItsButtonKeepsTheFirstLine) {
    gLineLayouts[1].kind = kLineHidden;
    BuildShownLineList();
    ComputeLineHeights(0);
    gPageFirstLine = 0;
    const int32_t first = gShownLineToLine[gPageFirstLine];
    Click(71);  // the hidden line shows: the page of the first line stays in view
    EXPECT_TRUE(Down(71));
    EXPECT_EQ(gShowAllLines, 1);
    EXPECT_EQ(gShownLineToLine[gPageFirstLine], first);
    EXPECT_EQ(VScroll1.Value, gLineLayouts[first].page);
    Click(71);
    EXPECT_FALSE(Down(71));
    EXPECT_EQ(gShowAllLines, 0);
    EXPECT_EQ(gShownLineToLine[gPageFirstLine], first);
}

TEST_F(InputRoutingTest, CanvasPressArmsReleaseEditsRightCyclesAndDoubleClickDeletes) {
    std::vector<std::pair<int32_t, int32_t>> clicks;
    SetPageClickHandler([&](int32_t& x, int32_t& y) { clicks.push_back({x, y}); });
    const QPoint p = At(10, 0, 23);
    Press(Qt::LeftButton, p);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(gLeftButtonDown, 1);
    Release(Qt::LeftButton, p);
    ASSERT_EQ(clicks.size(), 1u);

    const int32_t expected[] = {76, 75, 74, 77};
    for (int32_t code : expected) {
        ClickCanvas(Qt::RightButton, At(20, 0, 23));
        EXPECT_TRUE(Down(code)) << code;
    }

    testworld::Note(12, 0, 4);
    SetItemAttr(12, 0, 22, 2, 7.0);
    DoubleClick(At(12, 0, 23));
    for (int slot : {22, 23, 24}) EXPECT_EQ(GetItemAttr(12, 0, slot, 2), 0) << slot;
    EXPECT_EQ(clicks.size(), 2u);  // the release after the double click edits nothing
    UndoStep();
    EXPECT_EQ(Degree(12, 0), 4);

    gPlaybackStatus = kPlaybackRunning;
    ClickCanvas(Qt::LeftButton, p);
    DoubleClick(At(12, 0, 23));
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(Degree(12, 0), 4);
    gPlaybackStatus = kPlaybackIdle;
    SetPageClickHandler(nullptr);
}

// In drag mode (button 31) a row handle pressed and released over the page adds the vertical
// distance from the handle's corner to the drop point to the row's spacing offset; released off
// the page it drops nothing.
TEST_F(InputRoutingTest, RowHandleDragMovesItsRowByTheDropOffset) {
    Click(31);
    ASSERT_EQ(gInputLocked, 1);
    PlaceRowControls();
    SettleEventLoop();
    auto* handle = form_->findChild<QPushButton*>(QStringLiteral("Command1_1"));
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->isVisible());
    const int32_t line = gShownLineToLine[gPageFirstLine + 1];
    EXPECT_EQ(gRowControls[1].line, line);
    const int32_t startTop = gRowControls[1].Command1.Top;
    const int32_t before = gLineLayouts[line].spacingOffset;
    gScoreModified = 0;

    // Dropped off the page: nothing changes and no drag is left armed for a later page release.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(gRowDragStart[0], gRowControls[1].Command1.Left);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(form_, QPoint(-50, -50)));
    EXPECT_EQ(gRowDragStart[0], 0);
    EXPECT_EQ(gLineLayouts[line].spacingOffset, before);

    const QPoint onPage = Canvas()->mapFromGlobal(handle->mapToGlobal(QPoint(2, 2))) + QPoint(40, 30);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(Canvas(), onPage));
    const double tpp = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0;
    const int32_t expected = static_cast<int32_t>(std::lround(onPage.y() * tpp - startTop)) + before;
    EXPECT_NEAR(gLineLayouts[line].spacingOffset, expected, 1);
    EXPECT_GT(gLineLayouts[line].spacingOffset, before + 400);
    EXPECT_EQ(gLineLayouts[line].customised, 1);
    EXPECT_EQ(gScoreModified, 1);
    EXPECT_EQ(gRowDragStart[0], 0);
    // The handle follows its row down.
    EXPECT_GT(gRowControls[1].Command1.Top, startTop + 400);
}

// Button 62 opens the lyric boxes beside the page's rows with each row's lyric text; what is typed
// into a box goes back into its line when the view closes. With lyrics following the notes the
// view opens on the texts collected from the cells and spreads the typed texts over the columns.
TEST_F(InputRoutingTest, LyricEntryViewEditsTheRowTextsInTheBoxes) {
    gLyricAutoAlign = 0;
    const int32_t line0 = gShownLineToLine[gPageFirstLine];
    const int32_t line1 = gShownLineToLine[gPageFirstLine + 1];
    LyricTextOfLine(line1) = u"old\r\nverse";
    Click(62);
    SettleEventLoop();
    EXPECT_EQ(gLyricEntryView, 1);
    auto* box0 = form_->findChild<QPlainTextEdit*>(QStringLiteral("Text1_0"));
    auto* box1 = form_->findChild<QPlainTextEdit*>(QStringLiteral("Text1_1"));
    ASSERT_NE(box0, nullptr);
    ASSERT_NE(box1, nullptr);
    EXPECT_TRUE(box0->isVisible() && box0->isEnabled());
    EXPECT_EQ(box1->toPlainText(), QStringLiteral("old\nverse"));
    // The boxes stand over the rows, one under the other, and fit on the page picture.
    EXPECT_LT(box0->y(), box1->y());
    EXPECT_LE(gRowControls[0].Text1.Left - Form1.Pic0.Left + gRowControls[0].Text1.Width, Form1.Pic0.Width);

    QTest::keyClicks(box0, QStringLiteral("ab"));
    box1->clear();
    QTest::keyClicks(box1, QStringLiteral("x"));
    QTest::keyClick(box1, Qt::Key_Return);
    QTest::keyClicks(box1, QStringLiteral("y"));
    ShootWithPopup("lyric_view");
    Click(62);
    SettleEventLoop();
    EXPECT_EQ(gLyricEntryView, 0);
    EXPECT_EQ(LyricTextOfLine(line0), u"ab");
    EXPECT_EQ(LyricTextOfLine(line1), u"x\r\ny");
    EXPECT_FALSE(box0->isVisible());
    EXPECT_FALSE(box0->isEnabled());

    gLyricAutoAlign = -1;
    DistributeLyrics(line0);
    Click(62);
    SettleEventLoop();
    EXPECT_TRUE(box0->toPlainText().contains(QStringLiteral("a"))) << box0->toPlainText().toStdString();
    box0->clear();
    QTest::keyClicks(box0, QStringLiteral("cd"));
    Click(62);
    bool spread = false;
    for (int32_t c = gFirstNoteColumn - 1; c <= gEndColumn; ++c)
        if (GetItemText(c, line0, 48, 4) == u"c") spread = true;
    EXPECT_TRUE(spread);
}

// The meter presets set the voice settings window's meter bars, whose handlers show the values
// and enable one beat accent bar per beat.
TEST_F(InputRoutingTest, MeterPresetsSetTheVoiceSettingsMeterBars) {
    VoiceSettingsDialog& dialog = OpenDlgModel();
    struct Case {
        int32_t code, numerator;
    };
    for (const Case c : {Case{57, 3}, Case{88, 4}, Case{57, 3}}) {
        Click(c.code);
        EXPECT_EQ(dialog.numerator, c.numerator) << c.code;
        EXPECT_EQ(dialog.denominator, 4) << c.code;
        EXPECT_EQ(dialog.numeratorLabel, c.numerator == 3 ? u"3" : u"4") << c.code;
        EXPECT_TRUE(dialog.beatEnabled[static_cast<size_t>(c.numerator - 1)]) << c.code;
        EXPECT_FALSE(dialog.beatEnabled[static_cast<size_t>(c.numerator)]) << c.code;
        EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], static_cast<float>(c.numerator));
    }
}

TEST_F(InputRoutingTest, AddLineQuestionOnAPressBelowTheLastLine) {
    gSettingsFloats[kSettingLastLine] = 1.0f;
    BuildShownLineList();
    ComputeLineHeights(0);
    boxes.boxes.QueueAnswer(kAnswerNo);
    Press(Qt::LeftButton, At(10, 2, 23));
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, AddLineQuestion());
    EXPECT_EQ(boxes.boxes.shown[0].title, AddLineTitle());
    EXPECT_EQ(gSettingsFloats[kSettingLastLine], 1.0f);
    Release(Qt::LeftButton, At(10, 2, 23));
}

TEST_F(InputRoutingTest, RightClickOpensThePopupAndItsStemCommandIsOneStep) {
    StaffNote(14, 0, 20, 12);
    ClickCanvas(Qt::RightButton, At(14, 0, 20));
    ASSERT_TRUE(Popup()->isVisible());
    EXPECT_EQ(VisiblePopupItems(), (std::vector<std::string>{"yfsx", "gaibianzuhesx", "kuahang"}));
    ShootWithPopup("popup");
    QAction* down = form_->findChild<QAction*>(QStringLiteral("caoxia"));
    ASSERT_NE(down, nullptr);
    down->trigger();
    Popup()->hide();
    EXPECT_EQ(GetItemAttr(14, 0, 20, 9), 1);
    EXPECT_EQ(gScoreModified, 1);
    UndoStep();
    EXPECT_EQ(GetItemAttr(14, 0, 20, 9), 0);
    RedoStep();
    EXPECT_EQ(GetItemAttr(14, 0, 20, 9), 1);
}

TEST_F(InputRoutingTest, PointerShowsMarkerSymbolAndPitch) {
    testworld::Note(10, 0, 4);
    gClickOnlyInput = 0;  // the combined input method: keyboard, click and slide
    gSlideInputMode = 0;
    Click(54);  // the barline tool: a glyph at the pointer, and it keeps the slide input off
    gSlideInputMode = 0;
    MoveTo(At(20, 2, 23));
    MoveTo(At(21, 2, 23));
    MoveTo(At(22, 2, 23));
    EXPECT_TRUE(MainWindowInput().marker.visible);
    EXPECT_EQ(gInputMarkerLine, 2);
    // The slide input chose the rest in the middle band: the note it would enter shows.
    EXPECT_EQ(gCurrentTool, 43);
    EXPECT_EQ(MainWindowInput().symbol.kind, PointerSymbol::Kind::NotePreview);
    MoveTo(At(10, 0, 23));
    EXPECT_EQ(gHoverActive, -1);
    EXPECT_EQ(StatusBar1.Panels[3].substr(0, 4), u"参考音高");
    MoveTo(At(11, 0, 14));
    MoveTo(At(12, 0, 14));
    SettleEventLoop();
    ShootWithPopup("pointer");
}

// A click on the pressed degree button turns the slide input back on: the button no longer
// stands down and the pointer over a numbered row shows that its height picks the note.
TEST_F(InputRoutingTest, SlideInputShowsOnTheNoteButtonsAndThePointer) {
    gClickOnlyInput = 0;
    gSlideInputMode = 0;
    Click(46);  // degree 3: the slide input stops and the button stays down
    SettleEventLoop();
    EXPECT_EQ(gSlideInputMode, 1);
    EXPECT_TRUE(Down(46));
    MoveTo(At(20, 2, 10));
    SettleEventLoop();
    EXPECT_NE(Canvas()->cursor().shape(), Qt::SizeVerCursor);

    Click(46);  // the pressed button again: the slide input runs
    SettleEventLoop();
    EXPECT_EQ(gSlideInputMode, 0);
    for (int32_t code = 42; code <= 50; ++code) EXPECT_FALSE(Down(code)) << code;
    MoveTo(At(20, 2, 10));
    SettleEventLoop();
    EXPECT_EQ(Canvas()->cursor().shape(), Qt::SizeVerCursor);
}

TEST_F(InputRoutingTest, CursorToolbarButtonsRunTheCursorCommands) {
    gCursorLine = 0;
    gCursorColumn = 10;
    QWidget* forward = ButtonWidget(QStringLiteral("Toolbar2"), QStringLiteral("向后"));
    QWidget* start = ButtonWidget(QStringLiteral("Toolbar2"), QStringLiteral("大回头"));
    QWidget* down = ButtonWidget(QStringLiteral("Toolbar2"), QStringLiteral("下一行"));
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(down, nullptr);
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(gCursorColumn, 11);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(gCursorLine, 1);
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(gCursorColumn, -1);
}

// A recorded session of mouse events and one arrow-key edit, saved, read back and compared.
TEST_F(InputRoutingTest, RecordedSessionSurvivesSaveAndReadBack) {
    testworld::Note(10, 0, 4);
    testworld::Note(12, 0, 8);
    StaffNote(14, 0, 20, 12);
    gVoiceInfo[0].notationType = kVoiceJianpu;
    Click(46);
    ClickCanvas(Qt::LeftButton, At(30, 0, 23));  // the click entry enters a note
    EXPECT_TRUE(CellHasNote(30, 0));
    ClickCanvas(Qt::RightButton, At(30, 0, 23));  // the value cycle
    EXPECT_TRUE(Down(76));
    // A drag of the note at column 12 to column 16.
    Click(31);
    Press(Qt::LeftButton, At(12, 0, 23));
    MoveTo(At(14, 0, 23));
    Release(Qt::LeftButton, At(16, 0, 23));
    Click(31);
    EXPECT_EQ(Degree(16, 0), 8);
    EXPECT_EQ(Degree(12, 0), 0);
    // The popup's stem change.
    ClickCanvas(Qt::RightButton, At(14, 0, 20));
    form_->findChild<QAction*>(QStringLiteral("caoxia"))->trigger();
    Popup()->hide();
    // The arrow key over the hovered note: one degree up.
    gSlideInputMode = 1;
    MoveTo(At(10, 0, 23));
    ASSERT_EQ(gHoverActive, -1);
    QTest::keyClick(form_, Qt::Key_Up);
    EXPECT_EQ(Degree(10, 0), 8);
    EXPECT_EQ(gScoreModified, 1);

    // The items of the note area (cleared items and the head columns' drawing marks aside).
    auto Kept = [](const Snapshot& snapshot) {
        std::map<std::pair<int, int>, std::vector<ScoreItem>> kept;
        for (const auto& [cell, items] : snapshot) {
            if (cell.first < gFirstNoteColumn) continue;
            for (const ScoreItem& item : items)
                if (item.code != 0) kept[cell].push_back(item);
        }
        return kept;
    };
    const auto before = Kept(TakeSnapshot(15));
    const fs::path file = fs::path(std::getenv("NOTARION_DATA_DIR")) / "session.mjp";
    ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, 15, false));
    ResetDocument();
    ASSERT_TRUE(ReadScoreFile(file.u16string(), 0));
    const auto after = Kept(TakeSnapshot(15));
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [cell, items] : before) {
        auto it = after.find(cell);
        ASSERT_NE(it, after.end()) << cell.first << "," << cell.second;
        ASSERT_EQ(it->second.size(), items.size()) << cell.first << "," << cell.second;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(it->second[i].slot, items[i].slot);
            for (int attribute = 1; attribute <= 16; ++attribute)
                EXPECT_EQ(ReadItemAttribute(it->second[i], attribute), ReadItemAttribute(items[i], attribute))
                    << cell.first << "," << cell.second << " item " << i << " attribute " << attribute;
            EXPECT_EQ(it->second[i].text, items[i].text);
        }
    }
    EXPECT_EQ(GetItemAttr(14, 0, 20, 9), 1);
    EXPECT_EQ(Degree(16, 0), 8);
    fs::remove(file);
}

}  // namespace
}  // namespace notarion
