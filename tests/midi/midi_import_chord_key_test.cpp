// A MIDI file imported into a numbered score keeps the pitch of every chord tone, in whatever
// order the file lists the tones of a chord, and a tune that several scales hold whole opens in
// the key it ends on. The files (chord_key_files/, made by make_files.py there) go in through
// the menu's import and come out through the menu's export; every note keeps its key, start
// and length.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "files/score_file.h"
#include "app/file_commands.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_file_reader.h"
#include "midi_test_support.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/file_dialog.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

struct ChordFileNote {
    int key;
    int64_t on, off;
    bool operator==(const ChordFileNote&) const = default;
};

void PrintTo(const ChordFileNote& n, std::ostream* os) { *os << "{key " << n.key << ", " << n.on << ".." << n.off << "}"; }

fs::path Fixture(const std::string& name) { return fs::path(NOTARION_TEST_DIR) / "chord_key_files" / name; }

// The notes of the second track of a file (the first after the conductor track), by start and
// then by key, so that the tones of a chord compare whatever order they were listed in.
std::vector<ChordFileNote> NotesOfFirstVoiceByStartAndKey(const fs::path& path) {
    std::vector<ChordFileNote> out;
    const MidiReadResult r = ReadMidiFileData(path.u16string());
    EXPECT_TRUE(r.data.has_value()) << path;
    if (!r.data || r.data->tracks.size() < 2) return out;
    std::map<int, int64_t> sounding;
    for (const auto& e : r.data->tracks[1].events) {
        if (e.指令 != 8 && e.指令 != 9) continue;
        if (e.类别 == 1) {
            sounding[e.音高] = e.tick;
        } else if (auto it = sounding.find(e.音高); it != sounding.end()) {
            out.push_back({e.音高, it->second, e.tick});
            sounding.erase(it);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const ChordFileNote& a, const ChordFileNote& b) { return std::tie(a.on, a.key) < std::tie(b.on, b.key); });
    return out;
}

// The key of the numbered rows as their line heads hold it (semitones of 1 above C).
int LineHeadKey(int32_t line) {
    EXPECT_EQ(GetItemCode(gFirstColumn, line, kSlotClefKey, kAttrCode), kCodeClefKey);
    return GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch);
}

// The written degrees (1..7, 0 for a rest) of the main tones of the first row, in order.
std::vector<int> FirstRowDegrees() {
    std::vector<int> out;
    for (int32_t c = gFirstNoteColumn; c <= gEndColumn; ++c) {
        if (GetItemCode(c, 0, kSlotMiddle, kAttrCode) != kCodeJianpuNote) continue;
        const int flag = GetItemAttr(c, 0, kSlotMiddle, kAttrPitch);
        int degree = 0;
        for (int d = 0; d < 7; ++d)
            if (flag == (1 << d)) degree = d + 1;
        out.push_back(degree);
    }
    return out;
}

class MidiImportChordKeyTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }
    // The fixture imported by the menu command into a one-voice score of the notation, then
    // exported by the menu's export: the notes of the exported file.
    std::vector<ChordFileNote> ImportAndExport(const std::string& name, int notation) {
        ScoreBuilder().Voices(1).LastLine(3).Notation(notation).Build();
        // The built score stands for one just saved: the import asks nothing about it.
        gScoreModified = 0;
        RememberScoreAsSaved();
        fs::copy_file(Fixture(name), folder.path / "in.mid", fs::copy_options::overwrite_existing);
        ScopedFileDialogs dialogs;
        dialogs.dialogs.QueuePath((folder.path / "in.mid").u16string());
        调入MIDI_Click();
        EXPECT_EQ(gScoreFilePath, (folder.path / "in.mus").u16string()) << "the file was imported";
        dialogs.dialogs.QueuePath((folder.path / "out.mid").u16string());
        EXPECT_TRUE(SaveAsMidiDialog());
        return NotesOfFirstVoiceByStartAndKey(folder.path / "out.mid");
    }
    miditest::TempFolder folder;
};

