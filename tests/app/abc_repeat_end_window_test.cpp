// ABC tunes with a closing repeat end, a repeat without its opening sign, colons that are no bar
// line and text after the tune, imported through "调入guitar" on the real main window into
// numbered scores from the wizard (left at its 4/4, four measures to a row between guide
// barlines, its final barline at the end of its last system), then exported, saved, opened
// again through the menu and exported again, each export compared note by note with abc2midi
// (tests/files/abc_repeat_end):
// - a tune ending in ":|" keeps it as its last barline, at the end of a row and inside one, in
//   a new score and where the tune reaches the system that holds the final barline; a repeat end
//   clicked at the end of the last row a save keeps still repeats after the save;
// - a tune whose first ":|" has no "|:" before it, after music, repeats from its own start;
// - a repeated tune into a voice that enters later (an empty first measure before it) repeats
//   at once, from a repeat end and from an end-and-start barline alike, in playback and export;
// - a quarter-note pickup closed by ":|" is a pickup and plays twice;
// - a tuplet sign's colons and a lone colon are no bar line;
// - a tune ends at its empty line: text after it is not music, a comment line inside it is.
// abc2midi (Debian package abcmidi) is installed by tools/setup.sh: without it the tests fail.
#include <QAbstractButton>
#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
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
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/file_dialog.h"
#include "texts/global_texts.h"

namespace notarion::abc_repeat_end_window {
namespace {

namespace fs = std::filesystem;

constexpr int kTicks = 96;  // of a beat, in the export
constexpr int kQuarterButton = 76, kRepeatEndTool = 81;
constexpr int kWizardBeats = 4;  // the wizard's meter, 4/4, which the tests leave as it is
constexpr int kWizardMeasuresPerRow = 4;  // of the wizard's rows

using abc_notes::NotesOfMidiFile;
using abc_notes::OnGrid;
using abc_notes::PlayedNotes;
using abc_notes::RequireAbc2Midi;
using abc_notes::RunAbc2Midi;
using abc_notes::SoundingNote;

// The notes later by `beats`.
std::vector<SoundingNote> Later(std::vector<SoundingNote> notes, int64_t beats) {
    for (auto& [key, start, length] : notes) start += beats * kTicks;
    return notes;
}

// Where a barline code stands on the score's lines: (line, column).
using Place = std::pair<int, int>;
std::vector<Place> PlacesOf(int32_t code) {
    std::vector<Place> at;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column)
            if (CellInGrid(column, line) && ItemCodeAtSlot(column, line, kSlotBarline) == code) at.emplace_back(line, column);
    return at;
}

// The last of them in reading order; (-1, -1) when there is none.
Place LastPlaceOf(int32_t code) {
    const std::vector<Place> at = PlacesOf(code);
    Place last{-1, -1};
    for (const Place& p : at)
        if (FirstLineOfSystem(p.first) > FirstLineOfSystem(last.first) ||
            (FirstLineOfSystem(p.first) == FirstLineOfSystem(last.first) && p.second > last.second))
            last = p;
    return at.empty() ? Place{-1, -1} : last;
}

class AbcRepeatEndWindowTest : public abc_window::AbcWindowTest {
protected:
    AbcRepeatEndWindowTest() : AbcWindowTest("abc_repeat_end") {}

    // What abc2midi plays for the tune.
    std::vector<SoundingNote> Abc2Midi(const std::string& name) {
        const fs::path mid = Abc2MidiFile(name);
        if (mid.empty()) return {};
        return NotesOfMidiFile(mid);
    }

    // A new numbered score from the wizard, left in the wizard's 4/4.
    void NewScore() { NewWizardScore(); }

    // The column of the n-th guide barline of a row of the new score (from 0, of the first
    // three; the row's last column holds the fourth).
    static int32_t Guide(int n) { return gFirstNoteColumn + 13 + 14 * n; }

