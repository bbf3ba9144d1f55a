// After a new score from the wizard or a score opened through "调入旧曲" the main window shows
// that score's state, not the one of the score before: the tool bar shows the input tool the
// score starts with (in a numbered score the combined input method with digit 3, whose digit
// buttons are plain; in a staff score the quarter note pressed) and no other tool down; the status bar's message panel no longer tells about a measure of the score
// before; and the input cursor's marker stands at the first note of the first row, where an ABC
// tune imported next is written. A score imported through "调入MIDI" starts the same way.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "files/score_file.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "platform/msgbox_qt.h"
#include "score_folder_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kDigit3 = 46;  // the tool a numbered score starts with, in the combined method
constexpr int kStaffQuarter = -3;  // the tool a staff score starts with

enum class Notation { Numbered, Staff };

class NewScoreStateWindowTest : public ScoreFolderWindowTest {
protected:
    NewScoreStateWindowTest() : ScoreFolderWindowTest("new_score_state") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    // A new one-voice score from the wizard.
    void NewScore(Notation notation) {
        ASSERT_NO_FATAL_FAILURE(NewWizardScore(notation == Notation::Staff));
        gScoreModified = 0;
    }
    // The score saved under `name` and opened again through "调入旧曲".
    void SaveAndOpen(const std::string& name) {
        const fs::path file = folder / name;
        ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, ScoreLastLine(), false));
        gScoreModified = 0;
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string()) << "opened";
    }
    // A quarter note of degree `digit` clicked at a column of the first row.
    void ClickNote(int32_t column, int digit) {
        Click(kQuarterNote);
        Click(43 + digit);
        ClickCanvas(Qt::LeftButton, At(column, 0, 23));
        ASSERT_EQ(GetItemCode(column, 0, kSlotMiddle, kAttrCode), kCodeJianpuNote) << column;
    }
    // The tool buttons of the radio groups the tool bars show pressed.
    std::vector<int32_t> ToolsShownPressed() {
        std::vector<int32_t> pressed;
        for (int32_t code = -7; code <= 91; ++code) {
            if (!IsRadioGroup(ButtonGroupOfCode(code)) || code == 95) continue;
            if (ButtonWidget(QStringLiteral("Toolbar1_%1").arg(ToolbarOfCode(code)),
                             QString::fromStdU16String(ButtonKey(code))) != nullptr &&
                Down(code))
                pressed.push_back(code);
        }
        return pressed;
    }
    std::u16string MessagePanel() {
        auto* panel = form_->findChild<QLabel*>(QStringLiteral("Panel1"));
        EXPECT_NE(panel, nullptr);
        return panel != nullptr ? panel->text().toStdU16String() : std::u16string();
    }
    // The marker of the input cursor: shown, and the column of the first row it stands over.
    std::pair<bool, int32_t> CursorMarker() {
        RunEventLoop(3 * 56);  // the editing timer places it
        auto* marker = form_->findChild<QLabel*>(QStringLiteral("界面光标"));
        EXPECT_NE(marker, nullptr);
        if (marker == nullptr) return {};
        const int x = marker->x() + marker->width() / 2;
        int32_t nearest = -1;
        for (int32_t column = gFirstColumn; column <= gEndColumn; ++column)
            if (nearest < 0 || std::abs(At(column, 0, 23).x() - x) < std::abs(At(nearest, 0, 23).x() - x)) nearest = column;
        return {marker->isVisible(), nearest};
    }
    // The pointer goes to the first row, where the input marker stands, and clicks; then 5 6 7 1
    // typed: four quarter notes in the middle octave.
    void CheckTypedTuneInTheMiddleOctaveInQuarters() {
        const int32_t first = gFirstNoteColumn + 1;
        MoveTo(At(first, 0, 23));
        ClickCanvas(Qt::LeftButton, At(first, 0, 23));
        for (Qt::Key key : {Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_1}) ASSERT_NO_FATAL_FAILURE(TypeKey(key));
        SettleEventLoop();
        std::vector<int32_t> degrees, octaves, ticks;
        for (int32_t column = gFirstColumn; column <= gEndColumn; ++column)
            if (GetItemCode(column, 0, kSlotMiddle, kAttrCode) == kCodeJianpuNote) {
                degrees.push_back(GetItemAttr(column, 0, kSlotMiddle, kAttrPitch));
                octaves.push_back(GetItemAttr(column, 0, kSlotMiddle, kAttrOctave));
                ticks.push_back(GetItemAttr(column, 0, kSlotMiddle, kAttrDuration));
            }
        EXPECT_EQ(degrees, (std::vector<int32_t>{16, 32, 64, 1})) << "the degrees 5 6 7 1";
        EXPECT_EQ(octaves, (std::vector<int32_t>{0, 0, 0, 0}));
        EXPECT_EQ(ticks, (std::vector<int32_t>{12, 12, 12, 12}));
    }
};

