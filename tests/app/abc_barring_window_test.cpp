// An ABC tune imported through "调入guitar" on the real main window is barred as the tune is
// and plays in its own meter: into a new numbered score from the wizard left at its 4/4 (guide
// barlines on every row) and at the fourth measure of such a score with music entered by clicks
// in its first three and a final barline after them, the MIDI export and the playback queues
// sound every note of the tune at the start and for the length that abc2midi gives it, each
// measure of the score holds one bar of the tune, the final barline stands after the last note
// and all it draws, a save read again plays and bars the same, and one undo gives back the
// score of before, meter included. The tunes (tests/files/abc_barring) have 8, 24 and 43 notes:
// L:1/4 and L:1/8; M:4/4 with a half note across a guide barline, M:3/4, and M:6/8 without bar
// lines. abc2midi (Debian package abcmidi) is installed by tools/setup.sh: without it the tests
// fail.
#include <QAbstractButton>
#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "files/score_file.h"
#include "abc_midi_notes.h"
#include "abc_window_fixture.h"
#include "main_window_fixture.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_file_reader.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/timed_entry.h"
#include "model/undo.h"
#include "platform/file_dialog.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kTicks = 96;  // of a beat, in the export
constexpr int kQuarterButton = 76, kFinalBarlineTool = 87;
constexpr int kWizardBeats = 4;  // the wizard's meter, 4/4, which the tests leave as it is

using abc_notes::NotesOfMidiFile;
using abc_notes::OnGrid;
using abc_notes::PlayedNotes;
using abc_notes::RequireAbc2Midi;
using abc_notes::RunAbc2Midi;
using abc_notes::SoundingNote;

struct Tune {
    const char* file;
    int notes;
    int numerator, denominator;  // its M:
    int beatsPerBar;  // quarter beats
    int bars;
    bool repeatsFromStart = false;  // "|:" before its first note
    // Beats of a short first bar (a pickup) and of a short last bar; 0: a whole bar.
    double pickupBeats = 0, lastBarBeats = 0;

    std::vector<double> BarBeats() const {
        std::vector<double> beats(static_cast<size_t>(bars), beatsPerBar);
        if (pickupBeats != 0) beats.front() = pickupBeats;
        if (lastBarBeats != 0) beats.back() = lastBarBeats;
        return beats;
    }
};

const Tune kTunes[] = {
    {"eight_quarters_4_4.abc", 8, 4, 4, 4, 3},
    {"twenty_four_3_4.abc", 24, 3, 4, 3, 10},
    {"forty_three_6_8_unbarred.abc", 43, 6, 8, 3, 11},
    // "|:" before the first note, ":|:" and ":|": 5 bars written, 23 notes played.
    {"repeats_3_4.abc", 23, 3, 4, 3, 5, true},
    // A pickup of one beat and a last bar of two.
    {"pickup_3_4.abc", 7, 3, 4, 3, 4, false, 1, 2},
};

using Meter = std::pair<int, int>;
Meter MeterOfRecord(int32_t index) {
    const MeasureState& record = MeasureStateAt(index);
    return {record.meterNumerator, record.meterDenominator};
}
Meter HeaderMeter() {
    return {static_cast<int>(gSettingsFloats[kSettingMeterNumerator]),
            static_cast<int>(gSettingsFloats[kSettingMeterDenominator])};
}

class AbcBarringWindowTest : public abc_window::AbcWindowTest {
protected:
    AbcBarringWindowTest() : AbcWindowTest("abc_barring") {}

    // What abc2midi plays for the tune.
    std::vector<SoundingNote> Abc2Midi(const Tune& t) {
        const fs::path mid = Abc2MidiFile(t.file);
        if (mid.empty()) return {};
        return NotesOfMidiFile(mid);
    }

    // A new numbered score from the wizard, left in the wizard's 4/4.
    void NewScore() {
        ASSERT_NO_FATAL_FAILURE(NewWizardScore());
        ASSERT_EQ(MeterOfRecord(0), Meter(kWizardBeats, 4));
    }

    void Import(const Tune& t) {
        EXPECT_TRUE(AbcWindowTest::Import(TuneFile(t.file)).empty()) << "no message";
    }

    // The export's notes, through the export's own save.
    std::vector<SoundingNote> Exported(const std::string& name) { return NotesOfMidiFile(ExportMidi(name)); }

    // The notes the playback queues strike, in ticks of 1/96 beat at the score's tempo.
    static std::vector<SoundingNote> Played() { return PlayedNotes(); }

    // The beats of each measure of line 0's voice from a column on: note lengths summed between
    // barlines, rows running on.
    static std::vector<double> MeasureBeats(int32_t fromColumn) {
        std::vector<double> measures;
        double beats = 0;
        bool any = false;
        for (int32_t line = 0; line <= ScoreLastLine(); line += gVoiceCount)
            for (int32_t column = line == 0 ? fromColumn : gFirstNoteColumn; column < gEndColumn; ++column) {
                const int32_t code = ItemCodeAtSlot(column, line, kSlotBarline);
                const bool barline = code == kCodeBarline || (code >= kCodeRepeatStart && code <= kCodeFinalBarline);
                if (barline && any) {
                    measures.push_back(beats);
                    beats = 0;
                    any = false;
                }
                if (GetItemCode(column, line, kSlotMiddle, kAttrCode) != kCodeJianpuNote) continue;
                const ScoreItem* item = CellItem(column, line, LocateItemBySlot(column, line, kSlotMiddle));
                beats += static_cast<double>(LengthTicks(item->duration, item->dots)) / kTicksPerBeat;
                any = true;
            }
        if (any) measures.push_back(beats);
        return measures;
    }