    // Imports the tune at a column of a line; returns the messages it showed.
    std::vector<std::u16string> Import(const std::string& name, int32_t line, int32_t column) {
        return ImportAt(TuneFile(name), line, column);
    }

    // The export's notes, through the export's own save.
    std::vector<SoundingNote> Exported(const std::string& name) { return NotesOfMidiFile(ExportMidi(name)); }

    // Saves the whole score, as the save command writes it, and opens the file through the
    // menu's open command.
    void SaveAndReopen(const std::string& name) {
        Saved(name);
        gScoreModified = 0;
        OpenThroughMenu(name);
    }
};

// A tune ending in ":|" into a new score at its start: the jig's closing repeat end falls at the
// end of the first row, the two-part tune's inside the second. The save keeps only the rows
// written and gives the last one the final barline, which takes the place of a plain barline
// only: the repeat end stays, and the tune plays twice after the save as before it.
TEST_F(AbcRepeatEndWindowTest, ATuneEndingInARepeatEndAtTheScoresStartKeepsItThroughASave) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    struct Case {
        const char* file;
        size_t notes;
        bool atRowEnd;
    };
    for (const Case& c : {Case{"jig_6_8.abc", 32, true}, Case{"aabb_4_4.abc", 40, false}}) {
        SCOPED_TRACE(c.file);
        const std::vector<SoundingNote> reference = Abc2Midi(c.file);
        ASSERT_EQ(reference.size(), c.notes);
        ASSERT_NO_FATAL_FAILURE(NewScore());
        EXPECT_TRUE(Import(c.file, 0, gFirstNoteColumn + 1).empty()) << "no message";
        Shoot(*form_, (std::string("abc_repeat_end_new_") + c.file).c_str());
        EXPECT_EQ(Exported(std::string("new_") + c.file + ".mid"), reference) << "the export";
        const Place closing = LastPlaceOf(kCodeRepeatEnd);
        EXPECT_EQ(closing.second == gEndColumn - 1, c.atRowEnd)
            << "the closing repeat end at line " << closing.first << ", column " << closing.second;
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(std::string("new_") + c.file + ".mjp"));
        EXPECT_EQ(LastPlaceOf(kCodeRepeatEnd), closing) << "the repeat end after a save and reopen";
        EXPECT_EQ(Exported(std::string("reopened_") + c.file + ".mid"), reference) << "the export after a save and reopen";
    }
}

// A new score saved untouched and opened again has one system, with the final barline at its
// end. A tune from its start whose closing ":|" falls on the final barline's cell (the jig's, at
// the row's end), and tunes that run past the final barline into a new system and close inside
// it: the repeat end stays the score's last barline (no final barline is written over it, nor
// anywhere), and they play as abc2midi plays them, again after a save and reopen.
TEST_F(AbcRepeatEndWindowTest, ATuneWhoseRepeatEndFallsWhereTheFinalBarlineGoesKeepsIt) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    struct Case {
        const char* file;
        size_t notes;
        bool onFinalBarline;
    };
    for (const Case& c : {Case{"jig_6_8.abc", 32, true}, Case{"aabb_4_4.abc", 40, false}, Case{"six_bars_4_4.abc", 50, false}}) {
        SCOPED_TRACE(c.file);
        const std::vector<SoundingNote> reference = Abc2Midi(c.file);
        ASSERT_EQ(reference.size(), c.notes);
        ASSERT_NO_FATAL_FAILURE(NewScore());
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(std::string("one_system_") + c.file + ".mjp"));
        ASSERT_EQ(ScoreLastLine(), 0) << "one system";
        const Place final{0, gEndColumn - 1};
        ASSERT_EQ(PlacesOf(kCodeFinalBarline), std::vector<Place>{final}) << "the final barline ends the system";
        EXPECT_TRUE(Import(c.file, 0, gFirstNoteColumn + 1).empty()) << "no message";
        Shoot(*form_, (std::string("abc_repeat_end_one_system_") + c.file).c_str());
        EXPECT_EQ(Exported(std::string("one_system_") + c.file + ".mid"), reference) << "the export";
        EXPECT_TRUE(PlacesOf(kCodeFinalBarline).empty()) << "no final barline";
        const Place closing = LastPlaceOf(kCodeRepeatEnd);
        EXPECT_EQ(closing == final, c.onFinalBarline)
            << "the closing repeat end at line " << closing.first << ", column " << closing.second;
        EXPECT_EQ(closing.first > 0, !c.onFinalBarline) << "a tune past the final barline closes in a new system";
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(std::string("one_system_") + c.file + ".mjp"));
        EXPECT_EQ(LastPlaceOf(kCodeRepeatEnd), closing) << "the repeat end after a save and reopen";
        EXPECT_EQ(Exported(std::string("reopened_one_system_") + c.file + ".mid"), reference)
            << "the export after a save and reopen";
    }
}

