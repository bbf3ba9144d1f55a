// First and second endings of an ABC tune imported through "调入guitar" on the real main window
// become the score's voltas ("1." and "2." over their measures, through the system), so that the
// tune plays as abc2midi plays it: into a new numbered score from the wizard and at the fourth
// measure of such a score after three measures of music entered by clicks (and a final barline
// after them), the MIDI export and the playback queues sound abc2midi's notes (shifted by the
// clicked measures), again after a save and a reopen through the menu, and one undo gives back
// the score of before. The tunes (tests/files/abc_endings) write "|1 … :|2" and "[1 … :|[2", in
// 4/4 and 6/8, with endings of one and of two bars, a tune of two parts and one without "|:"
// (tried at the score's start). A third ending is more than a volta of the score can play: the
// import names the signs of that repeat and plays the tune as without them. abc2midi (Debian
// package abcmidi) is installed by tools/setup.sh: without it the tests fail.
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
#include "model/undo.h"
#include "platform/file_dialog.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "texts/global_texts.h"

namespace notarion {
// The names of this file are its own within the batch of window tests compiled together.
namespace abc_endings_window {

namespace fs = std::filesystem;

constexpr int kEndingTicks = 96;  // of a beat, in the export
constexpr int kEndingQuarterButton = 76, kEndingFinalBarlineTool = 87;
constexpr int kEndingWizardBeats = 4;  // the wizard's 4/4, which the tests leave as it is

using EndingNote = abc_notes::SoundingNote;
using abc_notes::NotesOfMidiFile;
using abc_notes::OnGrid;
using abc_notes::PlayedNotes;
using abc_notes::RequireAbc2Midi;
using abc_notes::RunAbc2Midi;

struct EndingTune {
    const char* file;
    int played;       // notes abc2midi plays
    int firstEndings;  // voltas "1." (each followed by a "2.")
    // Without "|:": the repeat goes back to the score's start, so the tune is tried there only.
    bool atStartOnly = false;
};

const EndingTune kEndingTunes[] = {
    {"endings_bar_4_4.abc", 22, 1},
    {"endings_bracket_4_4.abc", 28, 1},  // endings of two bars
    {"endings_bar_6_8.abc", 44, 2},      // two parts, each with its endings
    {"endings_bracket_6_8.abc", 23, 1},
    {"endings_without_start_6_8.abc", 22, 1, true},
};

// The voltas of line 0's voice in score order: (code, text), and on how many lines of their
// system each stands.
struct VoltaMark {
    int32_t code;
    std::u16string text;
    int lines;
    bool operator==(const VoltaMark&) const = default;
};
std::vector<VoltaMark> VoltasOfFirstVoice() {
    std::vector<VoltaMark> out;
    const int32_t step = gVoiceCount > 0 ? gVoiceCount : 1;
    for (int32_t system = 0; system <= ScoreLastLine(); system += step)
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
            const int32_t code = ItemCodeAtSlot(column, system, kSlotMarkAbove);
            if (code != kCodeVoltaStart && code != kCodeVoltaEnd) continue;
            int lines = 0;
            for (int32_t line = system; line < system + step; ++line)
                if (ItemCodeAtSlot(column, line, kSlotMarkAbove) == code) ++lines;
            out.push_back({code, GetItemText(column, system, kSlotMarkAbove, kAttrText), lines});
        }
    return out;
}

std::vector<VoltaMark> ExpectedVoltas(int firstEndings) {
    std::vector<VoltaMark> out;
    const int voices = gVoiceCount > 0 ? gVoiceCount : 1;
    for (int k = 0; k < firstEndings; ++k)
        for (const char16_t* text : {u"1.", u"2."}) {
            out.push_back({kCodeVoltaStart, text, voices});
            out.push_back({kCodeVoltaEnd, text, voices});
        }
    return out;
}

class AbcEndingsWindowTest : public abc_window::AbcWindowTest {
protected:
    AbcEndingsWindowTest() : AbcWindowTest("abc_endings") {}