// How the score before is left: digit 6 chosen (on its own and for click entry), and, in the
// score itself, a staff score with the eighth note chosen.
struct StateCase {
    const char* name;
    Notation before;
    bool opened;  // the next score is opened rather than new
    Notation after;
};
class NewScoreToolButtons : public NewScoreStateWindowTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(NewScoreToolButtons, TheStartingToolIsTheOnePressed) {
    const StateCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(NewScore(c.before));
    if (c.before == Notation::Numbered) {
        ASSERT_NO_FATAL_FAILURE(ClickNote(gFirstNoteColumn + 1, 6));
        ASSERT_EQ(ToolsShownPressed(), std::vector<int32_t>{49});
    } else {
        Click(-4);  // the eighth note
        ASSERT_EQ(ToolsShownPressed(), std::vector<int32_t>{-4});
    }
    if (c.opened) {
        ASSERT_NO_FATAL_FAILURE(NewScore(c.after));
        const int32_t tool = c.after == Notation::Staff ? -5 : 50;
        Click(tool);  // another tool chosen in the score that is saved
        ASSERT_NO_FATAL_FAILURE(SaveAndOpen("saved.mjp"));
    } else {
        ASSERT_NO_FATAL_FAILURE(NewScore(c.after));
    }
    const int32_t start = c.after == Notation::Staff ? kStaffQuarter : kDigit3;
    EXPECT_EQ(gCurrentTool, start);
    if (c.after == Notation::Staff) {
        EXPECT_EQ(ToolsShownPressed(), std::vector<int32_t>{start}) << "the tool bar shows the tool in use";
        return;
    }
    // A numbered score starts in the combined input method, where the pointer's height picks the
    // note: the digit buttons are plain, none down, and no other tool is.
    EXPECT_EQ(ToolsShownPressed(), std::vector<int32_t>{}) << "the tool bar shows the combined input method";
    EXPECT_EQ(gSlideInputMode, 0);
    // A digit clicked then turns click entry on and stays down.
    Click(48);
    EXPECT_EQ(ToolsShownPressed(), std::vector<int32_t>{48});
    EXPECT_EQ(gSlideInputMode, 1);
}

INSTANTIATE_TEST_SUITE_P(Scores, NewScoreToolButtons,
                         ::testing::Values(StateCase{"NumberedThenNew", Notation::Numbered, false, Notation::Numbered},
                                           StateCase{"NumberedThenOpened", Notation::Numbered, true, Notation::Numbered},
                                           StateCase{"StaffThenNewNumbered", Notation::Staff, false, Notation::Numbered},
                                           StateCase{"NumberedThenNewStaff", Notation::Numbered, false, Notation::Staff},
                                           StateCase{"StaffThenOpenedStaff", Notation::Staff, true, Notation::Staff}),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

TEST_F(NewScoreStateWindowTest, TheStatusBarForgetsTheMeasureOfTheScoreBefore) {
    const std::u16string welcome = gTitleSystemInfo + u":" + gTextWelcome;
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "opened" : "new");
        ASSERT_NO_FATAL_FAILURE(NewScore(Notation::Numbered));
        // Four quarters fill the first measure: the status bar says so.
        for (int k = 0; k < 4; ++k) ASSERT_NO_FATAL_FAILURE(ClickNote(gFirstNoteColumn + 1 + 3 * k, k + 1));
        const std::u16string told = MessagePanel();
        ASSERT_TRUE(told == gMsgMeasureComplete || told == gMsgMeasureIncomplete || told == gMsgMeasureOverflow)
            << QString::fromStdU16String(told).toStdString();
        if (opened) ASSERT_NO_FATAL_FAILURE(SaveAndOpen("full_measure.mjp"));
        else ASSERT_NO_FATAL_FAILURE(NewScore(Notation::Numbered));
        EXPECT_EQ(MessagePanel(), welcome) << QString::fromStdU16String(MessagePanel()).toStdString();
    }
}

