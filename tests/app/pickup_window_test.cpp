// The score's first measure, in scores made as a user makes them: a score from the wizard (4/4,
// four measures to a row between guide barlines), notes entered by clicks, then played (the
// playback queues the play button builds, which the row markers follow) and exported through
// the export's own save, saved, opened again through the menu and played and exported again.
// - a second voice that enters in measure 2, with its first measure empty or holding a whole
//   rest, sounds with measure 2 of the first voice, its row marker with the first voice's, in a
//   numbered and in a staff score;
// - a one-beat pickup in the first voice beside an empty first measure of the second: both
//   voices reach measure 2 after one beat;
// - a first measure empty in the only voice is a measure of silence: the note of measure 9
//   sounds at beat 33;
// - an eighth-note pickup sounds and measure 2 starts half a beat in;
// - whole notes C | G with a repeat end clicked on both barlines play C C G C G;
// - a tune whose first one-bar part ends in ":|" plays that part;
// - a "D.S." clicked on a barline arrives on the measure after the clicked segno in both voices,
//   and a note tied with the tie tool into the measure after a repeat start or a segno sounds
//   on the pass that arrives there by the jump, in a numbered and in a staff score.
#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "abc_midi_notes.h"
#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "files/score_file.h"
#include "model/barline_commands.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "playback/performance_walk.h"
#include "score_folder_fixture.h"

namespace notarion::pickup_window {
namespace {

namespace fs = std::filesystem;

using abc_notes::OnGrid;
using abc_notes::PlayedVoiceNotes;
using abc_notes::SoundingNote;
using abc_notes::StartsOf;

constexpr int kBeat = 96;  // ticks of a beat
constexpr int kWholeButton = 79, kQuarterButton = 76, kEighthButton = 75, kRestButton = 43;
constexpr int kRepeatEndTool = 81;
constexpr int kRepeatStartTool = 80, kDalSegnoTool = 83, kSegnoTool = 85, kTieTool = 51;
constexpr int kStaffWholeButton = -1, kStaffQuarterButton = -3;
constexpr int kStaffSlot = 20;  // where the staff notes are clicked
constexpr int kDegreeKeys[8] = {0, 60, 62, 64, 65, 67, 69, 71};

// Start ticks of `count` quarter notes from beat `first`.
std::vector<int64_t> Beats(int first, int count) {
    std::vector<int64_t> out;
    for (int k = 0; k < count; ++k) out.push_back(static_cast<int64_t>(first + k) * kBeat);
    return out;
}

class PickupWindowTest : public ScoreFolderWindowTest {
protected:
    PickupWindowTest() : ScoreFolderWindowTest("pickup_window") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    // A new score from the wizard in its 4/4: one voice or the two-voice preset, numbered or staff.
    void NewScore(int voices, bool staff) {
        ASSERT_NO_FATAL_FAILURE(NewWizardScore(std::vector<bool>(static_cast<size_t>(voices), staff)));
        gScoreModified = 0;
        if (staff) {
            QWidget* note = ButtonWidget(QStringLiteral("Toolbar4"), QStringLiteral("a1"));
            ASSERT_NE(note, nullptr);
            QTest::mouseClick(note, Qt::LeftButton);
            SettleEventLoop();
        }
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

    // Notes clicked into measure `measure` (from 0) of a line, three columns apart: digits of a
    // numbered row (0 a rest), or staff notes at one height. The value button is clicked first.
    void ClickNotes(int32_t line, int measure, const std::vector<int>& degrees, bool staff, int value) {
        const std::vector<int32_t> starts = MeasureStarts(line);
        ASSERT_LT(static_cast<size_t>(measure), starts.size());
        Click(value);
        for (size_t k = 0; k < degrees.size(); ++k) {
            const int32_t column = starts[static_cast<size_t>(measure)] + 1 + 3 * static_cast<int32_t>(k);
            if (staff) {
                ClickCanvas(Qt::LeftButton, At(column, line, kStaffSlot));
                ASSERT_EQ(ItemCodeAtSlot(column, line, kStaffSlot), kCodeStaffNote) << "a staff note at " << column;
            } else {
                Click(degrees[k] == 0 ? kRestButton : 44 + degrees[k] - 1);
                ClickCanvas(Qt::LeftButton, At(column, line, kSlotMiddle));
                ASSERT_EQ(ItemCodeAtSlot(column, line, kSlotMiddle), kCodeJianpuNote) << "a note at " << column;
                EXPECT_EQ(GetItemAttr(column, line, kSlotMiddle, 3), degrees[k] == 0 ? 128 : 1 << (degrees[k] - 1))
                    << "the degree at " << column;
            }
        }
    }

    // A staff whole rest in measure `measure` of a line, by the rest button of the note bar.
    void ClickStaffWholeRest(int32_t line, int measure) {
        QWidget* rest = ButtonWidget(QStringLiteral("Toolbar4"), QStringLiteral("a2"));
        QWidget* note = ButtonWidget(QStringLiteral("Toolbar4"), QStringLiteral("a1"));
        ASSERT_TRUE(rest != nullptr && note != nullptr);
        QTest::mouseClick(rest, Qt::LeftButton);
        SettleEventLoop();
        Click(kStaffWholeButton);
        const int32_t column = MeasureStarts(line)[static_cast<size_t>(measure)] + 1;
        ClickCanvas(Qt::LeftButton, At(column, line, kSlotMiddle));
        QTest::mouseClick(note, Qt::LeftButton);
        SettleEventLoop();
    }

    // The column of the note a voice's playback queue strikes at `tick`, where the row marker
    // runs to when that note sounds; -1 when none starts there.
    static int32_t MarkerColumnAt(int voice, int64_t tick) {
        const double msPerTick = 60000.0 / gSettingsFloats[kSettingTempo] / kBeat;
        double at = 0;
        for (const PlayEvent& e : gVoiceQueues[static_cast<size_t>(voice + 1)].events) {
            if (!e.noteOns.empty() && OnGrid(at / msPerTick, kBeat) == tick) return e.column;
            at += e.length;
        }
        return -1;
    }

    // Saves the whole score as the save command writes it and opens the file through the menu.
    void SaveAndReopen(const std::string& name) {
        const fs::path file = folder / name;
        ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, static_cast<int32_t>(gSettingsFloats[kSettingLastLine]), false));
        gScoreModified = 0;
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string()) << "opened";
    }

