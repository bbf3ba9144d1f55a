// An ABC tune imported through "调入guitar" on the real main window into the second voice of a
// two-voice wizard score (left at its 4/4) whose first voice holds quarter notes clicked into
// the tune's row. A save read again bars a system by its first voice; the import leaves that
// score already: the tune is barred by the first voice's barlines, a note that crosses one is
// split there and tied, and the message names the voice. The tune's voice exports and plays as
// abc2midi plays the tune (the tied parts sound as one note), the first voice as before, after
// the import and again after a save and reopen, with the same barlines. A tune whose notes the
// first voice's measures cannot hold is refused with a message and changes nothing. The tunes
// are in tests/files/abc_second_voice; abc2midi (Debian package abcmidi) is installed by
// tools/setup.sh: without it the tests fail.
#include <QAbstractButton>
#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "abc_midi_notes.h"
#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "files/score_file.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_file_reader.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/file_dialog.h"
#include "score_folder_fixture.h"
#include "texts/global_texts.h"

namespace notarion::abc_second_voice_window {
namespace {

namespace fs = std::filesystem;

constexpr int kBeatTicks = 96;  // of a beat, in the comparisons
constexpr int kQuarterButton = 76;
constexpr int kKeys[7] = {60, 62, 64, 65, 67, 69, 71};

using abc_notes::OnGrid;
using abc_notes::PlayedNotes;
using abc_notes::RequireAbc2Midi;
using abc_notes::RunAbc2Midi;
using abc_notes::SoundingNote;

// The notes of a MIDI file by channel, each note-on paired with its release.
std::map<int, std::vector<SoundingNote>> NotesByChannel(const fs::path& file) {
    std::map<int, std::vector<SoundingNote>> out;
    const MidiReadResult read = ReadMidiFileData(file.u16string());
    if (!read.data) {
        ADD_FAILURE() << file << " cannot be read";
        return out;
    }
    const double division = static_cast<double>(read.data->division);
    for (const auto& track : read.data->tracks) {
        std::map<std::pair<int, int>, int64_t> on;
        for (const auto& e : track.events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            const std::pair<int, int> key{e.channel, e.音高};
            if (e.类别 == 1) {
                on[key] = e.tick;
            } else if (on.count(key)) {
                out[e.channel].emplace_back(e.音高, OnGrid(static_cast<double>(on[key]), division),
                                            OnGrid(static_cast<double>(e.tick - on[key]), division));
                on.erase(key);
            }
        }
    }
    for (auto& [channel, notes] : out)
        std::sort(notes.begin(), notes.end(), [](const SoundingNote& a, const SoundingNote& b) {
            return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b));
        });
    return out;
}

// The barline codes of a voice's line in the first system (the one a save keeps), by column; a
// final barline counts as a plain one (a save puts the final barline on the last system that
// holds music).
std::map<std::pair<int32_t, int32_t>, int32_t> VoiceBarlines(int voice) {
    std::map<std::pair<int32_t, int32_t>, int32_t> at;
    for (int32_t line = voice; line < gVoiceCount; line += gVoiceCount)
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column) {
            const int32_t code = ItemCodeAtSlot(column, line, kSlotBarline);
            if (code != 0) at[{line, column}] = code == kCodeFinalBarline ? kCodeBarline : code;
        }
    return at;
}

class AbcSecondVoiceWindowTest : public ScoreFolderWindowTest {
protected:
    AbcSecondVoiceWindowTest() : ScoreFolderWindowTest("abc_second_voice") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    static fs::path TuneFile(const std::string& name) {
        return fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "abc_second_voice" / name);
    }

    std::vector<SoundingNote> Abc2Midi(const std::string& name) {
        const fs::path mid = folder / (name + ".mid");
        if (!RunAbc2Midi(TuneFile(name), mid)) return {};
        return NotesByChannel(mid)[0];
    }

    // The two-voice numbered score of the wizard, left in its 4/4.
    void NewTwoVoiceScore() {
        ASSERT_NO_FATAL_FAILURE(NewWizardScore({false, false}));
        ASSERT_EQ(MeasureStateAt(0).meterNumerator, 4);
        gScoreModified = 0;
    }

    // Four quarter notes clicked into each measure of the voice's first row, three columns
    // apart, rising by degree: what they sound.
    std::vector<SoundingNote> ClickFirstRow(int voice) {
        std::vector<int32_t> starts{gFirstNoteColumn};
        for (int32_t column = gFirstNoteColumn; column < gEndColumn - 1; ++column)
            if (ItemCodeAtSlot(column, voice, kSlotBarline) == kCodeBarline) starts.push_back(column + 1);
        std::vector<SoundingNote> sounds;
        Click(kQuarterButton);
        for (size_t m = 0; m < starts.size(); ++m)
            for (int k = 0; k < 4; ++k) {
                const int degree = static_cast<int>(m + static_cast<size_t>(k)) % 7;
                Click(44 + degree);
                ClickCanvas(Qt::LeftButton, At(starts[m] + 1 + 3 * k, voice, kSlotMiddle));
                sounds.emplace_back(kKeys[degree], (static_cast<int64_t>(m) * 4 + k) * kBeatTicks, kBeatTicks);
            }
        return sounds;
    }

    std::vector<std::u16string> Import(const std::string& name, int voice) {
        boxes.boxes.shown.clear();
        gCursorLine = gLineToShownLine[voice];
        gCursorColumn = gFirstNoteColumn + 1;
        dialogs.dialogs.QueuePath(TuneFile(name).u16string());
        MenuEntry("guitar")->trigger();
        SettleEventLoop();
        std::vector<std::u16string> shown;
        for (const auto& box : boxes.boxes.shown) shown.push_back(box.text);
        return shown;
    }

    std::string Saved(const std::string& name) {
        const fs::path file = folder / name;
        EXPECT_TRUE(WriteScoreFile(file.u16string(), 0, static_cast<int32_t>(gSettingsFloats[kSettingLastLine]), false));
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Saves, undoes the import (so that what is read stands for it) and opens the file through
    // the menu's open command.
    void SaveAndReopen(const std::string& name) {
        Saved(name);
        UndoStep();
        SettleEventLoop();
        gScoreModified = 0;
        MenuOpen((folder / name).u16string());
        ASSERT_EQ(gScoreFilePath, (folder / name).u16string()) << "opened";
        RenumberMeasures();
    }
};

