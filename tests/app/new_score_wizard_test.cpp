/*
 * Drives the new-score wizard's model through its handlers, and once through the Qt dialog, and
 * checks what reaches the global score: voices, groups, clefs, barlines, titles and layout. A
 * typical test calls Form_Load, then the handler a click would reach, then reads the globals,
 * because many choices take effect before OK is pressed. A second fixture writes notes into
 * finished wizard scores, saves and reopens them, and checks which blank rows survive and whether
 * opening asks about them. The globals outlive a wizard, so loops that need a fresh score call
 * ResetDocument on each pass.
 */
#include "app/new_score_wizard.h"

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/new_score_wizard_qt.h"
#include "app/page_commands.h"
#include "app_fixture.h"
#include "files/score_file.h"
#include "layout/layout_centre.h"
#include "model/barline_commands.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "playback/voice_settings_dialog.h"

namespace notarion {
namespace {

class NewScoreWizardTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Staff notation is 5 and numbered notation is 1. It is set after the base set-up, so
        // tests start from staff whatever the base leaves there.
        gStartNotation = 5;
    }
    static float Group(int voice) { return gSettingsFloats[kSettingVoiceGroupFirst + voice]; }
    static int LastLine() { return static_cast<int>(gSettingsFloats[kSettingLastLine]); }
    // Reads the clef item in the line's first column. A line without one gives -1, so a missing
    // clef cannot be mistaken for a clef number such as 2 (bass) or 3 (percussion).
    static int ClefOf(int line) {
        if (GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode) != kCodeClefKey) return -1;
        return GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch);
    }
    // Texts of the message boxes recorded so far, in the order shown. The list is not emptied
    // here; a test that wants only later messages clears boxes.boxes.shown first.
    std::vector<std::u16string> Messages() const {
        std::vector<std::u16string> texts;
        for (const auto& box : boxes.boxes.shown) texts.push_back(box.text);
        return texts;
    }
};

TEST_F(NewScoreWizardTest, PresetsSetVoicesGroupsAndNotation) {
    struct Row {
        int preset;
        int voices;
        float group0, group1;
        int barlinesApart;
        std::vector<int> types;  // notation type of each voice
        int hiddenLine1;
    };
    const Row rows[] = {
        {0, 1, 0, 0, 0, {5}, 0},
        {1, 2, 3, 3, 1, {5, 5}, 0},
        {2, 2, 2, 2, 0, {5, 5}, 0},
        {3, 2, 2, 2, 0, {5, 5}, 1},
        {4, 4, 2, 2, 0, {5, 5, 5, 5}, 0},
        {5, 3, 0, 3, 1, {5, 5, 5}, 0},
        {6, 2, 2, 2, 0, {1, 5}, 0},
        {7, 2, 2, 2, 0, {5, 1}, 0},
        {8, 1, 0, 0, 0, {5}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.preset);
        // Each preset starts from a fresh document, so no groups or voices of the row before can
        // make a check pass. Going from one preset to another has its own test below.
        ResetDocument();
        NewScoreWizardModel wizard;
        wizard.Form_Load();
        wizard.Option1_Click(row.preset);
        EXPECT_EQ(gVoiceCount, row.voices);
        EXPECT_EQ(wizard.hScroll1Max, row.voices);
        EXPECT_EQ(Group(0), row.group0);
        EXPECT_EQ(Group(1), row.group1);
        // No preset here has a voice 20, yet it carries voice 1's group: a grouping preset fills
        // the table beyond the voices in use.
        EXPECT_EQ(Group(20), row.group1);
        EXPECT_EQ(gGroupBarlinesApart, row.barlinesApart);
        EXPECT_EQ(gLineLayouts[1].kind, row.hiddenLine1);
        if (row.voices > 1) {
            EXPECT_EQ(LastLine(), row.voices * 10 - 1);
        }
        for (int v = 0; v < row.voices; ++v) EXPECT_EQ(gVoiceInfo[v].notationType, row.types[v]) << v;
    }
}