// A repeat end the user clicks on the guide barline at the end of the first row of a new score
// after four measures of notes, the later rows left empty: the save leaves them out and gives
// the first row the final barline, but the repeat end stays, and the row plays twice after the
// save as before it.
TEST_F(AbcRepeatEndWindowTest, ARepeatEndClickedAtTheEndOfTheLastSavedRowStillRepeats) {
    ASSERT_NO_FATAL_FAILURE(NewScore());
    const Place rowEnd{0, gEndColumn - 1};
    ASSERT_EQ(ItemCodeAtSlot(rowEnd.second, 0, kSlotBarline), kCodeBarline) << "a guide barline ends the row";
    // 1 2 3 4 5 6 7 1 … as quarters in the row's four measures, by clicks.
    std::vector<SoundingNote> once;
    Click(kQuarterButton);
    static const int kKeys[7] = {60, 62, 64, 65, 67, 69, 71};
    for (int m = 0; m < kWizardMeasuresPerRow; ++m)
        for (int k = 0; k < kWizardBeats; ++k) {
            const int degree = (m * kWizardBeats + k) % 7;
            Click(44 + degree);
            ClickCanvas(Qt::LeftButton, At((m == 0 ? gFirstNoteColumn : Guide(m - 1)) + 1 + 3 * k, 0, 23));
            once.emplace_back(kKeys[degree], (m * kWizardBeats + k) * kTicks, kTicks);
        }
    Click(kRepeatEndTool);
    ClickCanvas(Qt::LeftButton, At(rowEnd.second, 0, 23));
    ASSERT_EQ(ItemCodeAtSlot(rowEnd.second, 0, kSlotBarline), kCodeRepeatEnd) << "the clicked repeat end";
    std::vector<SoundingNote> twice = once;
    for (const SoundingNote& note : Later(once, kWizardMeasuresPerRow * kWizardBeats)) twice.push_back(note);
    EXPECT_EQ(Exported("clicked.mid"), twice) << "the export";
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen("clicked.mjp"));
    EXPECT_EQ(ScoreLastLine(), 0) << "the save kept the written row only";
    EXPECT_EQ(ItemCodeAtSlot(rowEnd.second, 0, kSlotBarline), kCodeRepeatEnd) << "the repeat end after a save and reopen";
    EXPECT_EQ(Exported("reopened_clicked.mid"), twice) << "the export after a save and reopen";
}