    // Where the final barlines of line 0's voice stand; and the last note with what it draws.
    static std::vector<std::pair<int, int>> FinalBarlines() {
        std::vector<std::pair<int, int>> at;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            for (int32_t column = gFirstColumn; column < gEndColumn; ++column)
                if (ItemCodeAtSlot(column, line, kSlotBarline) == kCodeFinalBarline) at.emplace_back(line, column);
        return at;
    }
    static std::pair<int, int> LastNoteEnd() {
        std::pair<int, int> end{-1, -1};
        for (int32_t line = 0; line <= ScoreLastLine(); line += gVoiceCount)
            for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column) {
                if (GetItemCode(column, line, kSlotMiddle, kAttrCode) != kCodeJianpuNote) continue;
                const ScoreItem* item = CellItem(column, line, LocateItemBySlot(column, line, kSlotMiddle));
                const int dashes = item->duration == 3 ? 3 : item->duration == 6 ? 1 : 0;
                end = {line, column + std::max(2 * dashes, static_cast<int>(item->dots))};
            }
        return end;
    }

    // The score saved and read again through the menu's open command: it plays, bars and
    // holds its meters as before.
    void CheckReopened(const std::string& name, const std::vector<SoundingNote>& expected, const std::vector<double>& bars,
                       const std::vector<std::pair<int32_t, Meter>>& records) {
        const std::string saved = Saved(name);
        UndoStep();  // the saved file stands for the import: the score goes back first
        SettleEventLoop();
        ASSERT_NO_FATAL_FAILURE(OpenThroughMenu(name));
        EXPECT_EQ(Exported("reopened_" + name + ".mid"), expected) << "the export after a save and reopen";
        EXPECT_EQ(Played(), expected) << "the playback after a save and reopen";
        EXPECT_EQ(MeasureBeats(gFirstNoteColumn), bars) << "the measures after a save and reopen";
        for (const auto& [index, meter] : records) {
            EXPECT_EQ(MeasureStateAt(index).changeFlag, 1) << "record " << index << " after a save and reopen";
            EXPECT_EQ(MeterOfRecord(index), meter) << "record " << index << " after a save and reopen";
        }
    }

    // True when closing the score now would ask to save it.
    bool AsksToSave() {
        boxes.boxes.shown.clear();
        boxes.boxes.defaultAnswer = kAnswerNo;
        AskSaveIfModified();
        return !boxes.boxes.shown.empty();
    }

};

TEST_F(AbcBarringWindowTest, ATuneIntoANewScoreFromTheWizardPlaysAsAbc2MidiPlaysIt) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    for (const Tune& t : kTunes) {
        SCOPED_TRACE(t.file);
        const std::vector<SoundingNote> reference = Abc2Midi(t);
        ASSERT_EQ(reference.size(), static_cast<size_t>(t.notes));
        ASSERT_NO_FATAL_FAILURE(NewScore());
        ASSERT_EQ(ItemCodeAtSlot(gFirstNoteColumn + 13, 0, kSlotBarline), kCodeBarline) << "a guide barline";
        CompilePlayOrder(kCompilePlayback);  // the compile's voice start marks are saved
        const std::string before = Saved("before.mjp");
        // The input cursor where a new score's entry starts: opening a score or making a new
        // one leaves it where it was.
        const int32_t from = gFirstNoteColumn + 1;
        gCursorLine = gLineToShownLine[0];
        gCursorColumn = from;
        Import(t);
        Shoot(*form_, (std::string("abc_barring_new_") + t.file).c_str());
        EXPECT_EQ(Exported(std::string("new_") + t.file + ".mid"), reference) << "the export";
        EXPECT_EQ(Played(), reference) << "the playback";
        const std::vector<double> bars = t.BarBeats();
        EXPECT_EQ(MeasureBeats(from), bars) << "each measure holds one bar";
        // The score starts in the tune's meter: its header and first record.
        const Meter meter(t.numerator, t.denominator);
        EXPECT_EQ(MeterOfRecord(0), meter);
        EXPECT_EQ(HeaderMeter(), meter);
        EXPECT_TRUE(AsksToSave());
        UndoStep();
        SettleEventLoop();
        EXPECT_TRUE(Saved("undone.mjp") == before) << "undo gives back the score of before";
        EXPECT_EQ(MeterOfRecord(0), Meter(kWizardBeats, 4)) << "undo gives back the wizard's meter";
        RedoStep();
        SettleEventLoop();
        EXPECT_EQ(MeterOfRecord(0), meter) << "redo";
        ASSERT_NO_FATAL_FAILURE(CheckReopened(std::string("new_") + t.file + ".mjp", reference, bars, {{0, meter}}));
    }
}