    // A mark of the barline tools clicked on the barline that ends measure `measure` (from 0)
    // of a line; the tool writes it through the system.
    void ClickMark(int tool, int32_t line, int measure, int32_t code) {
        const int32_t column = MeasureStarts(line)[static_cast<size_t>(measure) + 1] - 1;
        Click(tool);
        ClickCanvas(Qt::LeftButton, At(column, line, kSlotMiddle));
        SettleEventLoop();
        for (int32_t l = 0; l < gVoiceCount; ++l)
            ASSERT_EQ(ItemCodeAtSlot(column, l, kSlotBarline), code) << "the mark on line " << l;
    }

    // The start ticks of every voice, played and exported, before and after a save and reopen.
    void ExpectStarts(const std::string& name, const std::vector<std::vector<int64_t>>& expected) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "as entered" : "after a save and reopen");
            if (round == 1) { ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name + ".mjp")); }
            const auto played = PlayedVoiceNotes();
            const auto exported = ExportedVoiceNotes(name + std::to_string(round) + ".mid");
            ASSERT_EQ(played.size(), expected.size());
            ASSERT_EQ(exported.size(), expected.size());
            for (size_t v = 0; v < expected.size(); ++v) {
                EXPECT_EQ(StartsOf(played[v]), expected[v]) << "playback, voice " << v + 1;
                EXPECT_EQ(StartsOf(exported[v]), expected[v]) << "export, voice " << v + 1;
            }
        }
    }
};