TEST_F(NewScoreStateWindowTest, TheCursorMarkerStandsAtTheStartAndATuneIsImportedThere) {
    ASSERT_NO_FATAL_FAILURE(NewScore(Notation::Numbered));
    const int32_t start = gFirstNoteColumn + 1;
    ASSERT_EQ(CursorMarker(), (std::pair<bool, int32_t>{true, start})) << "a new score starts at its first note";
    // A note clicked at the end of the first row: the cursor goes there.
    const int32_t late = gEndColumn - 4;
    ASSERT_NO_FATAL_FAILURE(ClickNote(late, 5));
    ASSERT_EQ(gCursorColumn, late);

    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "opened" : "new");
        if (opened) ASSERT_NO_FATAL_FAILURE(SaveAndOpen("late_note.mjp"));
        else ASSERT_NO_FATAL_FAILURE(NewScore(Notation::Numbered));
        EXPECT_EQ(CursorMarker(), (std::pair<bool, int32_t>{true, start})) << "the marker";
        EXPECT_EQ(gShownLineToLine[gCursorLine], 0) << "the cursor row";
    }

    // A tune imported into a new score lands where the marker stands.
    ASSERT_NO_FATAL_FAILURE(NewScore(Notation::Numbered));
    const fs::path tune = folder / "tune.abc";
    std::ofstream(tune) << "X:1\nT:Start\nM:4/4\nL:1/4\nK:C\nC D E F|G A B c|]\n";
    boxes.boxes.shown.clear();
    dialogs.dialogs.QueuePath(tune.u16string());
    MenuEntry("guitar")->trigger();
    SettleEventLoop();
    std::vector<int32_t> noteColumns;
    for (int32_t column = gFirstColumn; column <= gEndColumn; ++column)
        if (GetItemCode(column, 0, kSlotMiddle, kAttrCode) == kCodeJianpuNote) noteColumns.push_back(column);
    ASSERT_FALSE(noteColumns.empty()) << "the tune was imported into the first row";
    EXPECT_LE(noteColumns.front(), start + 1) << "from the marker on";
    EXPECT_EQ(noteColumns.size(), 8u) << "the whole tune in the first row";
}

// The octave and the note value chosen in the score before do not carry over: a new or opened
// score starts in the middle octave with quarter notes and shows no octave or value button down,
// and the first digit typed after the first click goes in like the others.
class NewScoreEntryValues : public NewScoreStateWindowTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(NewScoreEntryValues, StartInTheMiddleOctaveWithQuartersAndTakeEveryTypedDigit) {
    const StateCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(NewScore(c.before));
    // The score before: an octave up and half notes chosen, a note clicked with them on its third
    // row, where the pointer went.
    MoveTo(At(gFirstNoteColumn + 1, 2, 23));
    Click(15);
    Click(c.before == Notation::Staff ? -2 : 77);
    ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn + 1, 2, 23));
    if (c.before == Notation::Numbered) {
        ASSERT_EQ(gInputOctave, 11);
        ASSERT_TRUE(Down(15) && Down(77)) << "the buttons of the score before are down";
    }
    if (c.opened) {
        ASSERT_NO_FATAL_FAILURE(NewScore(c.after));
        ASSERT_NO_FATAL_FAILURE(SaveAndOpen("entry_values.mjp"));
    } else {
        ASSERT_NO_FATAL_FAILURE(NewScore(c.after));
    }
    if (c.after == Notation::Staff) {
        for (int32_t code : {11, 12, 13, 15, 16, 17}) EXPECT_FALSE(Down(code)) << code;
        return;
    }
    EXPECT_EQ(gInputOctave, 0);
    EXPECT_EQ(gInputTicks, 12);
    for (int32_t code : {11, 12, 13, 15, 16, 17, 72, 73, 74, 75, 77, 78, 79}) EXPECT_FALSE(Down(code)) << code;

    ASSERT_NO_FATAL_FAILURE(CheckTypedTuneInTheMiddleOctaveInQuarters());
}