TEST_F(AbcBarringWindowTest, ATuneAtTheFourthMeasureFollowsTheMusicBeforeItAndCarriesTheFinalBarline) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    for (const Tune& t : kTunes) {
        // After music a short first bar is a short measure, which the score plays whole: the
        // program takes a short first measure for a pickup only at the score's start.
        if (t.pickupBeats != 0) continue;
        SCOPED_TRACE(t.file);
        const std::vector<SoundingNote> reference = Abc2Midi(t);
        ASSERT_EQ(reference.size(), static_cast<size_t>(t.notes));
        ASSERT_NO_FATAL_FAILURE(NewScore());
        // Three measures of quarter notes between the guide barlines (columns 3 to 43), 1 2 3 …
        // by clicks, and a final barline on the guide barline after the third.
        const int32_t guides[3] = {gFirstNoteColumn, gFirstNoteColumn + 14, gFirstNoteColumn + 28};
        ASSERT_EQ(ItemCodeAtSlot(guides[2] + 13, 0, kSlotBarline), kCodeBarline);
        std::vector<SoundingNote> expected;
        Click(kQuarterButton);
        for (int m = 0; m < 3; ++m)
            for (int k = 0; k < kWizardBeats; ++k) {
                const int degree = (m + k) % 7;
                Click(44 + degree);
                ClickCanvas(Qt::LeftButton, At(guides[m] + 1 + 3 * k, 0, 23));
                static const int kKeys[7] = {60, 62, 64, 65, 67, 69, 71};
                expected.emplace_back(kKeys[degree], (m * kWizardBeats + k) * kTicks, kTicks);
            }
        Click(kFinalBarlineTool);
        ClickCanvas(Qt::LeftButton, At(guides[2] + 13, 0, 23));
        ASSERT_EQ(FinalBarlines().front(), (std::pair<int, int>{0, guides[2] + 13}));
        ASSERT_EQ(MeasureBeats(gFirstNoteColumn), std::vector<double>(3, kWizardBeats)) << "the clicked music";
        CompilePlayOrder(kCompilePlayback);
        const std::string before = Saved("before.mjp");
        // The input cursor at the fourth measure.
        gCursorLine = gLineToShownLine[0];
        gCursorColumn = guides[2] + 14;
        Import(t);
        Shoot(*form_, (std::string("abc_barring_fourth_") + t.file).c_str());
        for (const auto& [key, start, length] : reference)
            expected.emplace_back(key, start + 3 * kWizardBeats * kTicks, length);
        EXPECT_EQ(Exported(std::string("fourth_") + t.file + ".mid"), expected) << "the export";
        EXPECT_EQ(Played(), expected) << "the playback";
        std::vector<double> bars(3, kWizardBeats);
        const std::vector<double> tuneBars = t.BarBeats();
        bars.insert(bars.end(), tuneBars.begin(), tuneBars.end());
        EXPECT_EQ(MeasureBeats(gFirstNoteColumn), bars) << "each measure holds one bar";
        // The clicked measures keep the score's meter; a tune in another one brings it at the
        // barline where it starts, the third one counted.
        const Meter meter(t.numerator, t.denominator);
        const bool changes = meter != Meter(kWizardBeats, 4);
        EXPECT_EQ(MeterOfRecord(0), Meter(kWizardBeats, 4));
        EXPECT_EQ(MeasureStateAt(3).changeFlag, changes ? 1 : 0);
        if (changes) {
            EXPECT_EQ(MeterOfRecord(3), meter);
        }
        EXPECT_TRUE(AsksToSave());
        // The first final barline after the last note and what it draws.
        const auto finals = FinalBarlines();
        const auto end = LastNoteEnd();
        ASSERT_FALSE(finals.empty());
        EXPECT_TRUE(finals[0].first > end.first || (finals[0].first == end.first && finals[0].second > end.second))
            << "final barline at line " << finals[0].first << " column " << finals[0].second << ", last note to "
            << end.first << ", " << end.second;
        // Its old place keeps a barline: the one where the tune's repeat starts, when it has one
        // before its first note.
        EXPECT_EQ(ItemCodeAtSlot(guides[2] + 13, 0, kSlotBarline), t.repeatsFromStart ? kCodeRepeatStart : kCodeBarline);
        UndoStep();
        SettleEventLoop();
        EXPECT_TRUE(Saved("undone.mjp") == before) << "undo gives back the score of before";
        EXPECT_EQ(MeasureStateAt(3).changeFlag, 0) << "undo takes the meter change back";
        RedoStep();
        SettleEventLoop();
        std::vector<std::pair<int32_t, Meter>> records{{0, Meter(kWizardBeats, 4)}};
        if (changes) records.emplace_back(3, meter);
        ASSERT_NO_FATAL_FAILURE(CheckReopened(std::string("fourth_") + t.file + ".mjp", expected, bars, records));
    }
}

}  // namespace
}  // namespace notarion