TEST_F(MidiImportChordKeyTest, EveryChordToneKeepsItsPitchWhateverOrderTheFileListsThem) {
    struct Case {
        const char* file;
        int key;        // of the numbered rows
        int signedTones;  // tones of the chord in the second column written with a sign
    };
    const Case cases[] = {
        // F sharp, B + F, E, G without a key signature: 1=G, F is a flattened 7 below.
        {"chord_top_first.mid", 7, 1},
        {"chord_bottom_first.mid", 7, 1},
        // Under one sharp: B flat and F, both written flat, around D.
        {"chord_two_signs_middle_first.mid", 7, 2},
        {"chord_two_signs_top_first.mid", 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto exported = ImportAndExport(c.file, kVoiceJianpu);
        EXPECT_EQ(LineHeadKey(0), c.key);
        // The chord's tones stand highest first, each with its own sign.
        const int32_t chord = gFirstNoteColumn + 2 + 4;  // after the first quarter's four places
        ASSERT_EQ(GetItemCode(chord, 0, kSlotMiddle, kAttrCode), kCodeJianpuNote);
        int signed_ = 0;
        for (int32_t s : kChordSlots)
            if (GetItemCode(chord, 0, s, kAttrCode) == kCodeJianpuNote && GetItemAttr(chord, 0, s, kAttrAccidental) != 0)
                ++signed_;
        EXPECT_EQ(signed_, c.signedTones);
        EXPECT_EQ(exported, NotesOfFirstVoiceByStartAndKey(Fixture(c.file)));
    }
}

// On five tones, do re mi sol la, a tune fits the scales of its tonic, its fourth and its
// fifth equally: the last note (the lowest tone of a closing chord) names the key when it is one
// of them, else the key of the fewest signs; a key signature in the file decides over both.
TEST_F(MidiImportChordKeyTest, ATuneThatSeveralScalesHoldOpensInTheKeyItEndsOn) {
    struct Case {
        const char* file;
        int key;
        std::vector<int> degrees;  // of the first row's main tones
    };
    const Case cases[] = {
        {"do_re_mi_sol_la_in_c.mid", 0, {1, 2, 3, 5, 6, 5, 3, 2, 1, 1}},
        {"sol_la_si_re_mi_in_g.mid", 7, {1, 2, 3, 5, 6, 5, 3, 2, 1, 1}},
        {"do_re_mi_sol_la_under_one_sharp.mid", 7, {4, 5, 6, 1, 2, 1, 6, 5, 4, 4}},
        {"do_re_mi_sol_la_ending_on_mi.mid", 0, {1, 2, 3, 5, 6, 5, 2, 3, 3, 3}},
        // The closing chords' main tones are their lowest, do.
        {"do_re_mi_sol_la_ending_on_a_chord.mid", 0, {1, 2, 3, 5, 6, 5, 3, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto exported = ImportAndExport(c.file, kVoiceJianpu);
        EXPECT_EQ(LineHeadKey(0), c.key);
        EXPECT_EQ(FirstRowDegrees(), c.degrees);
        EXPECT_EQ(exported, NotesOfFirstVoiceByStartAndKey(Fixture(c.file)));
    }
}

// A staff score takes its key signature from the same choice: the C tune has none, the G tune
// one sharp; either way the notes sound as the file's.
TEST_F(MidiImportChordKeyTest, AStaffScoreTakesTheKeySignatureOfTheSameChoice) {
    const std::tuple<const char*, int> cases[] = {
        {"do_re_mi_sol_la_in_c.mid", 0},
        {"sol_la_si_re_mi_in_g.mid", 1},
        {"do_re_mi_sol_la_ending_on_a_chord.mid", 0},
        {"chord_top_first.mid", 1},
    };
    for (const auto& [file, sharps] : cases) {
        SCOPED_TRACE(file);
        const auto exported = ImportAndExport(file, kVoiceStaff);
        EXPECT_EQ(GetItemAttr(gFirstColumn, 0, kSlotClefKey, kAttrAccidental), sharps);
        EXPECT_EQ(exported, NotesOfFirstVoiceByStartAndKey(Fixture(file)));
    }
}

}  // namespace
}  // namespace notarion