// Three measures of the user's music by clicks, then, at the fourth, a tune whose ":|" has no
// "|:" before it: the guide barline before the tune becomes a repeat start, so the user's
// measures play once and the tune's first two bars twice, as abc2midi plays the tune after them.
TEST_F(AbcRepeatEndWindowTest, ATuneWithoutItsOpeningRepeatSignRepeatsFromItsOwnStartAfterMusic) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    const std::vector<SoundingNote> reference = Abc2Midi("no_start_4_4.abc");
    ASSERT_EQ(reference.size(), 17u);
    ASSERT_NO_FATAL_FAILURE(NewScore());
    std::vector<SoundingNote> expected;
    Click(kQuarterButton);
    static const int kKeys[7] = {60, 62, 64, 65, 67, 69, 71};
    for (int m = 0; m < 3; ++m)
        for (int k = 0; k < kWizardBeats; ++k) {
            const int degree = (m + k) % 7;
            Click(44 + degree);
            ClickCanvas(Qt::LeftButton, At((m == 0 ? gFirstNoteColumn : Guide(m - 1)) + 1 + 3 * k, 0, 23));
            expected.emplace_back(kKeys[degree], (m * kWizardBeats + k) * kTicks, kTicks);
        }
    const std::vector<SoundingNote> clicked = expected;
    ASSERT_EQ(Exported("clicked.mid"), clicked) << "the clicked music";
    EXPECT_TRUE(Import("no_start_4_4.abc", 0, Guide(2) + 1).empty()) << "no message";
    Shoot(*form_, "abc_repeat_end_no_start");
    EXPECT_EQ(ItemCodeAtSlot(Guide(2), 0, kSlotBarline), kCodeRepeatStart) << "the barline before the tune";
    for (const SoundingNote& note : Later(reference, 3 * kWizardBeats)) expected.push_back(note);
    EXPECT_EQ(Exported("no_start.mid"), expected) << "the export";
    UndoStep();
    SettleEventLoop();
    EXPECT_EQ(ItemCodeAtSlot(Guide(2), 0, kSlotBarline), kCodeBarline) << "undo gives the guide barline back";
    EXPECT_EQ(Exported("undone.mid"), clicked) << "undo gives the clicked music back alone";
    RedoStep();
    SettleEventLoop();
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen("no_start.mjp"));
    EXPECT_EQ(ItemCodeAtSlot(Guide(2), 0, kSlotBarline), kCodeRepeatStart) << "the repeat start after a save and reopen";
    EXPECT_EQ(Exported("reopened_no_start.mid"), expected) << "the export after a save and reopen";
}