// Voice 1 plays 1 2 3 4 in measures 1 to 4; voice 2 enters in measure 2, its first measure left
// empty or given a whole rest. Voice 2's notes sound with voice 1's measure 2, in a numbered and
// in a staff score.
TEST_F(PickupWindowTest, AVoiceEnteringLaterStaysInStep) {
    for (const bool staff : {false, true})
        for (const bool wholeRest : {false, true}) {
            SCOPED_TRACE(std::string(staff ? "staff" : "numbered") + (wholeRest ? ", a whole rest" : ", empty"));
            ASSERT_NO_FATAL_FAILURE(NewScore(2, staff));
            const int quarter = staff ? kStaffQuarterButton : kQuarterButton;
            for (int m = 0; m < 4; ++m) ASSERT_NO_FATAL_FAILURE(ClickNotes(0, m, {1, 2, 3, 4}, staff, quarter));
            for (int m = 1; m < 4; ++m) ASSERT_NO_FATAL_FAILURE(ClickNotes(1, m, {5, 6, 7, 1}, staff, quarter));
            if (wholeRest && staff) { ASSERT_NO_FATAL_FAILURE(ClickStaffWholeRest(1, 0)); }
            if (wholeRest && !staff) { ASSERT_NO_FATAL_FAILURE(ClickNotes(1, 0, {0}, false, kWholeButton)); }
            Shoot(*form_, (std::string("pickup_later_voice_") + (staff ? "staff" : "numbered") + (wholeRest ? "_rest" : "")).c_str());
            // The row markers of both voices reach measure 2 together, after four beats.
            PlayedVoiceNotes();
            for (int v = 0; v < 2; ++v) EXPECT_EQ(MarkerColumnAt(v, 4 * kBeat), MeasureStarts(v)[1] + 1) << "voice " << v + 1;
            ExpectStarts(std::string("later_") + (staff ? "staff" : "numbered") + (wholeRest ? "_rest" : ""),
                         {Beats(0, 16), Beats(4, 12)});
        }
}

// A one-beat pickup in voice 1 beside voice 2's empty first measure: measure 2 starts after one
// beat in both voices; and a quarter pickup in both voices plays as it always did.
TEST_F(PickupWindowTest, APickupBesideAnEmptyFirstMeasure) {
    for (const bool staff : {false, true})
        for (const bool both : {false, true}) {
            SCOPED_TRACE(std::string(staff ? "staff" : "numbered") + (both ? ", pickups in both voices" : ""));
            ASSERT_NO_FATAL_FAILURE(NewScore(2, staff));
            const int quarter = staff ? kStaffQuarterButton : kQuarterButton;
            ASSERT_NO_FATAL_FAILURE(ClickNotes(0, 0, {5}, staff, quarter));
            if (both) { ASSERT_NO_FATAL_FAILURE(ClickNotes(1, 0, {3}, staff, quarter)); }
            ASSERT_NO_FATAL_FAILURE(ClickNotes(0, 1, {1, 2, 3, 4}, staff, quarter));
            ASSERT_NO_FATAL_FAILURE(ClickNotes(1, 1, {3, 4, 5, 6}, staff, quarter));
            std::vector<int64_t> second = Beats(1, 4);
            if (both) second.insert(second.begin(), 0);
            ExpectStarts(std::string("pickup_") + (staff ? "staff" : "numbered") + (both ? "_both" : ""),
                         {Beats(0, 5), second});
        }
}

// Pixels of the page picture drawn in the duration check's red on the barline of `column` in the
// rows of the first system.
int RedPixelsOnBarline(const QImage& page, int32_t column) {
    const double tpp = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0;
    int red = 0;
    for (int32_t line = 0; line < gVoiceCount; ++line) {
        const int x = static_cast<int>(ColumnToX(column, line) / tpp + 0.5);
        const int top = static_cast<int>(LineSlotToY(19.0, gLineToShownLine[line]) / tpp);
        const int bottom = static_cast<int>(LineSlotToY(27.0, gLineToShownLine[line]) / tpp);
        for (int y = top; y <= bottom; ++y)
            for (int dx = -3; dx <= 3; ++dx) {
                if (!page.valid(x + dx, y)) continue;
                const QColor c = page.pixelColor(x + dx, y);
                if (c.red() > 180 && c.green() < 120 && c.blue() < 120) ++red;
            }
    }
    return red;
}