TEST_F(NewScoreWizardTest, LowerStavesGetTheirClefs) {
    NewScoreWizardModel wizard;
    wizard.Form_Load();
    wizard.Option1_Click(1);  // piano: the left hand in the bass clef
    for (int line = 1; line <= LastLine(); line += 2) EXPECT_EQ(ClefOf(line), 2) << line;
    wizard.Option1_Click(5);  // singer and piano: the third voice
    for (int line = 2; line <= LastLine(); line += 3) EXPECT_EQ(ClefOf(line), 2) << line;

    // With numbered notation the piano preset writes no clef.
    ResetDocument();
    // The start notation has to be changed before the wizard loads, and after the reset, for the
    // preset to work on a numbered voice.
    gStartNotation = 1;
    NewScoreWizardModel numbered;
    numbered.Form_Load();
    numbered.Option1_Click(1);
    EXPECT_EQ(ClefOf(1), -1);
}

TEST_F(NewScoreWizardTest, PresetFiveAfterThePianoFreesTheSingersVoice) {
    NewScoreWizardModel wizard;
    wizard.Form_Load();
    wizard.Option1_Click(1);
    // Without this the test would prove nothing: voice 0 must really be in the piano's group 3
    // before preset 5 is asked to take it out again.
    ASSERT_EQ(Group(0), 3);
    wizard.Option1_Click(5);
    EXPECT_EQ(Group(0), 0);
    EXPECT_EQ(Group(1), 3);
}

TEST_F(NewScoreWizardTest, FourVoicePresetMakesTheFourthAPercussionVoice) {
    NewScoreWizardModel wizard;
    wizard.Form_Load();
    wizard.Option1_Click(4);
    EXPECT_EQ(gVoicePercussion[3], 1);
    EXPECT_EQ(gVoiceProgram[3], 35);
    // The percussion flag and program 35 are held twice, in the per-voice tables and in the state
    // of the first measure, and the preset has to fill both.
    const MeasureState& first = MeasureStateAt(0);
    EXPECT_EQ(first.voiceDrumFlag[3], 1);
    EXPECT_EQ(first.voiceProgram[3], 35);
    // Every drum map position of the first measure must hold the key DrumMapKey gives for voice 3.
    // Mind the argument order: DrumMap takes position then voice, DrumMapKey voice then position.
    for (int p = kDrumMapFirstPosition; p < kDrumMapFirstPosition + kDrumMapPositions; ++p)
        EXPECT_EQ(first.DrumMap(p, 3), DrumMapKey(3, p)) << p;
    for (int line = 3; line <= LastLine(); line += 4) EXPECT_EQ(ClefOf(line), 3) << line;
}

TEST_F(NewScoreWizardTest, MoreVoicesPresetKeepsOneVoiceAndGivesTheHint) {
    NewScoreWizardModel wizard;
    wizard.Form_Load();
    wizard.Option1_Click(8);
    EXPECT_EQ(gVoiceCount, 1);
    EXPECT_EQ(Messages(), std::vector<std::u16string>{gMsgAddVoicesHint});
}

TEST_F(NewScoreWizardTest, DefaultNotationBoxesAndTheVoiceChooser) {
    NewScoreWizardModel wizard;
    wizard.Form_Load();
    EXPECT_TRUE(wizard.check2);
    EXPECT_FALSE(wizard.check1);
    EXPECT_EQ(wizard.option6, 5);
    // The two boxes exclude each other, and choosing one also changes the notation of the existing
    // voice at once, without waiting for OK.
    wizard.Check1_MouseUp();
    EXPECT_TRUE(wizard.check1);
    EXPECT_FALSE(wizard.check2);
    EXPECT_EQ(gStartNotation, 1);
    EXPECT_EQ(gVoiceInfo[0].notationType, 1);
    wizard.Check2_MouseUp();
    EXPECT_EQ(gStartNotation, 5);

    wizard.Option1_Click(6);  // numbered over staff
    // The chooser counts voices from 1 while gVoiceInfo counts from 0, so choosing 2 shows the
    // notation of gVoiceInfo[1], which preset 6 made a staff (5).
    wizard.HScroll1_Change(2);
    EXPECT_EQ(wizard.option6, 5);
    EXPECT_EQ(wizard.captions["Label3"], u"第 2声部");
    wizard.HScroll1_Change(1);
    EXPECT_EQ(wizard.option6, 1);
    // The notation choice goes to the voice last picked in the chooser, here voice 1, which is why
    // the chooser is moved back first.
    wizard.Option6_Click(6);  // the first voice becomes a six-line staff
    EXPECT_EQ(gVoiceInfo[0].notationType, 6);
    EXPECT_TRUE(wizard.combo2Enabled);
}