// A repeated tune into a voice that enters later: at the second measure of a one-voice score
// whose first measure is empty, and of the second voice of a two-voice score whose first voice
// holds that measure. The barline before the tune becomes (or stays) the repeat start that
// closes the empty measure; the jump back to it, from a repeat end or from an end-and-start
// ("::", ":|:") barline, plays the repeat at once, without the empty measure's silence again;
// a tune with two endings skips the first on the second pass.
// The first voice holds a measure of 5 5 5 5 at the ninth measure, the first of the third
// system, after the tune and the empty measures that follow it; in the two-voice score its
// second measure is empty beside the tune and takes the tune's repeats. The tune plays and
// exports as abc2midi plays it, a measure later, the first voice's measures as clicked, the
// ninth after the tune's repeats and the empty measures, again after a save and reopen.
TEST_F(AbcRepeatEndWindowTest, ARepeatedTuneIntoAVoiceEnteringLaterPlaysItsRepeatsOnTime) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    struct Tune {
        const char* file;
        size_t notes;
        int measures;  // written
        int played;    // measures, the repeats and endings taken
    };
    const Tune tunes[] = {{"one_bar_4_4.abc", 8, 1, 2},
                          {"two_parts_4_4.abc", 24, 3, 6},
                          {"two_parts_double_colon_4_4.abc", 24, 3, 6},
                          {"two_parts_no_start_4_4.abc", 24, 3, 6},
                          {"two_endings_4_4.abc", 16, 3, 4}};
    constexpr int kLaterMeasure = 2 * kWizardMeasuresPerRow + 1;  // the first of the third system
    for (const int voices : {1, 2})
        for (const Tune& tune : tunes) {
            const std::string name = std::to_string(voices) + "_voices_" + tune.file;
            SCOPED_TRACE(name);
            const std::vector<SoundingNote> reference = Abc2Midi(tune.file);
            ASSERT_EQ(reference.size(), tune.notes);
            ASSERT_NO_FATAL_FAILURE(NewWizardScore(voices));
            const int voice = voices - 1;
            // A two-voice score: the first voice's first measure, by clicks.
            std::vector<SoundingNote> clicked;
            if (voices == 2) {
                Click(kQuarterButton);
                static const int kKeys[4] = {60, 62, 64, 65};
                for (int k = 0; k < kWizardBeats; ++k) {
                    Click(44 + k);
                    ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn + 1 + 3 * k, 0, 23));
                    clicked.emplace_back(kKeys[k], k * kTicks, kTicks);
                }
                ASSERT_EQ(Exported(name + "_clicked.mid"), clicked) << "the clicked measure";
            }
            // The first voice's ninth measure, by clicks.
            Click(kQuarterButton);
            Click(44 + 4);
            for (int k = 0; k < kWizardBeats; ++k) ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn + 1 + 3 * k, 2 * voices, 23));
            const int64_t tuneBeats = kWizardBeats * tune.played;
            const int64_t laterBeat = kWizardBeats * (kLaterMeasure - 1) + tuneBeats - kWizardBeats * tune.measures;
            std::vector<SoundingNote> later;
            for (int k = 0; k < kWizardBeats; ++k) later.emplace_back(67, (laterBeat + k) * kTicks, kTicks);
            ASSERT_EQ(ItemCodeAtSlot(Guide(0), voice, kSlotBarline), kCodeBarline) << "the first measure's guide barline";
            const std::vector<std::u16string> shown = Import(tune.file, voice, Guide(0) + 1);
            if (voices == 1) { EXPECT_TRUE(shown.empty()) << "no message"; }
            Shoot(*form_, ("abc_repeat_end_later_" + name).c_str());
            EXPECT_EQ(ItemCodeAtSlot(Guide(0), voice, kSlotBarline), kCodeRepeatStart)
                << "a repeat start closes the empty measure";
            const std::vector<SoundingNote> tuneNotes = Later(reference, kWizardBeats);
            ASSERT_FALSE(tuneNotes.empty());
            EXPECT_EQ(std::get<1>(tuneNotes.back()) + std::get<2>(tuneNotes.back()), (kWizardBeats + tuneBeats) * kTicks)
                << "abc2midi plays the measures the repeats take";
            std::vector<SoundingNote> first = clicked;
            first.insert(first.end(), later.begin(), later.end());
            std::vector<SoundingNote> all = first;
            all.insert(all.end(), tuneNotes.begin(), tuneNotes.end());
            std::sort(all.begin(), all.end(), [](const SoundingNote& a, const SoundingNote& b) {
                return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b));
            });
            const auto check = [&](const std::string& when) {
                if (voices == 2) {
                    EXPECT_EQ(PlayedNotes(voice), tuneNotes) << when << ": the tune's playback";
                    EXPECT_EQ(PlayedNotes(0), first) << when << ": the first voice's playback";
                } else {
                    std::vector<SoundingNote> played = tuneNotes;
                    played.insert(played.end(), later.begin(), later.end());
                    EXPECT_EQ(PlayedNotes(0), played) << when << ": the playback";
                }
                EXPECT_EQ(Exported(when + "_" + name + ".mid"), all) << when << ": the export";
            };
            check("imported");
            ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name + ".mjp"));
            EXPECT_EQ(ItemCodeAtSlot(Guide(0), voice, kSlotBarline), kCodeRepeatStart) << "the repeat start after a reopen";
            check("reopened");
        }
}

