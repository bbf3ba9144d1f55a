// Paper presets, the custom paper size and the custom layout files.
#include <unistd.h>

#include "layout_centre_fixture.h"

namespace notarion::testing {
namespace {

using PaperPresetsTest = LayoutCentreTest;

// One row of the preset table. The rows are filled by position, so a field added or moved here
// shifts the meaning of each number in them.
struct PresetCase {
    const char16_t* orientation;
    const char16_t* name;
    // The lengths are in twips, the unit pagesize.txt also uses; notesPerRow sets the row length
    // and is no distance.
    int32_t width, height, typeWidth, typeHeight, pageNumberBottom, notesPerRow;
};

TEST_F(PaperPresetsTest, PresetsSetPaperTypeAreaAndRowLength) {
    const PresetCase cases[] = {
        {kOrientationPortrait, u"A4", 11910, 16845, 10530, 14335, 1120, 54},
        {kOrientationLandscape, u"A4", 16845, 11910, 15465, 9400, 1040, 76},
        {kOrientationLandscape, u"大32K", 11910, 8422, 10990, 6814, 694, 76},
        {kOrientationLandscape, u"32K", 11060, 7656, 10206, 6164, 644, 76},
        {kOrientationLandscape, u"64K", 7656, 5530, 7230, 4786, 321, 76},
        {kOrientationPortrait, u"16K", 10436, 14746, 9616, 12441, 1120, 54},
        {kOrientationLandscape, u"A3", 23820, 16845, 21868, 13296, 1120, 108},
    };
    // Nothing is reset between rows, so each preset has to overwrite whatever the one before it
    // left in the working values.
    for (const auto& c : cases) {
        gOrientation = c.orientation;
        gPaperName = c.name;
        ApplyPaperPreset();
        const std::string what = ToUtf8(std::u16string(c.orientation) + u" " + c.name);
        EXPECT_EQ(gPaperWidth, c.width) << what;
        EXPECT_EQ(gPaperHeight, c.height) << what;
        EXPECT_EQ(gTypeAreaWidth, c.typeWidth) << what;
        // The type area width is held in two variables, and a preset must write both.
        EXPECT_EQ(gTypeAreaWidthCopy, c.typeWidth) << what;
        EXPECT_EQ(gTypeAreaHeight, c.typeHeight) << what;
        EXPECT_EQ(gWorkPageNumberBottom, c.pageNumberBottom) << what;
        EXPECT_EQ(gWorkNotesPerRow, c.notesPerRow) << what;
        // The dialog shows the new working values.
        EXPECT_EQ(SeZiWindow.Text1[0], NumberText(c.width)) << what;
        EXPECT_EQ(SeZiWindow.Text3[kBoxNotesPerRow], NumberText(c.notesPerRow)) << what;
    }
}

TEST_F(PaperPresetsTest, PortraitA3KeepsTheHeadingDistancesLandscapeSetsThem) {
    // 1 and 2 are markers that landscape A3 would replace with 580 and 1000. The orientation is
    // not set here, so the first call uses the fixture's portrait start.
    gWorkAuthorTop = 1;
    gWorkScoreTop = 2;
    gPaperName = u"A3";
    ApplyPaperPreset();
    EXPECT_EQ(gWorkAuthorTop, 1);
    EXPECT_EQ(gWorkScoreTop, 2);
    EXPECT_EQ(gWorkTitleTop, 100);
    gOrientation = kOrientationLandscape;
    ApplyPaperPreset();
    EXPECT_EQ(gWorkAuthorTop, 580);
    EXPECT_EQ(gWorkScoreTop, 1000);
}

TEST_F(PaperPresetsTest, SixteenKOrnamentSizeFollowsTheScriptInPortraitOnly) {
    gPaperName = u"16K";
    gLanguage = 1;
    ApplyPaperPreset();
    EXPECT_EQ(gWorkOrnamentFont.size, 19.0f);
    gLanguage = 0;
    ApplyPaperPreset();
    EXPECT_EQ(gWorkOrnamentFont.size, 20.0f);
    // Back to 1, the value that gave 19 in portrait. With 0 the size would be 20 in either case,
    // and the check could not show that landscape ignores the script.
    gLanguage = 1;
    gOrientation = kOrientationLandscape;
    ApplyPaperPreset();
    EXPECT_EQ(gWorkOrnamentFont.size, 20.0f);
}

TEST_F(PaperPresetsTest, LineSpacingNoteOnlyWhenAStarredSpacingDiffersFromTheCommitted) {
    const std::u16string note = u"如果采用了特殊的标准行距，请在转换页面大小的时候注意修改为之前设定的行距。";
    // The committed spacing, 1200, differs from the 1440 that A4 brings, which is what calls up
    // the note.
    gSavedLineSpacing = 1200;
    gPaperName = u"A4";
    ApplyPaperPreset();
    EXPECT_TRUE(Shown(note));
    // Emptied so that the note from the first call cannot be found again after the second.
    boxes.boxes.shown.clear();
    gSavedLineSpacing = 1440;
    ApplyPaperPreset();
    EXPECT_FALSE(Shown(note));
    // The spacings differ again: 大32K, for example, brings 960 against 1200. These names stay
    // silent all the same, so a difference alone is not enough.
    gSavedLineSpacing = 1200;
    for (const char16_t* name : {u"大32K", u"32K", u"64K"}) {
        gPaperName = name;
        ApplyPaperPreset();
    }
    EXPECT_FALSE(Shown(note));
}

TEST_F(PaperPresetsTest, NamesWithoutALandscapePresetChangeNothingButTheTwoBars) {
    gOrientation = kOrientationLandscape;
    // 12345 and 33 match no row of the preset table, so a preset applied by mistake would show.
    gPaperWidth = 12345;
    gWorkNotesPerRow = 33;
    SeZiWindow.SetScrollBar(u"VScroll4", 300);
    // Proves that the bar reached the option, so the 0 at the end is a real reset and not a value
    // that was never set.
    ASSERT_EQ(gPageOptions[20], 300);
    for (const char16_t* name : {u"A3标准24行谱", u"自定义纸张", u"A4英文歌词", u"自定义版式1", u"Letter"}) {
        gPaperName = name;
        ApplyPaperPreset();
        EXPECT_EQ(gPaperWidth, 12345);
        EXPECT_EQ(gWorkNotesPerRow, 33);
    }
    EXPECT_EQ(gPageOptions[20], 0) << "the line-spacing fine-tune goes back to 0";
}

TEST_F(PaperPresetsTest, VerseDistanceFollowsTheLineSpacingInsideItsRange) {
    // The verse distance is scaled by new over old line spacing: 195 * 960 / 1440 = 130.
    SeZiWindow.SetScrollBar(u"VScroll6", 195);
    gWorkLineSpacing = 1440;
    gPaperName = u"大32K";
    ApplyPaperPreset();  // 1440 -> 960
    EXPECT_EQ(gPageOptions[21], 130);
    SeZiWindow.SetScrollBar(u"VScroll6", 390);
    // The same scaling would give 390 * 1440 / 445, about 1262, far past the end of the bar at
    // 390.
    gWorkLineSpacing = 445;
    gPaperName = u"A4";
    ApplyPaperPreset();
    EXPECT_EQ(gPageOptions[21], 390) << "kept at the end of the bar";
}

TEST_F(PaperPresetsTest, LyricPresetsOffsetTheSecondLineOfEverySystem) {
    MakeScore(4, 11);
    // A marker on a third line, to show that the preset leaves offsets outside the second lines
    // alone.
    gLineLayouts[2].spacingOffset = 7;
    gPaperName = u"A4中英文歌词";
    ApplyPaperPreset();
    for (int line : {1, 5, 9}) EXPECT_EQ(gLineLayouts[line].spacingOffset, -600) << line;
    EXPECT_EQ(gLineLayouts[0].spacingOffset, 0);
    EXPECT_EQ(gLineLayouts[2].spacingOffset, 7);
    EXPECT_EQ(gWorkLyricFont.face, u"楷体_GB2312");
    EXPECT_EQ(gWorkJianpuNoteFont.face, u"Times New Roman");
    EXPECT_EQ(gWorkNotesPerRow, 41);
}

TEST_F(PaperPresetsTest, CustomPaperIsStoredInTwipsAndAppliedRounded) {
    CustomPaperForm form;
    // Millimetres, turned into twips at 56.7 each: 210 gives 11907 and 297 gives 16839.9. The file
    // keeps the fraction.
    form.Text1 = u"210";
    form.Text2 = u"297";
    ASSERT_TRUE(form.Command3_Click());
    EXPECT_EQ(FileBytes("pagesize.txt"), "11907,16839.9\r\n");
    EXPECT_TRUE(Shown(gMsgCustomPaperHint));
    // The form has only stored the size; it takes effect when a preset is applied under this paper
    // name.
    gPaperName = u"自定义纸张";
    ApplyPaperPreset();
    EXPECT_EQ(gPaperWidth, 11907);
    // 16839.9 is rounded here, on applying. The type area then comes out 1380 narrower and 2410
    // lower than the paper.
    EXPECT_EQ(gPaperHeight, 16840);
    EXPECT_EQ(gTypeAreaWidth, 10527);
    EXPECT_EQ(gTypeAreaHeight, 14430);
}

TEST_F(PaperPresetsTest, CustomPaperIsCappedAndBadSizesAreRefused) {
    CustomPaperForm form;
    form.Text1 = u"600";
    form.Text2 = u"100";
    ASSERT_TRUE(form.Command3_Click());
    // The width is cut to 588.7 and written back to the box, and the file gets the capped value:
    // 588.7 * 56.7 = 33379.29. The height of 100 is within bounds and stays.
    EXPECT_EQ(form.Text1, u"588.7");
    EXPECT_EQ(FileBytes("pagesize.txt"), "33379.29,5670\r\n");

    // Empty, zero, not a number and negative: one bad side is enough to refuse the pair, even when
    // the other is good.
    for (const auto& [w, h] : {std::pair{u"", u"100"}, {u"0", u"100"}, {u"abc", u"100"}, {u"100", u"-5"}}) {
        boxes.boxes.shown.clear();
        CustomPaperForm bad;
        bad.Text1 = w;
        bad.Text2 = h;
        EXPECT_FALSE(bad.Command3_Click());
        EXPECT_TRUE(Shown(gMsgBadParameter));
        EXPECT_EQ(FileBytes("pagesize.txt"), "33379.29,5670\r\n") << "the old file stays";
    }
}

TEST_F(PaperPresetsTest, MissingCustomPaperFileKeepsTheStartSize) {
    gPaperName = u"自定义纸张";
    ApplyPaperPreset();
    EXPECT_EQ(gPaperWidth, 11910);
    EXPECT_EQ(gPaperHeight, 16845);
    // The request to save first belongs to the custom layouts; a missing paper size does not raise
    // it.
    EXPECT_TRUE(boxes.boxes.shown.empty() || !Shown(gMsgSaveCustomLayoutFirst));
}

TEST_F(PaperPresetsTest, SavedCustomLayoutComesBackUnderItsPaperName) {
    gPaperName = u"32K";
    ApplyPaperPreset();
    // Changed on top of the preset, so the file has to hold the working values themselves and not
    // just the name of a preset.
    gWorkJianpuNoteFont.face = u"Noto Sans";
    gStaffLineWidthFactor = 1.25f;
    // The index counts from 0: 2 is the button for 自定义3, and the paper name that loads it is
    // 自定义版式3.
    ASSERT_TRUE(SeZiWindow.Command8_Click(2));  // "存为自定义3"
    const std::string bytes = FileBytes(ToUtf8(CustomLayoutFileName(2)));
    size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    // One value to a line, so a value added to or dropped from the file changes this count.
    EXPECT_EQ(lines, 66u);

    gPaperName = u"A4";
    // Overwrites the saved values, so that what is found after loading can only have come from the
    // file.
    ApplyPaperPreset();
    gWorkJianpuNoteFont.face = u"x";
    gStaffLineWidthFactor = 1.0f;
    gPaperName = u"自定义版式3";
    ApplyPaperPreset();
    EXPECT_EQ(gPaperWidth, 7373);
    EXPECT_EQ(gWorkLineSpacing, 891);
    EXPECT_EQ(gWorkNoteSpacingX, 111.42f);
    EXPECT_EQ(gWorkJianpuNoteFont.face, u"Noto Sans");
    EXPECT_EQ(gStaffLineWidthFactor, 1.25f);
}

TEST_F(PaperPresetsTest, UnreadableCustomLayoutAsksToSaveItFirst) {
    gPaperName = u"自定义版式1";
    ApplyPaperPreset();
    EXPECT_TRUE(Shown(gMsgSaveCustomLayoutFirst));
    // A truncated file: the values read stay, the message is shown.
    ASSERT_TRUE(SaveCustomLayoutFile(0));
    // Opening the stream empties the full file just saved, and the temporary closes at the end of
    // the statement, so the single line is on disk before the preset reads it.
    std::ofstream(dataDir_ / ToUtf8(CustomLayoutFileName(0)), std::ios::binary) << "9000\r\n";
    boxes.boxes.shown.clear();
    ApplyPaperPreset();
    EXPECT_EQ(gPaperWidth, 9000);
    EXPECT_TRUE(Shown(gMsgSaveCustomLayoutFirst));
}

TEST_F(PaperPresetsTest, FailedWritesAreReportedAndKeepTheOldFile) {
    // A folder in the file's place cannot be replaced.
    std::filesystem::create_directories(dataDir_ / ToUtf8(CustomLayoutFileName(5)));
    EXPECT_FALSE(SeZiWindow.Command8_Click(5));
    ASSERT_FALSE(boxes.boxes.shown.empty());
    // Searched for within the text, as the box may say more than the fixed message.
    EXPECT_NE(boxes.boxes.shown.back().text.find(gMsgSaveFailed), std::u16string::npos);

    std::filesystem::create_directories(dataDir_ / "pagesize.txt");
    CustomPaperForm form;
    // A valid size, so the refusal below comes from the write and not from the check of the input.
    form.Text1 = u"100";
    form.Text2 = u"100";
    EXPECT_FALSE(form.Command3_Click());
    EXPECT_FALSE(Shown(gMsgCustomPaperHint)) << "no success after a failed write";
}

}  // namespace
}  // namespace notarion::testing