// With "检测错误" on (the toolbar's duration check), the barline closing a short measure is drawn
// red. A one-beat pickup in voice 1 beside voice 2's first measure, empty or holding one eighth:
// that measure lasts as long as the pickup and plays right, so its barline is not red, nor after
// "自动补齐休止符"; the barline of voice 2's short second measure is.
TEST_F(PickupWindowTest, TheDurationCheckLeavesAFirstMeasureBesideAPickupUnmarked) {
    for (const bool eighth : {false, true}) {
        SCOPED_TRACE(eighth ? "voice 2 starts with an eighth" : "voice 2's first measure empty");
        ASSERT_NO_FATAL_FAILURE(NewScore(2, false));
        ASSERT_NO_FATAL_FAILURE(ClickNotes(0, 0, {5}, false, kQuarterButton));
        if (eighth) { ASSERT_NO_FATAL_FAILURE(ClickNotes(1, 0, {3}, false, kEighthButton)); }
        ASSERT_NO_FATAL_FAILURE(ClickNotes(0, 1, {1, 2, 3, 4}, false, kQuarterButton));
        ASSERT_NO_FATAL_FAILURE(ClickNotes(1, 1, {3, 4, 5}, false, kQuarterButton));  // a beat short
        const std::vector<int32_t> starts = MeasureStarts(0);
        ASSERT_GE(starts.size(), 3u);
        const std::vector<SoundingNote> before = PlayedVoiceNotes()[1];
        // The check is a program option an earlier test may have left on: off first, through its
        // own toggle, then on by its button.
        if (gErrorCheckOn == 1) ToggleErrorCheck();
        ASSERT_FALSE(Down(32));
        Click(32);
        ASSERT_TRUE(Down(32));
        for (const char* step : {"the check on", "after filling with rests"}) {
            const QImage page = form_->PagePicture();
            EXPECT_EQ(RedPixelsOnBarline(page, starts[1] - 1), 0) << step << ": the first barline";
            EXPECT_GT(RedPixelsOnBarline(page, starts[2] - 1), 0) << step << ": voice 2's short second measure";
            if (std::string(step) == "the check on") {
                MenuEntry("zdbqxz")->trigger();
                SettleEventLoop();
            }
        }
        if (!eighth) {
            for (int32_t column = starts[0]; column < starts[1] - 1; ++column)
                EXPECT_EQ(ItemCodeAtSlot(column, 1, kSlotMiddle), 0) << "voice 2's first measure stays empty";
        }
        EXPECT_EQ(PlayedVoiceNotes()[1], before) << "voice 2 plays as before";
        Click(32);
        ASSERT_FALSE(Down(32));
    }
}

// A new one-voice score: the first measure left empty plays as a measure of silence, so the note
// clicked into measure 9 (the third row's first) sounds at beat 33; an eighth-note pickup sounds
// and measure 2 starts half a beat in.
TEST_F(PickupWindowTest, AnEmptyOrShortFirstMeasureKeepsItsLength) {
    ASSERT_NO_FATAL_FAILURE(NewScore(1, false));
    ASSERT_NO_FATAL_FAILURE(ClickNotes(2, 0, {1}, false, kQuarterButton));
    ExpectStarts("measure_nine", {{32 * kBeat}});

    ASSERT_NO_FATAL_FAILURE(NewScore(1, false));
    ASSERT_NO_FATAL_FAILURE(ClickNotes(0, 0, {5}, false, kEighthButton));
    ASSERT_NO_FATAL_FAILURE(ClickNotes(0, 1, {1, 2, 3, 4}, false, kQuarterButton));
    std::vector<int64_t> expected{0};
    for (int k = 0; k < 4; ++k) expected.push_back(kBeat / 2 + k * kBeat);
    ExpectStarts("eighth_pickup", {expected});
    const auto played = PlayedVoiceNotes();
    ASSERT_FALSE(played[0].empty());
    EXPECT_EQ(played[0][0], SoundingNote(kDegreeKeys[5], 0, kBeat / 2)) << "the pickup's eighth";
}

// Whole notes C | G with a repeat end clicked on both barlines: each repeat end, having no start,
// goes back to the voice's start, the first measure with it: C C G C G.
TEST_F(PickupWindowTest, RepeatEndsAfterTheFirstMeasurePlayItToo) {
    ASSERT_NO_FATAL_FAILURE(NewScore(1, false));
    ASSERT_NO_FATAL_FAILURE(ClickNotes(0, 0, {1}, false, kWholeButton));
    ASSERT_NO_FATAL_FAILURE(ClickNotes(0, 1, {5}, false, kWholeButton));
    const std::vector<int32_t> starts = MeasureStarts(0);
    Click(kRepeatEndTool);
    for (int m = 1; m <= 2; ++m) {
        ClickCanvas(Qt::LeftButton, At(starts[static_cast<size_t>(m)] - 1, 0, kSlotMiddle));
        ASSERT_EQ(ItemCodeAtSlot(starts[static_cast<size_t>(m)] - 1, 0, kSlotBarline), kCodeRepeatEnd) << "measure " << m;
    }
    const int c = kDegreeKeys[1], g = kDegreeKeys[5];
    const std::vector<SoundingNote> expected = {
        {c, 0, 4 * kBeat}, {c, 4 * kBeat, 4 * kBeat}, {g, 8 * kBeat, 4 * kBeat}, {c, 12 * kBeat, 4 * kBeat}, {g, 16 * kBeat, 4 * kBeat}};
    EXPECT_EQ(PlayedVoiceNotes()[0], expected) << "playback";
    EXPECT_EQ(ExportedVoiceNotes("repeat_ends.mid")[0], expected) << "export";
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen("repeat_ends.mjp"));
    EXPECT_EQ(PlayedVoiceNotes()[0], expected) << "playback after a save and reopen";
    EXPECT_EQ(ExportedVoiceNotes("reopened_repeat_ends.mid")[0], expected) << "export after a save and reopen";
}

