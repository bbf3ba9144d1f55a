// What a save writes and what closing asks after edits left half done or taken back, on the real
// main window at 1024 x 768 over tests/files/row_start_barline/signed_after_sixteenth.mjp (two
// staff voices in 2/4).
//
// A slur between its two clicks (or a numbered slur between its keys "[" and "]"): the first click writes the slur's head into the score, where the
// second click finds it. "存盘", "另存为" and the autosave made then write what a save of the score
// as opened writes, without the head, and the files reopen with no slur begun and left open; the
// page keeps the head, and the second click still finishes the slur, which the next save writes
// whole.
//
// A volta's start between the volta's two clicks is left out of a save the same way: the file
// reopens without the question about a volta start without its end.
//
// A `::` clicked on a barline and undone: a save would write the file as opened, so replacing or
// closing the score ("调入旧曲", a recent file, "开始新曲", "调入MIDI", "退出系统") asks nothing; the
// same `::` left standing is asked about on every one of those paths. A slur's or a volta's first
// click alone asks nothing there either, a save writing the file as opened; after the `::`, the
// question comes, and "是" saves the `::` without the slur's head.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/main_window_timers.h"
#include "app/options.h"
#include "app/recent_files.h"
#include "base/codec.h"
#include "files/score_file.h"
#include "input/key_entry.h"
#include "input/tool_state.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/input_modes.h"
#include "model/arc_marks.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "score_folder_fixture.h"
#include "support/test_world.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kSlurTool = 52;
constexpr int kVoltaTool = 24;  // "跳房子"
constexpr int kRepeatEndStartTool = 56;  // "::"
constexpr const char* kSignedScore = "signed_after_sixteenth.mjp";
constexpr const char* kOtherScore = "thirty_two_quarters.mjp";
constexpr const char* kMidiFile = "thirty_two_quarters.mid";
// The first quarter of the score's first row, voice 1, and the eighth after it.
constexpr int kHeadSlot = 20, kTailSlot = 21;

fs::path Fixture(const char* name) {
    return fs::path(NOTARION_TEST_DIR) / ".." / "files" / "row_start_barline" / name;
}
constexpr const char* kKeysScore = "one_voice.mjp";
fs::path KeysFixture() { return fs::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / kKeysScore; }
constexpr int32_t kKeysColumn = 12;  // a column the keys score's first row leaves empty

// The slur ends the score holds: heads and tails of every item's text, staff markers and
// numbered marks alike.
struct SlurEnds {
    int heads = 0;
    int tails = 0;
};
SlurEnds SlurEndsOfScore() {
    SlurEnds ends;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column)
            for (int32_t n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item == nullptr || item->text.empty()) continue;
                const std::u16string text(item->text.str());
                ArcMarkerFields f;
                if (ParseArcMarker(text, kSlurHeadKind, f) || JianpuArcMarkNames(text, u"圆滑头") == 1) ++ends.heads;
                if (ParseArcMarker(text, kSlurTailKind, f) || JianpuArcMarkNames(text, u"圆滑尾") == 1) ++ends.tails;
            }
    // A numbered slur end on a slot without a note: an anchor without text.
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstColumn; column < gEndColumn && !IsStaffVoiceRow(line); ++column)
            for (int32_t n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item == nullptr || !item->text.empty()) continue;
                if (item->code == kCodeSlurStart) ++ends.heads;
                if (item->code == kCodeSlurEnd) ++ends.tails;
            }
    return ends;
}

// The volta starts and ends of the score's slot 16, line by line.
struct VoltaEnds {
    int starts = 0;
    int ends = 0;
};
VoltaEnds VoltaEndsOfScore() {
    VoltaEnds ends;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
            if (!HasItemAtSlot(column, line, kSlotMarkAbove)) continue;
            if (ItemCodeAtSlot(column, line, kSlotMarkAbove) == kCodeVoltaStart) ++ends.starts;
            if (ItemCodeAtSlot(column, line, kSlotMarkAbove) == kCodeVoltaEnd) ++ends.ends;
        }
    return ends;
}

