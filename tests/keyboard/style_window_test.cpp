/*
 * Drives the models behind the style window and its save options without showing real windows.
 * Loading goes from a library file through the reader into StyleTable and on to the button
 * captions and positions. Saving goes the other way: notes in the score are captured into
 * CapturedStyle and written to the path that a queued file dialog answer supplies. Message boxes
 * are recorded in the fixture, so the tests can check both what was reported and that nothing was.
 * Answers and paths must be queued before the click that uses them.
 */
#include "keyboard/style_window.h"

#include <gtest/gtest.h>

#include <fstream>

#include "keyboard/style_apply.h"
#include "platform/file_dialog.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// The single pitched cell makes the style write one record, so its bytes take 7 + 8 = 15 lines.
PercussionStyle Named(const std::u16string& name, const std::u16string& metre = u"4/4") {
    PercussionStyle s;
    s.name = name;
    s.metre = metre;
    s.Cell(0, 23, 0).pitchFlags = 1;
    return s;
}

class StyleWindowTest : public WorldTest {
protected:
    // Binary mode keeps the CRLF line ends as written. The stream is a temporary, so the file is
    // closed before the path is returned. A second call with the same name replaces the first
    // file.
    fs::path Library(std::initializer_list<PercussionStyle> styles, const char* name = "lib.dsf") {
        std::string bytes;
        for (const auto& s : styles) bytes += StyleFileBytes(s);
        const fs::path p = dataDir.Path() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    static std::vector<std::u16string> Visible(const PercussionStyleWindowModel& w) {
        std::vector<std::u16string> out;
        for (const auto& b : w.buttons)
            if (b.visible) out.push_back(b.caption);
        return out;
    }
    ScopedFileDialogs dialogs;
};

// A caption is the name, a space and the metre; with no style at all, one button remains and shows
// just the space.
TEST_F(StyleWindowTest, AnEmptyLibraryGivesOneButtonWithABlank) {
    PercussionStyleWindowModel w;
    ASSERT_TRUE(w.从文件调入风格(Library({})));
    EXPECT_EQ(Visible(w), std::vector<std::u16string>{u" "});
}

// Loading replaces the earlier table, and styles with equal names keep separate buttons. Button i
// stands at left 300 + 1500 * (i / 10) and top 500 + 400 * (i % 10), so button 9 ends the first
// column at 4100 and button 10 starts the second at 1800, 500.
TEST_F(StyleWindowTest, ButtonsFollowTheLibraryInColumnsOfTen) {
    PercussionStyleWindowModel w;
    w.从文件调入风格(Library({Named(u"a"), Named(u"b", u"3/4"), Named(u"a")}));
    EXPECT_EQ(Visible(w), (std::vector<std::u16string>{u"a 4/4", u"b 3/4", u"a 4/4"}));
    w.从文件调入风格(Library({Named(u"c")}));
    EXPECT_EQ(Visible(w), std::vector<std::u16string>{u"c 4/4"});
    std::vector<PercussionStyle> eleven(11, Named(u"x"));
    std::string bytes;
    for (const auto& s : eleven) bytes += StyleFileBytes(s);
    std::ofstream(dataDir.Path() / "eleven.dsf", std::ios::binary) << bytes;
    w.从文件调入风格(dataDir.Path() / "eleven.dsf");
    ASSERT_EQ(w.buttons.size(), 11u);
    EXPECT_EQ(w.buttons[9].left, 300);
    EXPECT_EQ(w.buttons[9].top, 500 + 400 * 9);
    EXPECT_EQ(w.buttons[10].left, 1800);
    EXPECT_EQ(w.buttons[10].top, 500);
    EXPECT_EQ(w.command2Left, 4860) << "three columns leave the command buttons in place";
}

TEST_F(StyleWindowTest, ARefusedLibraryKeepsTheTableAndButtonsAndNamesFileAndLine) {
    PercussionStyleWindowModel w;
    w.从文件调入风格(Library({Named(u"a"), Named(u"b")}));
    const fs::path bad = dataDir.Path() / "bad.dsf";
    std::ofstream(bad, std::ios::binary) << StyleFileBytes(Named(u"z")) << "\"NOTAR2005V1.0\"\r\n0\r\n0\r\n\"y\"\r\n";
    EXPECT_FALSE(w.从文件调入风格(bad));
    EXPECT_EQ(Visible(w), (std::vector<std::u16string>{u"a 4/4", u"b 4/4"}));
    ASSERT_EQ(w.StyleTable.size(), 2u);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    const std::u16string& text = boxes.boxes.shown[0].text;
    EXPECT_NE(text.find(bad.u16string()), std::u16string::npos);
    EXPECT_NE(text.find(u"第20行"), std::u16string::npos) << "the metre is missing on line 20";
}

// The table takes 257 of the 258 styles. Losing one is no failure: the load still returns true and
// shows a single box.
TEST_F(StyleWindowTest, SkippedContentIsReportedOnce) {
    PercussionStyleWindowModel w;
    std::string bytes;
    for (int i = 0; i < 258; ++i) bytes += StyleFileBytes(Named(u"s"));
    std::ofstream(dataDir.Path() / "many.dsf", std::ios::binary) << bytes;
    ASSERT_TRUE(w.从文件调入风格(dataDir.Path() / "many.dsf"));
    EXPECT_EQ(w.StyleTable.size(), 257u);
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
    // 257 buttons fill 25 columns of ten and put seven in a 26th, whose left edge is 300 + 1500 *
    // 25 = 37800.
    EXPECT_GT(w.command2Left, 300 + 1500 * 25) << "the command buttons move right of 26 columns";
}

TEST_F(StyleWindowTest, TheDefaultLibrariesOfBothScriptsLoad) {
    for (int language : {0, 1}) {
        gLanguage = language;
        PercussionStyleWindowModel w;
        w.Form_Load();
        EXPECT_GE(w.StyleTable.size(), 5u) << language;
        EXPECT_TRUE(boxes.boxes.shown.empty()) << language;
        EXPECT_EQ(w.texts[u"Command2"], language == 1 ? u"確  定" : u"确  定");
    }
}

class CaptureTest : public StyleWindowTest {
protected:
    void SetUp() override {
        StyleWindowTest::SetUp();
        ScoreBuilder().Voices(2).LastLine(3).Build();
    }
};

// Columns 4 to 23 hold notes, alternating between the two lines, and the line decides the layer.
// The capture stops at 17 columns, so the last index is 16. The barline in column 10 does not end
// it, since only a few columns lie before that.
TEST_F(CaptureTest, TwentyQualifyingColumnsGiveSeventeen) {
    for (int c = 4; c < 24; ++c) Note(c, c % 2, 1 + c % 7, 24);
    Bar(10, 0);
    PercussionStyleWindowModel w;
    ASSERT_TRUE(w.从主界面取得鼓点());
    EXPECT_EQ(w.CapturedStyle.lastColumn, 16);
    EXPECT_EQ(w.CapturedStyle.Cell(0, 23, 0).pitchFlags, 5);  // column 4 on line 0
    EXPECT_EQ(w.CapturedStyle.Cell(1, 23, 1).pitchFlags, 6);  // column 5 on line 1
    EXPECT_EQ(w.CapturedStyle.Cell(1, 23, 1).level, 100);
    EXPECT_EQ(w.CapturedStyle.Cell(1, 23, 1).duration, 24);
}

// Score column 6 becomes pattern column 0, because empty columns ahead of it are not taken. The
// barline in column 8 adds no column either. The value set as attribute 6 comes back as the
// duration.
TEST_F(CaptureTest, AColumnWhoseOnlyItemIsADotOnTheSecondLineIsTaken) {
    SetItemAttr(6, 1, 23, 2, 7);
    SetItemAttr(6, 1, 23, 6, 12);
    Bar(8, 0);
    PercussionStyleWindowModel w;
    ASSERT_TRUE(w.从主界面取得鼓点());
    EXPECT_EQ(w.CapturedStyle.lastColumn, 0);
    EXPECT_EQ(w.CapturedStyle.Cell(0, 23, 1).duration, 12);
}

TEST_F(CaptureTest, SavingAsksBeforeReplacingAndRefusesAnEmptyCapture) {
    PercussionStyleWindowModel w;
    StyleSaveOptionsModel options(w);
    options.Form_Load();
    EXPECT_EQ(options.text1, u"风格名称");
    const fs::path path = dataDir.Path() / "mine.dsf";
    // Nothing to capture: refused with the hint, the window stays open.
    dialogs.dialogs.QueuePath(path.u16string());
    options.保存_Click();
    EXPECT_FALSE(options.closed);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_NE(boxes.boxes.shown[0].text.find(gMsgCustomPercussionHint), std::u16string::npos);

    // One note is enough for a capture, so the same save now goes through and closes the window.
    Note(5, 0, 1, 24);
    options.text1 = u"mine";
    options.combo1 = u"3/4";
    dialogs.dialogs.QueuePath(path.u16string());
    options.保存_Click();
    EXPECT_TRUE(options.closed);
    bool opened = false;
    ASSERT_EQ(ReadStyleFile(path, opened).styles.size(), 1u);
    EXPECT_EQ(ReadStyleFile(path, opened).styles[0].metre, u"3/4");
    EXPECT_EQ(dialogs.dialogs.shown[0].request.title, u"保存打击乐风格到文件");
    EXPECT_EQ(dialogs.dialogs.shown[0].request.fileName, u"MyStytle.dsf");

    // An existing file: No keeps it as it is.
    const std::string before = FileBytes(path);
    // Form_Load is not called on this model, so the test sets the name itself.
    StyleSaveOptionsModel again(w);
    again.text1 = u"other";
    boxes.boxes.QueueAnswer(kAnswerNo);
    dialogs.dialogs.QueuePath(path.u16string());
    again.保存_Click();
    EXPECT_FALSE(again.closed);
    EXPECT_EQ(FileBytes(path), before);

    // Appending adds a second style; appending to a missing file creates it.
    dialogs.dialogs.QueuePath(path.u16string());
    // Appending keeps the style already in the file and puts the new one after it, at index 1.
    again.Command1_Click();
    EXPECT_TRUE(again.closed);
    ASSERT_EQ(ReadStyleFile(path, opened).styles.size(), 2u);
    EXPECT_EQ(ReadStyleFile(path, opened).styles[1].name, u"other");
    const fs::path fresh = dataDir.Path() / "fresh.dsf";
    StyleSaveOptionsModel third(w);
    dialogs.dialogs.QueuePath(fresh.u16string());
    third.Command1_Click();
    EXPECT_EQ(ReadStyleFile(fresh, opened).styles.size(), 1u);
}

// The parent folder does not exist, so the file cannot be created. The window stays open and the
// user can choose another path.
TEST_F(CaptureTest, AFailedWriteIsReportedAndTheWindowStaysOpen) {
    Note(5, 0, 1, 24);
    PercussionStyleWindowModel w;
    StyleSaveOptionsModel options(w);
    dialogs.dialogs.QueuePath((dataDir.Path() / "no such folder" / "x.dsf").u16string());
    options.保存_Click();
    EXPECT_FALSE(options.closed);
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
}

// The window is hidden and not closed, while the hint tells the user how to go on.
TEST_F(CaptureTest, EditingAnOwnStyleShowsTheHintAndHides) {
    PercussionStyleWindowModel w;
    w.zjddjyfg_Click();
    EXPECT_TRUE(w.hidden);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgCustomPercussionHint);
}

}  // namespace
}  // namespace notarion