TEST_F(NewScoreWizardTest, LineCountOnlyForStaffVoicesWithZeroStoredAsNone) {
    NewScoreWizardModel wizard;
    wizard.Form_Load();
    struct Case { int index; int stored; };
    // Two indexes are not stored as they are: 0 becomes -1, and -1, nothing selected, becomes 5.
    // The others, such as 3 and 8, are stored unchanged.
    for (Case c : {Case{0, -1}, Case{3, 3}, Case{-1, 5}, Case{8, 8}}) {
        wizard.Combo2_Click(c.index);
        EXPECT_EQ(gVoiceInfo[0].staffLineCount, c.stored) << c.index;
    }
    wizard.Option6_Click(1);
    // Read after the switch to numbered notation, so that anything the switch itself does to the
    // line count is not put down to Combo2_Click.
    const int16_t before = gVoiceInfo[0].staffLineCount;
    wizard.Combo2_Click(4);  // a numbered voice: nothing
    EXPECT_EQ(gVoiceInfo[0].staffLineCount, before);
}

TEST_F(NewScoreWizardTest, BarsPerRowItemsAndTheUntouchedBox) {
    NewScoreWizardModel wizard;
    // The box items store -1 to 2, so 3 is a value none of them can give. If loading the wizard
    // wrote the box back, the check after it would fail.
    gBarsPerRowMode = 3;  // from the configuration file
    wizard.Form_Load();
    EXPECT_EQ(gBarsPerRowMode, 3);
    for (int index = 0; index < 4; ++index) {
        wizard.Combo1_Click(index);
        // The stored mode is the index less one: the first item gives -1 and the fourth gives 2.
        EXPECT_EQ(gBarsPerRowMode, index - 1);
    }
    wizard.Option5_Click(1);
    EXPECT_EQ(gClickOnlyInput, 1);
}

TEST_F(NewScoreWizardTest, ScoreSizesAndOtherValuesChangeNothing) {
    struct Row { void (*size)(); int choice; float zoom; int spacing; };
    const Row rows[] = {
        {&设置风格2, 1, 0.8F, 33},
        {&设置风格3, 2, 0.85F, 45},
        {&设置风格1, 0, 1.0F, 60},
    };
    // The order of the rows matters: the last one leaves zoom 1.0 and spacing 60, the values the
    // loop after this one expects to find unchanged.
    for (const Row& row : rows) {
        row.size();
        EXPECT_EQ(gScoreSizeChoice, row.choice);
        EXPECT_EQ(gFontZoom, row.zoom);
        EXPECT_EQ(gSavedNoteSpacingY, row.spacing);
    }
    // 0.85 is the zoom that choice 2 sets, yet passed as an argument here it changes neither zoom
    // nor spacing.
    for (double other : {0.85, 0.7, 1.0000001}) {
        处理风格变化后的变量变动(other);
        EXPECT_EQ(gFontZoom, 1.0F);
        EXPECT_EQ(gSavedNoteSpacingY, 60);
    }
}

TEST_F(NewScoreWizardTest, TitleRules) {
    // The label 乐曲名: is cut from the front of the title. With nothing after it the title becomes
    // the "not set" text and a hint is shown; a different label, as in 乐曲:春天, counts as part of
    // the title.
    struct Row { std::u16string box; std::u16string title; bool hint; };
    const Row rows[] = {
        {u"乐曲名:", gMsgTitleNotSet, true},
        {u"乐曲名:春天", u"春天", false},
        {u"春天", u"春天", false},
        {u"乐曲:春天", u"乐曲:春天", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(QString::fromStdU16String(row.box).toUtf8()));
        ResetDocument();
        boxes.boxes.shown.clear();
        NewScoreWizardModel wizard;
        wizard.Form_Load();
        wizard.text4 = row.box;
        wizard.text1 = u"作曲:甲";
        wizard.OKButton_Click();
        EXPECT_EQ(gScoreTitle, row.title);
        EXPECT_EQ(gComposerText, u"作曲:甲");  // the label stays
        // The lyricist box was never touched, so its bare label is what OK stores.
        EXPECT_EQ(gLyricistText, u"作词:");
        EXPECT_EQ(Messages().size(), row.hint ? 1U : 0U);
        EXPECT_TRUE(wizard.unloaded);
    }
}

