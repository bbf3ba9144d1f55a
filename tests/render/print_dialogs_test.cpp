/*
 * Drives the models behind the start-page prompt and the part output dialog by calling their
 * handlers directly, then checks the globals they change. The prompt's handlers turn typed text
 * into gStartPage. Part output runs in a fixed order: Form_Load fills the tick boxes from the line
 * kinds, Command1_Click applies the ticks to gLineLayouts, and Command2_Click deletes the hidden
 * voices after a question. Because this state is global and outlives a dialog object, the tests
 * reset it between runs.
 */
#include <set>
#include <string>
#include <vector>

#include "print_fixture.h"
#include "render/part_output.h"
#include "render/start_page_dialog.h"
#include "texts/captions.h"

namespace notarion::testing {
namespace {

TEST(StartPageDialogTest, TheTypedTextGivesTheStartPage) {
    struct Case {
        std::u16string text;
        int32_t startPage;
    };
    // Halves round to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Reading skips a leading
    // space and stops at the first character that is not part of a number, so " 7页" gives 7. Text
    // without a number, and 1e30, which no int32_t can hold, give 0, while a negative page passes
    // through.
    const Case cases[] = {{u"12", 12}, {u"abc", 0}, {u"2.5", 2}, {u"3.5", 4}, {u" 7页", 7},
                          {u"", 0},   {u"1e30", 0}, {u"-3", -3}};
    for (const Case& c : cases) {
        StartPageDialogModel dialog;
        // 99 is no case's result, so a handler that left gStartPage alone would fail even where 0
        // is expected.
        gStartPage = 99;
        dialog.Text1_Change(c.text);
        EXPECT_EQ(gStartPage, c.startPage);
        gStartPage = 99;
        dialog.OKButton_Click(c.text);
        EXPECT_EQ(gStartPage, c.startPage);
        EXPECT_TRUE(dialog.closed);
    }
    gStartPage = 0;
}

TEST(StartPageDialogTest, CancelMeansOrdinaryNumbering) {
    StartPageDialogModel dialog;
    EXPECT_EQ(dialog.text1, u"0");
    dialog.Text1_Change(u"12");
    // Typing has already stored 12, so Cancel has to write 0 itself; closing alone would leave 12
    // in force.
    dialog.CancelButton_Click();
    EXPECT_EQ(gStartPage, 0);
    EXPECT_TRUE(dialog.closed);
}

// Records what a caption table assigns, by target.
class MapResolver : public CaptionResolver {
public:
    bool Assign(const CaptionEntry& entry, std::u16string_view text) override {
        assigned[CaptionTargetName(entry)] = text;
        return true;
    }
    std::map<std::u16string, std::u16string> assigned;
};

TEST(StartPageDialogTest, CaptionsInBothScripts) {
    MapResolver simplified;
    ASSERT_TRUE(ApplyCaptionTable(StartPageDialogCaptions(), 0, simplified).ok);
    // Looked up with count, since operator[] would insert an empty entry for the missing target.
    EXPECT_EQ(simplified.assigned.count(u"指定页码"), 0u);  // keeps "打印前设置"
    EXPECT_EQ(simplified.assigned[u"指定页码.OKButton"], u"确定");
    EXPECT_EQ(simplified.assigned[u"指定页码.CancelButton"], u"取消");
    EXPECT_EQ(simplified.assigned[u"指定页码.Label1"],
              u"指定打印页码（默认为0）如要将多曲打印为一连续页码可用此选项");
    MapResolver traditional;
    ASSERT_TRUE(ApplyCaptionTable(StartPageDialogCaptions(), 1, traditional).ok);
    EXPECT_EQ(traditional.assigned[u"指定页码"], u"印前設定");
    EXPECT_EQ(traditional.assigned[u"指定页码.OKButton"], u"確定");
    EXPECT_EQ(traditional.assigned[u"指定页码.Label1"],
              u"指定列印頁碼（默認為0）如要將多曲列印為一連續頁碼可用此選項");
}

class PartOutputTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        ResetPartOutputMemory();
        MakeScore(3, 8);
        gScoreFilePath.clear();
    }
    static std::vector<int32_t> Kinds() {
        std::vector<int32_t> kinds;
        for (int l = 0; l <= ScoreLastLine(); ++l) kinds.push_back(gLineLayouts[l].kind);
        return kinds;
    }
};

TEST_F(PartOutputTest, LoadingListsTheVoicesOfTheScore) {
    gLineLayouts[1].kind = kLineHidden;
    PartOutputModel dialog;
    dialog.Form_Load();
    EXPECT_EQ(dialog.caption, u"分谱输出");
    for (int v = 0; v < kPartOutputBoxes; ++v) {
        EXPECT_EQ(dialog.Check1[v].enabled, v < 3) << v;
        EXPECT_EQ(dialog.Check1[v].ticked, v == 0 || v == 2) << v;
    }
    gLanguage = 1;
    dialog.Form_Load();
    EXPECT_EQ(dialog.caption, u"分譜輸出");
    EXPECT_EQ(dialog.checkCaption, u"顯示此行");
    EXPECT_EQ(dialog.command1Caption, u"生效");
}