INSTANTIATE_TEST_SUITE_P(Scores, NewScoreEntryValues,
                         ::testing::Values(StateCase{"NumberedThenNew", Notation::Numbered, false, Notation::Numbered},
                                           StateCase{"NumberedThenOpened", Notation::Numbered, true, Notation::Numbered},
                                           StateCase{"StaffThenOpenedNumbered", Notation::Staff, true, Notation::Numbered},
                                           StateCase{"NumberedThenNewStaff", Notation::Numbered, false, Notation::Staff},
                                           StateCase{"StaffThenOpenedStaff", Notation::Staff, true, Notation::Staff}),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// Qt makes each key event anew, often where the one before it stood. Here every key event is
// made at one address, as happens when Ctrl+N is pressed in the main window and released in the
// wizard it opens: the first digit typed into the new score is entered all the same.
class KeyEventsAtOneAddress {
public:
    void Send(QWidget* widget, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QString text = key >= Qt::Key_0 && key <= Qt::Key_9 ? QString(QChar(key)) : QString();
        auto* event = new (raw_) QKeyEvent(type, key, modifiers, text);
        QApplication::sendEvent(widget, event);
        event->~QKeyEvent();
    }

private:
    alignas(QKeyEvent) unsigned char raw_[sizeof(QKeyEvent)];
};

TEST_F(NewScoreStateWindowTest, TheFirstDigitAfterCtrlNReleasedInTheWizardIsEntered) {
    ASSERT_NO_FATAL_FAILURE(NewScore(Notation::Numbered));
    KeyEventsAtOneAddress keys;
    QWidget* canvas = Canvas();
    // Ctrl goes down over the page; N's shortcut opens the wizard, where both keys come up.
    keys.Send(canvas, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    WhenModal(QStringLiteral("向导"), [&keys](QWidget* wizard) {
        keys.Send(wizard, QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier);
        keys.Send(wizard, QEvent::KeyRelease, Qt::Key_Control);
        auto* ok = wizard->findChild<QAbstractButton*>(QStringLiteral("OKButton"));
        EXPECT_NE(ok, nullptr);
        if (ok != nullptr) QTest::mouseClick(ok, Qt::LeftButton);
        else wizard->close();
    });
    MenuEntry("opennew")->trigger();
    SettleEventLoop();
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);

    ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn + 1, 0, 23));
    for (Qt::Key key : {Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_1}) {
        keys.Send(canvas, QEvent::KeyPress, key);
        keys.Send(canvas, QEvent::KeyRelease, key);
    }
    SettleEventLoop();
    std::vector<int32_t> degrees;
    for (int32_t column = gFirstColumn; column <= gEndColumn; ++column)
        if (GetItemCode(column, 0, kSlotMiddle, kAttrCode) == kCodeJianpuNote)
            degrees.push_back(GetItemAttr(column, 0, kSlotMiddle, kAttrPitch));
    EXPECT_EQ(degrees, (std::vector<int32_t>{16, 32, 64, 1})) << "the degrees 5 6 7 1";
}

