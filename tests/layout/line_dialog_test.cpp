// The line properties dialog: opening clamps and shows the line's record, closing writes the
// shown values back, and the voice commands.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "layout/line_dialog.h"
#include "layout/line_dialog_qt.h"
#include "layout/systems.h"
#include "base/text.h"
#include "layout_fixture.h"
#include "model/element_codes.h"

namespace notarion::testing {
namespace {

class LineDialogTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        gLyricTexts.Clear();
        Open(3, 11, 0);
    }
    // A score of `voices` voices, the dialog on the line shown at `index` of the first page.
    void Open(int voices, int lastLine, int index) {
        MakeScore(voices, lastLine);
        ClearLineLayouts();
        BuildShownLineList();
        model_ = LineDialogModel{};
        model_.lineIndexOnPage = static_cast<int16_t>(index);
    }
    LineDialogModel model_;
};

TEST_F(LineDialogTest, OpeningClampsTheSpacingAndClosingStoresWhatIsShown) {
    gLineLayouts[0].spacingOffset = 1200;
    model_.Form_Load();
    EXPECT_EQ(gLineLayouts[0].spacingOffset, 1000) << "clamped in the record at once";
    EXPECT_EQ(model_.vscroll1, 1000);
    model_.SetVScroll1(1500);
    model_.QueryUnload();
    EXPECT_EQ(gLineLayouts[0].spacingOffset, 1500);
    EXPECT_EQ(gLineLayouts[0].customised, 1);
    model_.Form_Load();
    EXPECT_EQ(gLineLayouts[0].spacingOffset, 1000);
}

TEST_F(LineDialogTest, PlaceholderTextIsNeverStored) {
    model_.Form_Load();
    EXPECT_EQ(model_.text1, gDefaultVoiceText);
    model_.QueryUnload();
    EXPECT_EQ(gLineLayouts[0].text, u"");
    EXPECT_EQ(gLineLayouts[0].customised, 0);
    model_.Form_Load();
    model_.SetText1(gDefaultVoiceText);
    model_.QueryUnload();
    EXPECT_EQ(gLineLayouts[0].text, u"");
    model_.Form_Load();
    model_.SetText1(u"Flute");
    model_.QueryUnload();
    EXPECT_EQ(gLineLayouts[0].text, u"Flute");
    EXPECT_EQ(gLineLayouts[0].customised, 1);
}

TEST_F(LineDialogTest, GroupBoxesExcludeEachOther) {
    model_.Form_Load();
    model_.CheckGroup_Click(1, 0, 1);  // "乐器分组一"
    model_.CheckGroup_Click(2, 0, 1);  // "乐器分组二"
    EXPECT_EQ(model_.check2, 0);
    EXPECT_EQ(model_.check1, 1);
    EXPECT_EQ(model_.pendingGroup, 2);
    model_.CheckGroup_Click(1, 4, 1);  // a "缺省" box has no companions and changes no group
    EXPECT_EQ(model_.pendingGroup, 2);
    model_.QueryUnload();
    EXPECT_EQ(gLineLayouts[0].groupType, kGroupInstrumentTwo);
    model_.Form_Load();
    EXPECT_EQ(model_.check1, 1);
    model_.CheckGroup_Click(2, 0, 0);
    model_.QueryUnload();
    EXPECT_EQ(gLineLayouts[0].groupType, kGroupNone);
}

TEST_F(LineDialogTest, LineCountBoxActsOnStaffVoicesOnly) {
    gVoiceInfo[0] = VoiceInfo{kVoiceStaff, 5};
    gVoiceInfo[1] = VoiceInfo{kVoiceJianpu, 0};
    model_.Combo2_Click(0);
    EXPECT_EQ(gVoiceInfo[0].staffLineCount, -1);
    model_.Combo2_Click(3);
    EXPECT_EQ(gVoiceInfo[0].staffLineCount, 3);
    model_.lineIndexOnPage = 1;
    model_.Combo2_Click(0);
    EXPECT_EQ(gVoiceInfo[1].staffLineCount, 0);
}