    // What abc2midi plays for the tune.
    std::vector<EndingNote> Abc2Midi(const char* name) {
        const fs::path mid = Abc2MidiFile(name);
        if (mid.empty()) return {};
        return NotesOfMidiFile(mid);
    }

    // A new numbered score from the wizard, left in the wizard's 4/4.
    void NewScore() { NewWizardScore(); }

    // Three measures of quarter notes between the wizard's guide barlines, entered by clicks,
    // and a final barline on the guide barline after them; returns their notes and leaves the
    // input cursor at the fourth measure.
    std::vector<EndingNote> ClickThreeMeasures() {
        const int32_t guides[3] = {gFirstNoteColumn, gFirstNoteColumn + 14, gFirstNoteColumn + 28};
        std::vector<EndingNote> notes;
        EXPECT_EQ(ItemCodeAtSlot(guides[2] + 13, 0, kSlotBarline), kCodeBarline) << "a guide barline";
        Click(kEndingQuarterButton);
        for (int m = 0; m < 3; ++m)
            for (int k = 0; k < kEndingWizardBeats; ++k) {
                const int degree = (m + k) % 7;
                Click(44 + degree);
                ClickCanvas(Qt::LeftButton, At(guides[m] + 1 + 3 * k, 0, 23));
                static const int kKeys[7] = {60, 62, 64, 65, 67, 69, 71};
                notes.emplace_back(kKeys[degree], (m * kEndingWizardBeats + k) * kEndingTicks, kEndingTicks);
            }
        Click(kEndingFinalBarlineTool);
        ClickCanvas(Qt::LeftButton, At(guides[2] + 13, 0, 23));
        EXPECT_EQ(ItemCodeAtSlot(guides[2] + 13, 0, kSlotBarline), kCodeFinalBarline);
        gCursorLine = gLineToShownLine[0];
        gCursorColumn = guides[2] + 14;
        return notes;
    }

    // The export's notes, through the export's own save.
    std::vector<EndingNote> Exported(const std::string& name) { return NotesOfMidiFile(ExportMidi(name)); }

    // The notes the playback queues strike, in ticks of 1/96 beat at the score's tempo.
    static std::vector<EndingNote> Played() { return PlayedNotes(); }

    // The score saved, the import undone, and the saved file opened through the menu.
    void SaveAndReopen(const std::string& name) {
        Saved(name);
        UndoStep();
        SettleEventLoop();
        boxes.boxes.shown.clear();
        ASSERT_NO_FATAL_FAILURE(OpenThroughMenu(name));
        // The reader asks about a volta start without its end ("…跳房子头没有配对的跳房子尾…").
        std::vector<std::u16string> voltaQuestions;
        for (const auto& shown : boxes.boxes.shown)
            if (shown.text.find(u"跳房子") != std::u16string::npos) voltaQuestions.push_back(shown.text);
        EXPECT_EQ(voltaQuestions, std::vector<std::u16string>{}) << "every volta is read with its end";
    }