// The wizard of a new score, opened with Ctrl+N or "开始新曲", is left by "确定", by Escape or by
// its close button. A score before it had the upper-melody tool, an octave up and one value line
// less chosen: whichever way the wizard is left, the new score starts with only its starting tool,
// in the middle octave with quarter notes, and 5 6 7 1 typed are four such quarters.
enum class WizardExit { Ok, Escape, CloseButton };
struct ExitCase {
    const char* name;
    bool ctrlN;  // opened with Ctrl+N, else through the menu
    WizardExit exit;
};
class NewScoreWizardExits : public NewScoreStateWindowTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(NewScoreWizardExits, EveryWayOutStartsTheNewScoreAfresh) {
    const ExitCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(NewScore(Notation::Numbered));
    constexpr int32_t kUpperMelody = -15, kOctaveUp = 15, kOneLineLess = 75;
    for (int32_t code : {kUpperMelody, kOctaveUp, kOneLineLess}) ASSERT_NO_FATAL_FAILURE(Click(code));
    ASSERT_TRUE(Down(kUpperMelody) && Down(kOctaveUp) && Down(kOneLineLess));
    ASSERT_NE(gInputOctave, 0);
    ASSERT_NE(gInputTicks, 12);

    bool left = false;
    WhenModal(QStringLiteral("向导"), [&c, &left](QWidget* wizard) {
        left = true;
        switch (c.exit) {
            case WizardExit::Ok: {
                auto* ok = wizard->findChild<QAbstractButton*>(QStringLiteral("OKButton"));
                EXPECT_NE(ok, nullptr);
                if (ok != nullptr) QTest::mouseClick(ok, Qt::LeftButton);
                break;
            }
            case WizardExit::Escape: {
                QWidget* focus = wizard->focusWidget();
                QTest::keyClick(focus != nullptr ? focus : wizard, Qt::Key_Escape);
                break;
            }
            case WizardExit::CloseButton: wizard->close(); break;
        }
        if (wizard->isVisible()) {
            ADD_FAILURE() << "the wizard stayed";
            wizard->close();
        }
    });
    if (c.ctrlN) {
        ASSERT_NO_FATAL_FAILURE(TypeKey(Qt::Key_N, Qt::ControlModifier));
    } else {
        MenuEntry("opennew")->trigger();
    }
    SettleEventLoop();
    ASSERT_TRUE(left);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_FALSE(CellHasNote(gFirstNoteColumn + 1, 0)) << "a new empty score";

    EXPECT_EQ(gCurrentTool, kDigit3);
    EXPECT_EQ(ToolsShownPressed(), std::vector<int32_t>{}) << "the combined input method";
    for (int32_t code : {kUpperMelody, kOctaveUp, kOneLineLess}) EXPECT_FALSE(Down(code)) << code;
    EXPECT_EQ(gInputOctave, 0);
    EXPECT_EQ(gInputTicks, 12);
    ASSERT_NO_FATAL_FAILURE(CheckTypedTuneInTheMiddleOctaveInQuarters());
}

