// The note gate set as a user sets it: a two-voice numbered score from the wizard, notes and
// repeat signs clicked in (voice 1: 1234 |: (empty) :| six empty measures | 5555; voice 2:
// (empty) |: 6712 :| six empty measures | 3333), then "普通音符演奏時間" (樂曲 → 其它選項 → 音符時門)
// opened from the menu and its slider moved with the arrow key to 6/8. The row markers of a run
// (the real window's, the engine cycled on the fake clock), the playback queues and the export
// all bring 5555 and 3333 at beat 36, where the measures put them; every note sounds six eighths
// of its beat. The same after a save and reopen.
#include <QApplication>
#include <QLabel>
#include <QScrollBar>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "abc_midi_notes.h"
#include "app/midi_file_services.h"
#include "files/score_file.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/play_commands.h"
#include "playback/play_order.h"
#include "playback/playback_engine.h"
#include "playback/playback_view.h"
#include "score_folder_fixture.h"

namespace notarion::note_gate_window {
namespace {

namespace fs = std::filesystem;

constexpr int kBeat = 96;  // ticks of a beat
constexpr int kQuarterButton = 76, kRepeatStartTool = 80, kRepeatEndTool = 81;

// A note as heard: key, start and length in ticks.
using Heard = abc_notes::SoundingNote;

class NoteGateWindowTest : public ScoreFolderWindowTest {
protected:
    NoteGateWindowTest() : ScoreFolderWindowTest("note_gate_window") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }
    void TearDown() override {
        ResetPlayCommands();
        ScoreFolderWindowTest::TearDown();
    }

    // The first column after each barline of a line, from the line's first note column.
    static std::vector<int32_t> MeasureStarts(int32_t line) {
        std::vector<int32_t> starts{gFirstNoteColumn};
        for (int32_t column = gFirstNoteColumn; column < gEndColumn - 1; ++column) {
            const int32_t code = ItemCodeAtSlot(column, line, kSlotBarline);
            if (code == kCodeBarline || (code >= kCodeRepeatStart && code <= kCodeFinalBarline)) starts.push_back(column + 1);
        }
        return starts;
    }
    // Quarter notes of the degrees clicked into the first measure of a row of a line, three
    // columns apart; returns their columns.
    std::vector<int32_t> ClickQuarters(int32_t line, int measure, const std::string& degrees) {
        const std::vector<int32_t> starts = MeasureStarts(line);
        std::vector<int32_t> columns;
        Click(kQuarterButton);
        for (size_t k = 0; k < degrees.size(); ++k) {
            const int32_t column = starts[static_cast<size_t>(measure)] + 1 + 3 * static_cast<int32_t>(k);
            // A degree button stays down for the notes after it; clicked again it would go up.
            const int32_t button = 44 + (degrees[k] - '1');
            if (!Down(button)) Click(button);
            ClickCanvas(Qt::LeftButton, At(column, line, kSlotMiddle));
            EXPECT_EQ(ItemCodeAtSlot(column, line, kSlotMiddle), kCodeJianpuNote) << "a note at " << column;
            columns.push_back(column);
        }
        return columns;
    }