    // Imports the tune at the score's start or after three clicked measures, and checks the
    // export against abc2midi's, the voltas, undo and redo, and the export after a save and a
    // reopen.
    void CheckTune(const EndingTune& t, bool afterMusic) {
        const std::string place = afterMusic ? "fourth_" : "new_";
        const std::vector<EndingNote> reference = Abc2Midi(t.file);
        ASSERT_EQ(reference.size(), static_cast<size_t>(t.played));
        ASSERT_NO_FATAL_FAILURE(NewScore());
        std::vector<EndingNote> expected;
        int64_t shift = 0;
        if (afterMusic) {
            expected = ClickThreeMeasures();
            shift = 3 * kEndingWizardBeats * kEndingTicks;
        } else {
            gCursorLine = gLineToShownLine[0];
            gCursorColumn = gFirstNoteColumn + 1;
        }
        for (const auto& [key, start, length] : reference) expected.emplace_back(key, start + shift, length);
        CompilePlayOrder(kCompilePlayback);  // the compile's voice start marks are saved
        const std::string before = Saved("before.mjp");
        EXPECT_EQ(Import(TuneFile(t.file)), std::vector<std::u16string>{}) << "no message";
        Shoot(*form_, ("abc_endings_" + place + t.file).c_str());
        EXPECT_EQ(Exported(place + t.file + ".mid"), expected) << "the export";
        EXPECT_EQ(Played(), expected) << "the playback";
        EXPECT_EQ(VoltasOfFirstVoice(), ExpectedVoltas(t.firstEndings)) << "the endings as voltas";
        const std::string after = Saved("after.mjp");
        UndoStep();
        SettleEventLoop();
        EXPECT_TRUE(Saved("undone.mjp") == before) << "one undo gives back the score of before";
        EXPECT_TRUE(VoltasOfFirstVoice().empty());
        RedoStep();
        SettleEventLoop();
        EXPECT_TRUE(Saved("redone.mjp") == after) << "redo gives back the score of after";
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(place + t.file + ".mjp"));
        EXPECT_EQ(Exported("reopened_" + place + t.file + ".mid"), expected) << "the export after a save and reopen";
        EXPECT_EQ(Played(), expected) << "the playback after a save and reopen";
        EXPECT_EQ(VoltasOfFirstVoice(), ExpectedVoltas(t.firstEndings)) << "the voltas after a save and reopen";
    }
};

TEST_F(AbcEndingsWindowTest, EndingsAtTheScoresStartPlayAsAbc2MidiPlaysThem) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    for (const EndingTune& t : kEndingTunes) {
        SCOPED_TRACE(t.file);
        ASSERT_NO_FATAL_FAILURE(CheckTune(t, false));
    }
}

TEST_F(AbcEndingsWindowTest, EndingsAfterThreeClickedMeasuresPlayAsAbc2MidiPlaysThem) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    for (const EndingTune& t : kEndingTunes) {
        if (t.atStartOnly) continue;
        SCOPED_TRACE(t.file);
        ASSERT_NO_FATAL_FAILURE(CheckTune(t, true));
    }
}

// A tune with a third ending: the message names the signs of that repeat, no volta is written,
// and the tune plays as the same tune without the signs.
TEST_F(AbcEndingsWindowTest, AThirdEndingIsNamedAndPlaysAsWithoutTheSigns) {
    std::ifstream in(TuneFile("third_ending_4_4.abc"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_NE(text.find(":|3"), std::string::npos);
    std::string plain = text;
    for (const std::string sign : {"|1", ":|2", ":|3"})
        plain.replace(plain.find(sign), sign.size(), sign.substr(0, sign.size() - 1));
    const fs::path plainFile = folder / "third_ending_without_signs.abc";
    std::ofstream(plainFile, std::ios::binary) << plain;
    ASSERT_NO_FATAL_FAILURE(NewScore());
    gCursorLine = gLineToShownLine[0];
    gCursorColumn = gFirstNoteColumn + 1;
    EXPECT_EQ(Import(plainFile), std::vector<std::u16string>{});
    const std::vector<EndingNote> withoutSigns = Exported("without_signs.mid");
    ASSERT_FALSE(withoutSigns.empty());
    UndoStep();
    SettleEventLoop();
    gCursorLine = gLineToShownLine[0];
    gCursorColumn = gFirstNoteColumn + 1;
    EXPECT_EQ(Import(TuneFile("third_ending_4_4.abc")),
              std::vector<std::u16string>{gMsgAbcSkippedSigns + u"[1  [2  [3"});
    EXPECT_TRUE(VoltasOfFirstVoice().empty());
    EXPECT_EQ(Exported("third_ending.mid"), withoutSigns);
}

}  // namespace abc_endings_window
}  // namespace notarion