// Closes the next modal window as its close box does (the slur's curve dialog).
void CloseNextModalWindow() {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            window->close();
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

class UnfinishedEditsSaveWindowTest : public VoiceSettingsWindowTest {
protected:
    UnfinishedEditsSaveWindowTest() : VoiceSettingsWindowTest("unfinished_edits_save") {}
    void SetUp() override {
        VoiceSettingsWindowTest::SetUp();
        InstallMidiFileWindows();
        // As much room as a 1024 x 768 screen gives the window.
        form_->resize(1024, 740);
        SettleEventLoop();
    }
    void TearDown() override {
        gSettingsFloats[kSettingExiting] = 0.0f;
        VoiceSettingsWindowTest::TearDown();
    }

    // A fresh copy of the fixture `name` in the test's folder, opened through "调入旧曲".
    fs::path OpenCopy(const char* name) {
        const fs::path copy = folder / name;
        fs::remove(copy);
        fs::copy_file(Fixture(name), copy);
        MenuOpen(copy);
        EXPECT_EQ(gScoreFilePath, copy.u16string()) << "opened";
        return copy;
    }
    // The bytes a save of the open score writes.
    static std::string SaveBytes() {
        return EncodeGb18030(ScoreFileText(gScoreFilePath, 0, ScoreLastLine(), false));
    }
    // The times the save question was shown since the boxes were last cleared.
    int SaveQuestions() const {
        int asked = 0;
        for (const auto& box : boxes.boxes.shown)
            if (box.text == gMsgFileModifiedSave) ++asked;
        return asked;
    }
    // The times the question about a volta start without its end was shown since the boxes were
    // last cleared.
    int VoltaQuestions() const {
        int asked = 0;
        for (const auto& box : boxes.boxes.shown)
            if (box.text.ends_with(gMsgVoltaUnpaired)) ++asked;
        return asked;
    }
    // A copy of tests/files/golden/one_voice.mjp (one numbered voice) opened, numbered notes
    // typed with the keys, the cursor on kKeysColumn of the first row.
    fs::path OpenForKeys() {
        const fs::path file = folder / kKeysScore;
        fs::remove(file);
        fs::copy_file(KeysFixture(), file);
        MenuOpen(file);
        EXPECT_EQ(gScoreFilePath, file.u16string());
        EXPECT_FALSE(IsStaffVoiceRow(0));
        gClickOnlyInput = 0;
        gSlideInputMode = 0;
        gJianpuKeyInput = 1;
        ResetEntryModes();
        gCursorColumn = kKeysColumn;
        gCursorLine = 0;
        return file;
    }
    // The volta tool, its number "1." chosen in its window 设置跳转.
    void ChooseVoltaTool() {
        ArmDialog({"Command1_1", "Command2"});
        Click(kVoltaTool);
    }
};


TEST_F(UnfinishedEditsSaveWindowTest, ASaveBetweenASlursTwoClicksLeavesItsHeadOut) {
    const fs::path file = OpenCopy(kSignedScore);
    const int32_t first = gFirstNoteColumn, second = gFirstNoteColumn + 1;
    ASSERT_EQ(ItemCodeAtSlot(first, 0, kHeadSlot), kCodeStaffNote);
    ASSERT_EQ(ItemCodeAtSlot(second, 0, kTailSlot), kCodeStaffNote);
    ASSERT_EQ(SlurEndsOfScore().heads, 0);
    // What a save of the score as opened writes.
    Menu("m14");  // "存盘"
    const std::string original = FileBytes(file);
    ASSERT_FALSE(original.empty());

    // The first click: the score holds the head for the second click.
    ASSERT_NO_FATAL_FAILURE(Click(kSlurTool));
    ClickCanvas(Qt::LeftButton, At(first, 0, kHeadSlot));
    ASSERT_EQ(gTwoClickStep, 1) << "the slur waits for its second click";
    ASSERT_EQ(SlurEndsOfScore().heads, 1) << "the head is in the score";
    Shoot(*form_, "slur_half_entered");

    // "存盘", "另存为" and the autosave write the file as opened.
    boxes.boxes.shown.clear();
    Menu("m14");
    EXPECT_TRUE(FileBytes(file) == original) << "存盘";
    const fs::path copy = folder / "saved_half_entered.mjp";
    MenuSaveAs(copy);
    EXPECT_TRUE(FileBytes(copy) == original) << "另存为";
    const int32_t autosaveOff = gAutosaveOff;
    ResetMainWindowTimers();
    gAutosaveOff = 0;
    fs::remove(AutosavePath());
    ASSERT_NO_FATAL_FAILURE(OneAutosavePeriod());
    gAutosaveOff = autosaveOff;
    ASSERT_TRUE(fs::exists(AutosavePath())) << "autosaved";
    EXPECT_TRUE(FileBytes(AutosavePath()) == original) << "the autosave";
    fs::remove(AutosavePath());
    EXPECT_EQ(SaveQuestions(), 0);

    // The page kept the head: the second click finishes the slur, and a save writes it whole.
    EXPECT_EQ(gTwoClickStep, 1) << "the slur still waits for its second click";
    CloseNextModalWindow();  // the curve dialog
    ClickCanvas(Qt::LeftButton, At(second, 0, kTailSlot));
    ASSERT_EQ(gTwoClickStep, 2) << "the slur finished";
    ASSERT_EQ(SlurEndsOfScore().heads, 1);
    ASSERT_EQ(SlurEndsOfScore().tails, 1);
    ASSERT_EQ(gScoreFilePath, copy.u16string()) << "the score is the one saved last";
    Menu("m14");
    EXPECT_FALSE(FileBytes(copy) == original) << "the slur saved";

    // The file saved between the clicks reopens with no slur; the one saved after, with the slur.
    MenuOpen(file);
    ASSERT_EQ(gScoreFilePath, file.u16string());
    EXPECT_EQ(SlurEndsOfScore().heads, 0) << "reopened: no slur begun";
    EXPECT_EQ(SlurEndsOfScore().tails, 0);
    MenuOpen(copy);
    ASSERT_EQ(gScoreFilePath, copy.u16string());
    EXPECT_EQ(SlurEndsOfScore().heads, 1) << "reopened: the finished slur";
    EXPECT_EQ(SlurEndsOfScore().tails, 1);
}

// A volta's first click writes its start through both lines of the system, where the second
// click finds it; a save between the two writes the file as opened, which reopens with no volta
// start and without the question about a start without its end. The second click finishes the
// volta, which the next save writes whole and the file reopens with, without the question.
TEST_F(UnfinishedEditsSaveWindowTest, ASaveBetweenAVoltasTwoClicksLeavesItsStartOut) {
    const fs::path file = OpenCopy(kSignedScore);
    const int32_t start = gFirstNoteColumn, end = gFirstNoteColumn + 3;
    ASSERT_EQ(gVoiceCount, 2);
    ASSERT_EQ(VoltaEndsOfScore().starts, 0);
    ASSERT_EQ(VoltaEndsOfScore().ends, 0);
    Menu("m14");  // "存盘"
    const std::string original = FileBytes(file);
    ASSERT_FALSE(original.empty());

    ASSERT_NO_FATAL_FAILURE(ChooseVoltaTool());
    ClickCanvas(Qt::LeftButton, At(start, 0, kSlotMarkAbove));
    ASSERT_EQ(gTwoClickStep, 1) << "the volta waits for its second click";
    ASSERT_EQ(VoltaEndsOfScore().starts, 2) << "the start through the system's two lines";
    Shoot(*form_, "volta_half_entered");

    boxes.boxes.shown.clear();
    Menu("m14");
    EXPECT_TRUE(FileBytes(file) == original) << "存盘";
    const fs::path copy = folder / "saved_volta_half_entered.mjp";
    MenuSaveAs(copy);
    EXPECT_TRUE(FileBytes(copy) == original) << "另存为";
    EXPECT_EQ(SaveQuestions(), 0);

    EXPECT_EQ(gTwoClickStep, 1) << "the volta still waits for its second click";
    ClickCanvas(Qt::LeftButton, At(end, 0, kSlotMarkAbove));
    ASSERT_EQ(gTwoClickStep, 0) << "the volta finished";
    ASSERT_EQ(VoltaEndsOfScore().starts, 2);
    ASSERT_EQ(VoltaEndsOfScore().ends, 2);
    ASSERT_EQ(gScoreFilePath, copy.u16string());
    Menu("m14");
    EXPECT_FALSE(FileBytes(copy) == original) << "the volta saved";

    boxes.boxes.shown.clear();
    MenuOpen(file);
    ASSERT_EQ(gScoreFilePath, file.u16string());
    EXPECT_EQ(VoltaQuestions(), 0) << "reopened after the first click: nothing to repair";
    EXPECT_EQ(VoltaEndsOfScore().starts, 0) << "reopened: no volta begun";
    EXPECT_EQ(VoltaEndsOfScore().ends, 0);
    MenuOpen(copy);
    ASSERT_EQ(gScoreFilePath, copy.u16string());
    EXPECT_EQ(VoltaQuestions(), 0) << "reopened after the second click: nothing to repair";
    EXPECT_EQ(VoltaEndsOfScore().starts, 2) << "reopened: the finished volta";
    EXPECT_EQ(VoltaEndsOfScore().ends, 2);
}

// The keys of a numbered slur on tests/files/golden/one_voice.mjp (one numbered voice): a note,
// "[", a note typed; "存盘" then writes the notes without the slur's head, and the file reopens
// with no slur begun. "]" ends the slur, and the next save writes it whole.
TEST_F(UnfinishedEditsSaveWindowTest, ASaveBeforeATypedSlursClosingKeyLeavesItsHeadOut) {
    const fs::path file = OpenForKeys();
    const SlurEnds opened = SlurEndsOfScore();
    for (Qt::Key key : {Qt::Key_3, Qt::Key_BracketLeft, Qt::Key_5}) {
        QTest::keyClick(Canvas(), key);
        SettleEventLoop();
    }
    ASSERT_EQ(SlurEndsOfScore().heads, opened.heads + 1) << "the head typed";
    ASSERT_EQ(SlurEndsOfScore().tails, opened.tails);
    const int32_t cursor = gCursorColumn;

    Menu("m14");  // "存盘"
    const fs::path copy = folder / "typed_half.mjp";
    fs::copy_file(file, copy);
    QTest::keyClick(Canvas(), Qt::Key_BracketRight);
    SettleEventLoop();
    ASSERT_EQ(SlurEndsOfScore().heads, opened.heads + 1);
    ASSERT_EQ(SlurEndsOfScore().tails, opened.tails + 1) << "the slur ended";
    Menu("m14");

    MenuOpen(copy);
    ASSERT_EQ(gScoreFilePath, copy.u16string());
    EXPECT_EQ(SlurEndsOfScore().heads, opened.heads) << "reopened: no slur begun";
    EXPECT_EQ(SlurEndsOfScore().tails, opened.tails);
    int notes = 0;
    for (int32_t column = kKeysColumn; column < cursor; ++column)
        if (ItemCodeAtSlot(column, 0, kSlotMiddle) == kCodeJianpuNote) ++notes;
    EXPECT_EQ(notes, 2) << "the notes typed are saved";
    MenuOpen(file);
    ASSERT_EQ(gScoreFilePath, file.u16string());
    EXPECT_EQ(SlurEndsOfScore().heads, opened.heads + 1) << "reopened: the ended slur";
    EXPECT_EQ(SlurEndsOfScore().tails, opened.tails + 1);
}

// A slur head typed with "[" alone, its closing key not come: a save would write the file as
// opened, and "调入旧曲" asks nothing.
TEST_F(UnfinishedEditsSaveWindowTest, ATypedSlurHeadAloneAsksNothingWhenTheScoreIsReplaced) {
    const fs::path other = folder / kSignedScore;
    fs::copy_file(Fixture(kSignedScore), other);
    const fs::path file = OpenForKeys();
    const SlurEnds opened = SlurEndsOfScore();
    QTest::keyClick(Canvas(), Qt::Key_BracketLeft);
    SettleEventLoop();
    ASSERT_EQ(SlurEndsOfScore().heads, opened.heads + 1) << "the head typed";
    ASSERT_EQ(gTwoClickStep, 1) << "the slur waits for its closing key";
    boxes.boxes.shown.clear();
    MenuOpen(other);
    EXPECT_EQ(gScoreFilePath, other.u16string()) << "replaced";
    EXPECT_EQ(SaveQuestions(), 0) << "the head alone";
    EXPECT_TRUE(FileBytes(file) == FileBytes(KeysFixture())) << "nothing saved";
}

// A slur head typed in one score ("3 [") whose closing key never came, the score replaced ("否"
// to the save question) by a score with a whole slur begun in the same place: "存盘" writes that
// score's slur whole.
TEST_F(UnfinishedEditsSaveWindowTest, AHeadTypedInAReplacedScoreLeavesNothingOutOfTheNextOne) {
    const fs::path other = folder / "whole_slur.mjp";
    OpenForKeys();
    for (Qt::Key key : {Qt::Key_3, Qt::Key_BracketLeft, Qt::Key_5, Qt::Key_BracketRight}) {
        QTest::keyClick(Canvas(), key);
        SettleEventLoop();
    }
    MenuSaveAs(other);
    ASSERT_EQ(gScoreFilePath, other.u16string());
    const SlurEnds whole = SlurEndsOfScore();
    const std::string saved = FileBytes(other);

    OpenForKeys();
    for (Qt::Key key : {Qt::Key_3, Qt::Key_BracketLeft}) {
        QTest::keyClick(Canvas(), key);
        SettleEventLoop();
    }
    ASSERT_EQ(gTwoClickStep, 1) << "the slur waits for its closing key";
    MenuOpen(other);
    ASSERT_EQ(gScoreFilePath, other.u16string());
    ASSERT_EQ(SlurEndsOfScore().heads, whole.heads);
    Menu("m14");  // "存盘"
    EXPECT_TRUE(FileBytes(other) == saved) << "the slur saved whole";
}

// The paths that close or replace the score, each with a check that it went ahead. Exit comes
// last: after it the window is gone.
struct LeavingPath {
    const char* name;
    std::function<void()> run;
};

class SaveQuestionAfterUndo : public UnfinishedEditsSaveWindowTest {
protected:
    // The fixture opened with kOtherScore opened before it (the recent file).
    void OpenAfterOther() {
        OpenCopy(kOtherScore);
        OpenCopy(kSignedScore);
        ASSERT_EQ(KSLQM[1], (folder / kOtherScore).u16string()) << "the recent file";
    }
    // The first click of a slur on the first row's first quarter, or of a volta over it, and the
    // first end it wrote into the score.
    struct FirstClick {
        const char* name;
        std::function<void()> chooseTool;
        int slot;
        std::function<bool()> written;
    };
    std::vector<FirstClick> FirstClicks() {
        return {
            {"slur", [this] { Click(kSlurTool); }, kHeadSlot, [] { return SlurEndsOfScore().heads == 1; }},
            {"volta", [this] { ChooseVoltaTool(); }, kSlotMarkAbove,
             [] { return VoltaEndsOfScore().starts == 2; }},
        };
    }
    void FirstClickOf(const FirstClick& click) {
        ASSERT_NO_FATAL_FAILURE(click.chooseTool());
        ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn, 0, click.slot));
        ASSERT_EQ(gTwoClickStep, 1) << "waits for its second click";
        ASSERT_TRUE(click.written()) << "the first end is in the score";
        boxes.boxes.shown.clear();
    }

    // The fixture opened as OpenAfterOther opens it, and a `::` clicked
    // on the barline before the first row's sharp; `undo` takes it back.
    void EditScore(bool undo) {
        ASSERT_NO_FATAL_FAILURE(OpenAfterOther());
        const std::string asOpened = SaveBytes();
        const int32_t bar = gFirstNoteColumn + 4;
        ASSERT_EQ(ItemCodeAtSlot(bar, 0, kSlotBarline), kCodeBarline);
        ASSERT_NO_FATAL_FAILURE(Click(kRepeatEndStartTool));
        ClickCanvas(Qt::LeftButton, At(bar, 0, kSlotMiddle));
        ASSERT_EQ(ItemCodeAtSlot(bar, 0, kSlotBarline), kCodeRepeatEndStart) << "the :: given";
        if (undo) {
            Menu("undofh");
            ASSERT_EQ(ItemCodeAtSlot(bar, 0, kSlotBarline), kCodeBarline) << "undone";
            ASSERT_TRUE(SaveBytes() == asOpened) << "a save writes the score as opened";
        }
        boxes.boxes.shown.clear();
    }
    // The paths that replace the score, with kMidiFile copied into the test's folder for "调入MIDI".
    std::vector<LeavingPath> ReplacingPaths() {
        const fs::path midi = folder / kMidiFile;
        fs::remove(midi);
        fs::copy_file(Fixture(kMidiFile), midi);
        return {
            {"调入旧曲",
             [this] {
                 MenuOpen(folder / kOtherScore);
                 EXPECT_EQ(gScoreFilePath, (folder / kOtherScore).u16string());
             }},
            {"a recent file",
             [this] {
                 Menu("KSLQM_1");
                 EXPECT_EQ(gScoreFilePath, (folder / kOtherScore).u16string());
             }},
            {"开始新曲",
             [this] {
                 NewPresetScore(0, true);
                 EXPECT_TRUE(gScoreFilePath.empty());
             }},
            {"调入MIDI",
             [this, midi] {
                 MenuImportMidi(dialogs, midi);
                 EXPECT_EQ(gScoreFilePath, fs::path(midi).replace_extension(".mus").u16string());
             }},
        };
    }
};