// A quarter-note pickup closed by ":|" at the score's start: the repeat end ends the first
// measure as a barline does, so the pickup is a quarter long and plays twice, then the full
// measure, as abc2midi plays the tune (C C D E F G), again after a save and reopen.
TEST_F(AbcRepeatEndWindowTest, APickupClosedByARepeatEndPlaysTwiceAndThenTheFullMeasure) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    const std::vector<SoundingNote> reference = Abc2Midi("pickup_4_4.abc");
    ASSERT_EQ(reference.size(), 6u);
    ASSERT_NO_FATAL_FAILURE(NewScore());
    EXPECT_TRUE(Import("pickup_4_4.abc", 0, gFirstNoteColumn + 1).empty()) << "no message";
    Shoot(*form_, "abc_repeat_end_pickup");
    EXPECT_EQ(PlacesOf(kCodeRepeatEnd).size(), 1u) << "the repeat end";
    EXPECT_EQ(PlayedNotes(), reference) << "the playback";
    EXPECT_EQ(Exported("pickup.mid"), reference) << "the export";
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen("pickup.mjp"));
    EXPECT_EQ(PlayedNotes(), reference) << "the playback after a save and reopen";
    EXPECT_EQ(Exported("reopened_pickup.mid"), reference) << "the export after a save and reopen";
}

// "(3:2:3CDE" is a tuplet sign, and "c4 : z4" holds a lone colon: neither is a bar line. The
// import names the colon; no repeat barline is written; the triplet comes in under its bracket,
// as abc2midi plays it, so its measure holds three and a half beats: F C D E G A and c each
// once, c at beat 3.5.
TEST_F(AbcRepeatEndWindowTest, ATupletSignAndALoneColonAreNoRepeat) {
    ASSERT_NO_FATAL_FAILURE(NewScore());
    const std::vector<std::u16string> shown = Import("lone_colon_4_4.abc", 0, gFirstNoteColumn + 1);
    ASSERT_EQ(shown.size(), 1u) << "the message of the skipped signs";
    EXPECT_EQ(shown[0], gMsgAbcSkippedSigns + u":");
    for (const int32_t code : {kCodeRepeatStart, kCodeRepeatEnd, kCodeRepeatEndStart})
        EXPECT_TRUE(PlacesOf(code).empty()) << "no repeat barline " << code;
    const std::vector<SoundingNote> expected = {{65, 0, 96},   {60, 96, 32},  {62, 128, 32}, {64, 160, 32},
                                                {67, 192, 48}, {69, 240, 96}, {72, 336, 192}};
    EXPECT_EQ(Exported("lone_colon.mid"), expected) << "the export";
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen("lone_colon.mjp"));
    EXPECT_EQ(Exported("reopened_lone_colon.mid"), expected) << "the export after a save and reopen";
}

// A tune ends at its empty line: prose after it and a block of text after it are not music (the
// next tune is named as left out), and a line holding only a comment inside the tune does not
// end it. Each plays as abc2midi plays the file, again after a save and reopen.
TEST_F(AbcRepeatEndWindowTest, TextAfterATunesEmptyLineIsNotMusic) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    struct Case {
        const char* file;
        size_t notes;
        std::u16string message;
    };
    const Case cases[] = {
        {"prose_after_tune.abc", 6, gMsgAbcSkippedSigns + u"X:"},
        {"text_block_after_tune.abc", 7, {}},
        {"comment_line_in_body.abc", 16, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<SoundingNote> reference = Abc2Midi(c.file);
        ASSERT_EQ(reference.size(), c.notes);
        ASSERT_NO_FATAL_FAILURE(NewScore());
        const std::vector<std::u16string> shown = Import(c.file, 0, gFirstNoteColumn + 1);
        EXPECT_EQ(shown, c.message.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.message});
        EXPECT_EQ(Exported(std::string("text_") + c.file + ".mid"), reference) << "the export";
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(std::string("text_") + c.file + ".mjp"));
        EXPECT_EQ(Exported(std::string("reopened_text_") + c.file + ".mid"), reference)
            << "the export after a save and reopen";
    }
}

}  // namespace
}  // namespace notarion::abc_repeat_end_window
