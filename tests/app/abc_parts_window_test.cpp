// ABC tunes imported through "调入guitar" on the real main window into a new numbered wizard
// score (left at its 4/4), exported, saved and opened again through the menu, each export and
// the playback compared note by note with abc2midi:
// - a tune whose parts each end in ":|" with no "|:" (a one-bar part after a one-bar part, and
//   two parts of two bars): the first ":|" ends the first part's repeat and starts the second
//   one's, so each part plays twice, A A B B, also after a pickup (tests/files/abc_parts);
// - tunes of three and four parts whose repeat ends and "::" joins meet: a ":|" that a "::"
//   follows starts the next part's repeat, a "::" right after a second ending only starts one,
//   so each part plays twice (tests/files/abc_parts);
// - a first bar longer than the meter by part of a beat at the score's start: nine eighths in
//   4/4 get a meter of their own length; seventeen eighths, and a later bar of twenty-one, which
//   no meter the voice settings hold is as long as, are barred into 4/4 and a meter that holds
//   the rest (9/8, 13/8), and the message names them (tests/files/abc_meters).
// abc2midi (Debian package abcmidi) is installed by tools/setup.sh: without it the tests fail.
#include <QAbstractButton>
#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "abc_midi_notes.h"
#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "files/score_file.h"
#include "midi/midi_export_dialog.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/file_dialog.h"
#include "score_folder_fixture.h"
#include "texts/global_texts.h"

namespace notarion::abc_parts_window {
namespace {

namespace fs = std::filesystem;

using abc_notes::NotesOfMidiFile;
using abc_notes::PlayedNotes;
using abc_notes::RequireAbc2Midi;
using abc_notes::RunAbc2Midi;
using abc_notes::SoundingNote;

// The first `count` barline codes of the score's lines, in reading order.
std::vector<int32_t> BarlineCodes(size_t count) {
    std::vector<int32_t> codes;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstNoteColumn; column < gEndColumn && codes.size() < count; ++column) {
            const int32_t code = ItemCodeAtSlot(column, line, kSlotBarline);
            if (code != 0) codes.push_back(code);
        }
    return codes;
}

// The meters of the flagged records after record 0, in order.
std::vector<std::pair<int32_t, int32_t>> MeterChanges() {
    std::vector<std::pair<int32_t, int32_t>> changes;
    for (int32_t m = 1; m < MeasureRecordsInUse(); ++m)
        if (MeasureStateAt(m).changeFlag == 1)
            changes.emplace_back(MeasureStateAt(m).meterNumerator, MeasureStateAt(m).meterDenominator);
    return changes;
}

class AbcPartsWindowTest : public ScoreFolderWindowTest {
protected:
    AbcPartsWindowTest() : ScoreFolderWindowTest("abc_parts") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    // A tune of tests/files: "abc_parts/one_bar_parts_4_4.abc".
    static fs::path TuneFile(const std::string& name) {
        return fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / name);
    }

    std::vector<SoundingNote> Abc2Midi(const std::string& name) {
        const fs::path mid = folder / (fs::path(name).filename().string() + ".mid");
        if (!RunAbc2Midi(TuneFile(name), mid)) return {};
        return NotesOfMidiFile(mid);
    }

    // A new numbered score from the wizard, left in the wizard's 4/4.
    void NewScore() {
        ASSERT_NO_FATAL_FAILURE(NewWizardScore(false));
        ASSERT_EQ(gVoiceCount, 1);
        ASSERT_FALSE(IsStaffVoiceRow(0)) << "the wizard made a numbered score";
        ASSERT_EQ(MeasureStateAt(0).meterNumerator, 4);
        gScoreModified = 0;
    }

    // Imports the tune at the start of the first row; returns the messages it showed.
    std::vector<std::u16string> ImportAtStart(const std::string& name) {
        boxes.boxes.shown.clear();
        gCursorLine = gLineToShownLine[0];
        gCursorColumn = gFirstNoteColumn + 1;
        dialogs.dialogs.QueuePath(TuneFile(name).u16string());
        MenuEntry("guitar")->trigger();
        SettleEventLoop();
        std::vector<std::u16string> shown;
        for (const auto& box : boxes.boxes.shown) shown.push_back(box.text);
        return shown;
    }