TEST_F(SaveQuestionAfterUndo, AsksNothingWhereASaveWritesTheFileAsOpened) {
    const std::vector<LeavingPath> paths = ReplacingPaths();
    for (const LeavingPath& path : paths) {
        SCOPED_TRACE(path.name);
        // Left standing, the :: is asked about ("否": the path goes on without saving).
        ASSERT_NO_FATAL_FAILURE(EditScore(false));
        path.run();
        EXPECT_EQ(SaveQuestions(), 1) << "the edit left standing";
        // Undone, a save writes the file as opened: nothing is asked.
        ASSERT_NO_FATAL_FAILURE(EditScore(true));
        path.run();
        EXPECT_EQ(SaveQuestions(), 0) << "the edit undone";
        EXPECT_TRUE(FileBytes(folder / kSignedScore) == FileBytes(Fixture(kSignedScore))) << "nothing saved";
    }

    // "退出系统": the :: left standing is asked about ("取消" keeps the window); undone, the
    // program closes without a question.
    ASSERT_NO_FATAL_FAILURE(EditScore(false));
    boxes.boxes.QueueAnswer(kAnswerCancel);
    Menu("m16");
    EXPECT_EQ(SaveQuestions(), 1) << "exit, the edit left standing";
    ASSERT_TRUE(form_->isVisible()) << "cancelled";
    ASSERT_NO_FATAL_FAILURE(EditScore(true));
    Menu("m16");
    EXPECT_EQ(SaveQuestions(), 0) << "exit, the edit undone";
    EXPECT_FALSE(form_->isVisible()) << "the program closed";
    EXPECT_TRUE(FileBytes(folder / kSignedScore) == FileBytes(Fixture(kSignedScore))) << "nothing saved";
}