// "C D E F:|G A B c:|" through the ABC import: the first part, one bar closed by a repeat end,
// plays, and plays twice, before the second part.
TEST_F(PickupWindowTest, ATuneWhoseFirstBarEndsInARepeatEndPlaysIt) {
    ASSERT_NO_FATAL_FAILURE(NewScore(1, false));
    const fs::path tune =
        fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "abc_repeat_end" / "one_bar_parts_4_4.abc");
    gCursorLine = gLineToShownLine[0];
    gCursorColumn = gFirstNoteColumn + 1;
    dialogs.dialogs.QueuePath(tune.u16string());
    MenuEntry("guitar")->trigger();
    SettleEventLoop();
    std::vector<SoundingNote> opening;
    const int keys[] = {60, 62, 64, 65, 60, 62, 64, 65, 67, 69, 71, 72};
    for (int k = 0; k < 12; ++k) opening.emplace_back(keys[k], k * kBeat, kBeat);
    const auto firstTwelve = [](std::vector<SoundingNote> notes) {
        if (notes.size() > 12) notes.resize(12);
        return notes;
    };
    EXPECT_EQ(firstTwelve(PlayedVoiceNotes()[0]), opening) << "playback";
    EXPECT_EQ(firstTwelve(ExportedVoiceNotes("one_bar_parts.mid")[0]), opening) << "export";
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen("one_bar_parts.mjp"));
    EXPECT_EQ(firstTwelve(PlayedVoiceNotes()[0]), opening) << "playback after a save and reopen";
    EXPECT_EQ(firstTwelve(ExportedVoiceNotes("reopened_one_bar_parts.mid")[0]), opening) << "export after a save and reopen";
}

// The two voices: voice 1 1234 | (empty) | 5555 D.S.| 3333, voice 2 (empty) | 6712 |
// (empty) D.S.| (empty), the segno clicked on the barline after measure 1. The "D.S." arrives on
// measure 2 in both voices: voice 2's second 6712 comes at beat 12, with voice 1's rest, its row
// marker there, before and after a save and reopen.
TEST_F(PickupWindowTest, ADalSegnoArrivesOnTheMeasureAfterTheSegnoInEveryVoice) {
    ASSERT_NO_FATAL_FAILURE(NewScore(2, false));
    ASSERT_NO_FATAL_FAILURE(ClickNotes(0, 0, {1, 2, 3, 4}, false, kQuarterButton));
    ASSERT_NO_FATAL_FAILURE(ClickNotes(0, 2, {5, 5, 5, 5}, false, kQuarterButton));
    ASSERT_NO_FATAL_FAILURE(ClickNotes(0, 3, {3, 3, 3, 3}, false, kQuarterButton));
    ASSERT_NO_FATAL_FAILURE(ClickNotes(1, 1, {6, 7, 1, 2}, false, kQuarterButton));
    const std::vector<int32_t> starts = MeasureStarts(0);
    ASSERT_GE(starts.size(), 4u);
    ASSERT_NO_FATAL_FAILURE(ClickMark(kSegnoTool, 0, 0, kCodeSegno));
    ASSERT_NO_FATAL_FAILURE(ClickMark(kDalSegnoTool, 0, 2, kCodeDalSegno));
    PlayedVoiceNotes();
    EXPECT_EQ(MarkerColumnAt(1, 12 * kBeat), MeasureStarts(1)[1] + 1) << "voice 2's marker on its 6712 at beat 12";
    EXPECT_EQ(MarkerColumnAt(0, 16 * kBeat), starts[2] + 1) << "voice 1's marker on its 5555 at beat 16";
    std::vector<int64_t> first = Beats(0, 4), second = Beats(4, 4);
    for (const int beat : {8, 16, 20})
        for (const int64_t tick : Beats(beat, 4)) first.push_back(tick);
    for (const int64_t tick : Beats(12, 4)) second.push_back(tick);
    ExpectStarts("dal_segno_two_voices", {first, second});
}