TEST_F(NewScoreWizardTest, OkAddsBarlinesAndTheFinalBarline) {
    NewScoreWizardModel wizard;
    wizard.Form_Load();
    wizard.Option1_Click(2);
    wizard.Combo1_Click(2);  // four bars a row
    wizard.text4 = u"乐曲名:歌";
    // Marked as modified beforehand, so that the 0 checked at the end is known to come from OK.
    gScoreModified = 1;
    wizard.OKButton_Click();
    EXPECT_FALSE(Barlines(0).empty());
    EXPECT_FALSE(Barlines(1).empty());
    const int lastSystem = LastLine() - gVoiceCount + 1;
    bool final = false;
    for (int c = gFirstColumn; c <= gEndColumn + 2; ++c)
        if (GetItemAttr(c, lastSystem, kSlotBarline, kAttrCode) == kCodeFinalBarline) final = true;
    EXPECT_TRUE(final);
    EXPECT_EQ(gScoreModified, 0);
}

TEST_F(NewScoreWizardTest, VoiceSettingsButtonLeavesTheWizardWaitingUntilItCloses) {
    // Static, because the lambda captures nothing and could not reach a local. The assignment
    // below resets it if the test runs again in the same process.
    static int opened = 0;
    opened = 0;
    WizardShowVoiceSettings = [] { ++opened; };
    NewScoreWizardModel wizard;
    wizard.Form_Load();
    wizard.Command1_Click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(gWizardAwaitsVoiceSettings, 1);
    wizard.Form_QueryUnload();
    EXPECT_EQ(gWizardAwaitsVoiceSettings, 0);
}

TEST_F(NewScoreWizardTest, ScreenStylesSetA4InTheirOrientation) {
    NewScoreWizardModel wizard;
    wizard.Form_Load();
    wizard.Option2_Click();
    EXPECT_EQ(SeZiWindow.Combo1Text, u"A4");
    // Option2 is 1 for landscape and 0 for portrait; the comparison of paper width with height
    // confirms that the sizes were turned as well.
    EXPECT_EQ(SeZiWindow.Option2, 1);
    EXPECT_GT(gSavedPaperWidth, gSavedPaperHeight);
    wizard.Option7_Click();
    EXPECT_EQ(SeZiWindow.Option2, 0);
    EXPECT_LT(gSavedPaperWidth, gSavedPaperHeight);
}

TEST_F(NewScoreWizardTest, TemplateButtonsLoadTheBuiltInTemplatesAndAskForAFileOnlyForTheirOwn) {
    static int asked = -1;
    asked = -1;
    // Stands in for the template chooser and records the index it was asked for. While asked stays
    // -1, no button has gone through this hook.
    WizardApplyTemplate = [](int32_t index) {
        asked = index;
        return false;
    };
    NewScoreWizardModel wizard;
    wizard.Form_Load();
    for (int index : {0, 2, 3, 5}) {
        wizard.Command3_Click(index);
        EXPECT_EQ(asked, -1) << index;
    }
    // The program's template files are read (without them in the resources the reader says so
    // and the layout stays); only "调入模板" asks for a file.
    wizard.Command3_Click(6);
    EXPECT_EQ(asked, 6);
}

TEST_F(NewScoreWizardTest, CaptionsInBothScripts) {
    struct Row { int32_t language; std::u16string form, preset7, label3; };
    const Row rows[] = {
        {0, u"Notarion向导", u"线简对照谱", u"第 12声部"},
        {1, u"Notarion嚮導", u"線簡對照譜", u"第 12聲部"},
    };
    for (const Row& row : rows) {
        // The language is set and the global texts rebuilt before the wizard is created, so that
        // Form_Load takes its captions in that script.
        gLanguage = row.language;
        ApplyGlobalTexts();
        NewScoreWizardModel wizard;
        wizard.Form_Load();
        EXPECT_EQ(wizard.captions["form"], row.form);
        EXPECT_EQ(wizard.captions["Option1_7"], row.preset7);
        // The limit is raised by hand so that voice 12 can be chosen and its two-digit caption
        // checked without creating twelve voices.
        wizard.hScroll1Max = 12;
        wizard.HScroll1_Change(12);
        EXPECT_EQ(wizard.captions["Label3"], row.label3);
    }
}