    // A run as the play button prepares it, its cycles run on the fake clock whenever the engine
    // says the next thing is due, what it posts run on the window's playback view: the tick at
    // which the row marker of `line` first runs to `column` (-1 when it never does).
    int64_t MarkerReaches(int32_t line, int32_t column) {
        ScopedUiPoster ui;
        ScopedRecordingMidiOut midi;
        CurrentPlaybackView().ShowRowMarkers(true);
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        gStartRow = 1;
        PrepareFreshRun();
        FakeClock& fake = clock.clock;
        const uint32_t t0 = fake.now;
        const double msPerTick = 60000.0 / gSettingsFloats[kSettingTempo] / kBeat;
        // The window's playback view keeps the moves it made besides making them.
        auto* view = dynamic_cast<RecordingPlaybackView*>(&CurrentPlaybackView());
        EXPECT_NE(view, nullptr);
        if (view == nullptr) return -1;
        const size_t before = view->markerMoves.size();
        int64_t reached = -1;
        CycleResult result = CycleResult::Going;
        for (int cycles = 0; cycles < 20000 && result == CycleResult::Going && reached < 0; ++cycles) {
            double due = 0;
            result = RunPlaybackCycle(due);
            ui.poster.RunPosted();
            for (size_t m = before; m < view->markerMoves.size() && reached < 0; ++m)
                if (view->markerMoves[m] == RecordingPlaybackView::Marker{column, line})
                    reached = abc_notes::OnGrid((fake.now - t0) / msPerTick, kBeat);
            const double ahead = due - GetPlayPosition();
            fake.Advance(ahead > 0 ? static_cast<uint32_t>(std::floor(ahead)) + 1 : 1);
        }
        EXPECT_NE(result, CycleResult::Failed);
        SilencePlayback();
        CurrentPlaybackView().ShowRowMarkers(false);
        return reached;
    }
};

TEST_F(NoteGateWindowTest, AtSixEighthsTheMeasuresKeepTheirTimeAndTheNotesAreShortened) {
    ASSERT_NO_FATAL_FAILURE(NewWizardScore({false, false}));
    ASSERT_EQ(gVoiceCount, 2);
    ASSERT_FALSE(IsStaffVoiceRow(0));
    // Rows 1 and 3 of both voices: lines 0, 1 and 4, 5.
    ClickQuarters(0, 0, "1234");
    ClickQuarters(1, 1, "6712");
    const std::vector<int32_t> v1 = ClickQuarters(4, 0, "5555");
    const std::vector<int32_t> v2 = ClickQuarters(5, 0, "3333");
    const std::vector<int32_t> starts = MeasureStarts(0);
    Click(kRepeatStartTool);
    ClickCanvas(Qt::LeftButton, At(starts[1] - 1, 0, kSlotMiddle));
    Click(kRepeatEndTool);
    ClickCanvas(Qt::LeftButton, At(starts[2] - 1, 0, kSlotMiddle));
    ASSERT_EQ(ItemCodeAtSlot(starts[1] - 1, 1, kSlotBarline), kCodeRepeatStart);
    ASSERT_EQ(ItemCodeAtSlot(starts[2] - 1, 1, kSlotBarline), kCodeRepeatEnd);

    // The slider from its 8/8 two steps left, by its left arrow, as the label shows it.
    ASSERT_EQ(gNormalGateSlider, 8);
    std::string shown;
    WhenModal(QStringLiteral("form6"), [&shown](QWidget* form) {
        auto* slider = form->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
        auto* label = form->findChild<QLabel*>(QStringLiteral("Label1"));
        EXPECT_TRUE(slider != nullptr && label != nullptr);
        if (slider != nullptr && label != nullptr) {
            const QPoint leftArrow(4, slider->height() / 2);
            QTest::mouseClick(slider, Qt::LeftButton, {}, leftArrow);
            QTest::mouseClick(slider, Qt::LeftButton, {}, leftArrow);
            shown = label->text().toStdString();
        }
        form->close();
    });
    MenuEntry("PTYFSJ")->trigger();
    SettleEventLoop();
    EXPECT_EQ(shown, " 6/8");
    ASSERT_EQ(gNormalGateSlider, 6);

    const int64_t gate = kBeat * 6 / 8;
    const auto quarters = [gate](const std::string& degrees, std::initializer_list<int> beats) {
        static const int kKeys[8] = {0, 60, 62, 64, 65, 67, 69, 71};
        std::vector<Heard> out;
        for (const int beat : beats)
            for (size_t k = 0; k < degrees.size(); ++k)
                out.emplace_back(kKeys[degrees[k] - '0'], (beat + static_cast<int64_t>(k)) * kBeat, gate);
        return out;
    };
    std::vector<Heard> first = quarters("1234", {0}), second = quarters("6712", {4, 8});
    for (const Heard& h : quarters("5555", {36})) first.push_back(h);
    for (const Heard& h : quarters("3333", {36})) second.push_back(h);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as entered" : "after a save and reopen");
        if (round == 1) {
            const fs::path file = folder / "gate.mjp";
            ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, static_cast<int32_t>(gSettingsFloats[kSettingLastLine]), false));
            gScoreModified = 0;
            MenuOpen(file);
            ASSERT_EQ(gScoreFilePath, file.u16string()) << "opened";
            ASSERT_EQ(gNormalGateSlider, 6) << "the setting stays";
        }
        const abc_notes::VoiceNotes played = abc_notes::PlayedVoiceNotes();
        const abc_notes::VoiceNotes exported = ExportedVoiceNotes("gate" + std::to_string(round) + ".mid");
        ASSERT_EQ(played.size(), 2u);
        ASSERT_EQ(exported.size(), 2u);
        EXPECT_EQ(played[0], first) << "playback, voice 1";
        EXPECT_EQ(played[1], second) << "playback, voice 2";
        EXPECT_EQ(exported[0], first) << "export, voice 1";
        EXPECT_EQ(exported[1], second) << "export, voice 2";
        EXPECT_EQ(MarkerReaches(4, v1[0]), 36 * kBeat) << "voice 1's row marker reaches 5555";
        EXPECT_EQ(MarkerReaches(5, v2[0]), 36 * kBeat) << "voice 2's row marker reaches 3333";
    }
    Shoot(*form_, "note_gate_six_eighths");
}

}  // namespace
}  // namespace notarion::note_gate_window