// A slur's or a volta's first click alone: a save would write the file as opened (the first end
// left out), so no path that replaces or closes the score asks.
TEST_F(SaveQuestionAfterUndo, AFirstClickOfASlurOrVoltaAloneAsksNothing) {
    const std::vector<LeavingPath> paths = ReplacingPaths();
    for (const FirstClick& click : FirstClicks()) {
        for (const LeavingPath& path : paths) {
            SCOPED_TRACE(testing::Message() << click.name << ", " << path.name);
            ASSERT_NO_FATAL_FAILURE(OpenAfterOther());
            ASSERT_NO_FATAL_FAILURE(FirstClickOf(click));
            path.run();
            EXPECT_EQ(SaveQuestions(), 0) << "the first click alone";
            EXPECT_TRUE(FileBytes(folder / kSignedScore) == FileBytes(Fixture(kSignedScore))) << "nothing saved";
        }
    }
    // "退出系统" after a volta's first click closes the program without a question.
    ASSERT_NO_FATAL_FAILURE(OpenAfterOther());
    ASSERT_NO_FATAL_FAILURE(FirstClickOf(FirstClicks().back()));
    Menu("m16");
    EXPECT_EQ(SaveQuestions(), 0) << "exit after the first click alone";
    EXPECT_FALSE(form_->isVisible()) << "the program closed";
    EXPECT_TRUE(FileBytes(folder / kSignedScore) == FileBytes(Fixture(kSignedScore))) << "nothing saved";
}