TEST_F(NewScoreWizardTest, DialogDrivenByClicksAndTyping) {
    NewScoreWizardDialog dialog;
    dialog.show();
    auto* preset = dialog.findChild<QRadioButton*>(QStringLiteral("Option1_2"));
    ASSERT_NE(preset, nullptr);
    QTest::mouseClick(preset, Qt::LeftButton);
    EXPECT_EQ(gVoiceCount, 2);
    auto* title = dialog.findChild<QLineEdit*>(QStringLiteral("Text4"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("乐曲名:"));
    title->setFocus();
    // Puts the cursor behind the label without selecting it, so the box reads 乐曲名:Song and OK
    // stores just Song.
    title->end(false);
    QTest::keyClicks(title, QStringLiteral("Song"));
    auto* numbered = dialog.findChild<QCheckBox*>(QStringLiteral("Check1"));
    // Aimed at the left end, where the indicator is, because a click on the blank part of a wide
    // check box does not toggle it.
    QTest::mouseClick(numbered, Qt::LeftButton, {}, QPoint(4, numbered->height() / 2));
    EXPECT_EQ(gStartNotation, 1);
    SaveShot(dialog, "wizard.png");
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    EXPECT_EQ(gScoreTitle, u"Song");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Notarion向导"));
}


// A new score from the wizard, OK pressed, with three bars a row.
void MakeWizardScore(int preset) {
    NewScoreWizardModel wizard;
    wizard.Form_Load();
    wizard.Option1_Click(preset);
    wizard.Combo1_Click(1);
    // Text after the label keeps OK from showing the missing-title hint.
    wizard.text4 = u"乐曲名:新歌";
    wizard.OKButton_Click();
}

// A few quarter notes at the start of every line of the first system, in each line's notation.
void TypeAFewNotes() {
    for (int line = 0; line < gVoiceCount; ++line)
        for (int n = 0; n < 3; ++n) {
            const int column = gFirstNoteColumn + 1 + n;
            // Asked line by line, since presets 6 and 7 mix numbered and staff voices in one
            // system and each kind needs its own way of entering notes.
            if (IsStaffVoiceRow(line)) StaffNote(column, line, 17 - n, 12);
            else Note(column, line, n + 1);
        }
}

// Adds saving and reopening to the wizard tests. Each round uses the same path, so a later save
// replaces the earlier file.
class WizardScoreReopenTest : public NewScoreWizardTest {
protected:
    std::u16string SavedPath() const { return PathText(dataDir.Path() / "新 歌.mjp"); }
    void SaveAndReopen() {
        ASSERT_TRUE(SaveScoreFile(SavedPath()));
        // Cleared between saving and opening, so that the messages and questions counted
        // afterwards come from opening alone.
        boxes.boxes.shown.clear();
        ASSERT_TRUE(OpenScoreFile(SavedPath()));
    }
    int EmptyRowsQuestions() const {
        return static_cast<int>(std::count_if(boxes.boxes.shown.begin(), boxes.boxes.shown.end(),
            [](const auto& box) { return box.title == gMsgExtraEmptyRows; }));
    }
};

TEST_F(WizardScoreReopenTest, EveryPresetWithAFewNotesReopensWithoutAQuestion) {
    for (int notation : {1, 5})
        for (int preset = 0; preset <= 8; ++preset) {
            SCOPED_TRACE(testing::Message() << "notation " << notation << " preset " << preset);
            ResetDocument();
            gStartNotation = notation;
            MakeWizardScore(preset);
            TypeAFewNotes();
            // Voice count and barlines are copied before the save, because opening the file
            // replaces the globals they are read from.
            const int voices = gVoiceCount;
            std::vector<std::vector<int>> barlines;
            for (int line = 0; line < voices; ++line) barlines.push_back(Barlines(line));
            SaveAndReopen();
            EXPECT_EQ(Messages(), std::vector<std::u16string>{});
            EXPECT_EQ(gVoiceCount, voices);
            // The rows nobody wrote into are left out; the final barline closes what was written.
            EXPECT_EQ(LastLine(), voices - 1);
            for (int line = 0; line < voices; ++line) {
                std::vector<int> expected = barlines[static_cast<size_t>(line)];
                // The final barline belongs in column gEndColumn - 1. If the wizard already had a
                // barline there the list stays as it is; otherwise that column is added at the
                // end.
                if (std::find(expected.begin(), expected.end(), gEndColumn - 1) == expected.end())
                    expected.push_back(gEndColumn - 1);
                EXPECT_EQ(Barlines(line), expected) << line;
                EXPECT_EQ(GetItemAttr(gEndColumn - 1, line, kSlotBarline, kAttrCode), kCodeFinalBarline)
                    << line;
                EXPECT_TRUE(RangeHasNotes(line, line)) << line;
            }
        }
}

TEST_F(WizardScoreReopenTest, RowsWrittenIntoOrAddedAreKeptAndBlankRowsAtTheEndAreAskedAbout) {
    struct Case {
        const char* what;
        std::function<void()> edit;
        int lastLine;   // of the score read back (two voices)
        bool question;  // the empty-rows question on opening
    };
    const Case cases[] = {
        {"notes in the fourth system", [] { Note(gFirstNoteColumn + 1, 6, 5); }, 7, true},
        {"a voice name on a row of the sixth system",
         [] {
             gLineLayouts[10].text = u"女声";
             gLineLayouts[10].customised = 1;
         },
         11, true},
        {"a system added at the end", [] { Command3_Click(); }, 21, true},
        {"a lyric on the last row", [] { LyricTextOfLine(19) = u"啊"; }, 19, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDocument();
        gStartNotation = 1;
        MakeWizardScore(2);
        TypeAFewNotes();
        c.edit();
        boxes.boxes.QueueAnswer(kAnswerNo);  // keep the rows when asked
        SaveAndReopen();
        EXPECT_EQ(LastLine(), c.lastLine);
        // A score of more than a page may also be told that a page break falls inside a system.
        EXPECT_EQ(EmptyRowsQuestions(), c.question ? 1 : 0);
    }
}

TEST_F(WizardScoreReopenTest, APageTextKeepsTheSystemThatBeginsItsPage) {
    gStartNotation = 1;
    MakeWizardScore(0);
    TypeAFewNotes();
    // A second page is needed: on a score of one page the text would sit on the page that begins
    // with the notes, and no blank row would depend on it.
    ASSERT_GE(gLastPageIndex, 1);
    const PageRecord& lastPage = gPageTable[gLastPageIndex];
    // The page table counts shown lines, so the number is mapped back to a score line. With one
    // voice a system is one line, which makes this the last line kept.
    const int firstLineOfPage = gShownLineToLine[lastPage.firstLine];
    gPageTable[gLastPageIndex].freeText = u"第二段";
    boxes.boxes.QueueAnswer(kAnswerNo);
    SaveAndReopen();
    EXPECT_EQ(LastLine(), firstLineOfPage);
    EXPECT_EQ(gPageTable[gLastPageIndex].freeText, u"第二段");
}

TEST_F(WizardScoreReopenTest, AScoreReadFromAFileKeepsItsBlankRowsAndTheirQuestion) {
    gStartNotation = 1;
    MakeWizardScore(0);
    TypeAFewNotes();
    Command3_Click();  // ten empty systems after the notes
    boxes.boxes.QueueAnswer(kAnswerNo);
    SaveAndReopen();
    EXPECT_EQ(EmptyRowsQuestions(), 1);
    ASSERT_EQ(LastLine(), 10);
    // Saved again as read, the blank rows are the file's own: they stay and are asked about.
    boxes.boxes.QueueAnswer(kAnswerYes);
    SaveAndReopen();
    EXPECT_EQ(EmptyRowsQuestions(), 1);
    // Yes removes the empty systems down to the last three rows that hold a note among them.
    EXPECT_EQ(LastLine(), 2);
    EXPECT_EQ(GetItemAttr(gEndColumn - 1, 2, kSlotBarline, kAttrCode), kCodeFinalBarline);
}

}  // namespace
}  // namespace notarion