    std::vector<SoundingNote> Exported(const std::string& name) {
        const fs::path file = folder / name;
        dialogs.dialogs.QueuePath(file.u16string());
        EXPECT_TRUE(SaveAsMidiDialog());
        return NotesOfMidiFile(file);
    }

    // Saves the score as the save command writes it, undoes the import (so that what is read
    // stands for the import) and opens the file through the menu's open command.
    void SaveAndReopen(const std::string& name) {
        const fs::path file = folder / name;
        ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, static_cast<int32_t>(gSettingsFloats[kSettingLastLine]), false));
        UndoStep();
        SettleEventLoop();
        gScoreModified = 0;
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string()) << "opened";
    }
    // The tune imported at the start of a new score: its first bar lines as `barlines`, and its
    // export and playback, also after a save and reopen, the `notes` notes abc2midi plays.
    void ExpectImportedAsAbc2MidiPlaysIt(const char* file, size_t notes, const std::vector<int32_t>& barlines) {
        const std::string name = fs::path(file).filename().string();
        const std::vector<SoundingNote> reference = Abc2Midi(file);
        ASSERT_EQ(reference.size(), notes);
        ASSERT_NO_FATAL_FAILURE(NewScore());
        EXPECT_TRUE(ImportAtStart(file).empty()) << "no message";
        Shoot(*form_, ("abc_parts_" + name).c_str());
        EXPECT_EQ(BarlineCodes(barlines.size()), barlines) << "the tune's bar lines";
        EXPECT_EQ(Exported("imported_" + name + ".mid"), reference) << "the export";
        EXPECT_EQ(PlayedNotes(), reference) << "the playback";
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name + ".mjp"));
        EXPECT_EQ(BarlineCodes(barlines.size()), barlines) << "the bar lines after a save and reopen";
        EXPECT_EQ(Exported("reopened_" + name + ".mid"), reference) << "the export after a save and reopen";
        EXPECT_EQ(PlayedNotes(), reference) << "the playback after a save and reopen";
    }
};

// A tune of repeated parts: its file, the notes abc2midi plays and the first bar lines written.
struct PartsCase {
    const char* file;
    size_t notes;
    std::vector<int32_t> barlines;
};

// Each part plays twice and the next part once its repeat is done: the first part's ":|" is
// written as a repeat end that starts the next repeat, the last one as a plain repeat end.
TEST_F(AbcPartsWindowTest, PartsThatEachEndInARepeatEndPlayTwiceEach) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    const PartsCase cases[] = {
        {"abc_parts/one_bar_parts_4_4.abc", 16, {kCodeRepeatEndStart, kCodeRepeatEnd}},
        {"abc_parts/two_parts_4_4.abc", 32, {kCodeBarline, kCodeRepeatEndStart, kCodeBarline, kCodeRepeatEnd}},
        // After a pickup, which the first part's repeat plays again.
        {"abc_parts/pickup_two_parts_6_8.abc", 42,
         {kCodeBarline, kCodeBarline, kCodeRepeatEndStart, kCodeBarline, kCodeRepeatEnd}},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.file);
        ExpectImportedAsAbc2MidiPlaysIt(c.file, c.notes, c.barlines);
    }
}

// Repeated parts joined by "::" after a ":|", and after a second ending: each part plays twice,
// as abc2midi plays it (the tunes of the cases in order: A A B B C C, A A B B C C D D,
// AB AB CD CE FG FG, A A B B C D1 C D2).
TEST_F(AbcPartsWindowTest, RepeatedPartsJoinedByADoubleRepeatPlayAsAbc2MidiPlaysThem) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    const PartsCase cases[] = {
        // |:A:|B::C:|
        {"abc_parts/join_after_repeat_end_4_4.abc", 24, {kCodeRepeatEndStart, kCodeRepeatEndStart, kCodeRepeatEnd}},
        // A:|B::C:|
        {"abc_parts/join_without_first_start_4_4.abc", 24, {kCodeRepeatEndStart, kCodeRepeatEndStart, kCodeRepeatEnd}},
        // |:A:|B:|C::D:|
        {"abc_parts/two_ends_then_join_4_4.abc", 32,
         {kCodeRepeatEndStart, kCodeRepeatEndStart, kCodeRepeatEndStart, kCodeRepeatEnd}},
        // A|B:|C|1 D:|2 E::F|G:|: the "::" after the second ending starts the last repeat only.
        {"abc_parts/endings_then_join_4_4.abc", 48,
         {kCodeBarline, kCodeRepeatEndStart, kCodeBarline, kCodeRepeatEnd, kCodeRepeatStart, kCodeBarline, kCodeRepeatEnd}},
        // |:A:|B::C|1 D:|2 E|]
        {"abc_parts/join_then_endings_4_4.abc", 29, {kCodeRepeatEndStart, kCodeRepeatEndStart, kCodeBarline, kCodeRepeatEnd}},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.file);
        ExpectImportedAsAbc2MidiPlaysIt(c.file, c.notes, c.barlines);
    }
}