// A `::` and then a slur's or a volta's first click: "调入旧曲" asks about the `::`, and "是"
// saves it without the first end; the file reopens with the `::`, no slur or volta begun and no
// question about a volta start without its end.
TEST_F(SaveQuestionAfterUndo, AnEditBeforeAFirstClickIsAskedAboutAndSavedWithoutTheFirstEnd) {
    for (const FirstClick& click : FirstClicks()) {
        SCOPED_TRACE(click.name);
        ASSERT_NO_FATAL_FAILURE(EditScore(false));
        ASSERT_NO_FATAL_FAILURE(FirstClickOf(click));
        boxes.boxes.QueueAnswer(kAnswerYes);
        MenuOpen(folder / kOtherScore);
        EXPECT_EQ(SaveQuestions(), 1) << "the :: asked about";
        ASSERT_EQ(gScoreFilePath, (folder / kOtherScore).u16string()) << "saved and replaced";

        boxes.boxes.shown.clear();
        MenuOpen(folder / kSignedScore);
        ASSERT_EQ(gScoreFilePath, (folder / kSignedScore).u16string());
        EXPECT_EQ(ItemCodeAtSlot(gFirstNoteColumn + 4, 0, kSlotBarline), kCodeRepeatEndStart) << "the :: saved";
        EXPECT_EQ(SlurEndsOfScore().heads, 0) << "no slur begun";
        EXPECT_EQ(VoltaEndsOfScore().starts, 0) << "no volta begun";
        EXPECT_EQ(VoltaQuestions(), 0);
    }
}

}  // namespace
}  // namespace notarion