TEST_F(LineDialogTest, InsertingAVoiceGivesItTheTypeOfTheVoiceBefore) {
    gVoiceInfo[1].notationType = kVoiceStaff;
    gVoiceInfo[2].notationType = kVoiceJianpuDrum;
    SetItemAttr(5, 1, kSlotMiddle, 2, -1);  // voice 1, system 0
    SetItemAttr(5, 5, kSlotMiddle, 2, -1);  // voice 2, system 1
    model_.lineIndexOnPage = 1;
    ASSERT_TRUE(model_.Command3_Click());
    EXPECT_EQ(gVoiceCount, 4);
    EXPECT_EQ(gVoiceInfo[2].notationType, kVoiceStaff);
    EXPECT_EQ(gVoiceInfo[3].notationType, kVoiceJianpuDrum);
    EXPECT_EQ(ScoreLastLine(), 15);
    EXPECT_EQ(GetItemAttr(5, 1, kSlotMiddle, 2), -1);
    EXPECT_EQ(GetItemAttr(5, 2, kSlotMiddle, 2), 0) << "the new voice is empty";
    EXPECT_EQ(GetItemAttr(5, 7, kSlotMiddle, 2), -1) << "voice 2 of system 1 is now voice 3";

    MakeScore(32, 31);
    EXPECT_FALSE(model_.Command3_Click()) << "no room for a 33rd voice";
    EXPECT_EQ(gVoiceCount, 32);
}

TEST_F(LineDialogTest, ClearingAVoiceKeepsItsBarlinesAndHeads) {
    SetItemAttr(gFirstColumn, 3, kSlotClefKey, 2, 19);
    SetItemAttr(5, 3, kSlotMiddle, 2, -1);
    SetItemAttr(9, 3, kSlotBarline, 2, 4);
    SetItemAttr(5, 4, kSlotMiddle, 2, -1);
    model_.Command4_Click();  // line 0: voice 0, lines 0, 3, 6, 9
    EXPECT_EQ(GetItemAttr(5, 3, kSlotMiddle, 2), 0);
    EXPECT_EQ(GetItemAttr(9, 3, kSlotBarline, 2), 4);
    EXPECT_EQ(GetItemAttr(gFirstColumn, 3, kSlotClefKey, 2), 19);
    EXPECT_EQ(GetItemAttr(5, 4, kSlotMiddle, 2), -1);
}

TEST_F(LineDialogTest, DeletingAVoiceAsksAndRefusesTheLastVoice) {
    boxes.boxes.QueueAnswer(kAnswerNo);
    model_.Command1_Click();
    EXPECT_EQ(gVoiceCount, 3);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].title, gTitleDeleteAlert);
    EXPECT_EQ(boxes.boxes.shown[0].buttons, MsgButtons::YesNoDefaultNo);
    boxes.boxes.QueueAnswer(kAnswerYes);
    model_.Command1_Click();
    EXPECT_EQ(gVoiceCount, 2);
    Open(1, 3, 0);
    boxes.boxes.shown.clear();
    model_.Command1_Click();
    EXPECT_TRUE(boxes.boxes.shown.empty());
    EXPECT_EQ(gVoiceCount, 1);
}