TEST_F(PartOutputTest, HidingAVoiceAndShowingItAgainGivesEveryLineItsKindBack) {
    gLineLayouts[4].kind = kLineCounterMelody;
    gLineLayouts[7].kind = kLineText;
    gLineLayouts[3].kind = kLineInterlude;
    const std::vector<int32_t> before = Kinds();
    PartOutputModel dialog;
    dialog.Form_Load();
    dialog.Check1[1].ticked = false;
    dialog.Command1_Click();
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{0, 1, 0, kLineInterlude, 1, 0, 0, 1, 0}));
    EXPECT_EQ(Window().redraws, 1);
    // The next load shows voice 1 unticked; ticking it again gives back what each line had.
    PartOutputModel again;
    // This model shares no members with the first, so the old kinds must come from memory kept
    // outside the dialog.
    again.Form_Load();
    EXPECT_FALSE(again.Check1[1].ticked);
    again.Check1[1].ticked = true;
    again.Command1_Click();
    EXPECT_EQ(Kinds(), before);
}

TEST_F(PartOutputTest, DeletingHiddenVoicesLeavesThePartUnderANewName) {
    gScoreFilePath = u"/music/song.mjp";
    PartOutputModel dialog;
    dialog.Form_Load();
    dialog.Check1[0].ticked = false;
    dialog.Check1[2].ticked = false;
    dialog.Command1_Click();
    // The number source offers 57; with 57 and 58 taken, the name moves on to 59.
    const std::set<std::u16string> taken = {u"/music/song57.mjp", u"/music/song58.mjp"};
    dialog.Command2_Click([&](const std::u16string& name) { return taken.count(name) > 0; },
                          [] { return 57; });
    EXPECT_EQ(gVoiceCount, 1);
    EXPECT_EQ(gScoreFilePath, u"/music/song59.mjp");
    // Deleting loads the dialog a second time: the surviving voice 1 is now voice 0, so box 0 is
    // ticked and box 1 disabled.
    EXPECT_EQ(dialog.loads, 2);
    EXPECT_TRUE(dialog.Check1[0].ticked);
    EXPECT_FALSE(dialog.Check1[1].enabled);
    for (int l = 0; l <= ScoreLastLine(); ++l) EXPECT_EQ(gLineLayouts[l].kind, kLineNormal) << l;
    ASSERT_EQ(Boxes().shown.size(), 1u);
    EXPECT_EQ(Boxes().shown[0].title, u"删除分谱前请先保存原谱，是否已经保存原谱？");
}

TEST_F(PartOutputTest, DeletingChangesNothingUnlessTheUserSaysYesAndAVoiceStays) {
    struct Case {
        const char* name;
        int answer;
        std::vector<int> hidden;
        bool warned;
    };
    const Case cases[] = {
        {"no", kAnswerNo, {0}, false},
        {"cancel", kAnswerCancel, {0}, false},
        {"every voice hidden", kAnswerYes, {0, 1, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScore(3, 8);
        ResetPartOutputMemory();
        Boxes().shown.clear();
        gScoreFilePath = u"/music/song.mjp";
        PartOutputModel dialog;
        dialog.Form_Load();
        for (int v : c.hidden) dialog.Check1[v].ticked = false;
        dialog.Command1_Click();
        // Taken after the hiding is applied, so the later comparison shows only what
        // Command2_Click changes.
        const std::vector<int32_t> kinds = Kinds();
        Boxes().QueueAnswer(c.answer);
        dialog.Command2_Click([](const std::u16string&) { return false; }, [] { return 5; });
        EXPECT_EQ(gVoiceCount, 3);
        EXPECT_EQ(gScoreFilePath, u"/music/song.mjp");
        EXPECT_EQ(Kinds(), kinds);
        // The question appears in each case; the second box comes only when the answer is yes but
        // no voice would remain.
        EXPECT_EQ(Boxes().shown.size(), c.warned ? 2u : 1u);
    }
}

TEST(PartFileNameTest, AnEmptyPathStaysEmpty) {
    EXPECT_EQ(PartFileName(u"", 3, [](const std::u16string&) { return false; }), u"");
    // The number goes before the extension, and a free name is used at once.
    EXPECT_EQ(PartFileName(u"a.mjp", 99, [](const std::u16string&) { return false; }), u"a99.mjp");
}

}  // namespace
}  // namespace notarion::testing