// A note tied with the tie tool into the measure a jump arrives at sounds on the pass that
// arrives by the jump: 1 2 3 5~|: 5 4 3 2 :| 1111 (the 5 again at beat 8) and 1 2 3 5~S| 5 4 3 2 |
// 6666 D.S.| (the 5 again at beat 12), in a numbered and a staff score; the tie holds two beats
// on the pass that plays its start.
TEST_F(PickupWindowTest, ATiedNoteAJumpArrivesAtSounds) {
    struct Shape {
        const char* name;
        std::vector<std::vector<int>> measures;
        int startTool, endTool;  // clicked on the barlines after measure 1 and measure `endMeasure`
        int32_t startCode, endCode;
        int endMeasure;  // from 0
        std::vector<int64_t> starts;  // every note's start in beats
        int64_t arrival;              // the tied note's start on the pass after the jump
    };
    const Shape shapes[] = {
        {"repeat", {{1, 2, 3, 5}, {5, 4, 3, 2}, {1, 1, 1, 1}}, kRepeatStartTool, kRepeatEndTool, kCodeRepeatStart,
         kCodeRepeatEnd, 1, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 8},
        {"dal_segno", {{1, 2, 3, 5}, {5, 4, 3, 2}, {6, 6, 6, 6}}, kSegnoTool, kDalSegnoTool, kCodeSegno, kCodeDalSegno, 2,
         {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 12},
    };
    for (const bool staff : {false, true})
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(staff ? "staff " : "numbered ") + shape.name);
            ASSERT_NO_FATAL_FAILURE(NewScore(1, staff));
            const int quarter = staff ? kStaffQuarterButton : kQuarterButton;
            for (size_t m = 0; m < shape.measures.size(); ++m)
                ASSERT_NO_FATAL_FAILURE(ClickNotes(0, static_cast<int>(m), shape.measures[m], staff, quarter));
            const std::vector<int32_t> starts = MeasureStarts(0);
            ASSERT_NO_FATAL_FAILURE(ClickMark(shape.startTool, 0, 0, shape.startCode));
            ASSERT_NO_FATAL_FAILURE(ClickMark(shape.endTool, 0, shape.endMeasure, shape.endCode));
            // The tie from the first measure's last note to the second's first.
            const int32_t slot = staff ? kStaffSlot : kSlotMiddle;
            const int32_t head = starts[0] + 1 + 9, tail = MeasureStarts(0)[1] + 1;
            Click(kTieTool);
            ClickCanvas(Qt::LeftButton, At(head, 0, slot));
            ClickCanvas(Qt::LeftButton, At(tail, 0, slot));
            SettleEventLoop();
            const std::u16string headText = GetItemText(head, 0, slot, kAttrText), tailText = GetItemText(tail, 0, slot, kAttrText);
            ASSERT_NE(headText.find(staff ? u"~延音头" : u"~AT"), std::u16string::npos) << "the tie's start";
            ASSERT_NE(tailText.find(staff ? u"~延音尾" : u"~AW"), std::u16string::npos) << "the tie's end";
            PlayedVoiceNotes();
            EXPECT_EQ(MarkerColumnAt(0, shape.arrival * kBeat), tail) << "the marker on the tied note after the jump";
            std::vector<int64_t> expected;
            for (const int64_t beat : shape.starts) expected.push_back(beat * kBeat);
            ExpectStarts(std::string("tie_into_") + shape.name + (staff ? "_staff" : "_numbered"), {expected});
            // The tie holds two beats where its start is played; the note after the jump its own beat.
            const std::vector<SoundingNote> exported =
                ExportedVoiceNotes(std::string("tie_lengths_") + shape.name + (staff ? "_staff" : "_numbered") + ".mid")[0];
            const auto lengthAt = [&exported](int64_t beat) {
                for (const SoundingNote& n : exported)
                    if (std::get<1>(n) == beat * kBeat) return std::get<2>(n);
                return int64_t{-1};
            };
            EXPECT_EQ(lengthAt(3), 2 * kBeat) << "the tie from beat 3";
            EXPECT_EQ(lengthAt(shape.arrival), kBeat) << "the tied note after the jump";
        }
}

}  // namespace
}  // namespace notarion::pickup_window