INSTANTIATE_TEST_SUITE_P(Exits, NewScoreWizardExits,
                         ::testing::Values(ExitCase{"CtrlNOk", true, WizardExit::Ok},
                                           ExitCase{"CtrlNEscape", true, WizardExit::Escape},
                                           ExitCase{"CtrlNCloseButton", true, WizardExit::CloseButton},
                                           ExitCase{"MenuOk", false, WizardExit::Ok},
                                           ExitCase{"MenuEscape", false, WizardExit::Escape},
                                           ExitCase{"MenuCloseButton", false, WizardExit::CloseButton}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

// The first click on a new score: the wizard's "确定" brings the box "曲名没有设定…", answered with
// the mouse or with Return; then the first note chosen (digit 1 in a numbered score, the quarter
// note the staff score starts with) and one click at a note place of the page, as the window
// takes it: on whatever widget stands at that point, the input marker "V" over the first note
// place too. The note is entered at once.
enum class Answer { Mouse, Return };
enum class Place { MarkedFirstNote, MiddleOfMeasure, SecondRow };
struct FirstClickCase {
    const char* name;
    Notation notation;
    Answer answer;
    Place place;
};
class FirstClickOnANewScore : public NewScoreStateWindowTest, public ::testing::WithParamInterface<FirstClickCase> {
protected:
    // A new score from the wizard with its title box shown as the program shows it, and
    // answered as `answer` says.
    void NewScoreAnsweringTheTitleBox(Notation notation, Answer answer) {
        QtMessageBoxes shownBoxes;
        MessageBoxes* scripted = SetMessageBoxes(&shownBoxes);
        bool answered = false;
        WhenModal(QStringLiteral("向导"), [&](QWidget* wizard) {
            auto* kind = wizard->findChild<QAbstractButton*>(notation == Notation::Staff ? QStringLiteral("Option6_5")
                                                                                         : QStringLiteral("Option6_1"));
            auto* ok = wizard->findChild<QAbstractButton*>(QStringLiteral("OKButton"));
            EXPECT_TRUE(kind != nullptr && ok != nullptr);
            if (kind == nullptr || ok == nullptr) {
                wizard->close();
                return;
            }
            QTest::mouseClick(kind, Qt::LeftButton);
            // The title box: a message box without a name of its own.
            WhenModal(QString(), [&](QWidget* box) {
                auto* message = qobject_cast<QMessageBox*>(box);
                EXPECT_NE(message, nullptr);
                if (message == nullptr) {
                    box->close();
                    return;
                }
                EXPECT_TRUE(message->text().contains(QString::fromStdU16String(gMsgSetTitleHint.substr(0, 4))));
                answered = true;
                if (answer == Answer::Mouse) QTest::mouseClick(message->button(QMessageBox::Ok), Qt::LeftButton);
                else QTest::keyClick(message->focusWidget() != nullptr ? message->focusWidget() : message, Qt::Key_Return);
            });
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        MenuEntry("opennew")->trigger();
        SettleEventLoop();
        SetMessageBoxes(scripted);
        ASSERT_TRUE(answered) << "the title box showed";
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_EQ(IsStaffVoiceRow(0), notation == Notation::Staff);
    }
    // A left click at `point` of the page as the window system delivers it: to the widget that
    // stands there.
    void ClickInWindow(QPoint point) {
        const QPoint inWindow = Canvas()->mapTo(form_, point);
        QTest::mouseMove(form_->windowHandle(), inWindow);
        QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, inWindow);
        SettleEventLoop();
    }
};

TEST_P(FirstClickOnANewScore, EntersTheNote) {
    const FirstClickCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(NewScoreAnsweringTheTitleBox(c.notation, c.answer));
    const int32_t first = gFirstNoteColumn + 1;
    ASSERT_EQ(CursorMarker(), (std::pair<bool, int32_t>{true, first})) << "the marker stands at the first note";
    if (c.notation == Notation::Numbered) {
        ASSERT_NO_FATAL_FAILURE(Click(44));  // digit 1
    }
    int32_t column = first, line = 0;
    if (c.place == Place::MiddleOfMeasure) column = first + 6;
    if (c.place == Place::SecondRow) line = 1;
    QPoint point = At(column, line, kSlotMiddle);
    auto* marker = form_->findChild<QLabel*>(QStringLiteral("界面光标"));
    ASSERT_NE(marker, nullptr);
    if (c.place == Place::MarkedFirstNote) point = marker->geometry().center();  // on the "V"
    ClickInWindow(point);
    EXPECT_TRUE(CellHasNote(column, line)) << "the first click entered the note";
    if (c.notation == Notation::Numbered) {
        EXPECT_EQ(GetItemCode(column, line, kSlotMiddle, kAttrCode), kCodeJianpuNote);
        EXPECT_EQ(GetItemAttr(column, line, kSlotMiddle, kAttrPitch), 1) << "degree 1";
    }
    int32_t notes = 0;
    for (int32_t col = gFirstColumn; col <= gEndColumn; ++col)
        for (int32_t l = 0; l <= 1; ++l)
            notes += CellHasNote(col, l) ? 1 : 0;
    EXPECT_EQ(notes, 1) << "one click, one note";
    if (c.place == Place::MarkedFirstNote) {
        // The marker, hidden while the pointer stays on it, shows again once it has left.
        MoveTo(At(first + 12, 0, kSlotMiddle));
        RunEventLoop(3 * 56);
        EXPECT_TRUE(marker->isVisible()) << "the marker shows again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, FirstClickOnANewScore,
    ::testing::Values(FirstClickCase{"NumberedMouseMarkedFirstNote", Notation::Numbered, Answer::Mouse, Place::MarkedFirstNote},
                      FirstClickCase{"NumberedReturnMarkedFirstNote", Notation::Numbered, Answer::Return, Place::MarkedFirstNote},
                      FirstClickCase{"NumberedMouseMiddleOfMeasure", Notation::Numbered, Answer::Mouse, Place::MiddleOfMeasure},
                      FirstClickCase{"NumberedReturnSecondRow", Notation::Numbered, Answer::Return, Place::SecondRow},
                      FirstClickCase{"StaffMouseMarkedFirstNote", Notation::Staff, Answer::Mouse, Place::MarkedFirstNote},
                      FirstClickCase{"StaffReturnMarkedFirstNote", Notation::Staff, Answer::Return, Place::MarkedFirstNote},
                      FirstClickCase{"StaffReturnMiddleOfMeasure", Notation::Staff, Answer::Return, Place::MiddleOfMeasure}),
    [](const ::testing::TestParamInfo<FirstClickCase>& info) { return info.param.name; });

// A MIDI file imported over a score whose status bar tells about a full measure and whose
// cursor stands at the end of the first row: the imported score's status bar no longer tells
// about that measure, and its marker stands at its first note.
TEST_F(NewScoreStateWindowTest, AnImportedMidiFileStartsAtItsBeginning) {
    InstallMidiFileServices();
    InstallMidiFileWindows();
    ASSERT_NO_FATAL_FAILURE(NewScore(Notation::Numbered));
    for (int k = 0; k < 4; ++k) ASSERT_NO_FATAL_FAILURE(ClickNote(gFirstNoteColumn + 1 + 3 * k, k + 1));
    const int32_t late = gEndColumn - 4;
    ASSERT_NO_FATAL_FAILURE(ClickNote(late, 5));
    const std::u16string welcome = gTitleSystemInfo + u":" + gTextWelcome;
    ASSERT_NE(MessagePanel(), welcome) << "the status bar tells about the measure";
    ASSERT_EQ(CursorMarker(), (std::pair<bool, int32_t>{true, late}));
    gScoreModified = 0;

    // Four quarters, C D E F, at 96 ticks a beat.
    std::string track;
    for (int key : {60, 62, 64, 65})
        for (int b : {0x00, 0x90, key, 80, 0x60, 0x80, key, 0}) track.push_back(static_cast<char>(b));
    for (int b : {0x00, 0xFF, 0x2F, 0x00}) track.push_back(static_cast<char>(b));
    std::string bytes = "MThd";
    for (int b : {0, 0, 0, 6, 0, 0, 0, 1, 0, 96, int{'M'}, int{'T'}, int{'r'}, int{'k'}, 0, 0, 0, static_cast<int>(track.size())})
        bytes.push_back(static_cast<char>(b));
    const fs::path file = folder / "tune.mid";
    std::ofstream(file, std::ios::binary) << bytes + track;
    MenuImportMidi(dialogs, file);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(gScoreFilePath, (folder / "tune.mus").u16string()) << "the file was imported";
    ASSERT_EQ(GetItemCode(gFirstNoteColumn + 2, 0, kSlotMiddle, kAttrCode), kCodeJianpuNote);
    EXPECT_EQ(MessagePanel(), welcome) << QString::fromStdU16String(MessagePanel()).toStdString();
    EXPECT_EQ(CursorMarker(), (std::pair<bool, int32_t>{true, gFirstNoteColumn + 1})) << "the marker";
    EXPECT_EQ(gShownLineToLine[gCursorLine], 0) << "the cursor row";
}

}  // namespace
}  // namespace notarion