// The voice commands move the rows while the dialog is open: the dialog keeps the line it was
// opened for. After "插入声部" the values shown follow that line to its new place; after
// "删除声部", which takes that very line away, closing writes nothing, and the line that moved
// up keeps its own settings. Every row's record is checked after the closing.
TEST_F(LineDialogTest, VoiceCommandsLeaveEveryOtherRowsSettingsWhereTheyBelong) {
    struct Record {
        std::u16string text;
        int32_t kind = 0, spacing = 0, group = 0, brace = 0;
        bool operator==(const Record&) const = default;
    };
    auto recordOf = [](int line) {
        const LineLayout& r = gLineLayouts[line];
        return Record{r.text, r.kind, r.spacingOffset, r.groupType, r.forceSingleBrace};
    };
    // Line n of 3 voices: "L<n>", drawn kinds only (every line is shown, so row n is line n).
    auto original = [](int n) {
        return Record{u"L" + NumberText(n), n % 2 == 1 ? 2 : 0, 15 * (n + 1), n % 4, n % 2};
    };
    const Record typed{u"Cello", 2, 300, kGroupPianoBrace, 1};
    struct Case {
        int row;       // shown row the dialog is opened on
        bool insert;   // "插入声部", else "删除声部" answered Yes
    } cases[] = {{0, true}, {1, false}, {2, true}, {4, true}, {4, false}, {9, false}, {11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << (c.insert ? " insert" : " delete"));
        Open(3, 11, c.row);
        for (int n = 0; n <= 11; ++n) {
            const Record r = original(n);
            LineLayout& record = gLineLayouts[n];
            record.text = r.text;
            record.kind = static_cast<int16_t>(r.kind);
            record.spacingOffset = r.spacing;
            record.groupType = static_cast<int16_t>(r.group);
            record.forceSingleBrace = static_cast<int16_t>(r.brace);
            record.customised = 1;
        }
        BuildShownLineList();
        model_.Form_Load();
        ASSERT_EQ(model_.ScoreLine(), c.row);
        model_.SetText1(typed.text);
        model_.Option1_Click(typed.kind);
        model_.SetVScroll1(typed.spacing);
        model_.CheckGroup_Click(typed.group, 0, 1);
        model_.Check4_Click(typed.brace);

        std::vector<Record> expected;
        const int voice = c.row % 3;
        for (int system = 0; system < 4; ++system)
            for (int v = 0; v < 3; ++v) {
                const int n = system * 3 + v;
                if (!c.insert && v == voice) continue;
                expected.push_back(n == c.row ? typed : original(n));
                if (c.insert && v == voice) expected.push_back(Record{});  // the new voice's line
            }
        if (c.insert) {
            ASSERT_TRUE(model_.Command3_Click());
            EXPECT_EQ(model_.ScoreLine(), c.row / 3 * 4 + c.row % 3) << "the dialog follows its line";
        } else {
            boxes.boxes.QueueAnswer(kAnswerYes);
            model_.Command1_Click();
            ASSERT_EQ(gVoiceCount, 2);
        }
        model_.QueryUnload();
        ASSERT_EQ(ScoreLastLine() + 1, static_cast<int>(expected.size()));
        for (int line = 0; line <= ScoreLastLine(); ++line)
            EXPECT_EQ(recordOf(line), expected[static_cast<size_t>(line)]) << "line " << line;
    }
}

// Once its line is deleted the dialog has no line: its voice commands do nothing more.
TEST_F(LineDialogTest, VoiceCommandsAfterDeletingTheDialogsLineDoNothing) {
    model_.lineIndexOnPage = 1;
    model_.Form_Load();
    boxes.boxes.QueueAnswer(kAnswerYes);
    model_.Command1_Click();
    ASSERT_EQ(gVoiceCount, 2);
    EXPECT_EQ(model_.ScoreLine(), -1);
    SetItemAttr(5, 1, kSlotMiddle, 2, -1);
    model_.Command4_Click();
    EXPECT_FALSE(model_.Command3_Click());
    boxes.boxes.shown.clear();
    model_.Command1_Click();
    EXPECT_TRUE(boxes.boxes.shown.empty());
    EXPECT_EQ(gVoiceCount, 2);
    EXPECT_EQ(GetItemAttr(5, 1, kSlotMiddle, 2), -1);
    model_.QueryUnload();
    // The next opening takes the row shown at its place again.
    model_.Form_Load();
    EXPECT_EQ(model_.ScoreLine(), 1);
    model_.QueryUnload();
}

TEST_F(LineDialogTest, WindowShowsCaptionsInBothScriptsAndWritesBackOnClose) {
    for (int language : {0, 1}) {
        gLanguage = language;
        ApplyGlobalTexts();
        行设置Dialog dialog;
        dialog.Model().lineIndexOnPage = 0;
        dialog.Load();
        EXPECT_EQ(dialog.windowTitle(), language == 0 ? "行属性设置" : "行屬性設置");
        EXPECT_EQ(dialog.findChild<QPushButton*>("Command1")->text(), language == 0 ? "删除声部" : "移除聲部");
        EXPECT_EQ(dialog.findChild<QPushButton*>("Command6")->text(), language == 0 ? "自动配器" : "自動配樂");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("Text1")->text(), language == 0 ? "声部文本" : "聲部文本");
        dialog.findChild<QCheckBox*>("Check4")->click();
        dialog.resize(dialog.sizeHint());
        dialog.grab().save(QString(NOTARION_TEST_OUTPUT_DIR) + (language == 0 ? "/line_dialog.png" : "/line_dialog_traditional.png"));
        dialog.close();
        EXPECT_EQ(gLineLayouts[0].forceSingleBrace, 1);
        gLineLayouts[0] = LineLayout{};
    }
    gLanguage = 0;
    ApplyGlobalTexts();
}

}  // namespace
}  // namespace notarion::testing