// A 3/4 tune whose dotted quarter crosses the first voice's first barline and whose half note
// its second: both are split there and tied, and sound as abc2midi plays them. A longer one runs
// into the second row, where the first voice's measures are empty, and ties a note over the
// barline at the first row's end.
struct SecondVoiceTune {
    const char* file;
    size_t notes;
};
void PrintTo(const SecondVoiceTune& tune, std::ostream* os) { *os << tune.file; }

class AbcSecondVoiceTuneTest : public AbcSecondVoiceWindowTest, public ::testing::WithParamInterface<SecondVoiceTune> {};

TEST_P(AbcSecondVoiceTuneTest, ATuneBesideTheFirstVoicesMusicIsBarredByItsBarlinesAndSurvivesAReopen) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    const int voice = 1;
    const int other = 0;
    const std::string file = GetParam().file;
    const std::vector<SoundingNote> reference = Abc2Midi(file);
    ASSERT_EQ(reference.size(), GetParam().notes);
    ASSERT_NO_FATAL_FAILURE(NewTwoVoiceScore());
    const std::vector<SoundingNote> clicked = ClickFirstRow(other);
    ASSERT_EQ(clicked.size(), 16u);
    const std::string name = "voice" + std::to_string(voice + 1);
    ASSERT_EQ(ExportedVoiceNotes(name + "_before.mid")[other], clicked) << "the clicked music";
    const auto otherBarlines = VoiceBarlines(other);
    const std::string before = Saved("before.mjp");
    const std::vector<std::u16string> shown = Import(file, voice);
    EXPECT_EQ(shown, std::vector<std::u16string>{gMsgAbcVoicesKeepBarlinesTied + gLabelVoice + u"1"})
        << "the message names the voice whose barlines bar the tune";
    Shoot(*form_, ("abc_second_voice_" + file).c_str());
    const auto check = [&](const std::string& when) {
        auto exported = ExportedVoiceNotes(name + "_" + when + ".mid");
        EXPECT_EQ(exported[voice], reference) << when << ": the tune's export";
        EXPECT_EQ(exported[other], clicked) << when << ": the other voice's export";
        EXPECT_EQ(PlayedNotes(voice), reference) << when << ": the tune's playback";
        EXPECT_EQ(PlayedNotes(other), clicked) << when << ": the other voice's playback";
        EXPECT_EQ(VoiceBarlines(other), otherBarlines) << when << ": the other voice's barlines";
        // Both voices' lines are barred alike in the tune's row.
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
            EXPECT_EQ(ItemCodeAtSlot(column, 0, kSlotBarline), ItemCodeAtSlot(column, 1, kSlotBarline))
                << when << ": column " << column;
    };
    check("imported");
    // The import wrote the tune twice (barred by itself, then by the first voice): one undo
    // gives back the score of before, and redo the import.
    const std::string imported = Saved("imported.mjp");
    UndoStep();
    SettleEventLoop();
    EXPECT_TRUE(Saved("undone.mjp") == before) << "undo gives back the score of before";
    RedoStep();
    SettleEventLoop();
    EXPECT_TRUE(Saved("redone.mjp") == imported) << "redo gives back the import";
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name + ".mjp"));
    check("reopened");
}

INSTANTIATE_TEST_SUITE_P(Tunes, AbcSecondVoiceTuneTest,
                         ::testing::Values(SecondVoiceTune{"across_barlines_3_4.abc", 9}, SecondVoiceTune{"across_row_end_3_4.abc", 17}),
                         [](const auto& info) { return info.param.notes == 9 ? std::string("InsideARow") : std::string("AcrossARowEnd"); });

// Sixteen sixteenths in a measure of the first voice's 13 note columns: the tune cannot be
// barred by it, so the import says so and the score stays as it was.
TEST_F(AbcSecondVoiceWindowTest, ATuneTheOtherVoicesMeasuresCannotHoldIsRefused) {
    ASSERT_NO_FATAL_FAILURE(NewTwoVoiceScore());
    ClickFirstRow(0);
    const std::string before = Saved("before.mjp");
    const std::vector<std::u16string> shown = Import("too_dense_4_4.abc", 1);
    EXPECT_EQ(shown, std::vector<std::u16string>{gMsgAbcTuneDoesNotFitVoice + gLabelVoice + u"1"});
    EXPECT_TRUE(Saved("after.mjp") == before) << "nothing changed";
}

}  // namespace
}  // namespace notarion::abc_second_voice_window