// Nine eighths then two 4/4 bars: the first measure takes 9/8 (its record; the score's meter
// stays 4/4), the barline after it brings 4/4 back, and every note plays at abc2midi's time, also after a
// save and reopen.
TEST_F(AbcPartsWindowTest, AFirstBarLongerThanTheMeterByPartOfABeatGetsAMeterOfItsLength) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    const std::string file = "abc_meters/first_bar_9_8_in_4_4.abc";
    const std::vector<SoundingNote> reference = Abc2Midi(file);
    ASSERT_EQ(reference.size(), 14u);
    ASSERT_NO_FATAL_FAILURE(NewScore());
    EXPECT_TRUE(ImportAtStart(file).empty()) << "no message";
    Shoot(*form_, "abc_parts_first_bar_9_8");
    const auto check = [&](const char* when) {
        EXPECT_EQ(std::make_pair(MeasureStateAt(0).meterNumerator, MeasureStateAt(0).meterDenominator), std::make_pair(9, 8))
            << when << ": the first record";
        const std::vector<std::pair<int32_t, int32_t>> back{{4, 4}};
        EXPECT_EQ(MeterChanges(), back) << when << ": 4/4 from the first barline on";
        EXPECT_EQ(Exported(std::string(when) + "_first_bar_9_8.mid"), reference) << when << ": the export";
        EXPECT_EQ(PlayedNotes(), reference) << when << ": the playback";
    };
    check("imported");
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen("first_bar_9_8.mjp"));
    check("reopened");
}

// Seventeen eighths first, and twenty-one after a 4/4 bar: no meter up to 16 is as long, so the
// bar is barred into a 4/4 measure and one of the rest (9/8, 13/8), with 4/4 back after it; the
// message names the bar by its number in the tune, and every note plays at abc2midi's time, also
// after a save and reopen.
TEST_F(AbcPartsWindowTest, ABarNoMeterCanHoldIsBarredIntoMeasuresTheScoreHolds) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    struct Case {
        const char* file;
        size_t notes;
        std::u16string bar;
        std::vector<std::pair<int32_t, int32_t>> changes;  // after record 0
    };
    const Case cases[] = {
        {"abc_meters/first_bar_17_8_in_4_4.abc", 18, u"1", {{9, 8}, {4, 4}}},
        {"abc_meters/bar_21_8_in_4_4.abc", 23, u"2", {{13, 8}, {4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string name = fs::path(c.file).filename().string();
        const std::vector<SoundingNote> reference = Abc2Midi(c.file);
        ASSERT_EQ(reference.size(), c.notes);
        ASSERT_NO_FATAL_FAILURE(NewScore());
        EXPECT_EQ(ImportAtStart(c.file), std::vector<std::u16string>{gMsgAbcBarsBarredAnew + c.bar});
        Shoot(*form_, ("abc_parts_" + name).c_str());
        const auto check = [&](const std::string& when) {
            EXPECT_EQ(std::make_pair(MeasureStateAt(0).meterNumerator, MeasureStateAt(0).meterDenominator),
                      std::make_pair(4, 4))
                << when << ": the first record";
            EXPECT_EQ(MeterChanges(), c.changes) << when << ": the meter changes";
            EXPECT_EQ(Exported(when + "_" + name + ".mid"), reference) << when << ": the export";
            EXPECT_EQ(PlayedNotes(), reference) << when << ": the playback";
        };
        check("imported");
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name + ".mjp"));
        check("reopened");
    }
}

}  // namespace
}  // namespace notarion::abc_parts_window
