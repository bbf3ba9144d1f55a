// The layout centre as the tests drive it: fill, edit, apply (working -> committed -> zoomed ->
// re-flow), the display switches, offsets and fine-tune bars, and its captions.
#include <vector>

#include "layout_centre_fixture.h"
#include "model/element_codes.h"
#include "texts/layout_captions.h"

namespace notarion::testing {
namespace {

using LayoutCentreDialogTest = LayoutCentreTest;

TEST_F(LayoutCentreDialogTest, FirstShowInEachScriptSetsCaptionsWithoutThePaperMessage) {
    gLanguageTextsBusy = -1;
    SeZiWindow.Form_Load();
    EXPECT_EQ(SeZiWindow.Text(u"SeZiWindow"), u"页面设置");
    EXPECT_EQ(SeZiWindow.Combo1Text, u"纸张类型");
    EXPECT_EQ(gPaperName, u"A4") << "the combo's caption is not taken as a paper name";
    EXPECT_FALSE(Shown(gMsgPaperChangeWarning));
    EXPECT_EQ(gLanguageTextsBusy, 0);
    EXPECT_EQ(SeZiWindow.Text(u"Command5"), u"排版风格1");
    EXPECT_EQ(SeZiWindow.Text(u"Command6"), u"排版风格2");
    EXPECT_EQ(SeZiWindow.Text(u"Command7(0)"), u"");
    EXPECT_EQ(SeZiWindow.Combo1List, (std::vector<std::u16string>{u"A4", u"16K", u"A3"}));
    EXPECT_FALSE(SeZiWindow.command8Visible);

    ResetSeZiWindow();
    gLanguage = 1;
    SeZiWindow.Form_Load();
    EXPECT_EQ(SeZiWindow.Text(u"SeZiWindow"), u"排版中心");
    EXPECT_EQ(SeZiWindow.Combo1Text, u"紙張類型");
    EXPECT_EQ(SeZiWindow.Text(u"Command5"), u"排版式樣1");
    EXPECT_EQ(SeZiWindow.Text(u"Command7(0)"), u"A3標準24行譜");
    EXPECT_EQ(SeZiWindow.Text(u"Command2"), u"列印");
}

TEST_F(LayoutCentreDialogTest, CaptionTablesWriteEveryTargetOnceInBothScripts) {
    size_t simplified = 0, traditional = 0;
    for (const CaptionEntry& e : SeZiWindowCaptions()) {
        simplified += e.simplified.has_value();
        traditional += e.traditional.has_value();
    }
    EXPECT_EQ(simplified, 83u);
    EXPECT_EQ(traditional, 93u);
    for (const CaptionEntry& e : LineDialogCaptions()) {
        EXPECT_TRUE(e.simplified && e.traditional) << ToUtf8(CaptionTargetName(e));
    }
}

TEST_F(LayoutCentreDialogTest, FillShowsTheWorkingValues) {
    SeZiWindow.Form_Load();
    EXPECT_EQ(SeZiWindow.Text1[0], u"11910");
    EXPECT_EQ(SeZiWindow.Text3[kBoxNotesPerRow], NumberText(gSavedNotesPerRow));
    EXPECT_EQ(SeZiWindow.Text3[kBoxLineSpacing], NumberText(gSavedLineSpacing));
    EXPECT_EQ(SeZiWindow.Text2[kBoxJianpuNoteSize], NumberText(gSavedJianpuNoteFont.size, 7));
    EXPECT_EQ(SeZiWindow.Option2, 0);
}

TEST_F(LayoutCentreDialogTest, MarginKeyUpComputesTheTypeAreaAndApplyStoresItFromTheMargins) {
    SeZiWindow.Form_Load();
    SeZiWindow.SetText4(6, u"1000");
    SeZiWindow.Text4_KeyUp(6);
    SeZiWindow.SetText4(7, u"1000");
    SeZiWindow.Text4_KeyUp(7);
    EXPECT_EQ(SeZiWindow.Text4[2], u"9910");
    EXPECT_EQ(SeZiWindow.LayoutChanged, 1) << "through the note X distance";
    SeZiWindow.SetText4(2, u"1234");
    ASSERT_TRUE(SeZiWindow.ApplyLayoutDialog());
    EXPECT_EQ(gSavedTypeAreaWidth, 9910);
    EXPECT_EQ(gTypeAreaWidthCopy, 1234) << "only the copy takes the box";
}

TEST_F(LayoutCentreDialogTest, JianpuNoteSizeDrivesOrnamentGraceAndYDistance) {
    struct Case {
        const char16_t* size;
        const char16_t* ornament;
        const char16_t* grace;
        const char16_t* y;
    };
    for (const Case& c : {Case{u"18", u"24", u"8.4", u"72"},
                          Case{u"16", u"21.3333333333333", u"7.46666666666667", u"64"}}) {
        SeZiWindow.SetText3(kBoxJianpuNoteSize, c.size);
        SeZiWindow.Text3_KeyUp(kBoxJianpuNoteSize);
        EXPECT_EQ(SeZiWindow.Text3[kBoxOrnamentSize], c.ornament);
        EXPECT_EQ(SeZiWindow.Text3[kBoxGraceNoteSize], c.grace);
        EXPECT_EQ(SeZiWindow.Text3[kBoxNoteSpacingY], c.y);
    }
    SeZiWindow.SetText3(kBoxLineSpacing, u"12345");
    SeZiWindow.Text3_KeyUp(kBoxLineSpacing);
    EXPECT_EQ(SeZiWindow.Text3[kBoxLineSpacing], u"9999");
    EXPECT_TRUE(SeZiWindowForm::AcceptsKey(u'7'));
    EXPECT_FALSE(SeZiWindowForm::AcceptsKey(u'-'));
}

TEST_F(LayoutCentreDialogTest, MillimetreDisplay) {
    SeZiWindow.显示为厘米(u"11910");
    EXPECT_EQ(SeZiWindow.Text(u"Label26"), u"约210毫米595磅");
    SeZiWindow.显示为厘米(u"1440");
    EXPECT_EQ(SeZiWindow.Text(u"Label26"), u"约25毫米72磅");
}

TEST_F(LayoutCentreDialogTest, BadValuesAreRefusedAndChangeNothing) {
    struct Case {
        int box;  // Text3 index, or -1 for the paper width Text1(0)
        const char16_t* text;
    };
    for (const Case& c : {Case{kBoxNotesPerRow, u"0"}, Case{kBoxLineSpacing, u"0"}, Case{kBoxTitleTop, u""},
                          Case{kBoxLyricSize, u"x"}, Case{-1, u"0"}}) {
        ResetSeZiWindow();
        SeZiWindow.Form_Load();
        boxes.boxes.shown.clear();
        const int32_t end = gEndColumn, spacing = gSavedLineSpacing;
        if (c.box >= 0) SeZiWindow.SetText3(c.box, c.text);
        else SeZiWindow.SetText1(0, c.text);
        EXPECT_FALSE(SeZiWindow.ApplyLayoutDialog());
        EXPECT_TRUE(Shown(gMsgBadParameter));
        EXPECT_EQ(gEndColumn, end);
        EXPECT_EQ(gSavedLineSpacing, spacing);
        EXPECT_EQ(gSavedPaperWidth, 11910);
    }
}

TEST_F(LayoutCentreDialogTest, NotesPerRowFlowsAThreeSystemScoreTo36AndBack) {
    // Two voices, three systems of 48 notes.
    MakeScore(2, 5);
    gSavedNotesPerRow = gWorkNotesPerRow = 48;
    gSavedEndColumn = gWorkEndColumn = gSavedFirstNoteColumn + 48;
    ComputeZoomedLayout();
    AllocateCellGrid(5 + 32);
    for (int line = 0; line <= 5; ++line) {
        SetItemAttr(gFirstColumn, line, kSlotClefKey, 2, 19);
        for (int c = gFirstNoteColumn; c < gEndColumn; ++c) {
            if (c % 6 == 0) SetItemAttr(c, line, kSlotBarline, 2, 4);
            else SetItemAttr(c, line, kSlotMiddle, 2, -1), SetItemAttr(c, line, kSlotMiddle, 3, 1 + (c * 3 + line) % 7);
        }
    }
    auto reading = [](int voice) {
        std::vector<std::vector<ScoreItem>> out;
        for (int line = voice; line <= ScoreLastLine(); line += gVoiceCount)
            for (int c = gFirstNoteColumn; c < gEndColumn; ++c) {
                std::vector<ScoreItem> items;
                for (int n = 1; gCellGrid(c, line).listNumber != 0 && n <= gCellGrid(c, line).itemCount; ++n)
                    items.push_back(*CellItem(c, line, n));
                out.push_back(items);
            }
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    };
    const auto v0 = reading(0), v1 = reading(1);

    SeZiWindow.Form_Load();
    SeZiWindow.LayoutChanged = 0;
    SeZiWindow.SetText3(kBoxNotesPerRow, u"36");  // "行音符数"
    EXPECT_EQ(SeZiWindow.LayoutChanged, 1);
    const int redraws = Window().glyphCacheBuilds;
    ASSERT_TRUE(SeZiWindow.ApplyLayoutDialog());
    EXPECT_EQ(gWorkNotesPerRow, 36);
    EXPECT_EQ(gSavedNotesPerRow, 36);
    EXPECT_EQ(gSavedEndColumn, gSavedFirstNoteColumn + 36);
    EXPECT_EQ(gEndColumn, gFirstNoteColumn + 36);
    EXPECT_EQ(ScoreLastLine(), 7);
    EXPECT_EQ(reading(0), v0);
    EXPECT_EQ(reading(1), v1);
    EXPECT_GT(Window().glyphCacheBuilds, redraws);

    SeZiWindow.SetText3(kBoxNotesPerRow, u"48");
    ASSERT_TRUE(SeZiWindow.ApplyLayoutDialog());
    EXPECT_EQ(ScoreLastLine(), 5);
    EXPECT_EQ(reading(0), v0);
    EXPECT_EQ(reading(1), v1);
    for (int line = 0; line <= 5; ++line) EXPECT_EQ(GetItemAttr(gFirstColumn, line, kSlotClefKey, 2), 19);
}

TEST_F(LayoutCentreDialogTest, PaperChoiceMarksTheDialogChangedAndTypingWarnsPerKeystroke) {
    SeZiWindow.Form_Load();
    SeZiWindow.LayoutChanged = 0;
    SeZiWindow.Combo1_Click(u"A3");
    EXPECT_EQ(gPaperName, u"A3");
    EXPECT_EQ(SeZiWindow.LayoutChanged, 1);
    EXPECT_FALSE(Shown(gMsgPaperChangeWarning));
    SeZiWindow.SetCombo1Text(u"1");
    SeZiWindow.SetCombo1Text(u"16");
    size_t warnings = 0;
    for (const auto& b : boxes.boxes.shown) warnings += b.text == gMsgPaperChangeWarning;
    EXPECT_EQ(warnings, 2u);
    EXPECT_EQ(gPaperName, u"16");
    EXPECT_EQ(gPreviousPaperName, u"1");
    SeZiWindow.Option2_Click(1);
    EXPECT_EQ(gOrientation, kOrientationLandscape);
}

TEST_F(LayoutCentreDialogTest, CheckBoxesFlipTheirInvertedEntry) {
    SeZiWindow.Form_Load();
    ASSERT_EQ(SeZiWindow.Check1[0], 1);
    SeZiWindow.ClickCheck1(0);  // "显示歌词"
    EXPECT_EQ(gPageOptions[0], 1);
    EXPECT_EQ(SeZiWindow.Check1[0], 0);
    EXPECT_EQ(gLyricsOff, 1);
    SeZiWindow.ClickCheck1(0);
    EXPECT_EQ(gPageOptions[0], 0);
    EXPECT_EQ(gLyricsOff, 0);

    gSettingsFloats[kSettingLayoutFillLock] = 1;
    gPageOptions[2] = 1;
    SeZiWindow.ClickCheck1(2);
    EXPECT_EQ(gPageOptions[2], 1) << "the fill lock keeps the entry";
    EXPECT_EQ(gShowTimbre, 1);
    gSettingsFloats[kSettingLayoutFillLock] = 0;
}

TEST_F(LayoutCentreDialogTest, WholePageBarsMoveThePageByTheirDifference) {
    SeZiWindow.SetScrollBar(u"HScroll2", 60);
    SeZiWindow.SetScrollBar(u"HScroll2", 15);
    EXPECT_EQ(gPageShiftX, 15);
    EXPECT_EQ(gPageOptions[19], 15);
    EXPECT_EQ(SeZiWindow.Text(u"Label9"), u"15");

    // A score read with entry 19 at 120 moves the page by 120 more.
    std::fill(std::begin(gDisplayOptions), std::end(gDisplayOptions), 0.0f);
    gDisplayOptions[19] = 120;
    gDisplayOptions[22] = 50;  // beyond the bar: taken at its end
    SeZiWindow.保留初始化();
    EXPECT_EQ(gPageShiftX, 120);
    EXPECT_EQ(gPageOptions[22], 30);
    EXPECT_EQ(gDisplayOptions[41], 0.0f);

    SeZiWindow.清除老版面();
    EXPECT_EQ(gPageShiftX, 0);
    EXPECT_EQ(gPageOptions[19], 0);
}

// A damaged file's entry beyond its bar is taken at the bar's end even when the bar stands there
// already from the score before: the entry written back never depends on what was open.
TEST_F(LayoutCentreDialogTest, AStoredEntryBeyondItsBarIsTakenAtItsEndWhateverTheBarShowed) {
    SeZiWindow.SetScrollBar(u"HScroll6", -1);
    SeZiWindow.SetScrollBar(u"HScroll6", 10);
    ASSERT_EQ(gPageOptions[23], 10);
    gPageOptions[23] = 110;
    SeZiWindow.SetScrollBar(u"HScroll6", 110);
    EXPECT_EQ(gPageOptions[23], 10);
    EXPECT_EQ(SeZiWindow.Text(u"Label21"), u"10");
}

TEST_F(LayoutCentreDialogTest, NoteSpacingBarWidensTheTypeAreaAndShiftsHalfTheRow) {
    gEndColumn = 57;
    gFirstColumn = 2;
    gZoomedTypeAreaWidthCopy = 10000;
    SeZiWindow.SetScrollBar(u"HScroll5", -30);
    EXPECT_EQ(gZoomedTypeAreaWidth, 10000 - 1650);
    EXPECT_EQ(gNoteSpacingShift, 855);
    SeZiWindow.SetScrollBar(u"HScroll5", 15);
    EXPECT_EQ(gNoteSpacingShift, -428);
}

TEST_F(LayoutCentreDialogTest, FineTuneBarsSetTheirFactor) {
    for (const auto& [v, factor] : {std::pair{-80, 0.2f}, {0, 1.0f}, {200, 3.0f}}) {
        SeZiWindow.SetScrollBar(u"VScroll12", v == 0 ? 1 : v);
        SeZiWindow.SetScrollBar(u"VScroll12", v);
        EXPECT_FLOAT_EQ(gBarlineWidthFactor, factor);
    }
    EXPECT_EQ(SeZiWindow.Text(u"Label25"), u"3");
}

TEST_F(LayoutCentreDialogTest, CancelledFontDialogChangesNothingAChosenFontIsCommitted) {
    const FontRole before = gSavedLyricFont;
    SeZiWindow.Command10_Click(1, std::nullopt);
    EXPECT_EQ(gSavedLyricFont.face, before.face);
    EXPECT_EQ(gSavedLyricFont.size, before.size);
    SeZiWindow.Command10_Click(1, FontChoice{u"Noto Serif CJK SC", 11.5f, -1});
    EXPECT_EQ(gSavedLyricFont.face, u"Noto Serif CJK SC");
    EXPECT_EQ(gZoomedLyricFont.size, 11.5f);
    EXPECT_EQ(gWorkLyricFont.bold, -1);
    EXPECT_EQ(SeZiWindow.Text3[kBoxLyricSize], u"11.5");
}

TEST_F(LayoutCentreDialogTest, ClosingHidesTheWindowUnlessTheProgramExits) {
    SeZiWindow.Form_Load();
    SeZiWindow.visible = true;
    EXPECT_FALSE(SeZiWindow.QueryUnload());
    EXPECT_TRUE(SeZiWindow.loaded);
    EXPECT_FALSE(SeZiWindow.visible);
    gSettingsFloats[kSettingExiting] = 1;
    EXPECT_TRUE(SeZiWindow.QueryUnload());
    gSettingsFloats[kSettingExiting] = 0;
}

}  // namespace
}  // namespace notarion::testing
